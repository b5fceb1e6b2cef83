#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace reel {

// A player's note that a question is wrong in some way, kept for the content team.
struct QuestionReport {
    int questionId = 0;
    std::string reason;      // one of kReportReasons
    std::string appVersion;
    std::string time;        // local date and time, ISO 8601
};

// The reasons a player can pick, in the order the dialog lists them.
inline constexpr std::array<std::string_view, 4> kReportReasons = {"wrong_answer", "bad_picture", "typo", "other"};

inline constexpr const char* kReportsFile = "reports.jsonl";

// Appends the report as one JSON object on its own line
// ({"questionId","reason","appVersion","time"}); false (logged) when the file cannot
// be written. Earlier lines are never rewritten.
bool AppendQuestionReport(const std::filesystem::path& file, const QuestionReport& report);

// The running game's report of a question: this version, the clock's time, written to
// the data folder's reports file and handed to the game server's report delivery.
bool ReportQuestion(int questionId, std::string_view reason);

}  // namespace reel
