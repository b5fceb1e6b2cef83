#pragma once

#include <string>

#include "services/Service.h"

namespace reel {

enum class AnalyticsLogLevel { Off, Error, Info, Verbose };

struct AnalyticsStartOptions {
    std::string key;
    bool crashReporting = false;
    AnalyticsLogLevel logLevel = AnalyticsLogLevel::Off;
    bool inAppMessaging = false;
    bool locationReporting = false;
};

// The second, general analytics service. LogEvent may be called before Start (the hub
// always calls it); what happens then is the service's business.
class AnalyticsService : public Service {
public:
    virtual void Start(const AnalyticsStartOptions& options) = 0;
    virtual void LogEvent(const std::string& name, const TextParams& params) = 0;
};

}  // namespace reel
