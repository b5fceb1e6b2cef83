// Text markup, as every label and dialog text goes through it.
#include "engine/render/Markup.h"
#include "fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = reel::fuzz::AsText(data, size);
    engine::ParseMarkup(text);
    engine::StripMarkup(text);
    return 0;
}
