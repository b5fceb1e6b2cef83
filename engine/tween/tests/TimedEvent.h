#pragma once

#include <ostream>
#include <string>

namespace engine::testing {

// What a tween test logs: when a callback fired, and which one.
struct TimedEvent {
    double time;
    std::string name;
    friend bool operator==(const TimedEvent&, const TimedEvent&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const TimedEvent& e) {
    return os << "(" << e.time << ", " << e.name << ")";
}

}  // namespace engine::testing
