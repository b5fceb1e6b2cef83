/*
 * Finds tips that give away a significant word of their own right answer. Every question of the
 * chapters and then of the challenge goes through the same check, which compares folded words and
 * lets listed exceptions pass.
 */
#include "tools/content/TipTitleRule.h"

#include <algorithm>

#include "tools/content/CheckHelpers.h"

namespace reel::rules {
namespace {

void CheckQuestion(const RuleQuestion& q, const RuleContent& content, std::vector<Problem>& problems) {
    if (q.answers.empty() || q.tips.empty()) return;
    // The first answer is the right one; the others are not looked at.
    const std::string& title = q.answers[0];
    const std::vector<std::string> tipWords = Words(q.tips);
    std::vector<std::string> found;
    for (const std::string& word : Words(title)) {
        // Looking in `found` keeps a word that the title repeats from being reported twice.
        if (!IsSignificantWord(word) || std::find(found.begin(), found.end(), word) != found.end()) continue;
        const bool allowed = std::any_of(content.allowedTipWords.begin(), content.allowedTipWords.end(),
                                         [&](const AllowedTipWord& a) {
                                             // The title is compared folded, so case and
                                             // punctuation may differ; the listed word is compared
                                             // as it stands with a folded one, plural aside.
                                             return FoldText(a.title) == FoldText(title) && SameWord(a.word, word);
                                         });
        if (allowed) continue;
        // The title's form is kept for the message: with "Apes" in the title and "ape" in the tip,
        // the problem names "apes".
        if (std::any_of(tipWords.begin(), tipWords.end(), [&](const std::string& t) { return SameWord(t, word); }))
            found.push_back(word);
    }
    for (const std::string& word : found)
        problems.push_back({q.file, q.label,
                            "Tips holds " + checks::Quoted(word) + ", a word of the title " + checks::Quoted(title) +
                                " (reword the tip, or list a fair case in " + content.folder + "/" + kRulesFile +
                                ")"});
}

}  // namespace

void CheckTipTitleWords(const RuleContent& content, std::vector<Problem>& problems) {
    for (const RuleChapter& chapter : content.chapters)
        for (const RuleQuestion& q : chapter.questions) CheckQuestion(q, content, problems);
    for (const RuleQuestion& q : content.challenge) CheckQuestion(q, content, problems);
}

}  // namespace reel::rules
