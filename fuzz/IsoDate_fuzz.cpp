// Local ISO dates, as --now, the driver's clock and stored dates give them.
#include <string>

#include "engine/base/Clock.h"
#include "fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parsed = engine::ParseLocalIso(reel::fuzz::AsText(data, size));
    if (!parsed) return 0;
    // A date the game accepts is one it can write and read back.
    const std::string text = engine::FormatLocalIso(*parsed);
    const auto again = engine::ParseLocalIso(text);
    if (!again) __builtin_trap();
    engine::LocalMidnight(*parsed);
    return 0;
}
