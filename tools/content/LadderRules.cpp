/*
 * Judges the writing style of the main ladder in one pass over its chapters and questions, in the
 * order the content holds them. CheckLadderStyle drives it, passing each question to the title,
 * tip and card checks and remembering what was used so far to catch repeats. The rules do not stop
 * one another, so one question can collect several problems. The counts needed for the chapter and
 * catalogue floors build up along the way and are judged once their questions are through.
 */
#include "tools/content/LadderRules.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <regex>
#include <set>

#include "tools/content/CheckHelpers.h"

namespace reel::rules {
namespace {

using checks::Quoted;

const std::vector<std::string> kChapterMembers = {"Chapter", "Title", "Card", "LevelList"};
const std::vector<std::string> kRecordMembers = {"ID",   "Chapter", "Level",     "Order",   "Tips",
                                                 "Answer", "Diamond", "ImageTips", "Picture", "Difficulty"};
// Last chapter whose questions may offer two or three answers; chapter 6 is the first that needs
// four.
constexpr int kShortAnswerChapters = 5;
constexpr int kLadderDiamond = 2;

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// bytes of UTF-8 text can be where char is signed.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Fixed3(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
}

// The word sequences of a title that a tip must not hold: the title, the part before a
// colon, and either without a leading article.
std::set<std::string> TitleForms(const std::string& title) {
    // Without a colon find gives npos and substr returns the whole title, so both forms are equal
    // and the set keeps one.
    std::set<std::string> forms = {FoldText(title), FoldText(title.substr(0, title.find(':')))};
    // Walks a copy, so added forms are not stripped again: "the a team" gives "a team" but not
    // "team". At least three characters must remain after the article: "a bug" gives "bug", while
    // "the it" gives nothing more, since a bare "it" would turn up in many tips.
    for (const std::string& f : std::set<std::string>(forms))
        for (const char* article : {"the ", "a "})
            if (f.starts_with(article) && f.size() > std::char_traits<char>::length(article) + 2)
                forms.insert(f.substr(std::char_traits<char>::length(article)));
    // A title that begins with a colon can leave an empty form, which is nothing to search for.
    forms.erase("");
    return forms;
}

void CheckTip(const RuleQuestion& q, std::size_t maxLength, std::vector<Problem>& problems) {
    const auto report = [&](const std::string& rule) { problems.push_back({q.file, q.label, rule}); };
    const std::string& tip = q.tips;
    // The front() and back() calls below also rely on this return.
    if (tip.empty()) return;  // the record check reports an empty tip
    if (CharCount(tip) > maxLength)
        report("Tips has " + std::to_string(CharCount(tip)) + " characters (at most " + std::to_string(maxLength) + ")");
    if (tip.front() == ' ' || tip.back() == ' ' || tip.find("  ") != std::string::npos)
        report("Tips has stray spaces");
    // A first byte of 0x80 or more passes, because it begins a multi-byte UTF-8 character that
    // isupper cannot judge. A digit passes as well.
    if (!std::isupper(static_cast<unsigned char>(tip.front())) && static_cast<unsigned char>(tip.front()) < 0x80 &&
        !std::isdigit(static_cast<unsigned char>(tip.front())))
        report("Tips must start with a capital");
    const char last = tip.back();
    if (last != '.' && last != '!' && last != '?') report("Tips must end with a full stop");
    // A full stop inside the tip ends a sentence unless it closes a title of address.
    static const std::regex inner("(^|[^A-Za-z])(Mr|Mrs|Ms|Dr|St)[.] |[.!?] ");
    // A match with group 2 set is a title of address: " Dr. " is consumed whole, so its stop is
    // not seen again. In "He runs. She hides." the match is ". " with group 2 empty, which marks
    // two sentences. The closing stop has no space after it and never matches.
    bool twoSentences = false;
    for (auto it = std::sregex_iterator(tip.begin(), tip.end(), inner); it != std::sregex_iterator(); ++it)
        twoSentences = twoSentences || (*it)[2].length() == 0;
    if (twoSentences) report("Tips must be one sentence");
    if (tip.find('"') != std::string::npos || tip.find("\xE2\x80\x9C") != std::string::npos ||
        tip.find("\xE2\x80\x9D") != std::string::npos || tip.find("\xC2\xAB") != std::string::npos)
        report("Tips must not quote dialogue");
    const auto words = Words(tip);
    // One-letter words such as "a" do not count toward the four.
    if (std::count_if(words.begin(), words.end(), [](const std::string& w) { return w.size() >= 2; }) < 4)
        report("Tips is too thin to help (four words or more)");
    if (!q.answers.empty()) {
        // The added spaces make the search match whole words, also at the ends of the tip: the
        // form "up" is found in " he goes up " but not in " a cup of tea ".
        const std::string padded = " " + FoldText(tip) + " ";
        for (const std::string& form : TitleForms(q.answers[0]))
            if (padded.find(" " + form + " ") != std::string::npos) {
                // One form is enough; without the break, "the matrix" and "matrix" would both be
                // reported for the same words.
                report("Tips names the title (" + Quoted(form) + ")");
                break;
            }
    }
}

}  // namespace

