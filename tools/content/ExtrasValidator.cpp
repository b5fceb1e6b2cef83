/*
 * Checks the loosely shaped extra files and turns the avatar list into pictures to draw. A
 * recursive walk finds rebuses wherever they sit; the other files get only that walk, while the
 * avatar file is also read record by record. Problems gather in one list, and a record that fails
 * a naming or uniqueness step is reported and left out while the loop goes on.
 */
#include "tools/content/ExtrasValidator.h"

#include <map>

#include "tools/content/CheckHelpers.h"

namespace reel {
namespace {

using checks::json;
using checks::Quoted;

// Walks the whole document: every string member named "Emoji" is a rebus to check.
void CheckEmojiMembers(const json& j, const std::string& path, int maxEmoji, const ValidateOptions& options,
                       const std::function<void(const std::string& where, const std::string& rule)>& report) {
    if (j.is_object()) {
        for (const auto& [key, value] : j.items()) {
            // Members join with a dot and list entries with an index, as in
            // "PlayerIcons[2].Picture". A rebus problem is reported at the object that holds
            // "Emoji", not at the member itself.
            const std::string where = path.empty() ? key : path + "." + key;
            if (key == "Emoji" && value.is_string())
                checks::CheckRebus(value.get<std::string>(), maxEmoji, options, "Emoji", "Emoji",
                                   [&](const std::string& rule) { report(path, rule); });
            else
                CheckEmojiMembers(value, where, maxEmoji, options, report);
        }
    } else if (j.is_array()) {
        for (std::size_t i = 0; i < j.size(); ++i)
            CheckEmojiMembers(j[i], path + "[" + std::to_string(i) + "]", maxEmoji, options, report);
    }
}

}  // namespace

ExtrasValidation ValidateExtras(const std::optional<SourceFile>& avatars, const std::vector<SourceFile>& others,
                                const std::vector<std::string>& avatarNames, const ValidateOptions& options) {
    ExtrasValidation out;
    for (const SourceFile& source : others) {
        const std::optional<json> root = checks::ParseSource(source, out.problems);
        if (!root) continue;
        CheckEmojiMembers(*root, "", kMaxEmoji, options, [&](const std::string& where, const std::string& rule) {
            out.problems.push_back({source.displayPath, where, rule});
        });
    }
    // The other files come first, so their problems are reported even without an avatar file.
    if (!avatars) return out;
    const SourceFile& source = *avatars;
    const std::optional<json> root = checks::ParseSource(source, out.problems);
    if (!root) return out;
    const auto report = [&](const std::string& where, const std::string& rule) {
        out.problems.push_back({source.displayPath, where, rule});
    };
    const json* list = root->is_array() ? &*root : nullptr;
    if (root->is_object()) {
        // A PlayerIcons member that is no array does not end the search: the loop then takes the
        // first array it finds. The pointer reaches into root, which must outlive it.
        if (const auto it = root->find("PlayerIcons"); it != root->end() && it->is_array()) list = &*it;
        for (auto it = root->begin(); !list && it != root->end(); ++it)
            if (it->is_array()) list = &*it;
    }
    if (!list) {
        report("", "holds no list of avatars (\"PlayerIcons\")");
        return out;
    }
    std::map<int, std::string> ids;
    std::map<std::string, std::string> names;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const json& j = (*list)[i];
        const auto idMember = j.is_object() ? j.find("Id") : j.end();
        const bool hasId = j.is_object() && idMember != j.end() && idMember->is_number_integer();
        // Without a whole-number Id the position stands in, so the third record gets 2 and
        // competes for it below like a written Id.
        const int id = hasId ? idMember->get<int>() : static_cast<int>(i);
        const std::string where = hasId ? "avatar Id " + std::to_string(id) : "avatar at index " + std::to_string(i);
        CheckEmojiMembers(j, "", kMaxAvatarEmoji, options, [&](const std::string& path, const std::string& rule) {
            report(where, path.empty() ? rule : path + " " + rule);  // "Picture Emoji U+... is not in the emoji font"
        });
        // A record without a Picture is skipped without a problem and claims neither Id nor name.
        if (!j.is_object() || !j.contains("Picture")) continue;
        std::vector<std::string> shape;
        const std::optional<PictureSpec> picture = checks::ReadPictureSpec(j["Picture"], shape);
        for (const std::string& rule : shape) report(where, rule);
        if (!picture) continue;
        // Must come before the cast below: -1 would become a huge index, miss the table and end up
        // as "avatar_0".
        if (id < 0) {
            report(where, "Id " + std::to_string(id) + " is no avatar: avatar number n has Id n - 1");
            continue;
        }
        std::string name = static_cast<std::size_t>(id) < avatarNames.size() ? avatarNames[static_cast<std::size_t>(id)]
                                                                             : "avatar_" + std::to_string(id + 1);
        if (const auto sprite = j.find("Sprite"); sprite != j.end() && sprite->is_string())
            name = sprite->get<std::string>();
        if (!checks::IsFileName(name)) {
            report(where, "picture name " + Quoted(name) + " may only hold letters, digits, '-' and '_'");
            continue;
        }
        // The Id is claimed before the name is tested, so a record dropped for a repeated name
        // still holds its Id.
        if (const auto [it, fresh] = ids.emplace(id, where); !fresh) {
            report(where, "Id " + std::to_string(id) + " is already " + it->second);
            continue;
        }
        if (const auto [it, fresh] = names.emplace(name, where); !fresh) {
            report(where, "picture name " + Quoted(name) + " is already " + it->second + "'s");
            continue;
        }
        // Rebus problems found by the walk do not keep a record out, so a filled list does not
        // mean the file passed; Ok() tells that.
        out.avatars.push_back({id, name, *picture});
    }
    return out;
}

}  // namespace reel
