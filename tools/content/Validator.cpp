/*
 * Checks the chapter files of the main ladder as one catalogue and collects every problem instead
 * of stopping at the first. Files are put in number order, each is parsed into records, then each
 * chapter's structure is checked, and last the rules that span chapters. The order matters,
 * because later steps read the records the parse step filled in and count positions across the
 * sorted files. All steps append to one shared problem list, which is handed out together with the
 * records.
 */
#include "tools/content/Validator.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <regex>
#include <set>

#include "tools/content/QuestionRecords.h"

namespace reel {
namespace {

using checks::json;
using checks::QuestionRecord;
using checks::Quoted;

// One chapter file on its way through the checks. It borrows its source, so the caller's list of
// sources must outlive it.
struct ParsedFile {
    const SourceFile* source = nullptr;
    int number = 0;         // from the file name
    bool readable = false;  // parsed with a LevelList; unreadable files skip the structure checks
    std::vector<QuestionRecord> records;
};

// Good for one Run, which moves the collected problems out. The options are held by reference and
// must live until Run returns.
class CatalogueChecker {
public:
    CatalogueChecker(const std::string& folderDisplay, const ValidateOptions& options)
        : m_folder(folderDisplay), m_options(options) {}

    Validation Run(const std::vector<SourceFile>& sources) {
        std::vector<ParsedFile> files = OrderFiles(sources);
        // When every file was misnamed, those problems are already listed and this one would add
        // nothing.
        if (files.empty() && m_problems.empty())
            Report(m_folder, "", "no chapter files (" + ChapterFileName(1) + ", " + ChapterFileName(2) + ", ...)");
        // All files are parsed before any check across the catalogue, since that check needs the
        // complete list of records.
        for (ParsedFile& file : files) ParseFile(file);
        for (const ParsedFile& file : files) CheckStructure(file);
        CheckAcrossCatalogue(files);

        Validation out;
        out.problems = std::move(m_problems);
        // Entries are filled in even when there are problems; a caller has to look at Ok() before
        // relying on them.
        for (const ParsedFile& file : files)
            for (const QuestionRecord& r : file.records) out.entries.push_back({r.item, r.picture});
        return out;
    }

private:
    // The other two overloads end up here, filling in the file's display path and, for a record,
    // its label.
    void Report(const std::string& file, const std::string& where, const std::string& rule) {
        m_problems.push_back({file, where, rule});
    }
    void Report(const ParsedFile& file, const std::string& where, const std::string& rule) {
        Report(file.source->displayPath, where, rule);
    }
    void Report(const ParsedFile& file, const QuestionRecord& record, const std::string& rule) {
        Report(file.source->displayPath, record.label, rule);
    }

    // Chapter files in number order; misnamed files and gaps in the numbering reported.
    std::vector<ParsedFile> OrderFiles(const std::vector<SourceFile>& sources) {
        // At most four digits, so stoi cannot overflow.
        static const std::regex pattern("chapter([0-9]{1,4})\\.json");
        std::vector<ParsedFile> files;
        for (const SourceFile& source : sources) {
            std::smatch m;
            const int number = std::regex_match(source.fileName, m, pattern) ? std::stoi(m[1].str()) : -1;
            // Comparing with the canonical name also rejects wrong padding: "chapter3.json" and
            // "chapter003.json" both match the pattern, but chapter 3 is "chapter03.json".
            if (number < 1 || source.fileName != ChapterFileName(number)) {
                Report(source.displayPath, "",
                       "a chapter file must be named chapterNN.json, numbered from " + ChapterFileName(1));
                continue;
            }
            files.push_back({&source, number, false, {}});
        }
        // Sources may arrive in any order; the gap check below and the ID count later both need
        // them ascending.
        std::sort(files.begin(), files.end(),
                  [](const ParsedFile& a, const ParsedFile& b) { return a.number < b.number; });
        int expected = 1;
        for (const ParsedFile& file : files) {
            if (file.number != expected)
                Report(file, "",
                       "chapter files must be numbered without gaps: expected " + ChapterFileName(expected) +
                           " before this one");
            // Continues from the number found, so one gap gives one problem: with chapters 1, 2, 4
            // and 5, only chapter 4 is reported.
            expected = file.number + 1;
        }
        return files;
    }

