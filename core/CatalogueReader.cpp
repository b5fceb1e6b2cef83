/*
 * Reads a catalogue bundle in one streaming pass, without building a JSON tree, and fills a
 * LevelConfig from the asset of the given name. A key notes what the next value is for, Slot uses
 * that note up, Open and Close keep a stack of the containers entered, and Scalar and Member fill
 * the record at hand. A bad record or title is logged and skipped, whereas broken JSON, a missing
 * asset or a missing level list yields nothing. A Reader serves one parse, and Result is called
 * once after it, since it moves the config out.
 */
#include "core/CatalogueReader.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace reel {

namespace {

constexpr const char* kTag = "LevelConfig";
using nlohmann::json;

// The members of a record the game reads, in the order their faults are reported.
enum Field { kId, kChapter, kLevel, kOrder, kTips, kImageTips, kDiamond, kAnswer, kOther };

// The names must stand in the order of Field, because the position found is cast to it. kOther
// comes last and so doubles as the number of known names.
Field FieldOf(const std::string& key) {
    static const char* const kNames[] = {"ID", "Chapter", "Level", "Order", "Tips", "ImageTips", "Diamond", "Answer"};
    for (int i = 0; i < kOther; ++i)
        if (key == kNames[i]) return static_cast<Field>(i);
    return kOther;
}

// What a record's member turned out to be.
enum class Seen { Missing, Good, Null, Wrong };

struct Record {
    LevelItem item;
    // Zero-initialised to Missing, so a member that never appears is told apart from a null or
    // wrongly typed one.
    Seen seen[kOther] = {};
    bool answerHoldsNonString = false;
    std::string idText;  // the ID as written, for the log line
};

// One SAX handler: a stack of where we are, and the record being read.
class Reader : public nlohmann::json_sax<json> {
public:
    // The asset name is kept as a view, so the caller's text must outlive the reader; the source
    // is copied.
    Reader(std::string_view assetName, std::string source) : m_asset(assetName), m_source(std::move(source)) {}

    bool null() override { return Scalar(ValueKind::Null, {}); }
    bool boolean(bool v) override { return Scalar(ValueKind::Other, v ? "true" : "false"); }
    bool number_integer(number_integer_t v) override {
        // Scalar receives only the kind and the text, so the number is left in m_int for it
        // beforehand.
        m_int = v;
        return Scalar(ValueKind::Integer, std::to_string(v));
    }
    // The library reports non-negative whole numbers here and negative ones through
    // number_integer, so both must count as integers.
    bool number_unsigned(number_unsigned_t v) override {
        m_int = static_cast<std::int64_t>(v);
        return Scalar(ValueKind::Integer, std::to_string(v));
    }
    // A number written with a fraction or exponent is not an integer here: an ID of 3.0 gets its
    // record skipped.
    bool number_float(number_float_t v, const string_t&) override { return Scalar(ValueKind::Other, json(v).dump()); }
    bool string(string_t& v) override {
        // Points at the parser's own string, valid only during this callback. Whoever needs the
        // text moves it out before returning.
        m_string = &v;
        return Scalar(ValueKind::String, {});
    }
    bool binary(binary_t&) override { return Scalar(ValueKind::Other, "binary"); }

    bool start_object(std::size_t) override { return Open(true); }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(false); }
    bool end_array() override { return Close(); }

    bool key(string_t& k) override {
        switch (Where()) {
            // Only the asset asked for is entered; the rest of the bundle is passed over.
            case Place::Top: m_next = k == m_asset ? Next::Asset : Next::Skip; break;
            case Place::Asset:
                m_next = k == "LevelList" ? Next::List : k == "ChapterList" ? Next::Chapters : Next::Skip;
                break;
            case Place::Record: m_field = FieldOf(k); m_next = Next::Member; break;
            case Place::ChapterRecord:
                m_titleField = k == "Chapter" ? TitleField::Number : k == "Title" ? TitleField::Title : TitleField::Other;
                m_next = Next::TitleMember;
                break;
            // Keys inside a skipped container land here, so a nested "LevelList" or "ID" cannot be
            // mistaken for a real one.
            default: m_next = Next::Skip; break;
        }
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        // Returning false ends the parse, and the flag makes Result drop the records read so far.
        m_broken = true;
        return false;
    }

