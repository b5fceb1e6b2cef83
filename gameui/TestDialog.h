#pragma once

#include "gameui/DialogBase.h"

namespace engine {
class Label;
}

namespace reel {

class DigitField;

// A developer aid behind the home screen's hidden test button: jump to any chapter and
// level, and see the resource version held.
class TestDialog : public DialogBase {
public:
    TestDialog();
    const char* TypeName() const override { return "TestDialog"; }

    void Show();
    void OnClickBtNo();
    // With a chapter typed: stores chapter and level (1 when none is typed) and reloads
    // the home screen.
    void OnClickBtLevel();

    DigitField* ChapterEnterText() const { return m_chapterEnterText; }
    DigitField* LevelEnterText() const { return m_levelEnterText; }

private:
    DigitField* m_chapterEnterText;
    DigitField* m_levelEnterText;
    engine::Label* m_textResVer;
};

}  // namespace reel