    void ParseFile(ParsedFile& file) {
        const std::optional<json> parsed = checks::ParseSource(*file.source, m_problems);
        // The file stays unreadable and has no records, so the structure check passes it by.
        if (!parsed) return;
        const json& root = *parsed;
        if (!root.is_object()) {
            Report(file, "", "must be a JSON object with Chapter, Title, Card and LevelList");
            return;
        }
        // From here on a bad member is reported and the check goes on, so one run shows all faults
        // of the header; only a missing LevelList ends it.
        checks::ReportUnknownMembers(root, {"Chapter", "Title", "Card", "LevelList"},
                                     [&](const std::string& rule) { Report(file, "", rule); });
        const auto chapter = root.find("Chapter");
        if (chapter == root.end() || !chapter->is_number_integer())
            Report(file, "", "\"Chapter\" must be a whole number");
        else if (chapter->get<int>() != file.number)
            Report(file, "",
                   "\"Chapter\" is " + std::to_string(chapter->get<int>()) + " but the file name says chapter " +
                       std::to_string(file.number));
        const auto title = root.find("Title");
        if (title == root.end() || !title->is_string() || checks::IsBlank(title->get<std::string>()))
            Report(file, "", "\"Title\" must be a non-empty string");
        const auto card = root.find("Card");
        if (card == root.end() || !card->is_string() || !checks::IsHexColor(card->get<std::string>()))
            Report(file, "", "\"Card\" must be a colour \"#RRGGBB\"");
        const auto list = root.find("LevelList");
        if (list == root.end() || !list->is_array()) {
            Report(file, "", "\"LevelList\" must be an array of records");
            return;
        }
        // Set once the list is known to be an array, even an empty one, so that an empty chapter
        // still gets its structure checked.
        file.readable = true;
        for (std::size_t i = 0; i < list->size(); ++i)
            file.records.push_back(checks::ReadQuestionRecord(
                (*list)[i], i, checks::RecordNaming::Ladder, m_options,
                [&](const QuestionRecord& r, const std::string& rule) { Report(file, r, rule); }));
    }

    // Levels 1..4 per chapter, orders 1..3 per level, ascending, chapters matching the file.
    void CheckStructure(const ParsedFile& file) {
        if (!file.readable) return;
        std::vector<catalogue::LadderPlace> places;
        places.reserve(file.records.size());
        // One place per record in the same order, so the index the ladder check hands back finds
        // the record to name.
        for (const QuestionRecord& r : file.records) places.push_back({r.chapter, r.level, r.order});
        catalogue::CheckChapterLadder(
            file.number, places,
            [&](std::size_t index, const std::string& rule) { Report(file, file.records[index], rule); },
            [&](const std::string& rule) { Report(file, "", rule); });
    }

    // IDs counted over the whole catalogue, unique picture names, wrong answers that are
    // another question's right answer.
    void CheckAcrossCatalogue(const std::vector<ParsedFile>& files) {
        // Holds pointers into `files`, which must not change while the checks below run.
        std::vector<checks::PlacedRecord> all;
        // An ID is its record's position in the catalogue: a typo shows as one line, an
        // inserted record as every ID that needs renumbering.
        int position = 0;
        for (const ParsedFile& file : files)
            for (const QuestionRecord& r : file.records) {
                // A record without a readable ID still takes up its position, so the ones after it
                // keep their expected numbers. With twelve records in chapter 1, the first of
                // chapter 2 is expected to have ID 12.
                const int expectedId = position++;
                if (r.id && *r.id != expectedId)
                    Report(
                        file, r,
                        "ID " + std::to_string(*r.id) + " is out of sequence: expected " + std::to_string(expectedId));
                all.push_back({&file.source->displayPath, &r});
            }
        const auto report = [&](const checks::PlacedRecord& p, const std::string& rule) {
            Report(*p.file, p.record->label, rule);
        };
        checks::CheckPictureNamesUnique(all, report);
        checks::CheckWrongAnswersAreNoRightAnswer(all, report);
    }

    std::string m_folder;
    const ValidateOptions& m_options;
    std::vector<Problem> m_problems;
};

}  // namespace

std::string Problem::Text() const { return where.empty() ? file + ": " + rule : file + ": " + where + ": " + rule; }

std::string ChapterFileName(int chapter) {
    char buf[32];
    // Two digits are a minimum, not a limit: 3 gives "chapter03.json" and 100 gives
    // "chapter100.json".
    std::snprintf(buf, sizeof buf, "chapter%02d.json", chapter);
    return buf;
}

Validation ValidateCatalogue(const std::string& folderDisplay, const std::vector<SourceFile>& sources,
                             const ValidateOptions& options) {
    return CatalogueChecker(folderDisplay, options).Run(sources);
}

}  // namespace reel
