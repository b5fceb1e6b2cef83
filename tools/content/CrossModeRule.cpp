/*
 * Reports films, rebuses and facts that turn up in more than one game mode. CheckModesShareNoFilm
 * first indexes the questions by folded answer and by picture, then looks up each challenge
 * question in the main indexes, and last compares each true/false statement with the questions of
 * both modes. Problems are filed under the challenge question or the statement, with the question
 * they clash with named in the text.
 */
#include "tools/content/CrossModeRule.h"

#include <algorithm>
#include <map>

#include "tools/content/CheckHelpers.h"

namespace reel::rules {
namespace {

using checks::Quoted;

// Enough shared fact words beside the film's name to call a statement a restatement.
constexpr std::size_t kRestatingWords = 2;

// The key under which two pictures count as the same. Spaces are dropped, so two emoji written
// with or without a gap match, but their order still matters.
std::string Rebus(const std::string& emoji) {
    std::string out;
    for (std::size_t i = 0; i < emoji.size(); ++i) {
        if (emoji.compare(i, 3, "\xEF\xB8\x8F") == 0) {  // U+FE0F does not change the picture
            // The selector is three bytes long: two are skipped here and the loop's own ++i takes
            // the third.
            i += 2;
            continue;
        }
        if (emoji[i] != ' ') out += emoji[i];
    }
    return out;
}

bool HasSignificantWord(const std::string& title) {
    const auto words = Words(title);
    return std::any_of(words.begin(), words.end(), IsSignificantWord);
}

// q points into the RuleContent being checked, so a Named must not outlive it.
struct Named {
    const RuleQuestion* q;
    std::string mode;  // "main record ID 3 (content/main/chapter01.json)"
};

}  // namespace

std::vector<std::string> SharedFactWords(const std::string& statement, const std::string& tip,
                                         const std::string& title) {
    const std::vector<std::string> titleWords = Words(title), tipWords = Words(tip);
    const auto in = [](const std::vector<std::string>& list, const std::string& w) {
        return std::any_of(list.begin(), list.end(), [&](const std::string& x) { return SameWord(x, w); });
    };
    std::vector<std::string> shared;
    // Title words do not count, since a statement about the same film shares them anyway; only
    // further words show that the fact is repeated. Testing against shared with SameWord keeps a
    // repeated word from raising the count.
    for (const std::string& w : Words(statement))
        if (IsSignificantWord(w) && !in(titleWords, w) && in(tipWords, w) && !in(shared, w)) shared.push_back(w);
    return shared;
}

void CheckModesShareNoFilm(const RuleContent& content, std::vector<Problem>& problems) {
    // emplace keeps the first entry for a key, so when several main questions share an answer or a
    // rebus, the problem names the earliest.
    std::map<std::string, Named> mainRight, challengeRight, mainAny;
    std::map<std::string, const RuleQuestion*> mainRebus;
    std::vector<Named> all;
    for (const RuleChapter& chapter : content.chapters)
        for (const RuleQuestion& q : chapter.questions) {
            const Named named{&q, "main record ID " + std::to_string(q.id) + " (" + q.file + ")"};
            // The right answer is the first in the list; the checks and messages below rely on
            // that position.
            if (!q.answers.empty()) mainRight.emplace(FoldText(q.answers[0]), named);
            for (const std::string& a : q.answers) mainAny.emplace(FoldText(a), named);
            if (q.emoji) mainRebus.emplace(Rebus(*q.emoji), &q);
            all.push_back(named);
        }
    for (const RuleQuestion& q : content.challenge) {
        const Named named{&q, "challenge record ID " + std::to_string(q.id)};
        if (!q.answers.empty()) challengeRight.emplace(FoldText(q.answers[0]), named);
        all.push_back(named);
    }

    for (const RuleQuestion& q : content.challenge) {
        for (std::size_t i = 0; i < q.answers.size(); ++i) {
            const std::string key = FoldText(q.answers[i]);
            // A challenge answer, right or wrong, may not be a right answer in main. The second
            // branch tests only the challenge's right answer, so a film may be a wrong answer in
            // both modes. mainAny holds right answers too, but those were caught by the first
            // branch, so the text can say "wrong".
            if (const auto it = mainRight.find(key); it != mainRight.end())
                problems.push_back({q.file, q.label,
                                    std::string(i == 0 ? "right" : "wrong") + " answer " + Quoted(q.answers[i]) +
                                        " is the right answer of " + it->second.mode +
                                        "; the modes share no film"});
            else if (const auto any = mainAny.find(key); i == 0 && any != mainAny.end())
                problems.push_back({q.file, q.label,
                                    "right answer " + Quoted(q.answers[i]) + " is a wrong answer of " +
                                        any->second.mode + "; the modes share no film"});
        }
        if (q.emoji)
            if (const auto it = mainRebus.find(Rebus(*q.emoji)); it != mainRebus.end())
                problems.push_back({q.file, q.label,
                                    "the rebus " + *q.emoji + " is also main record ID " +
                                        std::to_string(it->second->id) + "'s; the modes share no picture"});
    }

    for (const RuleStatement& s : content.statements) {
        for (const Named& n : all) {
            if (n.q->answers.empty()) continue;
            const std::string& title = n.q->answers[0];
            // A title made up only of insignificant words is passed over, because ordinary
            // sentences could contain it by chance.
            if (!HasSignificantWord(title) || !ContainsWords(s.tips, title)) continue;
            const std::vector<std::string> shared = SharedFactWords(s.tips, n.q->tips, title);
            if (shared.size() < kRestatingWords) continue;
            std::string words;
            for (const std::string& w : shared) words += (words.empty() ? "" : ", ") + Quoted(w);
            problems.push_back({s.file, s.label,
                                "restates " + n.mode + " about " + Quoted(title) + " (both say " + words +
                                    "); a statement tells a fact no other mode asks"});
        }
    }
}

}  // namespace reel::rules
