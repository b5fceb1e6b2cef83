#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "tools/content/RuleText.h"
#include "tools/content/Validator.h"

namespace reel {
struct ContentFiles;
}

// The content as the authoring rules read it: every question, statement and chapter with
// the file and label problems name it by. Read leniently: what the shape checks reject is
// left out here, so one broken member gives one problem, not a cascade.
namespace reel::rules {

struct RuleQuestion {
    std::string file;   // "content/main/chapter03.json"
    std::string label;  // "record ID 29 (chapter 3 level 2 order 3)" / "record ID 56 (class 3 order 1)"
    int index = 0;      // within its list
    int id = 0, chapter = 0, level = 0, order = 0;
    std::string tips;
    std::vector<std::string> answers;  // right one first
    std::string imageTips;
    std::optional<std::string> emoji, card;  // the Picture, when there is one
    std::optional<int> difficulty;           // main ladder: the Difficulty member, when a whole number
    bool hasDifficulty = false;              // present at all
    const OrderedJson* json = nullptr;       // the record as written
};

struct RuleChapter {
    std::string file;
    int number = 0;
    std::string title;
    std::string card;
    std::vector<RuleQuestion> questions;
    OrderedJson json;
};

struct RuleStatement {
    std::string file;
    std::string label;  // "statement ID 2004 (difficulty 2)"
    int id = 0, difficulty = 0;
    std::string tips, answer;
};

// A fair case the tip-title rule lets through: this word of this film's title may be in its tip.
struct AllowedTipWord {
    std::string title, word;
};
// A picture whose low-contrast emoji has been looked at and kept.
struct AllowedLowContrast {
    std::string picture, emoji;
};

// The floors and balances the shipped content keeps, from the rules file's "Floors";
// a content folder without them (a test folder) is not held to any.
struct ContentFloors {
    int challenge = 0;                        // challenge questions in all
    std::array<int, 4> challengeClass{};      // per class 1..4
    int statementsPerDifficulty = 0;
    int statements = 0;
    double minTrueShare = 0, maxTrueShare = 1;  // per difficulty
    double fourAnswerShare = 0;               // main questions offering four answers
    int cardsPerChapter = 0;                  // picture tints within a chapter
    int avatars = 0;
};

struct NamedFile {
    std::string fileName, file;  // "names_en.json", "content/names/names_en.json"
    OrderedJson json;
};

struct RuleContent {
    std::string folder;  // "content"
    bool houseStyle = false;  // the rules file is there: the shipped content's style and floors apply
    std::optional<ContentFloors> floors;
    std::vector<NamedFile> names;   // names/*.json that parse
    std::vector<NamedFile> extras;  // avatars/, rewards/, tasks/ and config/spread.json that parse
    std::optional<OrderedJson> designer;
    std::vector<RuleChapter> chapters;
    std::vector<RuleQuestion> challenge;
    std::optional<OrderedJson> challengeJson;
    std::vector<RuleStatement> statements;
    std::optional<OrderedJson> infiniteJson;
    std::vector<AllowedTipWord> allowedTipWords;
    std::vector<AllowedLowContrast> allowedLowContrast;
};

// The file holding the content's floors and the rules' fair exceptions, under the content folder.
inline constexpr const char* kRulesFile = "rules/rules.json";

// Reads what the rules check; problems of the allow-list file itself go to `problems`.
RuleContent ReadRuleContent(const ContentFiles& files, std::vector<Problem>& problems);

}  // namespace reel::rules
