/*
 * Serves configuration values from a JSON file and picks up edits while the server runs. Values
 * checks the file when the interval has passed and returns a copy of the current set; Reload
 * compares time and size, parses, and passes the result through Clean before replacing that set.
 * One mutex covers the values and the check state. Without a file the set stays an empty object.
 */
#include "server/RemoteConfig.h"

#include "engine/base/Log.h"

#include <array>
#include <fstream>
#include <sstream>
#include <string_view>

namespace server {
namespace {

constexpr std::string_view kTag = "RemoteConfig";
constexpr std::uintmax_t kMaxFileBytes = 1u << 20;
constexpr std::array<std::string_view, 3> kSwitches = {"APP_CFG_DB_OPEN", "APP_CFG_DATA_SAVE", "APP_CFG_EVENT_OPEN"};

bool IsSwitch(const std::string& key) {
    for (const std::string_view name : kSwitches) {
        if (key == name) return true;
    }
    return false;
}

}  // namespace

RemoteConfig::RemoteConfig(std::optional<std::filesystem::path> file, std::chrono::milliseconds checkEvery)
    : m_file(std::move(file)), m_checkEvery(checkEvery) {
    std::lock_guard lock(m_mutex);
    Reload();
}

nlohmann::ordered_json RemoteConfig::Values() {
    std::lock_guard lock(m_mutex);
    const auto now = std::chrono::steady_clock::now();
    if (now >= m_nextCheck) {
        // Moved on before the reload, so a missing or broken file is also retried no sooner than
        // the interval.
        m_nextCheck = now + m_checkEvery;
        Reload();
    }
    return m_values;
}

nlohmann::ordered_json RemoteConfig::Clean(const nlohmann::ordered_json& parsed) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& [key, value] : parsed.items()) {
        if (IsSwitch(key)) {
            if (value.is_boolean()) out[key] = value;
            else engine::LogWarning(kTag, "\"" + key + "\" must be true or false; left out");
        } else if (value.is_object() || value.is_array()) {
            // For example, {"x":1} is handed out as the string "{\"x\":1}".
            out[key] = value.dump();
        } else {
            out[key] = value;
        }
    }
    return out;
}

// The caller must hold m_mutex.
void RemoteConfig::Reload() {
    if (!m_file) return;
    std::error_code ec;
    const auto stamp = std::filesystem::last_write_time(*m_file, ec);
    const std::uintmax_t size = ec ? 0 : std::filesystem::file_size(*m_file, ec);
    if (ec) {
        if (m_stamp) engine::LogWarning(kTag, "cannot read " + m_file->string() + ": " + ec.message() + "; keeping the last values");
        m_stamp = std::filesystem::file_time_type{};
        return;
    }
    if (m_stamp && *m_stamp == stamp && m_size == size) return;
    // Remembered before the content is judged, so a broken file is parsed and logged once, not at
    // each check, until it changes again.
    m_stamp = stamp;
    m_size = size;
    if (size > kMaxFileBytes) {
        engine::LogError(kTag, m_file->string() + " is larger than 1 MiB; keeping the last values");
        return;
    }
    std::ifstream in(*m_file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // The false turns exceptions off; bad JSON comes back as a discarded value.
    const nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(text.str(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        engine::LogError(kTag, m_file->string() + " is not a JSON object; keeping the last values");
        return;
    }
    m_values = Clean(parsed);
    engine::LogInfo(kTag, "loaded " + std::to_string(m_values.size()) + " values from " + m_file->string());
}

}  // namespace server
