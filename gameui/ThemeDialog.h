#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "gameui/DialogBase.h"

namespace engine {
class Button;
class Label;
class ScrollList;
}  // namespace engine

namespace reel {

// The theme picker of the play screens: the background, the answer buttons and the
// font colour, each a list of looks with a tick on the chosen one. A choice is stored
// at once and shown at once on the running play screen.
class ThemeDialog : public DialogBase {
public:
    static ThemeDialog* instance;

    // Where each list scrolls so the chosen look shows, by look id (other ids: 0).
    static float BackScrollFor(int backId);
    static float ButtonScrollFor(int buttonId);

    // onChanged re-applies the theme on the screen beneath (may be empty).
    explicit ThemeDialog(std::function<void()> onChanged);
    ~ThemeDialog() override;
    const char* TypeName() const override { return "ThemeDialog"; }

    void InitThemeDialogShow();
    void OnCloseButtonClick();
    void OnBackThemeButtonClick(int backindex);
    void OnFontThemeButtonClick(int fontindex);
    void OnButtonThemeButtonClick(int btnindex);
    void Hide() override;
    // Escape closes; Tab walks the looks (scrolling a list to the ringed one), Return picks.
    bool OnKey(SDL_Keycode key) override;

    engine::ScrollList* BackContent() const { return m_backContent; }
    engine::ScrollList* ButtonContent() const { return m_buttonContent; }

private:
    static void Tick(const std::vector<engine::Label*>& ticks, int index);
    void ScrollToChoices();

    std::function<void()> m_onChanged;
    std::unique_ptr<ButtonFocus> m_focus;
    engine::Label* TitleText;
    engine::Label* FontText;
    engine::Label* FontNote;
    engine::ScrollList* m_backContent;
    engine::ScrollList* m_buttonContent;
    std::vector<engine::Label*> BackChooseObjects;
    std::vector<engine::Label*> ButtonChooseObjects;
    std::vector<engine::Label*> FontChooseObjects;
};

}  // namespace reel
