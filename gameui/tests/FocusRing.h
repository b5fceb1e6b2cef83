#pragma once

// Which button carries the gold focus ring, read from a driver `dump` as a player would
// see it: the ring is the button's own child, so the button is its parent node.
#include <string>

#include <nlohmann/json.hpp>

namespace reel::testing {

// The name of the button whose ring is shown; empty when no ring is.
inline std::string RingedButton(const nlohmann::json& dump) {
    const std::string tail = "/FocusRing";
    for (const nlohmann::json& node : dump["nodes"]) {
        const std::string path = node["path"];
        if (path.size() > tail.size() && path.ends_with(tail) && node["visible"].get<bool>()) {
            const std::string button = path.substr(0, path.size() - tail.size());
            return button.substr(button.rfind('/') + 1);
        }
    }
    return {};
}

}  // namespace reel::testing
