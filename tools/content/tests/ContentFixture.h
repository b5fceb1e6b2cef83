#pragma once

// A small, valid main catalogue to start test cases from: each chapter has 4 levels of
// 3 questions; the right answer of question N is "Film N", its wrong answers "Decoy N a"
// and "Decoy N b". Questions listed in `pictures` carry a picture of that name.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Paths.h"
#include "tools/content/Validator.h"

namespace reel::testing {

using Json = nlohmann::ordered_json;

struct FixtureChapter {
    std::string fileName;
    Json json;
};

inline Json FixtureRecord(int id, int chapter, int level, int order) {
    const std::string n = std::to_string(id);
    return Json{{"ID", id},
                {"Chapter", chapter},
                {"Level", level},
                {"Order", order},
                {"Tips", "Tip for question " + n},
                {"Answer", {"Film " + n, "Decoy " + n + " a", "Decoy " + n + " b"}},
                {"Diamond", 2},
                {"ImageTips", ""}};
}

// Chapters 1..chapters; `pictures` maps a question ID to its picture name.
inline std::vector<FixtureChapter> FixtureCatalogue(int chapters, const std::map<int, std::string>& pictures = {}) {
    std::vector<FixtureChapter> out;
    int id = 0;
    for (int c = 1; c <= chapters; ++c) {
        Json list = Json::array();
        for (int level = 1; level <= kLevelsPerChapter; ++level)
            for (int order = 1; order <= kOrdersPerLevel; ++order, ++id) {
                Json record = FixtureRecord(id, c, level, order);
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

inline std::vector<ChapterSource> ToSources(const std::vector<FixtureChapter>& chapters) {
    std::vector<ChapterSource> out;
    for (const FixtureChapter& c : chapters) out.push_back({c.fileName, "content/main/" + c.fileName, c.json.dump(2)});
    return out;
}

inline void WriteCatalogue(const std::filesystem::path& contentDir, const std::vector<FixtureChapter>& chapters) {
    std::filesystem::remove_all(contentDir / "main");
    for (const FixtureChapter& c : chapters) engine::WriteFileAtomic(contentDir / "main" / c.fileName, c.json.dump(2));
}

// A fresh, empty folder for one test under the build folder.
inline std::filesystem::path FreshDir(const std::string& name) {
    const auto dir = std::filesystem::path(REEL_TEST_BINARY_DIR) / "content_tool_tmp" / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace reel::testing
