#pragma once

#include <string>

namespace reel {

// What the player's command line asks of the game's long-lived objects.
struct LaunchOptions {
    std::string contentUrl;  // empty: the packaged default
    bool dev = false;        // developer tools on the home screen
};

// Starts the online services once per process (the first step of the start-up).
void StartServices(const LaunchOptions& options);

// Creates the long-lived objects the screens rely on, once: the player data store
// (which starts the resource check), the language manager (which picks the language
// and loads the catalogue), the audio manager and the test video. Safe to call again.
void CreateLongLivedObjects(const LaunchOptions& options);

}  // namespace reel
