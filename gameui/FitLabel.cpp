/*
 * Turns a FitText into a text style and adds an empty label with it to the parent, fixed in box
 * and place.
 */
#include "gameui/FitLabel.h"

#include "engine/ui/Label.h"
#include "gameui/UiLook.h"

namespace reel {

engine::Label* AddFitLabel(engine::Node& parent, std::string name, engine::Vec2 size, engine::Vec2 at,
                           const FitText& text) {
    engine::TextStyle style = look::Text(text.size, text.color, text.weight);
    style.align = text.align;
    if (text.wrap) style.maxWidth = size.x;
    auto* label = parent.Add<engine::Label>(std::move(name), "", style);
    label->SetSize(size);
    label->SetPosition(at);
    // The floor scales with the requested size: 28 may shrink to 16.8.
    label->SetBestFit(text.size * 0.6f);
    return label;
}

}  // namespace reel
