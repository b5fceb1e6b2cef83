/*
 * Builds the feedback mail link and the store page link and hands them to the host to open. The
 * build functions only join and escape strings; the Open functions gather the settings, check them
 * and log a warning when the host fails. Both return true only when the host reports success.
 */
#include "gameui/FeedbackLinks.h"

#include <SDL_platform.h>

#include "core/DataManager.h"
#include "engine/base/Log.h"
#include "engine/base/Version.h"
#include "engine/host/Host.h"
#include "engine/scene/Engine.h"
#include "services/SdkManager.h"

namespace reel {

namespace {

// Characters such as &, =, +, # and % are not kept, because inside a value they would split it or
// change its meaning.
bool PlainInPiece(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    // Unreserved characters and the reserved ones that cannot end a query value.
    constexpr std::string_view kKept = "-._~!$'()*,;:@/?";
    return kKept.find(static_cast<char>(c)) != std::string_view::npos;
}

std::string PackageId() {
    // The built-in id stands in when there is no DataManager or its setting is empty.
    if (DataManager::instance && !DataManager::instance->Settings().PackageId.empty())
        return DataManager::instance->Settings().PackageId;
    return "com.reelquiz.game";
}

}  // namespace

std::string EscapeMailPiece(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 2);
    for (const char ch : text) {
        // A plain char may be signed, and a byte above 127 would then give a negative index into
        // kHex. As unsigned, 0xC3 gives 12 and 3, so "%C3".
        const auto c = static_cast<unsigned char>(ch);
        if (PlainInPiece(c)) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

// The body is joined first and escaped as a whole, so its line breaks become %0A. The ?, & and =
// between the pieces are added outside the escaping and keep their role as separators.
std::string FeedbackMailAddress(const FeedbackInfo& info) {
    const std::string body = "\n\n\n*******\nPlease don't delete the important info below!\nVersion:  " + info.version +
                             "\nPlatform: " + info.platform + "\nPackageName: " + info.packageId +
                             "\n\nSent from my " + info.deviceName;
    return "mailto:" + EscapeMailPiece(info.supportAddress) + "?subject=" + EscapeMailPiece("PLAYER_FEEDBACK") +
           "&body=" + EscapeMailPiece(body);
}

// Nothing is put between the two, so the prefix must end exactly where the id begins. The id is
// not escaped here; OpenStorePage does that first.
std::string StorePageAddress(std::string_view prefix, std::string_view packageId) {
    return std::string(prefix) + std::string(packageId);
}

FeedbackInfo CurrentFeedbackInfo() {
    FeedbackInfo info;
    info.supportAddress = SdkManager::Instance().Config().SupportEmail;
    info.version = engine::kAppVersion4;
    info.platform = SDL_GetPlatform();
    info.packageId = PackageId();
    // Without an engine the device name stays empty.
    if (engine::Engine::HasInstance()) info.deviceName = engine::Engine::Instance().GetHost().DeviceName();
    return info;
}

bool OpenFeedbackMail() {
    const FeedbackInfo info = CurrentFeedbackInfo();
    if (info.supportAddress.empty() || !engine::Engine::HasInstance()) {
        engine::LogWarning("Feedback", "no support address is set: the feedback mail stays closed");
        return false;
    }
    const bool opened = engine::Engine::Instance().GetHost().OpenUrl(FeedbackMailAddress(info));
    if (!opened) engine::LogWarning("Feedback", "the mail program could not be started");
    return opened;
}

bool OpenStorePage() {
    const std::string& prefix = SdkManager::Instance().Config().StorePagePrefix;
    // Only web pages: a setting that names anything else is not handed on.
    if (prefix.rfind("https://", 0) != 0 && prefix.rfind("http://", 0) != 0) {
        engine::LogWarning("Feedback", "the store page prefix is not a web address: the store page stays closed");
        return false;
    }
    if (!engine::Engine::HasInstance()) return false;
    const bool opened = engine::Engine::Instance().GetHost().OpenUrl(StorePageAddress(prefix, EscapeMailPiece(PackageId())));
    if (!opened) engine::LogWarning("Feedback", "the store page could not be opened");
    return opened;
}

}  // namespace reel
