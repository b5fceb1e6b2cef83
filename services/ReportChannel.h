#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "services/Service.h"

namespace reel {

// How the server answered a report.
enum class ReportSendOutcome {
    Taken,    // a 2xx: stored (or already stored from an earlier send)
    Refused,  // the server will never take this one (malformed, too large)
    Failed,   // no answer, not signed in, busy or limited: try again later
};

// The way reports reach the game server. done runs on the main thread.
class ReportChannel : public Service {
public:
    virtual void Send(const nlohmann::json& report,
                      std::function<void(ReportSendOutcome, const std::string& reason)> done) = 0;
};

}  // namespace reel
