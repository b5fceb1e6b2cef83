/*
 * Compares two readers of the same catalogue format: each bundle goes through ReadCatalogueBundle
 * and LevelConfig::FromBundle, both results are reduced to plain JSON, and the two must be equal.
 * The second reader is the reference, so most cases state no expected result of their own. The
 * last test also checks fixed values.
 */
#include "core/CatalogueReader.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace reel {
namespace {

using nlohmann::json;

// Level and Order follow from the ID: 4 gives Level 1 + 4 / 3 = 2 and Order 1 + 4 % 3 = 2, while 9
// gives Level 4 and Order 1.
json GoodRecord(int id) {
    return {{"ID", id},        {"Chapter", 1}, {"Level", 1 + id / 3},      {"Order", 1 + id % 3},
            {"Tips", "Tip"},   {"Diamond", 2}, {"Answer", {"Right", "Wrong"}}, {"ImageTips", "pic"}};
}

// The record is taken by value, so the caller's good record stays intact and each case differs
// from it in one member only.
json With(json record, const std::string& key, json value) {
    record[key] = std::move(value);
    return record;
}

json Without(json record, const std::string& key) {
    record.erase(key);
    return record;
}

// What the game keeps of a catalogue, comparable as a whole.
json Kept(const std::optional<LevelConfig>& config) {
    // A text, where a config gives an array, so that no config at all never equals a config with
    // empty lists.
    if (!config) return "nothing";
    json out = json::array();
    // The records go in as they stand in the list, so a different order counts as a difference
    // too.
    for (const LevelItem& i : config->LevelList)
        out.push_back({i.ID, i.Chapter, i.Level, i.Order, i.Tips, i.Answer, i.Diamond, i.ImageTips});
    json titles = json::array();
    for (const ChapterTitle& t : config->ChapterList) titles.push_back({t.Chapter, t.Title});
    return {out, titles};
}

// Both readers get the same bytes, the same level name and the same label, so a mismatch can only
// come from the way they read.
void ExpectSameAsTheDocumentReader(const std::string& bundle) {
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(bundle.data()), bundle.size());
    EXPECT_EQ(Kept(ReadCatalogueBundle(bytes, "EnglishLevel", "test")),
              Kept(LevelConfig::FromBundle(bytes, "EnglishLevel", "test")));
}

TEST(CatalogueReaderTest, KeepsAndSkipsTheSameRecordsAsTheDocumentReader) {
    const json good = GoodRecord(4);
    // One member at a time is missing, null or of another type, then come nested values and
    // entries that are no records. The ID inside Extra must not be taken for the record's own, and
    // 4000000000 lies above the signed 32-bit maximum of 2147483647.
    const std::vector<json> records = {
        good,
        Without(good, "ID"),
        With(good, "ID", "4"),
        With(good, "Chapter", 1.5),
        With(good, "Level", nullptr),
        With(good, "Order", json::array({1})),
        With(good, "Tips", 7),
        With(good, "Tips", nullptr),
        Without(good, "Tips"),
        With(good, "ImageTips", json::object({{"a", 1}})),
        With(good, "Diamond", "2"),
        With(good, "Diamond", nullptr),
        Without(good, "Diamond"),
        Without(good, "Answer"),
        With(good, "Answer", json::array()),
        With(good, "Answer", "Right"),
        With(good, "Answer", nullptr),
        With(good, "Answer", json::array({1, "Right"})),
        With(good, "Answer", json::array({"Right", json::array({"x"})})),
        With(good, "Answer", json::array({"Right", json::object({{"x", 1}})})),
        With(good, "Extra", json::object({{"ID", "not this"}, {"Answer", json::array({1})}})),
        With(good, "Deep", json::array({json::array({json::object({{"k", json::array()}})})})),
        With(good, "ID", 4000000000u),
        42,
        "text",
        json::array({good}),
        nullptr,
        GoodRecord(5),
    };
    for (std::size_t i = 0; i < records.size(); ++i) {
        // The comparison sits in a shared helper, so this trace is what names the failing record.
        SCOPED_TRACE(records[i].dump());
        // The good record with ID 9 behind the odd one shows whether reading goes on properly
        // after it.
        ExpectSameAsTheDocumentReader(json{{"EnglishLevel", {{"LevelList", {records[i], GoodRecord(9)}}}}}.dump());
    }
    // All records in one list: a value left over from one record and leaking into the next would
    // show here.
    ExpectSameAsTheDocumentReader(json{{"EnglishLevel", {{"LevelList", records}}}}.dump());
}

