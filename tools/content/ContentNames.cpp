/*
 * Lower-cases an asset name byte by byte; the builder also seeds the bundle's scramble from the
 * result.
 */
#include "tools/content/ContentNames.h"

#include <algorithm>
#include <cctype>

namespace reel {

std::string BundleFileName(const std::string& asset) {
    std::string out = asset;
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

}  // namespace reel
