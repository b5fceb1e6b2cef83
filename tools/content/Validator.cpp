#include "tools/content/Validator.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <regex>
#include <set>

#include <nlohmann/json.hpp>

#include "tools/content/EmojiText.h"

namespace reel {
namespace {

using nlohmann::json;

// Picture names become file names on the device and parts of download URLs.
constexpr std::size_t kMaxPictureName = 64;

// Compared the way a player reads them: case and outer spaces do not make two titles differ.
std::string Normalized(const std::string& text) {
    std::size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    std::string out = text.substr(b, e - b);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool IsBlank(const std::string& text) { return Normalized(text).empty(); }

bool IsHexColor(const std::string& text) {
    static const std::regex pattern("#[0-9A-Fa-f]{6}");
    return std::regex_match(text, pattern);
}

bool IsPictureName(const std::string& name) {
    if (name.empty() || name.size() > kMaxPictureName) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
    });
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// "line 3, column 14" for the parser's 1-based byte count, as an editor shows it.
std::string TextPosition(const std::string& text, std::size_t byte) {
    const std::size_t end = std::min(byte > 0 ? byte - 1 : 0, text.size());
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            ++column;  // counts characters, not UTF-8 continuation bytes
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// One record as far as it could be read; the keys stay unset when missing or mistyped.
struct ParsedRecord {
    std::size_t fileIndex = 0;
    std::size_t index = 0;  // within its file
    std::optional<int> id, chapter, level, order;
    LevelItem item;
    std::optional<PictureSpec> picture;
    bool complete = true;  // every member present and well typed

    std::string Label() const {
        if (id && chapter && level && order) {
            return "record ID " + std::to_string(*id) + " (chapter " + std::to_string(*chapter) + " level " +
                   std::to_string(*level) + " order " + std::to_string(*order) + ")";
        }
        return "record at index " + std::to_string(index);
    }
    std::string ShortLabel() const {
        return id ? "record ID " + std::to_string(*id) : "record at index " + std::to_string(index);
    }
};

struct ParsedFile {
    const ChapterSource* source = nullptr;
    int number = 0;  // from the file name
    bool readable = false;  // parsed with a LevelList; unreadable files skip the structure checks
    std::vector<ParsedRecord> records;
};

class CatalogueChecker {
public:
    CatalogueChecker(const std::string& folderDisplay, const ValidateOptions& options)
        : m_folder(folderDisplay), m_options(options) {}

    Validation Run(const std::vector<ChapterSource>& sources) {
        std::vector<ParsedFile> files = OrderFiles(sources);
        if (files.empty() && m_problems.empty())
            Report(m_folder, "", "no chapter files (" + ChapterFileName(1) + ", " + ChapterFileName(2) + ", ...)");
        for (std::size_t i = 0; i < files.size(); ++i) ParseFile(files[i], i);
        for (const ParsedFile& file : files) CheckStructure(file);
        CheckAcrossCatalogue(files);

        Validation out;
        out.problems = std::move(m_problems);
        for (const ParsedFile& file : files)
            for (const ParsedRecord& r : file.records) out.entries.push_back({r.item, r.picture});
        return out;
    }

private:
    void Report(const std::string& file, const std::string& where, const std::string& rule) {
        m_problems.push_back({file, where, rule});
    }
    void Report(const ParsedFile& file, const std::string& where, const std::string& rule) {
        Report(file.source->displayPath, where, rule);
    }
    void Report(const ParsedFile& file, const ParsedRecord& record, const std::string& rule) {
        Report(file.source->displayPath, record.Label(), rule);
    }

    // Chapter files in number order; misnamed files and gaps in the numbering reported.
    std::vector<ParsedFile> OrderFiles(const std::vector<ChapterSource>& sources) {
        static const std::regex pattern("chapter([0-9]{1,4})\\.json");
        std::vector<ParsedFile> files;
        for (const ChapterSource& source : sources) {
            std::smatch m;
            const int number = std::regex_match(source.fileName, m, pattern) ? std::stoi(m[1].str()) : -1;
            if (number < 1 || source.fileName != ChapterFileName(number)) {
                Report(source.displayPath, "",
                       "a chapter file must be named chapterNN.json, numbered from " + ChapterFileName(1));
                continue;
            }
            files.push_back({&source, number, false, {}});
        }
        std::sort(files.begin(), files.end(), [](const ParsedFile& a, const ParsedFile& b) { return a.number < b.number; });
        int expected = 1;
        for (const ParsedFile& file : files) {
            if (file.number != expected)
                Report(file, "", "chapter files must be numbered without gaps: expected " + ChapterFileName(expected) +
                                     " before this one");
            expected = file.number + 1;
        }
        return files;
    }

    void ParseFile(ParsedFile& file, std::size_t fileIndex) {
        json root;
        try {
            root = json::parse(file.source->text);
        } catch (const json::parse_error& e) {
            Report(file, "", "not valid JSON (" + TextPosition(file.source->text, e.byte) + ")");
            return;
        }
        if (!root.is_object()) {
            Report(file, "", "must be a JSON object with Chapter, Title, Card and LevelList");
            return;
        }
        for (const auto& [key, value] : root.items()) {
            (void)value;
            if (key != "Chapter" && key != "Title" && key != "Card" && key != "LevelList")
                Report(file, "", "unknown member " + Quoted(key));
        }
        const auto chapter = root.find("Chapter");
        if (chapter == root.end() || !chapter->is_number_integer())
            Report(file, "", "\"Chapter\" must be a whole number");
        else if (chapter->get<int>() != file.number)
            Report(file, "", "\"Chapter\" is " + std::to_string(chapter->get<int>()) + " but the file name says chapter " +
                                 std::to_string(file.number));
        const auto title = root.find("Title");
        if (title == root.end() || !title->is_string() || IsBlank(title->get<std::string>()))
            Report(file, "", "\"Title\" must be a non-empty string");
        const auto card = root.find("Card");
        if (card == root.end() || !card->is_string() || !IsHexColor(card->get<std::string>()))
            Report(file, "", "\"Card\" must be a colour \"#RRGGBB\"");
        const auto list = root.find("LevelList");
        if (list == root.end() || !list->is_array()) {
            Report(file, "", "\"LevelList\" must be an array of records");
            return;
        }
        file.readable = true;
        for (std::size_t i = 0; i < list->size(); ++i) {
            ParsedRecord record = ParseRecord(file, (*list)[i], fileIndex, i);
            file.records.push_back(std::move(record));
        }
    }

    ParsedRecord ParseRecord(const ParsedFile& file, const json& j, std::size_t fileIndex, std::size_t index) {
        ParsedRecord r;
        r.fileIndex = fileIndex;
        r.index = index;
        if (!j.is_object()) {
            r.complete = false;
            Report(file, r, "must be a JSON object");
            return r;
        }
        // The keys first, so every later problem can name the record.
        const auto readInt = [&](const char* name) -> std::optional<int> {
            const auto it = j.find(name);
            if (it == j.end() || !it->is_number_integer()) return std::nullopt;
            return it->get<int>();
        };
        r.id = readInt("ID");
        r.chapter = readInt("Chapter");
        r.level = readInt("Level");
        r.order = readInt("Order");

        std::vector<std::string> shape;  // member problems, reported in field order
        static const char* const kKnown[] = {"ID", "Chapter", "Level", "Order", "Tips",
                                             "Answer", "Diamond", "ImageTips", "Picture"};
        for (const auto& [key, value] : j.items()) {
            (void)value;
            if (std::find(std::begin(kKnown), std::end(kKnown), key) == std::end(kKnown))
                shape.push_back("unknown member " + Quoted(key));
        }
        const auto requireInt = [&](const char* name, const std::optional<int>& v) {
            if (v) return;
            shape.push_back(j.contains(name) ? Quoted(name) + " must be a whole number" : "missing " + Quoted(name));
        };
        requireInt("ID", r.id);
        requireInt("Chapter", r.chapter);
        requireInt("Level", r.level);
        requireInt("Order", r.order);
        r.item.ID = r.id.value_or(0);
        r.item.Chapter = r.chapter.value_or(0);
        r.item.Level = r.level.value_or(0);
        r.item.Order = r.order.value_or(0);

        const auto readString = [&](const char* name, std::string& out) {
            const auto it = j.find(name);
            if (it == j.end()) {
                shape.push_back("missing " + Quoted(name));
            } else if (!it->is_string()) {
                shape.push_back(Quoted(name) + " must be a string");
            } else {
                out = it->get<std::string>();
                return true;
            }
            return false;
        };
        const bool haveTips = readString("Tips", r.item.Tips);
        bool haveAnswers = false;
        if (const auto it = j.find("Answer"); it == j.end()) {
            shape.push_back("missing \"Answer\"");
        } else if (!it->is_array() || !std::all_of(it->begin(), it->end(), [](const json& a) { return a.is_string(); })) {
            shape.push_back("\"Answer\" must be an array of strings");
        } else {
            for (const json& a : *it) r.item.Answer.push_back(a.get<std::string>());
            haveAnswers = true;
        }
        const std::optional<int> diamond = readInt("Diamond");
        requireInt("Diamond", diamond);
        r.item.Diamond = diamond.value_or(0);
        const bool haveImage = readString("ImageTips", r.item.ImageTips);
        const bool havePicture = ParsePicture(j, r, shape);

        r.complete = shape.empty();
        for (const std::string& rule : shape) Report(file, r, rule);
        if (haveTips && IsBlank(r.item.Tips)) Report(file, r, "Tips is empty");
        if (haveAnswers) CheckAnswers(file, r);
        if (haveImage && havePicture) CheckPicture(file, r, j.contains("Picture"));
        return r;
    }

    // False when Picture is there but cannot be read; true when absent or well formed.
    bool ParsePicture(const json& j, ParsedRecord& r, std::vector<std::string>& shape) {
        const auto it = j.find("Picture");
        if (it == j.end()) return true;
        if (!it->is_object()) {
            shape.push_back("\"Picture\" must be an object with Emoji and Card");
            return false;
        }
        bool ok = true;
        for (const auto& [key, value] : it->items()) {
            (void)value;
            if (key != "Emoji" && key != "Card") {
                shape.push_back("unknown member " + Quoted(key) + " in Picture");
                ok = false;
            }
        }
        PictureSpec spec;
        const auto emoji = it->find("Emoji");
        if (emoji == it->end() || !emoji->is_string()) {
            shape.push_back("Picture needs \"Emoji\", a string");
            ok = false;
        } else {
            spec.emoji = emoji->get<std::string>();
        }
        const auto card = it->find("Card");
        if (card == it->end() || !card->is_string() || !IsHexColor(card->get<std::string>())) {
            shape.push_back("Picture needs \"Card\", a colour \"#RRGGBB\"");
            ok = false;
        } else {
            spec.card = engine::ParseHexColor(card->get<std::string>()).value_or(engine::Color::Black());
        }
        if (ok) r.picture = std::move(spec);
        return ok;
    }

    void CheckAnswers(const ParsedFile& file, const ParsedRecord& r) {
        const auto& answers = r.item.Answer;
        const int count = static_cast<int>(answers.size());
        if (count < kMinAnswers || count > kMaxAnswers)
            Report(file, r, "has " + std::to_string(count) + (count == 1 ? " answer" : " answers") +
                                "; a question takes " + std::to_string(kMinAnswers) +
                                " to " + std::to_string(kMaxAnswers));
        std::set<std::string> seen;
        for (std::size_t i = 0; i < answers.size(); ++i) {
            if (IsBlank(answers[i])) {
                Report(file, r, "answer " + std::to_string(i + 1) + " is empty");
                continue;
            }
            if (!seen.insert(Normalized(answers[i])).second)
                Report(file, r, "answer " + Quoted(answers[i]) + " appears twice");
        }
    }

    void CheckPicture(const ParsedFile& file, const ParsedRecord& r, bool hasPicture) {
        const std::string& name = r.item.ImageTips;
        if (name.empty()) {
            if (hasPicture) Report(file, r, "has a Picture but no ImageTips to name it");
            return;
        }
        if (!IsPictureName(name))
            Report(file, r, "ImageTips " + Quoted(name) + " may only hold letters, digits, '-' and '_' (at most " +
                                std::to_string(kMaxPictureName) + ")");
        if (!r.picture) {
            Report(file, r, "ImageTips " + Quoted(name) + " has no Picture to draw");
            return;
        }
        const EmojiSplit split = SplitEmoji(r.picture->emoji);
        for (char32_t cp : split.strays)
            Report(file, r, "Picture Emoji holds " + CodePointName(cp) + ", which does not draw as an emoji");
        const int count = static_cast<int>(split.clusters.size());
        if (count == 0 && split.strays.empty()) Report(file, r, "Picture Emoji is empty");
        if (count > kMaxEmoji)
            Report(file, r, "Picture holds " + std::to_string(count) + " emoji; a picture takes 1 to " +
                                std::to_string(kMaxEmoji));
        if (m_options.emojiHasGlyph) {
            std::set<char32_t> reported;
            for (char32_t cp : split.glyphCodePoints)
                if (!m_options.emojiHasGlyph(cp) && reported.insert(cp).second)
                    Report(file, r, "Picture Emoji " + CodePointName(cp) + " is not in the emoji font");
        }
    }

    // Levels 1..4 per chapter, orders 1..3 per level, ascending, chapters matching the file.
    void CheckStructure(const ParsedFile& file) {
        if (!file.readable) return;
        std::map<int, std::set<int>> orders;  // level -> orders seen
        const ParsedRecord* previous = nullptr;
        for (const ParsedRecord& r : file.records) {
            if (r.chapter && *r.chapter != file.number)
                Report(file, r, "Chapter " + std::to_string(*r.chapter) + " does not match the file (chapter " +
                                    std::to_string(file.number) + ")");
            if (r.level && (*r.level < 1 || *r.level > kLevelsPerChapter))
                Report(file, r, "Level " + std::to_string(*r.level) + " is outside 1.." + std::to_string(kLevelsPerChapter));
            if (r.order && (*r.order < 1 || *r.order > kOrdersPerLevel))
                Report(file, r, "Order " + std::to_string(*r.order) + " is outside 1.." + std::to_string(kOrdersPerLevel));
            if (!r.level || !r.order) continue;
            orders[*r.level].insert(*r.order);
            if (previous) {
                const auto key = std::pair(*r.level, *r.order);
                const auto before = std::pair(*previous->level, *previous->order);
                if (key == before)
                    Report(file, r, "repeats the level and order of the record before it");
                else if (key < before)
                    Report(file, r, "comes after level " + std::to_string(before.first) + " order " +
                                        std::to_string(before.second) + "; records must ascend by chapter, level, order");
            }
            previous = &r;
        }
        for (int level = 1; level <= kLevelsPerChapter; ++level) {
            const auto it = orders.find(level);
            if (it == orders.end()) {
                Report(file, "", "chapter " + std::to_string(file.number) + " has no level " + std::to_string(level));
                continue;
            }
            for (int order = 1; order <= kOrdersPerLevel; ++order)
                if (!it->second.contains(order))
                    Report(file, "", "level " + std::to_string(level) + " has no order " + std::to_string(order));
        }
    }

    // IDs counted over the whole catalogue, unique picture names, wrong answers that are
    // another question's right answer.
    void CheckAcrossCatalogue(const std::vector<ParsedFile>& files) {
        // An ID is its record's position in the catalogue: a typo shows as one line, an
        // inserted record as every ID that needs renumbering.
        int position = 0;
        std::map<std::string, const ParsedRecord*> pictures;
        std::map<std::string, const ParsedRecord*> rightAnswers;
        for (const ParsedFile& file : files)
            for (const ParsedRecord& r : file.records) {
                const int expectedId = position++;
                if (r.id && *r.id != expectedId)
                    Report(file, r, "ID " + std::to_string(*r.id) + " is out of sequence: expected " +
                                        std::to_string(expectedId));
                if (!r.item.ImageTips.empty()) {
                    const auto [it, fresh] = pictures.emplace(r.item.ImageTips, &r);
                    if (!fresh)
                        Report(file, r, "ImageTips " + Quoted(r.item.ImageTips) + " is already used by " +
                                            it->second->ShortLabel());
                }
                if (!r.item.Answer.empty() && !IsBlank(r.item.Answer[0]))
                    rightAnswers.emplace(Normalized(r.item.Answer[0]), &r);
            }
        for (const ParsedFile& file : files)
            for (const ParsedRecord& r : file.records)
                for (std::size_t i = 1; i < r.item.Answer.size(); ++i) {
                    const std::string& wrong = r.item.Answer[i];
                    if (IsBlank(wrong) || Normalized(wrong) == Normalized(r.item.Answer[0])) continue;
                    const auto it = rightAnswers.find(Normalized(wrong));
                    if (it != rightAnswers.end())
                        Report(file, r, "wrong answer " + Quoted(wrong) + " is the right answer of " +
                                            it->second->ShortLabel());
                }
    }

    std::string m_folder;
    const ValidateOptions& m_options;
    std::vector<Problem> m_problems;
};

}  // namespace

std::string Problem::Text() const {
    return where.empty() ? file + ": " + rule : file + ": " + where + ": " + rule;
}

std::string ChapterFileName(int chapter) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "chapter%02d.json", chapter);
    return buf;
}

Validation ValidateCatalogue(const std::string& folderDisplay, const std::vector<ChapterSource>& sources,
                             const ValidateOptions& options) {
    return CatalogueChecker(folderDisplay, options).Run(sources);
}

}  // namespace reel
