/*
 * Derives the bundle's file name by lower-casing its bundle name, so "EnglishLevel" gives
 * "englishlevel".
 */
#include "core/ContentPlaces.h"

#include <algorithm>
#include <cctype>

namespace reel {

std::string ContentPlaces::BundleFileName() const {
    std::string name = BundleName();
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

}  // namespace reel
