#pragma once

#include <string>

namespace reel {

// What the language manager will answer once it exists. Until then the game runs in
// English only and every caller asks here, so there is one place to switch over.

// The current language's country name, as used in content paths and bundle names.
inline std::string CurrentCountryName() { return "English"; }
// Whether the tutorial is offered for the current language.
inline bool CurrentLanguageGuideEnabled() { return true; }

}  // namespace reel
