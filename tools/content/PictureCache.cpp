/*
 * Decides from two hashes whether a picture on disk can stand in for a fresh drawing. Load fills
 * m_old from a JSON file, Reuse and Record fill m_now, Dropped compares the two, and Save writes
 * m_now alone. A caller therefore handles every picture first and calls Dropped and Save last, or
 * names not yet handled count as gone and lose their entries.
 */
#include "tools/content/PictureCache.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/base/Paths.h"
#include "tools/content/OutputFiles.h"

namespace reel {
namespace {

constexpr const char* kTag = "PictureCache";

std::string Hex(std::uint64_t v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

// Accepts just the form Hex writes: 16 lowercase digits, which fill 64 bits exactly, so v cannot
// overflow. "00000000000000ff" gives 15 * 16 + 15 = 255, while "ff" or a JSON number gives
// nothing.
std::optional<std::uint64_t> ParseHex(const nlohmann::json& j) {
    if (!j.is_string()) return std::nullopt;
    const std::string text = j.get<std::string>();
    if (text.size() != 16) return std::nullopt;
    std::uint64_t v = 0;
    for (char c : text) {
        const int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
        if (d < 0) return std::nullopt;
        v = v * 16 + static_cast<std::uint64_t>(d);
    }
    return v;
}

}  // namespace

PictureCache PictureCache::Load(const std::filesystem::path& file) {
    PictureCache cache;
    const auto text = engine::ReadFileText(file);
    if (!text) return cache;
    // With exceptions off, bad JSON yields a discarded value, which fails the is_object test
    // below.
    const auto json = nlohmann::json::parse(*text, nullptr, false);
    if (!json.is_object()) {
        engine::LogWarning(kTag, file.string() + " is damaged; every picture is drawn again");
        return cache;
    }
    for (const auto& [name, entry] : json.items()) {
        if (!entry.is_object()) continue;
        // A missing key becomes null, which ParseHex refuses, so a bad entry is skipped without
        // losing the others.
        const auto input = ParseHex(entry.value("input", nlohmann::json()));
        const auto output = ParseHex(entry.value("output", nlohmann::json()));
        if (input && output) cache.m_old[name] = {*input, *output};
    }
    return cache;
}

std::optional<std::vector<std::uint8_t>> PictureCache::Reuse(const std::string& name, std::uint64_t inputHash,
                                                             const std::filesystem::path& output) const {
    const auto it = m_old.find(name);
    if (it == m_old.end() || it->second.input != inputHash) return std::nullopt;
    auto bytes = engine::ReadFileBytes(output);
    if (!bytes || StableHash(*bytes) != it->second.output) return std::nullopt;
    // A hit must be carried over or Save would leave the name out; m_now is mutable because this
    // method is const.
    m_now[name] = it->second;
    return bytes;
}

void PictureCache::Record(const std::string& name, std::uint64_t inputHash, std::uint64_t outputHash) {
    m_now[name] = {inputHash, outputHash};
}

std::vector<std::string> PictureCache::Dropped() const {
    std::vector<std::string> out;
    for (const auto& [name, entry] : m_old)
        if (!m_now.contains(name)) out.push_back(name);
    return out;
}

bool PictureCache::Save(const std::filesystem::path& file) const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    // m_now is sorted by name and ordered_json keeps insertion order, so equal entries give equal
    // text and the comparison below can skip the write.
    for (const auto& [name, entry] : m_now) json[name] = {{"input", Hex(entry.input)}, {"output", Hex(entry.output)}};
    const std::string text = json.dump(1) + "\n";
    if (engine::ReadFileText(file) == text) return true;
    return engine::WriteFileAtomic(file, text);
}

}  // namespace reel
