#pragma once

#include <string>

#include "core/LanguageManager.h"

namespace reel {

// What the content and tutorial code asks of the language in force; both answer for
// English until the language manager exists (the data store is created first).

// The current language's country name, as used in content paths and bundle names.
inline std::string CurrentCountryName() { return LanguageCountryName(); }
// Whether the tutorial is offered for the current language.
inline bool CurrentLanguageGuideEnabled() { return LanguageGuideEnabled(); }

}  // namespace reel
