#pragma once

#include <functional>
#include <optional>
#include <string>

#include "services/Service.h"

namespace reel {

// The social network: its start, its app-event log and the login state. Its answers
// arrive on the main thread.
class SocialNetwork : public Service {
public:
    // initDone(ok) runs once when initialisation ends. coverChanged(gameShown) runs
    // when the network's own screens cover the game (false) or uncover it (true).
    virtual void Init(std::function<void(bool ok)> initDone, std::function<void(bool gameShown)> coverChanged) = 0;
    virtual bool IsInitialized() const = 0;
    virtual void ActivateApp() = 0;
    // Parameters go as they are; valueToSum is the event's optional number to add up.
    virtual void LogAppEvent(const std::string& name, std::optional<double> valueToSum,
                             const AnalyticsParams& params) = 0;
    virtual bool IsLoggedIn() const = 0;
    virtual void LogOut() = 0;
    // Logs in with the network's account name and password (create: register the
    // account first). done(ok, reason when not) runs later on the main thread. The
    // password is only sent, never kept. A network without logins refuses.
    virtual void LogIn(const std::string& name, const std::string& password, bool create,
                       std::function<void(bool ok, const std::string& reason)> done) {
        (void)name;
        (void)password;
        (void)create;
        if (done) done(false, "no social login on this build");
    }
    // The logged-in account's id; empty when not logged in.
    virtual std::string UserId() const { return {}; }
    // Shares a link (no title, description or picture). done(ok, error text when not)
    // runs on the main thread. On the desktop the network's share page is the link
    // itself, opened in the desktop's browser: nothing is posted on the player's behalf.
    virtual void ShareLink(const std::string& url, std::function<void(bool ok, const std::string& error)> done);
};

}  // namespace reel
