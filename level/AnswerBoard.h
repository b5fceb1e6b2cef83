#pragma once

#include <array>
#include <functional>
#include <vector>

#include "engine/ui/Node.h"

namespace reel {

class AnswerItem;

// The column of answer buttons: lays out the answers of a question in shuffled
// places, locks the board at the first press, and carries out the hint and delete.
class AnswerBoard : public engine::Node {
public:
    static AnswerBoard* instance;
    static constexpr int kButtons = 4;

    AnswerBoard();
    ~AnswerBoard() override;
    const char* TypeName() const override { return "AnswerBoard"; }

    void Show(float fDelayTime, int nOrder, bool isReply);
    void RefreshAnswerShow();
    // The hint (isRight) or the delete on the first shown button it can act on.
    void Hint(std::function<void()> end, bool isRight);
    // The challenge's prompt on the first shown right button not yet hinted; false
    // when there is none or the board is already judged (`end` then never runs).
    bool HintInChallenge(std::function<void()> end);
    void SetAllAnswerClock();
    void SetAllWrongDark();
    void SetInGuide(bool isInGuide);

    const std::array<AnswerItem*, kButtons>& AnswerList() const { return m_answerList; }
    // Where the rows stand for a question of n answers (2 to 4), top first: evenly
    // spaced, never closer than a button's height, inside the board.
    static const engine::Vec2* RowPlaces(int n);
    // The shown buttons from the top of the screen down (the keys 1-4 follow it).
    std::vector<AnswerItem*> InScreenOrder() const;
    // The keyboard: presses the answer at that place from the top (1 first) and, from
    // then on, shows the key numbers on the buttons.
    bool PressByKey(int number);
    void RefreshKeyNumbers();

private:
    std::array<AnswerItem*, kButtons> m_answerList{};
    int m_laidOutId = -1;  // the record the rows were laid out and shuffled for
    bool m_keysUsed = false;
};

}  // namespace reel
