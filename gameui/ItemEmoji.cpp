/*
 * Picks the emoji by casting the id to PropType; ids without a case of their own show the gift.
 */
#include "gameui/ItemEmoji.h"

#include "core/GameTypes.h"
#include "core/LanguageManager.h"

namespace reel {

std::string ItemEmoji(int itemId) {
    switch (static_cast<PropType>(itemId)) {
        case PropType::Diamond: return "💎";
        case PropType::Hint: return "💡";
        case PropType::Delete: return "🧹";
        case PropType::Time: {
            // Without a LanguageManager a time item shows the broom.
            const bool infinite = LanguageManager::instance && LanguageManager::instance->GetCountryData().InfiniteEnabled;
            return infinite ? "⏰" : "🧹";
        }
        default: return "🎁";
    }
}

}  // namespace reel
