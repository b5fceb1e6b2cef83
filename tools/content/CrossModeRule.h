#pragma once

#include <vector>

#include "tools/content/AuthoringContent.h"

namespace reel::rules {

// The modes share no film, so one never gives another away:
// - a film that is a right answer in one of the main ladder and the challenge is no answer
//   at all (right or wrong) in the other;
// - no rebus is drawn in both;
// - no true/false statement restates a main or challenge question: a statement that names
//   a question's film (its whole title, at least one significant word long) and shares
//   two or more significant words with that question's tip, beyond the title's own words.
void CheckModesShareNoFilm(const RuleContent& content, std::vector<Problem>& problems);

// The significant words of `statement` outside `title` that `tip` has too (each once).
std::vector<std::string> SharedFactWords(const std::string& statement, const std::string& tip,
                                         const std::string& title);

}  // namespace reel::rules
