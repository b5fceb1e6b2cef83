/*
 * Decides whether downloaded bytes may be used, answering with a list of problems that is empty
 * when they pass. CheckResourceFile picks the test from the path's prefix, descrambles where that
 * prefix calls for it and hands catalogue bundles on to CheckCatalogueBundle. That one works from
 * the outside in (JSON, asset, list, records, rules) and returns at the first stage that fails. No
 * state is kept between calls.
 */
#include "core/ResourceCheck.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "core/CatalogueRules.h"
#include "core/EDTCommon.h"
#include "core/LevelConfig.h"
#include "engine/render/Image.h"

namespace reel {

namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    // tolower is undefined for a negative char, hence the detour through unsigned char.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// substr shortens to what is there, so a text shorter than the prefix compares unequal instead of
// throwing.
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

std::vector<std::string> CheckCatalogueBundle(std::span<const std::uint8_t> plain, std::string_view assetName) {
    // The final false makes a syntax error come back as a discarded value, not an exception.
    const nlohmann::json bundle = nlohmann::json::parse(plain.begin(), plain.end(), nullptr, false);
    if (bundle.is_discarded() || !bundle.is_object()) return {"not a bundle (no JSON object)"};
    const std::string wanted = Lower(assetName);
    const auto asset = std::find_if(bundle.items().begin(), bundle.items().end(),
                                    [&](const auto& member) { return Lower(member.key()) == wanted; });
    if (asset == bundle.items().end()) return {"the bundle holds no asset \"" + std::string(assetName) + "\""};
    const nlohmann::json& content = asset.value();
    const auto list = content.is_object() ? content.find("LevelList") : content.end();
    if (!content.is_object() || list == content.end() || !list->is_array()) return {"the asset has no \"LevelList\""};
    const auto config = LevelConfig::FromJson(content, "downloaded " + std::string(assetName));
    if (!config) return {"the asset is no catalogue"};
    // Unreadable records are absent from config: 40 listed and 38 loaded reports "2 of its 40".
    if (config->LevelList.size() != list->size())
        return {std::to_string(list->size() - config->LevelList.size()) + " of its " + std::to_string(list->size()) +
                " records cannot be read"};
    return catalogue::CheckCatalogue(*config);
}

std::vector<std::string> CheckResourceFile(std::string_view resPath, std::span<const std::uint8_t> bytes) {
    if (StartsWith(resPath, "LvAssets/")) {
        if (bytes.empty()) return {"an empty bundle"};
        const auto plain = EDTCommon::DecryptionFile(EDTCommon::KEY(), bytes);
        // The prefix guarantees a slash, so rfind succeeds: "LvAssets/a/b" looks for asset "b".
        const std::string_view fileName = resPath.substr(resPath.rfind('/') + 1);
        return CheckCatalogueBundle(plain, fileName);
    }
    if (StartsWith(resPath, "CpImages/")) {
        if (bytes.empty()) return {"an empty picture"};
        const auto plain = EDTCommon::DecryptionFile(EDTCommon::KEY(), bytes);
        if (!engine::DecodeImage(plain)) return {"the picture does not decode"};
    }
    return {};
}

}  // namespace reel
