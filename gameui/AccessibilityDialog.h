#pragma once

#include <array>

#include "gameui/AccessibilityOptions.h"
#include "gameui/DialogBase.h"

namespace engine {
class Button;
class Node;
}  // namespace engine

namespace reel {

// The comfort settings: text size (normal, large, largest), high contrast and reduced
// motion, each stored and in force at once, and a line that names the keys. The chosen
// size and the switches say their state in words and marks, not by colour.
class AccessibilityDialog : public DialogBase {
public:
    AccessibilityDialog();
    const char* TypeName() const override { return "AccessibilityDialog"; }

    void Show();
    void OnClickBtTextSize(int size);
    void OnClickBtHighContrast();
    void OnClickBtReducedMotion();
    void OnClickBtClose();

    const AccessibilityOptions& Options() const { return m_options; }

private:
    void Change(const AccessibilityOptions& options);
    void Refresh();

    AccessibilityOptions m_options;
    std::array<engine::Button*, kTextSizeCount> m_sizeButtons{};
    engine::Button* m_contrastButton = nullptr;
    engine::Button* m_motionButton = nullptr;
};

// Opens the dialog on `parent` (made there on first use, drawn above its other dialogs).
AccessibilityDialog& OpenAccessibilityDialog(engine::Node& parent);

}  // namespace reel