std::string RebusKey(const std::string& emoji) {
    std::string out;
    for (std::size_t i = 0; i < emoji.size(); ++i) {
        // Skips the three UTF-8 bytes of U+FE0F: two here and the third through the loop's own
        // step. Near the end compare takes the bytes that are left, so it stays within the string.
        if (emoji.compare(i, 3, "\xEF\xB8\x8F") == 0) {
            i += 2;
            continue;
        }
        if (emoji[i] != ' ') out += emoji[i];
    }
    return out;
}

std::optional<std::string> CardProblem(const std::string& card) {
    if (!IsCapitalHexColor(card)) return "Picture Card " + Quoted(card) + " must be \"#RRGGBB\" in capitals";
    const auto color = engine::ParseHexColor(card);
    if (!color) return std::nullopt;
    const double l = Luminance(*color);
    // Both limits are allowed values. The message rounds to three decimals, so a luminance of
    // 0.3004 is refused but printed as 0.300.
    if (l < kMinCardLuminance || l > kMaxCardLuminance)
        return "Picture Card " + card + " has luminance " + Fixed3(l) + "; keep it medium-dark (" +
               Fixed3(kMinCardLuminance) + " to " + Fixed3(kMaxCardLuminance) + ") so the emoji stand out";
    return std::nullopt;
}

void CheckTitleStyle(const RuleQuestion& q, std::vector<Problem>& problems) {
    for (const std::string& a : q.answers) {
        // An empty answer has no front() or back() to look at.
        if (a.empty()) continue;
        if (a.front() == ' ' || a.back() == ' ' || a.find("  ") != std::string::npos)
            problems.push_back({q.file, q.label, "answer " + Quoted(a) + " has stray spaces"});
        if (CharCount(a) > kMaxTitle)
            problems.push_back({q.file, q.label,
                                "answer " + Quoted(a) + " is longer than " + std::to_string(kMaxTitle) + " characters"});
    }
}

