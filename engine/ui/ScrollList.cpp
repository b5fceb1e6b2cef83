/*
 * Scrolls by moving one content node inside a clipping parent. Each change of offset or content
 * height goes through SetScrollOffset, which clamps it and then calls Place. Dragging changes the
 * offset directly and measures a speed, which OnFrame uses up after the release.
 */
#include "engine/ui/ScrollList.h"

#include <algorithm>
#include <cmath>

namespace engine {

ScrollList::ScrollList(std::string name, Vec2 size) : Node(std::move(name)) {
    SetSize(size);
    SetClipsChildren(true);
    SetInteractable(true);
    SetBlocksInput(true);
    m_content = Add<Node>("Content");
    Place();
}

void ScrollList::LayoutVertical(float spacing, float padding) {
    float y = -padding;
    bool first = true;
    for (Node* item : m_content->SortedChildren()) {
        if (!item->Visible() || item->Destroyed()) continue;
        if (!first) y -= spacing;
        first = false;
        const float h = item->Size().y * item->Scale().y;
        // Positions are centres: two items 80 high with spacing 10 and no padding land at -40 and
        // -130, for a height of 170.
        item->SetPosition({item->Position().x, y - h * 0.5f});
        y -= h;
    }
    SetContentHeight(-y + padding);
}

void ScrollList::SetContentHeight(float h) {
    m_contentHeight = std::max(0.0f, h);
    // Clamps the old offset again, as shorter content may have put it out of range.
    SetScrollOffset(m_offset);
}

float ScrollList::MaxOffset() const { return std::max(0.0f, m_contentHeight - Size().y); }

void ScrollList::SetScrollOffset(float offset) {
    m_offset = std::clamp(offset, 0.0f, MaxOffset());
    Place();
}

void ScrollList::ScrollIntoView(const Node& item) {
    const float top = -(item.Position().y + item.Size().y * 0.5f);  // distance from content top
    const float bottom = top + item.Size().y;
    if (top < m_offset) SetScrollOffset(top);
    else if (bottom > m_offset + Size().y) SetScrollOffset(bottom - Size().y);
}

// At offset 0 the content's origin lies on the list's top edge. A list 300 high scrolled by 40
// puts it at 190.
void ScrollList::Place() { m_content->SetPosition({0, Size().y * 0.5f + m_offset}); }

void ScrollList::OnPointerDown(const PointerEvent&) {
    m_dragging = true;
    m_velocity = 0;
    m_dragTime = 0;
}

void ScrollList::OnPointerDrag(const PointerEvent& e) {
    SetScrollOffset(m_offset + e.delta.y);
    // Smoothed speed of the finger, for the fling when it lets go.
    const float dt = static_cast<float>(std::max(m_dragTime, 1.0 / 120.0));
    // The time has a floor because several moves can arrive between two frames, which would leave
    // it at zero.
    m_velocity = m_velocity * 0.6f + (e.delta.y / dt) * 0.4f;
    m_dragTime = 0;
}

void ScrollList::OnPointerUp(const PointerEvent&, bool) {
    m_dragging = false;
    if (m_dragTime > 0.1) m_velocity = 0;  // the finger rested before letting go
}

void ScrollList::OnFrame(double dt) {
    m_dragTime += dt;
    if (m_dragging || std::fabs(m_velocity) < 5.0f) return;
    SetScrollOffset(m_offset + m_velocity * static_cast<float>(dt));
    // Exponential decay slows the fling alike at any frame rate, to about 37% after a quarter of a
    // second.
    m_velocity *= static_cast<float>(std::exp(-4.0 * dt));
    if (m_offset <= 0.0f || m_offset >= MaxOffset()) m_velocity = 0;
}

}  // namespace engine
