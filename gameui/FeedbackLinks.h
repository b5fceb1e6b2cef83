#pragma once

#include <string>
#include <string_view>

namespace reel {

// What the feedback mail carries about this copy of the game.
struct FeedbackInfo {
    std::string supportAddress;  // where the mail goes
    std::string version;         // the app version
    std::string platform;        // e.g. "Linux"
    std::string packageId;       // the app identifier
    std::string deviceName;      // e.g. "Linux desktop"
};

// Percent-escapes a piece of a mail address's query: everything outside the URI's plain
// characters, and the characters that would end the piece early ("&", "=", "+", "#", "%"),
// so a device name cannot add fields of its own. Line breaks become "%0A".
std::string EscapeMailPiece(std::string_view text);

// "mailto:ADDRESS?subject=PLAYER_FEEDBACK&body=..." with the version, platform, app
// identifier and device name in the body under a marked block, escaped as a URI.
std::string FeedbackMailAddress(const FeedbackInfo& info);

// The store page: the page prefix followed by the app identifier.
std::string StorePageAddress(std::string_view prefix, std::string_view packageId);

// The running game's own facts (settings, version, platform, the host's device name).
FeedbackInfo CurrentFeedbackInfo();
// Open them through the host; false when the host refused or nothing could start (logged).
bool OpenFeedbackMail();
bool OpenStorePage();

}  // namespace reel
