// The services' configuration text ("sdk_config").
#include <string>

#include "fuzz/FuzzTarget.h"
#include "services/SdkConfig.h"

// The result and error text are ignored: an input passes if Parse returns without crashing.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    reel::fuzz::QuietLog();
    std::string error;
    reel::SdkConfig::Parse(reel::fuzz::AsText(data, size), error);
    return 0;
}
