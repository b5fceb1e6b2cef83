#pragma once

#include <vector>

#include "tools/content/AuthoringContent.h"

namespace reel::rules {

// A tip that holds a significant word of its own right answer's title gives the answer
// away: "A panda learns kung fu." for Kung Fu Panda. Short common words (the, of, man ...)
// do not count, a plural counts as its word, and the allow-list's fair cases pass.
// Checked for the main ladder and the challenge.
void CheckTipTitleWords(const RuleContent& content, std::vector<Problem>& problems);

}  // namespace reel::rules
