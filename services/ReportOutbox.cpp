/*
 * Keeps each report in a file named after its id, so the folder listing is the only index. Add
 * writes a file, Pending reads them back in order and Remove deletes one by id. All three accept
 * only names that pass ValidId.
 */
#include "services/ReportOutbox.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/base/Paths.h"

namespace reel {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kTag = "ReportOutbox";
constexpr const char* kSuffix = ".json";

// The id becomes a file name, so dots and path separators are refused: "../x" fails, and so does
// an id of 65 characters.
bool ValidId(const std::string& id) {
    if (id.empty() || id.size() > 64) return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '-';
    });
}

}  // namespace

bool ReportOutbox::Add(const json& report) const {
    const std::string id = report.is_object() && report.contains("id") && report["id"].is_string()
                               ? report["id"].get<std::string>()
                               : std::string();
    if (!ValidId(id)) {
        engine::LogWarning(kTag, "a report without a usable id is not kept for sending");
        return false;
    }
    std::error_code ec;
    std::size_t waiting = 0;
    // If the folder can't be opened, ec ends the loop at once and the count stays 0.
    for (fs::directory_iterator it(m_folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == kSuffix) ++waiting;
    if (waiting >= kMaxWaiting) {
        engine::LogWarning(kTag, "already " + std::to_string(waiting) + " reports wait for the server; this one stays local");
        return false;
    }
    if (!engine::WriteFileAtomic(m_folder / (id + kSuffix), report.dump())) {
        engine::LogWarning(kTag, "cannot keep report " + id + " in " + m_folder.string());
        return false;
    }
    return true;
}

std::vector<json> ReportOutbox::Pending() const {
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(m_folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() == kSuffix && ValidId(it->path().stem().string())) files.push_back(it->path());
    }
    // Directory order is unspecified; sorting by name gives time order because NewReportId pads
    // the time with zeros.
    std::sort(files.begin(), files.end());
    std::vector<json> reports;
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        json report = json::parse(text.str(), nullptr, false);
        const bool usable = in.good() || in.eof();
        // Unparsable text yields a discarded value, which is no object. The id must match the file
        // name because Remove finds the file by id; a mismatched report would stay and be sent
        // again.
        if (!usable || !report.is_object() || report.value("id", std::string()) != file.stem().string()) {
            engine::LogWarning(kTag, "damaged waiting report " + file.filename().string() + " set aside");
            // The new extension keeps the file out of later listings and out of Add's count.
            fs::rename(file, fs::path(file.string() + ".damaged"), ec);
            continue;
        }
        reports.push_back(std::move(report));
    }
    return reports;
}

void ReportOutbox::Remove(const std::string& id) const {
    if (!ValidId(id)) return;
    std::error_code ec;
    fs::remove(m_folder / (id + kSuffix), ec);
    if (ec) engine::LogWarning(kTag, "cannot remove sent report " + id + ": " + ec.message());
}

std::string NewReportId(long long unixMillis) {
    std::random_device device;
    const unsigned long long bits = (static_cast<unsigned long long>(device()) << 32) ^ device();
    char id[48];
    // Gives 30 characters for a 13-digit time, within ValidId's limit; a time of 5 starts the id
    // with "0000000000005-".
    std::snprintf(id, sizeof id, "%013lld-%016llx", unixMillis < 0 ? 0 : unixMillis, bits);
    return id;
}

}  // namespace reel
