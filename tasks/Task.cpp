/*
 * Fills the target into a task's description and turns a tier's state into a short text entry that
 * can later be found again in a semicolon-separated list.
 */
#include "tasks/Task.h"

#include "core/LanguageManager.h"

namespace reel {

std::string Task::GetDesc() const {
    std::string text = TextById(GetTextId());
    // Only the first match is replaced, and the space is put back: with Cost 5, "Watch X" becomes
    // "Watch 5".
    if (const auto at = text.find(" X"); at != std::string::npos) text.replace(at, 2, " " + std::to_string(Cost));
    return text;
}

std::string Task::ToCache() const {
    return std::to_string(ID) + "_" + std::to_string(Cost) + "_" + std::to_string(static_cast<int>(Status));
}

// Status falls back to Begin when no entry matches or its digit is outside 0 to 2; for ID 1 and
// Cost 3, the list "9_1_0;1_3_2" gives Got.
void Task::LoadCache(std::string_view cacheVal) {
    Status = TaskStatus::Begin;
    const std::string prefix = std::to_string(ID) + "_" + std::to_string(Cost) + "_";
    // Match whole entries only: "1_3_" must not be found inside "101_3_".
    std::size_t from = 0;
    while (from < cacheVal.size()) {
        const std::size_t end = cacheVal.find(';', from);
        const std::string_view entry = cacheVal.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from);
        if (entry.size() > prefix.size() && entry.substr(0, prefix.size()) == prefix) {
            const char digit = entry[prefix.size()];
            if (digit >= '0' && digit <= '2') Status = static_cast<TaskStatus>(digit - '0');
            return;
        }
        if (end == std::string_view::npos) break;
        from = end + 1;
    }
}

}  // namespace reel
