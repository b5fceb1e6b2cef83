/*
 * Builds valid content in memory as JSON, which a case can break in one place before handing it
 * on. FixtureContent gathers the parts made by the Fixture functions, and Files() turns them into
 * text by path; ToFiles() sorts that text into a ContentFiles without touching the disk, while
 * Write() puts the same text into a folder. Going through Files() keeps the two routes alike,
 * apart from the text requests, which ToFiles() alone passes on. A catalogue can also be used by
 * itself, through ToSources() or WriteCatalogue().
 */
#pragma once

// A small, valid main catalogue to start test cases from: each chapter has 4 levels of
// 3 questions; the right answer of question N is "Film N", its wrong answers "Decoy N a"
// and "Decoy N b". Questions listed in `pictures` carry a picture of that name.
// FixtureContent adds the other files of a valid content folder.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/TextTable.h"
#include "engine/base/Paths.h"
#include "tools/content/ContentValidator.h"
#include "tools/content/Validator.h"

namespace reel::testing {

using Json = nlohmann::ordered_json;

struct FixtureChapter {
    std::string fileName;
    Json json;
};

// The arguments are taken as given, with no check that they fit together. The first answer is the
// right one, an empty ImageTips means no picture, and Difficulty follows the level.
inline Json FixtureRecord(int id, int chapter, int level, int order) {
    const std::string n = std::to_string(id);
    return Json{{"ID", id},
                {"Chapter", chapter},
                {"Level", level},
                {"Order", order},
                {"Tips", "Tip for question " + n},
                {"Answer", {"Film " + n, "Decoy " + n + " a", "Decoy " + n + " b"}},
                {"Diamond", 2},
                {"ImageTips", ""},
                {"Difficulty", level}};
}

// Chapters 1..chapters; `pictures` maps a question ID to its picture name.
inline std::vector<FixtureChapter> FixtureCatalogue(int chapters, const std::map<int, std::string>& pictures = {}) {
    std::vector<FixtureChapter> out;
    // IDs start at 0 and run on across levels and chapters. With 12 questions a chapter, chapter 2
    // starts at ID 12, and its level 2, order 2 has ID 12 + 3 + 1 = 16.
    int id = 0;
    for (int c = 1; c <= chapters; ++c) {
        Json list = Json::array();
        for (int level = 1; level <= kLevelsPerChapter; ++level)
            for (int order = 1; order <= kOrdersPerLevel; ++order, ++id) {
                Json record = FixtureRecord(id, c, level, order);
                // A question without an entry keeps its empty ImageTips and gets no Picture; an ID
                // in pictures that no question has is ignored.
                if (const auto it = pictures.find(id); it != pictures.end()) {
                    record["ImageTips"] = it->second;
                    record["Picture"] = Json{{"Emoji", "\xF0\x9F\x8E\xAC\xF0\x9F\x8D\xBF"}, {"Card", "#1E6FA8"}};
                }
                list.push_back(std::move(record));
            }
        out.push_back({ChapterFileName(c), Json{{"Chapter", c}, {"Title", "Chapter " + std::to_string(c)},
                                                {"Card", "#334455"}, {"LevelList", std::move(list)}}});
    }
    return out;
}

inline std::vector<SourceFile> ToSources(const std::vector<FixtureChapter>& chapters) {
    std::vector<SourceFile> out;
    // The second field is the path that problem texts quote, so it is spelled as if the folder
    // were named content, as in ToFiles().
    for (const FixtureChapter& c : chapters) out.push_back({c.fileName, "content/main/" + c.fileName, c.json.dump(2)});
    return out;
}

inline void WriteCatalogue(const std::filesystem::path& contentDir, const std::vector<FixtureChapter>& chapters) {
    // Cleared first, so that a chapter missing from the list does not linger from an earlier
    // write. The other folders are left alone.
    std::filesystem::remove_all(contentDir / "main");
    for (const FixtureChapter& c : chapters) engine::WriteFileAtomic(contentDir / "main" / c.fileName, c.json.dump(2));
}

// A fresh, empty folder for one test under the build folder.
inline std::filesystem::path FreshDir(const std::string& name) {
    // A second call with the same name wipes what the first left, so names have to differ between
    // cases that may run side by side.
    const auto dir = std::filesystem::path(REEL_TEST_BINARY_DIR) / "content_tool_tmp" / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// The challenge: `perClass` questions of each class, classes 1 and 2 with pictures
// ("c0001" ...). Right answers "Challenge N", wrong ones "Other N a" ...
inline Json FixtureChallenge(int perClass) {
    Json list = Json::array();
    // IDs run on from 0 across the classes. With perClass 2 there are 8 questions, class 2 holding
    // IDs 2 and 3, and IDs 0 to 3 have pictures.
    int id = 0;
    for (int level = 1; level <= 4; ++level)
        for (int order = 1; order <= perClass; ++order, ++id) {
            const std::string n = std::to_string(id);
            Json answers = Json::array({"Challenge " + n, "Other " + n + " a"});
            // The number of answers grows with the class: two in class 1, three in class 2 and
            // four in classes 3 and 4.
            if (level >= 2) answers.push_back("Other " + n + " b");
            if (level >= 3) answers.push_back("Other " + n + " c");
            Json record{{"ID", id},          {"Chapter", 1},      {"Level", level}, {"Order", order},
                        {"Tips", "Tip " + n}, {"Answer", answers}, {"Diamond", 0},   {"ImageTips", ""}};
            if (level <= 2) {
                record["ImageTips"] = ChallengePictureName(id);
                record["Picture"] = Json{{"Emoji", "\xF0\x9F\x90\xBB\xF0\x9F\xA7\xB3"}, {"Card", "#592D16"}};
            }
            list.push_back(std::move(record));
        }
    return Json{{"LevelList", std::move(list)}};
}

// Five difficulties of kMinStatements statements, IDs difficulty x 1000 + 1, 2, ...
inline Json FixtureInfinite() {
    Json list = Json::array();
    // Difficulty 3 holds 3001 with TRUE, 3002 with FALSE and so on by turns. The ID ranges stay
    // apart as long as a difficulty has no more than 1000 statements.
    for (int d = 1; d <= kDifficulties; ++d) {
        Json statements = Json::array();
        for (int i = 1; i <= kMinStatements; ++i)
            statements.push_back({{"ID", d * 1000 + i},
                                  {"Tips", "Statement " + std::to_string(d) + "-" + std::to_string(i)},
                                  {"Answer", i % 2 ? "TRUE" : "FALSE"},
                                  {"Difficult", d}});
        list.push_back({{"Difficult", d}, {"LevelList", std::move(statements)}});
    }
    return Json{{"LevelDifficultList", std::move(list)}};
}

inline Json FixtureNames(const std::string& prefix, int each) {
    // Both lists get the same length, and with each at 0 they are present but empty. The prefix
    // keeps one language's names apart from another's: De gives DeBoy1 and DeGirl1.
    Json boys = Json::array(), girls = Json::array();
    for (int i = 1; i <= each; ++i) {
        boys.push_back(prefix + "Boy" + std::to_string(i));
        girls.push_back(prefix + "Girl" + std::to_string(i));
    }
    return Json{{"BoyNameList", std::move(boys)}, {"GirlNameList", std::move(girls)}};
}

inline Json FixtureCountry(int type, const std::string& name, const std::string& code, bool modes) {
    // Type 0 uses English whatever its name; any other type uses its name, so German gives
    // GermanLevel and GermanChallenge. modes switches three flags together, while the data names
    // are filled in either way.
    const std::string prefix = type == 0 ? "English" : name;
    return Json{{"ID", type},
                {"CountryType", type},
                {"EnglishName", name},
                {"LOGOImage", "logo_" + code},
                {"LevelWordData", prefix + "Level"},
                {"AllImage", Json::array({"title_" + code})},
                {"GuideEnabled", modes},
                {"ChallengeEnbled", modes},
                {"ChallengeConfigData", prefix + "Challenge"},
                {"NamesData", "names_" + code},
                {"InfiniteEnabled", modes},
                {"InfiniteConfigData", prefix + "Infinite"}};
}

// Every file of a small valid content folder, as JSON to break before it is handed over.
struct FixtureContent {
    std::vector<FixtureChapter> chapters = FixtureCatalogue(1, {{0, "movie1"}, {1, "pic-1"}});
    // The constructor fills this in. Here and in the other optional members, resetting one leaves
    // its file out of Files().
    std::optional<Json> challenge;
    std::optional<Json> infinite = FixtureInfinite();
    std::map<std::string, Json> names = {{"names_en.json", FixtureNames("", 15)}, {"names_de.json", FixtureNames("De", 3)}};
    std::optional<Json> texts;
    std::optional<Json> countries = Json{
        {"CountryList", Json::array({FixtureCountry(0, "English", "en", true), FixtureCountry(1, "German", "de", false)})}};
    // Not optional, so Files() writes it in every case. Its sprite names match the two records in
    // avatars below.
    Json designer = Json{{"Deadline", 20},
                         {"AvatorSpriteArray", Json::array({"avatar_1", "avatar_2"})},
                         {"ShareBgArray", Json::array({"share_bg_1"})}};
    std::optional<Json> avatars = Json{
        {"PlayerIcons",
         Json::array({Json{{"Id", 0}, {"Chapter", 0}, {"Diamond", 0}, {"Sprite", "avatar_1"},
                           {"Picture", {{"Emoji", "\xF0\x9F\x90\xB1"}, {"Card", "#1E6FA8"}}}},
                      Json{{"Id", 1}, {"Chapter", 0}, {"Diamond", 0}, {"Sprite", "avatar_2"},
                           {"Picture", {{"Emoji", "\xF0\x9F\x90\xB6"}, {"Card", "#4A5A9C"}}}}})}};
    // Other avatar, reward and task files by path under the content folder.
    std::map<std::string, Json> extras = {
        {"rewards/badges.json", Json{{"Badges", Json::array({Json{{"Emoji", "\xF0\x9F\x8E\x81"}}})}}},
        {"tasks/tasks.json", Json{{"taskInfoList", Json::array()}}}};
    // Texts the game's sources ask for; a family the texts do not have ("hero_") is no request.
    std::vector<TextRequest> requests = {
        {TextRequest::Kind::Key, "retry", -1, "home/QuitDialog.cpp", 3, ""},
        {TextRequest::Kind::Id, "", 14, "level/GameHead.cpp", 9, ""},
        {TextRequest::Kind::Family, "guide_1", -1, "level/Guide.cpp", 12, "guide"},
        {TextRequest::Kind::Family, "hero_2", -1, "level/Guide.cpp", 13, "hero"},
    };
    // Files whose text replaces what the JSON would give, by path under the content folder.
    std::map<std::string, std::string> rawTexts;

    explicit FixtureContent(int challengePerClass = 2) : challenge(FixtureChallenge(challengePerClass)) {
        Json english = Json::array();
        // All of TextTable's id keys get an English text; retry and guide_1 are added because the
        // requests above ask for them.
        for (const char* key : TextTable::IdKeys()) english.push_back({{"Key", key}, {"Text", std::string("Text of ") + key}});
        for (const char* key : {"retry", "guide_1"}) english.push_back({{"Key", key}, {"Text", std::string("Text of ") + key}});
        // 49 and 86 name the same key; a key is listed once.
        for (std::size_t i = 0; i < english.size(); ++i)
            for (std::size_t k = i + 1; k < english.size();) {
                // Erasing moves the next entry into position k, so k advances just when nothing
                // was erased; otherwise the entry after a duplicate would be skipped. The first of
                // two equal keys stays.
                if (english[k]["Key"] == english[i]["Key"])
                    english.erase(k);
                else
                    ++k;
            }
        texts = Json{{"CountryTextList",
                      Json::array({Json{{"AbKey", "EN"}, {"CountryTextItemList", std::move(english)}},
                                   Json{{"AbKey", "DE"},
                                        {"CountryTextItemList", Json::array({Json{{"Key", "main_1"}, {"Text", "Stufe "}}})}}})}};
    }

    // Each file by its path under the content folder, as it would be written.
    std::map<std::string, std::string> Files() const {
        std::map<std::string, std::string> out;
        for (const FixtureChapter& c : chapters) out["main/" + c.fileName] = c.json.dump(2);
        if (challenge) out["challenge/challenge.json"] = challenge->dump(1);
        if (infinite) out["infinite/infinite.json"] = infinite->dump(1);
        for (const auto& [name, json] : names) out["names/" + name] = json.dump(1);
        if (texts) out["config/texts.json"] = texts->dump(1);
        if (countries) out["config/countries.json"] = countries->dump(2);
        out["config/designer.json"] = designer.dump(2);
        if (avatars) out["avatars/avatars.json"] = avatars->dump(1);
        for (const auto& [path, json] : extras) out[path] = json.dump(1);
        // Has to come last, so that raw text wins over JSON for the same path. This is also the
        // way to hand over text that does not parse, or a path no other member has.
        for (const auto& [path, text] : rawTexts) out[path] = text;
        return out;
    }

    // The files as the tool reads them from a folder named "content".
    ContentFiles ToFiles() const {
        ContentFiles out;
        out.folder = "content";
        for (const auto& [path, text] : Files()) {
            const std::filesystem::path p(path);
            SourceFile source{p.filename().string(), "content/" + path, text};
            const std::string dir = p.parent_path().string();
            // Chapters and names are taken by folder, the single files by their exact path, and
            // what is left goes to extras: rewards/badges.json does, and so would a second file
            // under challenge.
            if (dir == "main") out.chapters.push_back(source);
            else if (path == "challenge/challenge.json") out.challenge = source;
            else if (path == "infinite/infinite.json") out.infinite = source;
            else if (dir == "names") out.names.push_back(source);
            else if (path == "config/texts.json") out.texts = source;
            else if (path == "config/countries.json") out.countries = source;
            else if (path == "config/designer.json") out.designer = source;
            else if (path == "avatars/avatars.json") out.avatars = source;
            else if (path == "rules/rules.json") out.rules = source;
            else if (path == "config/spread.json") out.spread = source;
            else out.extras.push_back(source);
        }
        out.textRequests = requests;
        return out;
    }

    void Write(const std::filesystem::path& contentDir) const {
        // The listed folders are emptied, so a file removed from the fixture is gone from them
        // too. config is not listed: other files there survive, and so does a config file the
        // fixture has dropped since an earlier Write().
        for (const char* dir : {"main", "challenge", "infinite", "names", "avatars", "rewards", "tasks", "rules"})
            std::filesystem::remove_all(contentDir / dir);
        for (const auto& [path, text] : Files()) engine::WriteFileAtomic(contentDir / path, text);
    }
};

}  // namespace reel::testing