    // The result once sax_parse returned.
    std::optional<LevelConfig> Result() {
        if (m_broken || !m_topWasObject) {
            engine::LogWarning(kTag, m_source + ": not a bundle (no JSON object)");
            return std::nullopt;
        }
        if (!m_assetSeen) {
            engine::LogWarning(kTag, m_source + ": bundle has no asset \"" + std::string(m_asset) + "\"");
            return std::nullopt;
        }
        if (!m_listSeen) {
            engine::LogWarning(kTag, m_source + ":" + std::string(m_asset) + ": no \"LevelList\" array");
            return std::nullopt;
        }
        // An empty but present list still counts as a result.
        return std::move(m_config);
    }

private:
    // Place names the container we are in, Next the role of the value about to begin. Skip in
    // either one means the content is read but not kept.
    enum class Place { Top, Asset, List, Record, Answer, Chapters, ChapterRecord, Skip };
    enum class Next { Value, Asset, List, Member, Chapters, TitleMember, Skip };
    enum class TitleField { Number, Title, Other };
    enum class ValueKind { Null, Integer, String, Other };

    Place Where() const { return m_stack.empty() ? Place::Skip : m_stack.back(); }

    // Where a value that just began belongs, given the key or array it is in.
    Next Slot() {
        if (m_stack.empty()) return Next::Value;  // the top-level value
        switch (m_stack.back()) {
            case Place::List: return Next::Value;      // a record
            case Place::Answer: return Next::Value;    // an answer
            case Place::Chapters: return Next::Value;  // a chapter title
            case Place::Skip: return Next::Skip;
            // Objects take the role set by their last key and reset it, so one key serves exactly
            // one value. Arrays have no keys, which is why the cases above answer from the place
            // alone.
            default: return std::exchange(m_next, Next::Skip);
        }
    }

    bool Scalar(ValueKind kind, std::string text) {
        const Next slot = Slot();
        // m_topWasObject stays false, so Result turns the bundle down.
        if (m_stack.empty()) return true;  // a top-level scalar: not a bundle
        const Place where = m_stack.back();
        if (slot == Next::Asset) {
            // An asset that is no object holds no catalogue; a later one may still.
            m_assetSeen = true;
            m_listSeen = false;
        } else if (slot == Next::List) {
            // A repeated key replaces the earlier one: a scalar "LevelList" after a good array
            // leaves the asset without a list.
            m_listSeen = false;
        } else if (slot == Next::Chapters) {
            ChaptersNotAList();
        } else if (where == Place::Chapters) {
            SkippedTitle();
        } else if (slot == Next::TitleMember) {
            // A later duplicate decides: a "Chapter" of 2 followed by one of "x" clears hasNumber,
            // and Close then skips the title.
            if (m_titleField == TitleField::Number) m_title.hasNumber = kind == ValueKind::Integer;
            if (m_titleField == TitleField::Number && kind == ValueKind::Integer) m_title.number = static_cast<int>(m_int);
            if (m_titleField == TitleField::Title) m_title.hasTitle = kind == ValueKind::String;
            if (m_titleField == TitleField::Title && kind == ValueKind::String) m_title.title = std::move(*m_string);
        } else if (where == Place::List) {
            // Counted even though it is skipped, so the logged number stays the position in the
            // list, starting at 0.
            Skipped(m_records++, "not an object", {});
        } else if (where == Place::Answer) {
            // A non-string answer is only noted here; FinishRecord refuses the whole record, so no
            // shortened answer list gets through.
            if (kind == ValueKind::String) m_record.item.Answer.push_back(std::move(*m_string));
            else m_record.answerHoldsNonString = true;
        } else if (slot == Next::Member) {
            Member(kind, std::move(text));
        }
        return true;
    }

