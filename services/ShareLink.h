#pragma once

#include <string>

namespace engine {
class Random;
}

namespace reel {

// What a share address is made of: the web host, the configured pages and the fallbacks
// of "sdk_config".
struct ShareLinkParts {
    std::string webHost;           // base address; empty: nothing to share
    std::string pageConfig;        // "WEB_CFG_SHARE": {"<page type>": "path" or ["path", ...]}
    std::string defaultShareLink;  // page when none is configured and there is no prefix
    std::string appTxt;            // path prefix of the per-type pages
};

// The address to share for a page type (the decimal text of a share id, such as "1" or
// "101"): the web host, "/", and the configured page for the type (one of a list at
// random), else appTxt + "/" + type + ".html", else the default link. An empty host gives
// the empty text. A configured page or default that is already a whole web address
// (http:// or https://) is used as it is rather than glued under the host. A damaged
// page configuration is logged and read as none.
std::string BuildShareLink(const ShareLinkParts& parts, const std::string& pageType, engine::Random& random);

}  // namespace reel
