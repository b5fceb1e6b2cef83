/*
 * Opens a shared link through the engine's host and reports the outcome before the call returns.
 */
#include "services/SocialNetwork.h"

#include "engine/host/Host.h"
#include "engine/scene/Engine.h"

namespace reel {

void SocialNetwork::ShareLink(const std::string& url, std::function<void(bool ok, const std::string& error)> done) {
    std::string error;
    if (url.empty())
        error = "no address to share";
    else if (!engine::Engine::HasInstance())
        error = "no desktop to open the address on";
    else if (!engine::Engine::Instance().GetHost().OpenUrl(url))
        error = "the desktop could not open the address";
    // Empty error text is the success flag, so a failing branch must set some text.
    if (done) done(error.empty(), error);
}

}  // namespace reel
