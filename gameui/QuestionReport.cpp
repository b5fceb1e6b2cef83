/*
 * Keeps a player's report about a question as one JSON line in a file in the data folder and hands
 * the same fields to SdkManager. ReportQuestion fills in the version and time, and
 * AppendQuestionReport does the writing.
 */
#include "gameui/QuestionReport.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Version.h"
#include "engine/scene/Engine.h"
#include "services/SdkManager.h"

namespace reel {

bool AppendQuestionReport(const std::filesystem::path& file, const QuestionReport& report) {
    const nlohmann::json line = {{"questionId", report.questionId},
                                 {"reason", report.reason},
                                 {"appVersion", report.appVersion},
                                 {"time", report.time}};
    std::ofstream out(file, std::ios::app | std::ios::binary);
    // A dump without indent stays on one line and escapes line breaks inside the reason, so each
    // line of the file is one whole report.
    if (out) out << line.dump() << '\n';
    // Buffered output may fail only when flushed, so the check comes after it.
    out.flush();
    if (!out) {
        engine::LogWarning("QuestionReport", "cannot write " + file.string());
        return false;
    }
    engine::LogInfo("QuestionReport", "question " + std::to_string(report.questionId) + " reported: " + report.reason);
    return true;
}

bool ReportQuestion(int questionId, std::string_view reason) {
    if (!engine::Engine::HasInstance()) return false;
    engine::Engine& engine = engine::Engine::Instance();
    QuestionReport report;
    report.questionId = questionId;
    report.reason = std::string(reason);
    report.appVersion = engine::kAppVersion4;
    report.time = engine::FormatLocalIso(engine.Clock().Now());
    // The result tells only about the local file; the report is passed on below even when this
    // fails.
    const bool kept = AppendQuestionReport(engine.DataDir() / kReportsFile, report);
    // Also to the game server, when the game has one; the delivery keeps it until sent.
    SdkManager::Instance().SendQuestionReport(report.questionId, report.reason, report.appVersion, report.time);
    return kept;
}

}  // namespace reel
