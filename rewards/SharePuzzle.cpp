/*
 * Lets a quarter of the picture be dragged and dropped. A press notes the start and raises the
 * piece, moves are turned from canvas to parent coordinates, and the release asks OnDrop; unless
 * that returns true, the piece goes back to its start. The m_dragging flag ties the three
 * together, so a release without an accepted press moves nothing.
 */
#include "rewards/SharePuzzle.h"

#include "engine/render/Canvas.h"

namespace reel {

using namespace engine;

const char* PuzzleTypeName(PuzzleType type) {
    switch (type) {
        case PuzzleType::LeftTop: return "LeftTop";
        case PuzzleType::RightTop: return "RightTop";
        case PuzzleType::LeftBottom: return "LeftBottom";
        case PuzzleType::RightBottom: return "RightBottom";
    }
    return "";
}

SharePuzzle::SharePuzzle(PuzzleType puzzleType, Vec2 size)
    : Button(std::string("Piece") + PuzzleTypeName(puzzleType), size), type(puzzleType) {}

void SharePuzzle::OnPointerDown(const PointerEvent&) {
    if (!Enabled()) return;
    m_dragging = true;
    OldPoint = Position();
    SetOrder(20);  // above the other pieces while it moves
}

void SharePuzzle::OnPointerDrag(const PointerEvent& e) {
    if (!m_dragging || !Parent()) return;
    // Off the canvas there is nothing to carry it over: it stays where it was.
    const Vec2 p = e.position;
    // The canvas origin is its centre, so the limits are half its size either way.
    if (p.x < -Canvas::kWidth / 2 || p.x > Canvas::kWidth / 2 || p.y < -Canvas::kHeight / 2 ||
        p.y > Canvas::kHeight / 2)
        return;
    SetPosition(Parent()->WorldToLocal(p));
}

void SharePuzzle::OnPointerUp(const PointerEvent&, bool) {
    if (!m_dragging) return;
    m_dragging = false;
    SetOrder(10);
    if (OnDrop && OnDrop(*this, WorldCenter())) return;
    SetPosition(OldPoint);
}

}  // namespace reel
