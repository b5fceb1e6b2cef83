#pragma once

#include "engine/ui/Node.h"

namespace engine {

// A vertical list that clips its content and scrolls by drag, with a little inertia.
// Items go into Content(); their y is measured down from the list's top edge
// (so the first item sits at a negative y of half its height).
class ScrollList : public Node {
public:
    explicit ScrollList(std::string name = "ScrollList", Vec2 size = {});
    const char* TypeName() const override { return "ScrollList"; }

    Node* Content() const { return m_content; }
    // Stacks Content()'s visible children top to bottom with `spacing` between them,
    // centred horizontally, and sets the content height from them.
    void LayoutVertical(float spacing, float padding = 0);
    void SetContentHeight(float h);
    float ContentHeight() const { return m_contentHeight; }
    float ScrollOffset() const { return m_offset; }  // 0 shows the top
    void SetScrollOffset(float offset);
    float MaxOffset() const;
    // Scrolls so that a child of Content() is fully in view.
    void ScrollIntoView(const Node& item);

    bool HandlesDrag() const override { return true; }
    void OnPointerDown(const PointerEvent&) override;
    void OnPointerDrag(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent&, bool) override;
    void OnFrame(double dt) override;

private:
    void Place();

    Node* m_content;
    float m_contentHeight = 0;
    float m_offset = 0;
    float m_velocity = 0;
    bool m_dragging = false;
    double m_dragTime = 0;
};

}  // namespace engine
