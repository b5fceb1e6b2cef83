#include "services/SdkManager.h"

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/net/WebClient.h"
#include "engine/scene/Engine.h"

namespace reel {

namespace {

constexpr const char* kTag = "SdkManager";

nlohmann::json ToJson(const AnalyticsValue& value) {
    return std::visit([](const auto& v) { return nlohmann::json(v); }, value);
}

}  // namespace

SdkManager& SdkManager::Instance() {
    // One hub per process, created on first use; every caller is on the main thread.
    static SdkManager hub;
    return hub;
}

std::filesystem::path SdkManager::AnalyticsFile() const {
    if (!engine::Engine::HasInstance()) return {};
    return engine::Engine::Instance().DataDir() / "analytics.jsonl";
}

void SdkManager::LogEvent(const std::string& name) { LogEvent(name, AnalyticsParams{}); }

void SdkManager::LogEvent(const std::string& name, const std::string& key, AnalyticsValue value) {
    LogEvent(name, AnalyticsParams{{key, std::move(value)}});
}

void SdkManager::LogEvent(const std::string& name, const AnalyticsParams& params) {
    const auto file = AnalyticsFile();
    if (file.empty()) {
        engine::LogDebug(kTag, "no engine; analytics event " + name + " dropped");
        return;
    }
    nlohmann::json line;
    line["event"] = name;
    line["params"] = nlohmann::json::object();
    for (const auto& [key, value] : params) line["params"][key] = ToJson(value);
    line["time"] = engine::FormatLocalIso(engine::Engine::Instance().Clock().Now());
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::app | std::ios::binary);
    out << line.dump() << '\n';
    if (!out) engine::LogWarning(kTag, "could not append to " + file.string());
}

void SdkManager::LogAchieveLevel(int level, const std::string& detail, bool right) {
    LogEvent("fb_mobile_level_achieved", {{"level", level}, {"fb_level", detail}, {"fb_success", right ? 1 : 0}});
}

void SdkManager::LogCompleteTutorial(const std::string& contentId, bool success) {
    LogEvent("fb_mobile_level_achieved", {{"level", 1}, {"fb_content_id", contentId}, {"fb_success", success ? 1 : 0}});
}

void SdkManager::SavePlayerData(const std::string& key, const PlayerDataValue& value) {
    // No cloud record yet: the local store already holds the value.
    const std::string text = std::visit(
        [](const auto& v) {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>) return v;
            else return std::to_string(v);
        },
        value);
    engine::LogDebug(kTag, "cloud save skipped (no cloud yet): " + key + " = " + text);
}

bool SdkManager::NetworkAvailable() const {
    return engine::Engine::HasInstance() && !engine::Engine::Instance().Web().Offline();
}

bool SdkManager::ShowAdRewardVideo(const std::string& placement, std::function<void()> watched,
                                   std::function<void()> closedEarly) {
    switch (m_adsMode) {
        case AdsMode::NoFill:
            engine::LogInfo(kTag, "no rewarded video ready for '" + placement + "'");
            return false;
        case AdsMode::Fail:
            engine::LogWarning(kTag, "rewarded video failed to load for '" + placement + "'");
            return false;
        case AdsMode::Fill:
            break;
    }
    if (!m_presenter) {
        engine::LogInfo(kTag, "no video presenter; no rewarded video for '" + placement + "'");
        return false;
    }
    // Shared so the outcome runs once even if a presenter calls done twice.
    auto pending = std::make_shared<bool>(true);
    m_presenter->Present(placement, [pending, watched = std::move(watched),
                                     closedEarly = std::move(closedEarly)](bool wasWatched) {
        if (!*pending) return;
        *pending = false;
        if (wasWatched) {
            if (watched) watched();
        } else if (closedEarly) {
            closedEarly();
        }
    });
    return true;
}

bool SdkManager::ShowAdInterstitial(std::function<void()> /*closed*/, const std::string& placement) {
    // There is no interstitial screen on the desktop yet.
    engine::LogInfo(kTag, "no interstitial for '" + placement + "'");
    return false;
}

bool SdkManager::ShowAdBanner() {
    if (!m_bannerLogged) engine::LogInfo(kTag, "banner requested (no banner on the desktop)");
    m_bannerLogged = true;
    return false;
}

void SdkManager::HideAdBanner() {}

bool SdkManager::ParseAdsMode(const std::string& text, AdsMode& out) {
    if (text == "fill") out = AdsMode::Fill;
    else if (text == "nofill") out = AdsMode::NoFill;
    else if (text == "fail") out = AdsMode::Fail;
    else return false;
    return true;
}

void SdkManager::ClearVideoPresenter(VideoPresenter* presenter) {
    if (m_presenter == presenter) m_presenter = nullptr;
}

std::string SdkManager::GetRemoteConfigString(const std::string& /*key*/) const { return {}; }

}  // namespace reel