    void Member(ValueKind kind, std::string text) {
        Record& r = m_record;
        // Kept as written for the log: the string "7" appears with its quotes and the number 7
        // without, which shows why an ID was refused.
        if (m_field == kId) r.idText = kind == ValueKind::String ? json(*m_string).dump() : kind == ValueKind::Null ? "null" : text;
        switch (m_field) {
            case kId:
            case kChapter:
            case kLevel:
            case kOrder:
            case kDiamond: {
                if (kind == ValueKind::Integer) {
                    const int value = static_cast<int>(m_int);
                    // Indexed by Field; the two null entries are the text members, which never
                    // reach this case.
                    int* out[] = {&r.item.ID, &r.item.Chapter, &r.item.Level, &r.item.Order, nullptr, nullptr, &r.item.Diamond};
                    *out[m_field] = value;
                    r.seen[m_field] = Seen::Good;
                } else {
                    // Null is kept apart from Wrong because FinishRecord accepts a null Diamond
                    // but not a null ID, Chapter, Level or Order.
                    r.seen[m_field] = kind == ValueKind::Null ? Seen::Null : Seen::Wrong;
                }
                break;
            }
            case kTips:
            case kImageTips:
                if (kind == ValueKind::String) {
                    (m_field == kTips ? r.item.Tips : r.item.ImageTips) = std::move(*m_string);
                    r.seen[m_field] = Seen::Good;
                } else {
                    r.seen[m_field] = kind == ValueKind::Null ? Seen::Null : Seen::Wrong;
                }
                break;
            case kAnswer:
                // Arrays are handled in Open, so only a scalar or an object arrives here, and it
                // cancels an earlier good list.
                r.seen[kAnswer] = Seen::Wrong;  // not a list
                r.item.Answer.clear();
                break;
            case kOther: break;
        }
    }

    // Decides which place the new container is. Whatever is not recognised, or has the wrong
    // shape, stays Skip and its content is ignored.
    bool Open(bool object) {
        const Next slot = Slot();
        if (m_stack.empty()) {
            m_topWasObject = object;
            m_stack.push_back(object ? Place::Top : Place::Skip);
            return true;
        }
        const Place where = m_stack.back();
        Place place = Place::Skip;
        if (slot == Next::Asset) {
            m_assetSeen = true;
            // A second asset of the same name starts over and must bring its own list.
            m_listSeen = false;
            if (object) place = Place::Asset;
        } else if (slot == Next::List) {
            m_listSeen = !object;
            if (!object) {
                // The titles may come before the list: keep them.
                std::vector<ChapterTitle> titles = std::move(m_config.ChapterList);
                // A repeated list replaces the first instead of adding to it.
                m_config = LevelConfig{};
                m_config.ChapterList = std::move(titles);
                m_records = 0;
                place = Place::List;
            }
        } else if (slot == Next::Chapters) {
            if (object) ChaptersNotAList();
            else place = Place::Chapters;
            // Numbering restarts with the list, so logged title positions belong to the current
            // one.
            m_titles = 0;
            if (!object) m_config.ChapterList.clear();
        } else if (where == Place::Chapters) {
            if (object) {
                m_title = PendingTitle{};
                place = Place::ChapterRecord;
            } else {
                SkippedTitle();
            }
        } else if (slot == Next::TitleMember) {
            // An object or array is neither a number nor a text, so it undoes an earlier good
            // value of the same key.
            if (m_titleField == TitleField::Number) m_title.hasNumber = false;
            if (m_titleField == TitleField::Title) m_title.hasTitle = false;
        } else if (where == Place::List) {
            if (object) {
                // Cleared for each record, otherwise members missing from this one would keep the
                // values of the last.
                m_record = Record{};
                place = Place::Record;
            } else {
                Skipped(m_records++, "not an object", {});
            }
        } else if (where == Place::Answer) {
            m_record.answerHoldsNonString = true;
        } else if (slot == Next::Member) {
            if (m_field == kAnswer && !object) {
                // A repeated "Answer" starts afresh, dropping the strings and the fault noted for
                // the earlier list.
                m_record.item.Answer.clear();
                m_record.answerHoldsNonString = false;
                m_record.seen[kAnswer] = Seen::Good;
                place = Place::Answer;
            } else if (m_field != kOther) {
                // The placeholder text matters only for an ID, where it shows up in the log line
                // as (ID {...}).
                Member(ValueKind::Other, object ? "{...}" : "[...]");
            }
        }
        // Pushed even for Skip, because Close pops once for each container that ends.
        m_stack.push_back(place);
        return true;
    }

