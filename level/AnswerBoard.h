#pragma once

#include <array>
#include <functional>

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
    void SetAllAnswerClock();
    void SetAllWrongDark();
    void SetInGuide(bool isInGuide);

    const std::array<AnswerItem*, kButtons>& AnswerList() const { return m_answerList; }

private:
    std::array<AnswerItem*, kButtons> m_answerList{};
};

}  // namespace reel
