#pragma once

#include <vector>

#include "tools/content/Validator.h"

namespace reel {
struct ContentFiles;

// The editor's rules on top of the record checks: how tips, titles and pictures read
// (tips that give the title away, emoji lost on their card), that the modes share no
// film, the difficulty curve; and, where the content folder has its rules file
// (content/rules/rules.json, which the shipped content has), the house style of every file
// and the floors the rules file names.
std::vector<Problem> CheckAuthoringRules(const ContentFiles& files, const ValidateOptions& options);

}  // namespace reel
