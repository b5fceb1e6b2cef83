#pragma once

#include <functional>
#include <string>

#include "engine/base/Math.h"
#include "engine/render/TextRenderer.h"

namespace engine {
class Button;
class Label;
class Node;
class Panel;
}  // namespace engine

namespace reel {

// The bold rounded buttons of the dialogs: mint for going on, gold for rewards and
// developer actions, coral for leaving. Mint and gold carry ink text, coral white.
enum class ButtonLook { Mint, Gold, Coral };

// A cream card with a soft shadow, the surface every dialog sits on.
void StyleCard(engine::Panel& card);

// A pill button at `position` on `parent`: a gradient face ("Face") and white text with
// a soft shadow (named `textName`, best fit so longer words still fit).
engine::Button* AddDialogButton(engine::Node& parent, std::string name, std::string text, ButtonLook look,
                                engine::Vec2 size, engine::Vec2 position, std::function<void()> onClick,
                                std::string textName = "Text");

// The round coral "✕" button dialogs close with (the cross is two white bars).
engine::Button* AddDialogCloseButton(engine::Node& parent, engine::Vec2 position, std::function<void()> onClick,
                                     std::string name = "BtClose");

// A text of the card: ink on cream, wrapped to its box and shrunk to fit.
engine::Label* AddDialogText(engine::Node& parent, std::string name, std::string text, engine::Vec2 size,
                             engine::Vec2 position, float fontSize = 34,
                             engine::FontWeight weight = engine::FontWeight::Bold);

// Scales a dialog item in: from 0 after `delay` to 1.2 in 0.4 s, then to 1 in 0.1 s.
void ScaleIn(engine::Node& item, double delay, std::function<void()> then = {});

class DialogBase;

// Tells the player in words that no video is ready, in a strip under the dialog's card
// for a few seconds; the dialog and its choices stay as they are. A second call while
// the strip shows starts its time again.
void SayNoVideo(DialogBase& dialog);

// The label a dialog button shows (the child named `textName`), or null.
engine::Label* ButtonText(const engine::Button& button, const std::string& textName = "Text");

}  // namespace reel
