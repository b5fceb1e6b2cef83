// The text tables of the languages.
#include "core/TextTable.h"
#include "fuzz/FuzzTarget.h"

// The lookups run only on a table that parsed; their results are dropped, since only a fault
// counts.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    reel::fuzz::QuietLog();
    if (const auto config = reel::LanguageTextConfig::Parse(reel::fuzz::AsText(data, size), "fuzz")) {
        config->Find("EN");
        config->Find("");
    }
    return 0;
}