    bool Close() {
        // The parser reports an end only after its matching start, so the stack is not empty here.
        const Place closing = m_stack.back();
        m_stack.pop_back();
        if (closing == Place::Record) FinishRecord();
        if (closing == Place::ChapterRecord) {
            if (m_title.hasNumber && m_title.hasTitle) {
                // Good titles are counted too, which keeps the number in a skipped title's log
                // line equal to its position.
                ++m_titles;
                m_config.ChapterList.push_back({m_title.number, std::move(m_title.title)});
            } else {
                SkippedTitle();
            }
        }
        return true;
    }

    // Checks run once the object has ended, since its members may come in any order. The first
    // fault found is logged and drops the record.
    void FinishRecord() {
        Record& r = m_record;
        const std::size_t index = m_records++;
        static const char* const kInts[] = {"ID", "Chapter", "Level", "Order"};
        // Relies on ID, Chapter, Level and Order being the first four values of Field, in the
        // order of kInts.
        for (int f = kId; f <= kOrder; ++f)
            if (r.seen[f] != Seen::Good) return Skipped(index, std::string("missing or non-integer \"") + kInts[f] + "\"", r.idText);
        // Only a wrong type is refused for the two tips and Diamond; missing or null leaves the
        // default of LevelItem.
        if (r.seen[kTips] == Seen::Wrong) return Skipped(index, "\"Tips\" is not a string", r.idText);
        if (r.seen[kImageTips] == Seen::Wrong) return Skipped(index, "\"ImageTips\" is not a string", r.idText);
        if (r.seen[kDiamond] == Seen::Wrong) return Skipped(index, "\"Diamond\" is not an integer", r.idText);
        // The second test lets [3] through to the next check, so it is reported as holding a
        // non-string and not as empty.
        if (r.seen[kAnswer] != Seen::Good || (r.item.Answer.empty() && !r.answerHoldsNonString))
            return Skipped(index, "missing or empty \"Answer\" list", r.idText);
        if (r.answerHoldsNonString) return Skipped(index, "\"Answer\" holds a non-string", r.idText);
        m_config.LevelList.push_back(std::move(r.item));
    }

    void ChaptersNotAList() {
        engine::LogWarning(kTag, m_source + ":" + std::string(m_asset) + ": \"ChapterList\" is not an array; chapters go untitled");
    }
    void SkippedTitle() {
        engine::LogWarning(kTag, m_source + ":" + std::string(m_asset) + ": skipped chapter title " +
                                     std::to_string(m_titles++) + ": needs a whole-number Chapter and a text Title");
    }

    void Skipped(std::size_t index, const std::string& why, const std::string& idText) {
        std::string name = "record " + std::to_string(index);
        if (!idText.empty()) name += " (ID " + idText + ")";
        engine::LogWarning(kTag, m_source + ":" + std::string(m_asset) + ": skipped " + name + ": " + why);
    }

    std::string_view m_asset;
    std::string m_source;
    std::vector<Place> m_stack;
    Next m_next = Next::Skip;
    Field m_field = kOther;
    std::int64_t m_int = 0;
    // Set by string() just before Scalar and stale once that callback returns, so it may be read
    // only for a String value.
    std::string* m_string = nullptr;
    Record m_record;
    std::size_t m_records = 0;
    struct PendingTitle {
        int number = 0;
        std::string title;
        bool hasNumber = false;
        bool hasTitle = false;
    };
    PendingTitle m_title;
    TitleField m_titleField = TitleField::Other;
    std::size_t m_titles = 0;
    LevelConfig m_config;
    bool m_broken = false;
    bool m_topWasObject = false;
    bool m_assetSeen = false;
    bool m_listSeen = false;
};

}  // namespace

std::optional<LevelConfig> ReadCatalogueBundle(std::span<const std::uint8_t> bundle, std::string_view assetName,
                                               std::string_view source) {
    Reader reader(assetName, std::string(source));
    // The returned flag is not needed: a failure has already reached parse_error, and Result
    // reports it. Text left over after the top-level value counts as such a failure.
    json::sax_parse(bundle.begin(), bundle.end(), &reader);
    return reader.Result();
}

}  // namespace reel
