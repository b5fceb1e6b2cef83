/*
 * Gets promotion pictures from a text list into the texture cache, from disk where a usable copy
 * exists and from the web otherwise. LoadSpreader parses the text, compares its version with the
 * stored one and sends each entry either to AddPicture with bytes read from disk or to DownSprite,
 * whose web callback also ends in AddPicture. The loaded list can therefore still be short or
 * empty when LoadSpreader returns.
 */
#include "core/Spreader.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/base/Paths.h"
#include "engine/net/WebClient.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Engine.h"
#include "engine/store/KeyValueStore.h"

namespace reel {

namespace {

constexpr const char* kTag = "Spreader";
constexpr const char* kVersionKey = "SpreaderCfgVer";

}  // namespace

std::optional<SpreaderCfg> SpreaderCfg::Parse(std::string_view text) {
    // With exceptions turned off, broken text comes back as a discarded value, which the next test
    // catches.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        engine::LogWarning(kTag, "cross-promotion list is not a JSON object; ignored");
        return std::nullopt;
    }
    SpreaderCfg cfg;
    if (const auto v = j.find("version"); v != j.end() && v->is_number_integer()) cfg.version = v->get<int>();
    const auto list = j.find("spreaders");
    // An object without a usable list is still a valid configuration with no entries, so
    // LoadSpreader goes on to compare and store its version.
    if (list == j.end() || !list->is_array()) return cfg;
    for (const auto& entry : *list) {
        const auto id = entry.is_object() ? entry.find("ID") : entry.end();
        const auto png = entry.is_object() ? entry.find("pngAddress") : entry.end();
        // The order matters: each iterator is compared with end() before it is dereferenced, and a
        // non-object entry fails first.
        if (!entry.is_object() || id == entry.end() || !id->is_number_integer() || png == entry.end() ||
            !png->is_string()) {
            engine::LogWarning(kTag, "skipped cross-promotion entry " + entry.dump() + ": needs \"ID\" and \"pngAddress\"");
            continue;
        }
        Spreader s;
        s.ID = id->get<int>();
        s.pngAddress = png->get<std::string>();
        if (const auto home = entry.find("homepage"); home != entry.end() && home->is_string())
            s.homepage = home->get<std::string>();
        cfg.spreaders.push_back(std::move(s));
    }
    return cfg;
}

SpreaderLoader::SpreaderLoader(ContentPlaces places, std::weak_ptr<const void> ownerLife)
    : m_places(std::move(places)), m_ownerLife(std::move(ownerLife)) {}

std::filesystem::path SpreaderLoader::SpreadFile(int id) const {
    return m_places.SpreadDir() / (std::to_string(id) + ".png");
}

void SpreaderLoader::LoadSpreader(std::string_view confText) {
    // The test is on loaded pictures, not on the list, so a load that has produced none can be
    // started again.
    if (!m_spreaderDataList.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(m_places.SpreadDir(), ec);
    if (confText.empty()) return;
    const auto cfg = SpreaderCfg::Parse(confText);
    if (!cfg) return;
    m_spreaderList = cfg->spreaders;

    auto& store = engine::Engine::Instance().Store();
    // Any difference counts, not just a higher number: stored 5 and a list with 4 downloads
    // everything again. An unset key reads as 0, the same as a list without a version.
    if (store.GetInt(kVersionKey, 0) != cfg->version) {
        // A new list: every picture may have changed.
        store.SetInt(kVersionKey, cfg->version);
        store.Commit();
        for (const Spreader& s : m_spreaderList) DownSprite(s);
        return;
    }
    for (const Spreader& s : m_spreaderList) {
        const auto bytes = engine::ReadFileBytes(SpreadFile(s.ID));
        // A file that is missing, cannot be decoded or is refused by the texture cache leads to a
        // download.
        if (!bytes || !AddPicture(s, *bytes)) DownSprite(s);
    }
}

// Returns true when the ID is present afterwards, so for entries sharing an ID the first one
// loaded stays. The entry is appended only after Put succeeds.
bool SpreaderLoader::AddPicture(const Spreader& spreader, const std::vector<std::uint8_t>& bytes) {
    const bool known = std::any_of(m_spreaderDataList.begin(), m_spreaderDataList.end(),
                                   [&](const SpreaderData& d) { return d.spreader.ID == spreader.ID; });
    if (known) return true;
    const engine::SurfacePtr surface = engine::DecodeImage(bytes);
    if (!surface) return false;
    const std::string texture = TextureName(spreader.ID);
    if (!engine::Engine::Instance().Textures().Put(texture, surface.get())) return false;
    m_spreaderDataList.push_back({spreader, texture});
    return true;
}

void SpreaderLoader::DownSprite(const Spreader& spreader) {
    engine::Engine::Instance().Web().Get(
        spreader.pngAddress, [this, life = m_ownerLife, spreader](const engine::WebResponse& response) {
            // The callback holds a raw this, so the owner's life is tested before any member is
            // touched.
            if (life.expired()) return;
            if (!response.ok) {
                engine::LogInfo(kTag, "promotion picture " + std::to_string(spreader.ID) + " not fetched: " + response.error);
                return;
            }
            // Decoding comes before writing, so a reply that is no image never replaces the file
            // on disk, and the file is PNG whatever format was sent.
            const engine::SurfacePtr surface = engine::DecodeImage(response.body);
            std::vector<std::uint8_t> png;
            if (!surface || !engine::EncodePng(surface.get(), png)) return;  // logged by the decoder
            if (!engine::WriteFileAtomic(SpreadFile(spreader.ID), png))
                engine::LogWarning(kTag, "could not keep promotion picture " + std::to_string(spreader.ID));
            // Runs even when the write failed: the picture then shows in this run without a disk
            // copy.
            AddPicture(spreader, png);
        });
}

}  // namespace reel