TEST(CatalogueReaderTest, ReadsTheChapterTitlesAsTheDocumentReaderDoes) {
    const json list = json::array({GoodRecord(0)});
    // Broken entries stand before a usable one in two of the lists, and the last two values are no
    // lists at all.
    const std::vector<json> titles = {
        json::parse(R"([{"Chapter":1,"Title":"Cartoon Carnival"},{"Chapter":2,"Title":"Heists"}])"),
        json::parse(R"([{"Chapter":"1","Title":"x"},{"Chapter":2},7,{"Chapter":3,"Title":"Kept"}])"),
        json::parse(R"([{"Chapter":1,"Title":["x"]},{"Chapter":2,"Title":"Kept","More":[1]}])"),
        json::parse(R"({"Chapter":1})"),
        json("not a list"),
    };
    for (const json& t : titles) {
        SCOPED_TRACE(t.dump());
        ExpectSameAsTheDocumentReader(json{{"EnglishLevel", {{"LevelList", list}, {"ChapterList", t}}}}.dump());
        ExpectSameAsTheDocumentReader(json{{"EnglishLevel", {{"ChapterList", t}, {"LevelList", list}}}}.dump());
    }
}

// Not all of these bundles are without levels: one has a second top-level member beside
// EnglishLevel, and two repeat members. For those, both readers have to agree on the records they
// keep.
TEST(CatalogueReaderTest, ReadsNothingFromWhatIsNoCatalogueBundle) {
    const json list = json::array({GoodRecord(1), GoodRecord(2)});
    // The bundles with repeated members are written as raw text because a json object holds just
    // one value for each key.
    const std::vector<std::string> bundles = {
        "",
        "not json",
        "{\"EnglishLevel\": {\"LevelList\": [",
        "[1, 2]",
        "7",
        json{{"FrenchLevel", {{"LevelList", list}}}}.dump(),
        json{{"EnglishLevel", list}}.dump(),
        json{{"EnglishLevel", "text"}}.dump(),
        json{{"EnglishLevel", {{"Levels", list}}}}.dump(),
        json{{"EnglishLevel", {{"LevelList", {{"a", 1}}}}}}.dump(),
        json{{"EnglishLevel", {{"LevelList", json::array()}}}}.dump(),
        json{{"Other", {{"LevelList", json::array({GoodRecord(3)})}}}, {"EnglishLevel", {{"LevelList", list}}}}.dump(),
        // A repeated member counts as its last value, as in the document reader.
        R"({"EnglishLevel": {"LevelList": [{"ID": 1, "Chapter": 1, "Level": 1, "Order": 1, "Answer": ["A"]}],
            "LevelList": [{"ID": 2, "Chapter": 1, "Level": 1, "Order": 2, "Answer": ["B"]}]}})",
        R"({"EnglishLevel": {"LevelList": [{"ID": 1, "ID": 3, "Chapter": 1, "Level": 1, "Order": 1,
            "Answer": [7], "Answer": ["A", "B"]}]}})",
    };
    for (const std::string& bundle : bundles) {
        SCOPED_TRACE(bundle);
        ExpectSameAsTheDocumentReader(bundle);
    }
    // Agreement alone would also hold if both readers returned nothing, so a plain good bundle is
    // checked against known values.
    const std::string good = json{{"EnglishLevel", {{"LevelList", list}}}}.dump();
    const auto read = ReadCatalogueBundle(std::span(reinterpret_cast<const std::uint8_t*>(good.data()), good.size()),
                                          "EnglishLevel", "test");
    ASSERT_TRUE(read);
    ASSERT_EQ(read->LevelList.size(), 2u);
    // The order of the answers is part of the check: Right has to stay in front of Wrong.
    EXPECT_EQ(read->LevelList[1].Answer, (std::vector<std::string>{"Right", "Wrong"}));
}

}  // namespace
}  // namespace reel
