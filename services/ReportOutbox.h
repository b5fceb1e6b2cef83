#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace reel {

// The outbox's folder in the data folder.
inline constexpr const char* kReportOutboxFolder = "report-outbox";

// Question reports waiting for the game server, one file each (<id>.json) in a folder
// of the data folder. A report is written whole (part file, sync, rename) before any
// send is tried and removed only after the server took it, so a crash loses none; a
// report sent again after a lost reply carries the same id, which the server keeps once.
// Thread-agnostic: it holds no state besides the folder.
class ReportOutbox {
public:
    // Reports beyond this many are not kept for sending (the reports file still has them).
    static constexpr std::size_t kMaxWaiting = 200;

    explicit ReportOutbox(std::filesystem::path folder) : m_folder(std::move(folder)) {}

    // report must carry a text "id" of letters, digits, "_" and "-". False (and a log
    // line) when it cannot be kept.
    bool Add(const nlohmann::json& report) const;
    // The waiting reports, oldest id first. A damaged file is set aside
    // (<name>.damaged) with a log line.
    std::vector<nlohmann::json> Pending() const;
    // Nothing happens when it is not there.
    void Remove(const std::string& id) const;

    const std::filesystem::path& Folder() const { return m_folder; }

private:
    std::filesystem::path m_folder;
};

// A new report id: the Unix time in milliseconds (13 digits, so ids sort in time order)
// and 64 random bits. Not drawn from the game's seeded random numbers, which repeat
// from run to run under --seed.
std::string NewReportId(long long unixMillis);

}  // namespace reel
