#pragma once

#include <functional>
#include <string>

#include "engine/ui/Button.h"

namespace reel {

// The corners of the share picture, and the piece that belongs in each.
enum class PuzzleType { LeftTop = 1, RightTop = 2, LeftBottom = 3, RightBottom = 4 };

// "LeftTop", "RightTop", "LeftBottom", "RightBottom": the names of the corner targets.
const char* PuzzleTypeName(PuzzleType type);

// One draggable quarter of the share picture. A drag carries it under the pointer; on
// release `OnDrop` says whether it landed on its own corner (the dialog then takes it),
// and otherwise it goes back to where the drag began. As a button it also takes the
// keyboard ring, and a click (Return) asks to place it outright.
class SharePuzzle : public engine::Button {
public:
    SharePuzzle(PuzzleType type, engine::Vec2 size);
    const char* TypeName() const override { return "SharePuzzle"; }

    PuzzleType type;
    engine::Vec2 OldPoint;  // local position when the drag began
    // True when the piece at this world point sits on its corner.
    std::function<bool(SharePuzzle&, engine::Vec2 worldPoint)> OnDrop;

    bool HandlesDrag() const override { return true; }
    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnPointerDrag(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e, bool inside) override;

private:
    bool m_dragging = false;
};

}  // namespace reel
