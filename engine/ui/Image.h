/*
 * Holds what a picture node needs for drawing: a picture name, two gradient colours and a fill.
 * The setters only store values, which Draw reads afresh each time, so no invalidation is needed.
 */
#pragma once

#include <string>

#include "engine/ui/Fill.h"
#include "engine/ui/Node.h"

namespace engine {

// A picture by name (see TextureCache::Picture), tinted, optionally cut by a fill.
class Image : public Node {
public:
    explicit Image(std::string name = "Image", std::string picture = {});
    const char* TypeName() const override { return "Image"; }

    const std::string& Picture() const { return m_picture; }
    void SetPicture(std::string picture) { m_picture = std::move(picture); }
    Color ColorTop() const { return m_top; }
    void SetColor(Color c) { m_top = m_bottom = c; }
    void SetGradient(Color top, Color bottom) { m_top = top; m_bottom = bottom; }
    // Fit inside the box keeping the picture's proportions.
    void SetPreserveAspect(bool on) { m_preserveAspect = on; }
    // Returned by reference, so callers can set the mode and direction in place.
    FillSpec& Fill() { return m_fill; }
    float FillAmount() const { return m_fill.amount; }
    // Stored unclamped; DrawBox limits it to 0..1 when drawing. It changes nothing visible while
    // the mode is Full.
    void SetFillAmount(float a) { m_fill.amount = a; }

    void Draw(DrawContext& ctx, const DrawState& state) const override;
    std::string PictureName() const override { return m_picture; }

private:
    std::string m_picture;
    Color m_top = Color::White();
    Color m_bottom = Color::White();
    bool m_preserveAspect = true;
    FillSpec m_fill;
};

}  // namespace engine
