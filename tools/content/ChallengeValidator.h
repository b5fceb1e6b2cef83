#pragma once

#include <set>
#include <string>

#include "tools/content/Validator.h"

namespace reel {

// The challenge's question classes; a round draws from every one of them.
inline constexpr int kChallengeClasses = 4;

// The picture of challenge record `id`: "c" and the ID + 1 in four digits ("c0001" for ID 0).
std::string ChallengePictureName(int id);

// Checks the challenge catalogue, {"LevelList": [...]} of question records: the rules of
// every question, IDs counting from 0 in file order, Chapter 1, Diamond 0, the class
// (Level 1 to 4) with its order counting 1, 2, 3 ... within the class, the answers and
// picture each class takes, no right answer twice, no wrong answer that is another
// question's right answer, and no picture name the main ladder uses (both are served
// from one folder).
Validation ValidateChallenge(const SourceFile& source, const std::set<std::string>& mainPictures,
                             const ValidateOptions& options = {});

}  // namespace reel
