#pragma once

#include <string>
#include <vector>

#include "tools/content/Validator.h"

namespace reel {

// Avatars are drawn round, the rebus in one row.
inline constexpr int kMaxAvatarEmoji = 3;

// An avatar picture to draw, under the engine texture name the game shows it by.
struct AvatarPicture {
    int id = 0;        // the record's Id (avatar number id + 1)
    std::string name;  // e.g. "avatar_1"
    PictureSpec picture;
};

struct ExtrasValidation {
    std::vector<Problem> problems;
    std::vector<AvatarPicture> avatars;
    bool Ok() const { return problems.empty(); }
};

// Checks the avatar list and the reward and task files, which are still taking shape:
// each file must be valid JSON, and every "Emoji" member anywhere in it must be a rebus
// the emoji font draws (1 to kMaxAvatarEmoji emoji for an avatar's Picture). The avatar
// list is {"PlayerIcons": [{"Id": n, ..., "Sprite": "avatar_1", "Picture": {"Emoji": ...,
// "Card": ...}}]} (the first list of the file when it has no PlayerIcons; Id defaults to
// the position). Each record with a Picture is drawn under its Sprite, else under
// avatarNames[Id] (the designer's avatar pictures), else as "avatar_<Id + 1>"; Ids and
// picture names are unique.
ExtrasValidation ValidateExtras(const std::optional<SourceFile>& avatars, const std::vector<SourceFile>& others,
                                const std::vector<std::string>& avatarNames, const ValidateOptions& options = {});

}  // namespace reel
