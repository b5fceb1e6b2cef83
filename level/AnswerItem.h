#pragma once

#include <functional>
#include <string>

#include "engine/ui/Node.h"
#include "gameui/LevelLook.h"

namespace engine {
class Button;
class Label;
class Panel;
}  // namespace engine

namespace reel {

// One answer button: its look, the press with its reveal, and the props used on it.
class AnswerItem : public engine::Node {
public:
    static constexpr engine::Vec2 kSize{600, 116};

    explicit AnswerItem(std::string name);
    const char* TypeName() const override { return "AnswerItem"; }

    void Init(const std::string& sWord, bool bRight);
    void RefreshAnswerButtonShow();
    void OnClickBtAnswer();
    void HintSelf(std::function<void()> end, bool isRight);
    bool ConsumeHint(bool isRight);
    // The challenge's prompt: answers with this (right) button, free of props; `end`
    // runs when its reveal has played out. False when the board took no answer.
    bool HintSelfInChallenge(std::function<void()> end);
    bool CanHint(bool isRight) const { return m_bRight == isRight && !m_bHint; }
    bool IsRight() const { return m_bRight; }
    void SetBtEnable(bool enable);
    void SetItemDark();
    void SetInGuide(bool isInGuide);
    void SetLook(ButtonType type);
    // The keyboard number shown at the button's left edge; 0 hides it.
    void ShowKeyNumber(int number);

    engine::Button* BtSelf() const { return m_btSelf; }
    const std::string& Word() const { return m_sWord; }

private:
    // The prop took effect: mark the button and fade it (and, for a delete, its text).
    void ApplyProp(bool isRight);

    engine::Button* m_btSelf;
    engine::Panel* m_imgSelf;
    engine::Label* m_textAnswer;
    engine::Panel* m_imgHtip;
    engine::Label* m_textKey;
    bool m_bRight = false;
    std::string m_sWord;
    bool m_bHint = false;
    ButtonType m_look = ButtonType::Normal;
};

}  // namespace reel
