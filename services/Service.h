#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace reel {

// An analytics parameter value and an event's parameters by name.
using AnalyticsValue = std::variant<int, std::int64_t, double, std::string>;
using AnalyticsParams = std::map<std::string, AnalyticsValue>;
// The same parameters in their text form (decimal digits for numbers), as the second
// analytics service and the cloud analytics service take them.
using TextParams = std::map<std::string, std::string>;

// A value handed to cloud saving.
using PlayerDataValue = std::variant<int, std::string>;

// A remote-configuration default, and the defaults by key.
using RemoteValue = std::variant<bool, std::int64_t, double, std::string>;
using RemoteConfigDefaults = std::map<std::string, RemoteValue>;

// Every online service the hub talks to. Update runs once a frame on the main thread
// (through the bridge object); a wrapper around a real service has nothing to do
// there, the local stand-ins deliver their "later, on the main thread" answers in it.
class Service {
public:
    virtual ~Service() = default;
    virtual void Update(double dt) { (void)dt; }
};

}  // namespace reel
