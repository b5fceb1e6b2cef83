/*
 * Works out the address for a share: a page picked from the configuration wins, otherwise a
 * fallback path is built, and a relative path is joined to the web host.
 */
#include "services/ShareLink.h"

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/base/Random.h"

namespace reel {

namespace {

bool IsWholeAddress(const std::string& path) { return path.starts_with("https://") || path.starts_with("http://"); }

std::string ConfiguredPage(const std::string& config, const std::string& pageType, engine::Random& random) {
    if (config.empty()) return {};
    // With exceptions off, damaged text gives a discarded value, which fails the object test below
    // just as a list or a number does.
    const nlohmann::json j = nlohmann::json::parse(config, nullptr, false);
    if (!j.is_object()) {
        engine::LogWarning("SdkManager GetShareLink", "WEB_CFG_SHARE is not a JSON object; using the default page");
        return {};
    }
    const auto it = j.find(pageType);
    if (it == j.end()) return {};
    if (it->is_string()) return it->get<std::string>();
    if (it->is_array() && !it->empty()) {
        const auto& pick = (*it)[static_cast<std::size_t>(random.Range(0, static_cast<int>(it->size())))];
        if (pick.is_string()) return pick.get<std::string>();
    }
    // An empty list or an entry of another kind counts as not configured, so the caller takes its
    // fallback.
    return {};
}

}  // namespace

std::string BuildShareLink(const ShareLinkParts& parts, const std::string& pageType, engine::Random& random) {
    if (parts.webHost.empty()) return {};
    std::string path = ConfiguredPage(parts.pageConfig, pageType, random);
    if (path.empty()) path = parts.appTxt.empty() ? parts.defaultShareLink : parts.appTxt + "/" + pageType + ".html";
    if (IsWholeAddress(path)) return path;
    return parts.webHost + "/" + path;
}

}  // namespace reel
