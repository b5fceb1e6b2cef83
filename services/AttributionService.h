#pragma once

#include <string>

#include "services/Service.h"

namespace reel {

enum class AttributionLogLevel { Off, Error, Info, Trace };

// Install attribution: told the app id, then started once.
class AttributionService : public Service {
public:
    virtual void SetAppId(const std::string& appId) = 0;
    virtual void SetLogLevel(AttributionLogLevel level) = 0;
    virtual void Start() = 0;
};

}  // namespace reel
