#pragma once

#include <optional>

#include "engine/ui/Fill.h"
#include "engine/ui/Node.h"

namespace engine {

// The world scale a shape is baked at: the scale it is drawn at once that has held for a
// few draws, else 1. A scale that is animating keeps the unscaled bake and lets the
// renderer stretch it, rather than baking a new texture every frame.
class BakeScale {
public:
    Vec2 Update(const Affine& world);

private:
    Vec2 m_last{-1, -1};
    int m_steady = 0;
};

// A rounded rectangle with an optional vertical gradient, border and soft shadow:
// the basic surface of cards, buttons and dialogs.
class Panel : public Node {
public:
    struct Shadow {
        Color color = Color::Rgb(0x000000, 0.35f);
        float blur = 14.0f;
        Vec2 offset{0, -6};
    };

    explicit Panel(std::string name = "Panel", Vec2 size = {}, Color color = Color::White(), float radius = 0);
    const char* TypeName() const override { return "Panel"; }

    Color ColorTop() const { return m_top; }
    Color ColorBottom() const { return m_bottom; }
    void SetColor(Color c) { m_top = m_bottom = c; }
    void SetGradient(Color top, Color bottom) { m_top = top; m_bottom = bottom; }
    float Radius() const { return m_radius; }
    void SetRadius(float r) { m_radius = r; }
    void SetBorder(Color color, float width) { m_borderColor = color; m_borderWidth = width; }
    void SetShadow(std::optional<Shadow> shadow) { m_shadow = shadow; }
    FillSpec& Fill() { return m_fill; }
    float FillAmount() const { return m_fill.amount; }
    void SetFillAmount(float a) { m_fill.amount = a; }

    void Draw(DrawContext& ctx, const DrawState& state) const override;

private:
    Color m_top;
    Color m_bottom;
    float m_radius;
    Color m_borderColor = Color::Clear();
    float m_borderWidth = 0;
    std::optional<Shadow> m_shadow;
    FillSpec m_fill;
    mutable BakeScale m_bakeScale;
};

// A circle or ring, optionally filled radially from the top (countdown rings).
class Ring : public Node {
public:
    explicit Ring(std::string name = "Ring", float diameter = 100, float thickness = 0, Color color = Color::White());
    const char* TypeName() const override { return "Ring"; }

    void SetColor(Color c) { m_top = m_bottom = c; }
    void SetGradient(Color top, Color bottom) { m_top = top; m_bottom = bottom; }
    // 0 thickness draws a disc.
    void SetThickness(float t) { m_thickness = t; }
    FillSpec& Fill() { return m_fill; }
    float FillAmount() const { return m_fill.amount; }
    void SetFillAmount(float a) { m_fill.amount = a; }

    void Draw(DrawContext& ctx, const DrawState& state) const override;

private:
    Color m_top;
    Color m_bottom;
    float m_thickness;
    FillSpec m_fill{FillMode::Radial, 1.0f, true};
    mutable BakeScale m_bakeScale;
};

}  // namespace engine