void CheckLadderStyle(const RuleContent& content, std::vector<Problem>& problems) {
    // These maps live across all chapters. emplace keeps the first user of a value, so a third use
    // is also reported against the first. The pointers reach into content, which must not change
    // during the pass.
    std::map<std::string, int> titles, accents;
    std::map<std::string, const RuleQuestion*> rights, tips, rebuses;
    const RuleQuestion* previous = nullptr;
    int questions = 0, withFour = 0;
    for (const RuleChapter& chapter : content.chapters) {
        const auto fileProblem = [&](const std::string& rule) { problems.push_back({chapter.file, "", rule}); };
        if (auto order = MemberOrderProblem(chapter.json, kChapterMembers)) fileProblem(*order);
        if (!chapter.title.empty()) {
            if (CharCount(chapter.title) > kMaxChapterTitle)
                fileProblem("Title " + Quoted(chapter.title) + " is longer than " + std::to_string(kMaxChapterTitle) +
                            " characters");
            const auto [it, fresh] = titles.emplace(Lower(chapter.title), chapter.number);
            if (!fresh) fileProblem("Title " + Quoted(chapter.title) + " is also chapter " + std::to_string(it->second) + "'s");
        }
        if (!chapter.card.empty()) {
            if (!IsCapitalHexColor(chapter.card)) fileProblem("Card " + Quoted(chapter.card) + " must be \"#RRGGBB\" in capitals");
            const auto [it, fresh] = accents.emplace(chapter.card, chapter.number);
            if (!fresh) fileProblem("Card " + chapter.card + " is also chapter " + std::to_string(it->second) + "'s");
        }
        // Distinct tints of this chapter only, for the floor below; previous, in contrast, carries
        // on from chapter to chapter.
        std::set<std::string> cards;
        for (const RuleQuestion& q : chapter.questions) {
            const auto report = [&](const std::string& rule) { problems.push_back({q.file, q.label, rule}); };
            if (q.json)
                if (auto order = MemberOrderProblem(*q.json, kRecordMembers)) report(*order);
            // The empty iterator only fills the other branch: q.json is tested before d is used. A
            // Diamond that is missing or no whole number gets no problem from this rule.
            if (const auto d = q.json ? q.json->find("Diamond") : OrderedJson::const_iterator{};
                q.json && d != q.json->end() && d->is_number_integer() && d->get<int>() != kLadderDiamond)
                report("Diamond is " + std::to_string(d->get<int>()) + "; a main question pays " +
                       std::to_string(kLadderDiamond));
            // ID 0 in chapter 1 gives "movie1"; ID 30 in a later chapter gives "new-movie-31".
            const std::string picture =
                (chapter.number == 1 ? "movie" : "new-movie-") + std::to_string(q.id + 1);
            if (!q.imageTips.empty() && q.imageTips != picture)
                report("ImageTips " + Quoted(q.imageTips) + " should be " + Quoted(picture));
            if (q.imageTips.empty() || !q.emoji) report("has no picture: every main question is a rebus");

            const int count = static_cast<int>(q.answers.size());
            ++questions;
            withFour += count == 4;
            // Three answers are reported in chapter 6 but pass in chapter 5. A count below two is
            // left alone by this rule.
            if (chapter.number > kShortAnswerChapters && count != 4 && count >= 2)
                report("has " + std::to_string(count) + " answers; from chapter " +
                       std::to_string(kShortAnswerChapters + 1) + " on a question takes 4");
            CheckTitleStyle(q, problems);
            if (!q.answers.empty() && !q.answers[0].empty()) {
                const auto [it, fresh] = rights.emplace(FoldText(q.answers[0]), &q);
                if (!fresh)
                    report("right answer " + Quoted(q.answers[0]) + " is already the right answer of record ID " +
                           std::to_string(it->second->id));
            }
            CheckTip(q, kMaxPictureTip, problems);
            if (!q.tips.empty()) {
                const auto [it, fresh] = tips.emplace(q.tips, &q);
                if (!fresh) report("same Tips as record ID " + std::to_string(it->second->id));
            }
            if (q.emoji) {
                const auto [it, fresh] = rebuses.emplace(RebusKey(*q.emoji), &q);
                if (!fresh) report("same rebus as record ID " + std::to_string(it->second->id));
            }
            if (q.card) {
                if (auto problem = CardProblem(*q.card)) report(*problem);
                if (previous && previous->card && *previous->card == *q.card)
                    report("Picture Card " + *q.card + " is the question before's too; tints change from one question to the next");
                cards.insert(*q.card);
            }
            // Set for every question, with or without a card. The first question of a chapter is
            // thus compared with the last one before it, and a question without a card breaks the
            // comparison.
            previous = &q;
        }
        if (content.floors && !chapter.questions.empty() &&
            static_cast<int>(cards.size()) < content.floors->cardsPerChapter)
            fileProblem("uses " + std::to_string(cards.size()) + " card tints; a chapter takes at least " +
                        std::to_string(content.floors->cardsPerChapter));
    }
    // The question count guards the division. The small addition keeps rounding from failing a
    // share that sits exactly on the floor, such as 7 of 10 against 0.7.
    if (content.floors && questions > 0 &&
        static_cast<double>(withFour) / questions + 1e-9 < content.floors->fourAnswerShare) {
        char share[64];
        // Whole percents are printed, so a share of 0.796 under a floor of 0.8 reads as 80%
        // against at least 80%.
        std::snprintf(share, sizeof share, "%.0f%% of the questions offer four answers (at least %.0f%%)",
                      100.0 * withFour / questions, 100.0 * content.floors->fourAnswerShare);
        problems.push_back({content.folder + "/main", "", share});
    }
}

}  // namespace reel::rules
