#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

namespace server {

// The remote-configuration values from a JSON object file that the operator
// edits. The file is looked at again at most once a second and reparsed when
// it changed; a broken edit is logged and the last good values stay.
class RemoteConfig {
public:
    RemoteConfig(std::optional<std::filesystem::path> file, std::chrono::milliseconds checkEvery);

    nlohmann::ordered_json Values();

    // The values the game can use from a parsed file: the switches must be
    // booleans (others are dropped with a log line), and text keys given as
    // JSON objects or arrays are handed out as their JSON text.
    static nlohmann::ordered_json Clean(const nlohmann::ordered_json& parsed);

private:
    void Reload();

    std::optional<std::filesystem::path> m_file;
    std::mutex m_mutex;
    nlohmann::ordered_json m_values = nlohmann::ordered_json::object();
    std::optional<std::filesystem::file_time_type> m_stamp;
    std::uintmax_t m_size = 0;
    std::chrono::milliseconds m_checkEvery;
    std::chrono::steady_clock::time_point m_nextCheck{};
};

}  // namespace server
