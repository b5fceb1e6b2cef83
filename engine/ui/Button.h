#pragma once

#include <functional>

#include "engine/ui/Node.h"

namespace engine {

// A pressable node. Its looks are its children (usually a Panel and a Label); the
// button adds the pressed look (a small shrink and darkening) and the disabled look.
// A disabled button still stops presses from reaching what lies beneath it.
class Button : public Node {
public:
    explicit Button(std::string name = "Button", Vec2 size = {});
    const char* TypeName() const override { return "Button"; }

    void SetOnClick(std::function<void()> onClick) { m_onClick = std::move(onClick); }
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    bool Pressed() const { return m_pressed; }

    void OnPointerDown(const PointerEvent&) override;
    void OnPointerUp(const PointerEvent&, bool inside) override;
    void OnHidden() override;
    // Runs the click as a release over the button would.
    void Click();

private:
    void ApplyLook();

    std::function<void()> m_onClick;
    bool m_enabled = true;
    bool m_pressed = false;
};

}  // namespace engine
