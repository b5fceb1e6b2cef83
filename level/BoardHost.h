#pragma once

#include "engine/base/Math.h"

namespace reel {

struct LevelItem;

// The play screen the question and answer boards serve: level play or a challenge
// round. It hands the boards their question and takes their judgements, so the boards
// need not know which screen they are on. The screen that owns the boards sets itself
// as the instance while it lives.
class BoardHost {
public:
    static BoardHost* instance;

    virtual ~BoardHost();

    // True from the moment a question is shown until something judges it.
    virtual bool CanJudge() const = 0;
    // The press that will judge the board; false when it may not (already judged, or
    // the screen does not take answers yet). A true answer closes the board.
    virtual bool BeginJudging() = 0;
    // The judgement, when the answer's reveal has played out.
    virtual void Judge(bool right) = 0;
    // The question with that number on the board (the screen decides where it comes
    // from); null when there is none.
    virtual const LevelItem* CurrentQuestion(int nOrder) const = 0;

    // An answer was pressed and the board is closed: the verdict is known at once.
    virtual void OnAnswerPressed(bool /*right*/) {}
    // The reveal turned the pressed button to its verdict face, at `at` (canvas units).
    virtual void OnAnswerRevealed(bool /*right*/, engine::Vec2 /*at*/) {}

protected:
    BoardHost() = default;
    BoardHost(const BoardHost&) = delete;
    BoardHost& operator=(const BoardHost&) = delete;
};

}  // namespace reel
