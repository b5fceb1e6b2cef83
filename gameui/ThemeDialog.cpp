/*
 * Builds a card with two scrolling lists of looks and a row of font colours, with a tick on the
 * chosen one in each. The constructor makes the buttons and fills three tick vectors whose index
 * is the look id. A tap stores that id in DataManager, commits the store, moves the tick and calls
 * the owner's callback. InitThemeDialogShow reads the stored ids back into ticks and scroll
 * offsets and pauses the countdowns; Hide lets them run again.
 */
#include "gameui/ThemeDialog.h"

#include <array>
#include <string>

#include "core/DataManager.h"
#include "core/LanguageManager.h"
#include "engine/scene/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollList.h"
#include "gameui/ButtonFocus.h"
#include "gameui/CountdownPause.h"
#include "gameui/DialogWidgets.h"
#include "gameui/LevelLook.h"
#include "gameui/UiLook.h"

namespace reel {

using namespace engine;

ThemeDialog* ThemeDialog::instance = nullptr;

namespace {

constexpr Vec2 kCard{640, 750};
constexpr float kListWidth = 580;
// Two looks a row; the lists show a row and a half so the next row is seen to be there.
constexpr float kBackPitch = 120;
constexpr Vec2 kBackSwatch{270, 108};
constexpr float kBackView = 208;
constexpr float kButtonPitch = 75;
constexpr Vec2 kButtonSwatch{270, 64};
constexpr float kButtonView = 138;
constexpr float kListPadding = 8;
constexpr float kColumnX = 142;

// Indexed by look id. Two looks share a row and so an offset: ids 2 and 3 both give 70. Three rows
// of backgrounds are 8 * 2 + 120 * 3 = 376 high in a view of 208, which leaves 168 to scroll, so
// 160 stays within reach. Change these when a pitch, view height or number of looks changes.
constexpr std::array<float, 6> kBackScroll = {0, 0, 70, 70, 160, 160};
constexpr std::array<float, 6> kButtonScroll = {0, 0, 45, 45, 95, 95};

// A look the player picked is on disk at once, so that a crash does not take it back.
void Keep() {
    if (Engine::HasInstance()) Engine::Instance().Store().Commit();
}

// The tick of a choice: a check mark on a white disc, so it reads without colour.
Label* AddTick(Node& parent, Vec2 at) {
    auto* badge = parent.Add<Panel>("Tick", Vec2{50, 50}, Color::White(), 25);
    badge->SetBorder(look::kInk, 3);
    badge->SetPosition(at);
    // The disc overlaps the button it marks, so it takes no presses itself.
    badge->SetInteractable(false);
    auto* mark = badge->Add<Label>("Mark", "✅", look::Text(34));
    mark->SetSize({44, 44});
    badge->SetVisible(false);
    // The inner mark is returned, but its parent, the disc, is what gets hidden here; Tick()
    // reaches it through Parent().
    return mark;
}

ScrollList* AddList(Node& card, const std::string& name, float view, float y, int rows, float pitch) {
    auto* list = card.Add<ScrollList>(name, Vec2{kListWidth, view});
    list->SetPosition({0, y});
    list->SetContentHeight(kListPadding * 2 + pitch * static_cast<float>(rows));
    return list;
}

// Centre of a look in a two-column list, with y counting down from the content's origin. Index 3
// at pitch 120 is row 1, right column: x 142, y -(8 + 120 * 1.5) = -188.
Vec2 GridPlace(int index, float pitch) {
    const int row = index / 2;
    const float x = index % 2 == 0 ? -kColumnX : kColumnX;
    return {x, -(kListPadding + pitch * (static_cast<float>(row) + 0.5f))};
}

Label* AddSection(Node& card, const std::string& name, const std::string& text, float y) {
    auto* label = AddDialogText(card, name, text, {kListWidth, 40}, {0, y}, 30);
    label->SetBestFit(18);
    return label;
}

}  // namespace

float ThemeDialog::BackScrollFor(int backId) {
    // The range is checked before the cast, because a negative id would become a huge index.
    return backId >= 0 && backId < static_cast<int>(kBackScroll.size()) ? kBackScroll[static_cast<std::size_t>(backId)]
                                                                         : 0.0f;
}

float ThemeDialog::ButtonScrollFor(int buttonId) {
    return buttonId >= 0 && buttonId < static_cast<int>(kButtonScroll.size())
               ? kButtonScroll[static_cast<std::size_t>(buttonId)]
               : 0.0f;
}

ThemeDialog::ThemeDialog(std::function<void()> onChanged) : DialogBase("ThemeDialog"), m_onChanged(std::move(onChanged)) {
    instance = this;
    SetOrder(57);
    TitleText = BuildCard(kCard, TextByKey("theme_1"));
    Panel& card = *BackImage();
    AddDialogCloseButton(card, CloseButtonPosition(kCard), [this] { OnCloseButtonClick(); });

    // y walks down the card from heading to list to heading. It starts at 375 - 86 = 289; 30 plus
    // half of 208 lower is the first list's centre, 155; half the list plus 34 lower is the next
    // heading, 17.
    float y = kCard.y * 0.5f - 86;
    AddSection(card, "BackText", TextByKey("theme_3"), y);
    y -= 30 + kBackView * 0.5f;
    const int backs = SceneBackgroundCount();
    // Rounded up, so an odd last look still gets a row: 5 looks make 3 rows.
    m_backContent = AddList(card, "BackContent", kBackView, y, (backs + 1) / 2, kBackPitch);
    for (int i = 0; i < backs; ++i) {
        const Gradient g = SceneBackground(i);
        auto* bt = m_backContent->Content()->Add<Button>("BtBack" + std::to_string(i), kBackSwatch);
        bt->SetPosition(GridPlace(i, kBackPitch));
        auto* face = bt->Add<Panel>("Face", kBackSwatch, g.top, 18);
        face->SetGradient(g.top, g.bottom);
        face->SetBorder(Color::Rgb(0xFFFFFF, 0.8f), 3);
        auto* name = face->Add<Label>("Text", "🎬 " + std::to_string(i + 1), look::Text(30, Color::White(), FontWeight::Black));
        name->SetSize({200, 50});
        // Pushed in id order, since Tick() compares the position in the vector with the look id.
        BackChooseObjects.push_back(AddTick(*bt, {kBackSwatch.x * 0.5f - 30, kBackSwatch.y * 0.5f - 30}));
        bt->SetOnClick([this, i] { OnBackThemeButtonClick(i); });
    }
    y -= kBackView * 0.5f + 34;

    AddSection(card, "ButtonText", TextByKey("theme_4"), y);
    y -= 30 + kButtonView * 0.5f;
    const int buttons = AnswerButtonThemeCount();
    m_buttonContent = AddList(card, "ButtonContent", kButtonView, y, (buttons + 1) / 2, kButtonPitch);
    for (int i = 0; i < buttons; ++i) {
        const ButtonTheme& theme = AnswerButtonTheme(i);
        const Gradient& normal = theme.looks[static_cast<std::size_t>(ButtonType::Normal)];
        auto* bt = m_buttonContent->Content()->Add<Button>("BtButton" + std::to_string(i), kButtonSwatch);
        bt->SetPosition(GridPlace(i, kButtonPitch));
        auto* face = bt->Add<Panel>("Face", kButtonSwatch, normal.top, kButtonSwatch.y * 0.5f);
        face->SetGradient(normal.top, normal.bottom);
        face->SetBorder(theme.border, 4);
        auto* name = face->Add<Label>("Text", "Aa " + std::to_string(i + 1), look::Text(28, look::kInk, FontWeight::Black));
        name->SetSize({200, 50});
        ButtonChooseObjects.push_back(AddTick(*bt, {kButtonSwatch.x * 0.5f - 26, 0}));
        bt->SetOnClick([this, i] { OnButtonThemeButtonClick(i); });
    }
    y -= kButtonView * 0.5f + 34;

    FontText = AddSection(card, "FontText", TextByKey("theme_2"), y);
    y -= 30 + 50;
    // Without a DataManager there are no font buttons, and the loop that reads through this
    // pointer does not run.
    const DesignerSettings* settings = DataManager::instance ? &DataManager::instance->Settings() : nullptr;
    const int fonts = settings ? static_cast<int>(settings->ThemeFontTextColor.size()) : 0;
    for (int i = 0; i < fonts; ++i) {
        constexpr Vec2 kFont{128, 96};
        auto* bt = card.Add<Button>("BtFont" + std::to_string(i), kFont);
        // Four buttons fill the row evenly, at -216, -72, 72 and 216.
        bt->SetPosition({-216 + 144 * static_cast<float>(i), y});
        // Each colour on the surface it is meant for: light text on the dark play
        // background, dark text on a light one.
        const Color text = settings->ThemeFontTextColor[static_cast<std::size_t>(i)];
        // Half of the largest possible channel sum, 3. White gives 3 and goes on navy; kInk gives
        // about 0.5 and goes on cream.
        const bool lightText = text.r + text.g + text.b > 1.5f;
        auto* face = bt->Add<Panel>("Face", kFont, lightText ? look::kNavyTop : look::kCream, 20);
        face->SetBorder(Color::Rgb(0x1B2440, 0.6f), 3);
        TextStyle style = look::Text(44, text, FontWeight::Black);
        // The outline list may be shorter than the colour list; the colours past its end are drawn
        // without an outline set here.
        if (static_cast<std::size_t>(i) < settings->ThemeFontOutLineColor.size()) {
            style.outline = settings->ThemeFontOutLineColor[static_cast<std::size_t>(i)];
            style.outlineWidth = 2;
        }
        bt->Add<Label>("Text", "Aa", style)->SetSize({110, 80});
        FontChooseObjects.push_back(AddTick(*bt, {kFont.x * 0.5f - 14, kFont.y * 0.5f - 14}));
        bt->SetOnClick([this, i] { OnFontThemeButtonClick(i); });
    }
    // A colour is kept only where it can be read; the player is told so.
    FontNote = AddDialogText(card, "FontNote", TextByKey("theme_5"), {kListWidth, 40}, {0, y - 72}, 22,
                             FontWeight::Regular);
    FontNote->SetWrap(true);
}

ThemeDialog::~ThemeDialog() {
    // A newer dialog may have taken the pointer over already, and clearing it then would lose that
    // one.
    if (instance == this) instance = nullptr;
}

void ThemeDialog::Tick(const std::vector<Label*>& ticks, int index) {
    // At most one disc shows. An index that matches no entry, such as -1, hides them all.
    for (std::size_t i = 0; i < ticks.size(); ++i) ticks[i]->Parent()->SetVisible(static_cast<int>(i) == index);
}

void ThemeDialog::ScrollToChoices() {
    // These starting values stand when there is no DataManager to fill them in.
    int back = 0, button = 0, font = 1;
    if (DataManager::instance) DataManager::instance->GetGameThemeType(back, button, font);
    m_backContent->SetScrollOffset(BackScrollFor(back));
    m_buttonContent->SetScrollOffset(ButtonScrollFor(button));
}

void ThemeDialog::InitThemeDialogShow() {
    TitleText->SetText(TextByKey("theme_1"));
    FontText->SetText(TextByKey("theme_2"));
    FontNote->SetText(TextByKey("theme_5"));
    int back = 0, button = 0, font = 1;
    if (DataManager::instance) DataManager::instance->GetGameThemeType(back, button, font);
    Tick(BackChooseObjects, back);
    Tick(ButtonChooseObjects, button);
    Tick(FontChooseObjects, font);
    // Null until the first key press; clearing it drops the ring left from an earlier opening.
    if (m_focus) m_focus->Clear();
    // The callback gives the lists their input back and sets the offsets once more, undoing any
    // change made since the call below.
    ShowPanelEvent([this] {
        m_backContent->SetInteractable(true);
        m_buttonContent->SetInteractable(true);
        ScrollToChoices();
    });
    // Also set right away, so the chosen looks are in view while the card pops instead of jumping
    // there at the end.
    ScrollToChoices();
    // No drag while the card pops.
    m_backContent->SetInteractable(false);
    m_buttonContent->SetInteractable(false);
    PauseCountdowns(true);
}

void ThemeDialog::Hide() {
    // Read before the base class hides the dialog. The countdowns are released just when this
    // dialog was showing, so a Hide on one already closed does not end a pause someone else asked
    // for.
    const bool wasShown = Visible();
    DialogBase::Hide();
    if (m_focus) m_focus->Clear();
    if (wasShown) PauseCountdowns(false);
}

void ThemeDialog::OnCloseButtonClick() {
    PlayClick();
    Hide();
}

// The order matters in all three pick handlers: the id is stored first and the callback runs last,
// so the screen beneath reads the new look when it repaints.
void ThemeDialog::OnBackThemeButtonClick(int backindex) {
    if (DataManager::instance) DataManager::instance->SetThemeBackId(backindex);
    Keep();
    Tick(BackChooseObjects, backindex);
    if (m_onChanged) m_onChanged();
}

void ThemeDialog::OnButtonThemeButtonClick(int btnindex) {
    if (DataManager::instance) DataManager::instance->SetThemeButtonId(btnindex);
    Keep();
    Tick(ButtonChooseObjects, btnindex);
    if (m_onChanged) m_onChanged();
}

void ThemeDialog::OnFontThemeButtonClick(int fontindex) {
    if (DataManager::instance) DataManager::instance->SetThemeFontId(fontindex);
    Keep();
    Tick(FontChooseObjects, fontindex);
    if (m_onChanged) m_onChanged();
}

bool ThemeDialog::OnKey(SDL_Keycode key) {
    // A hidden dialog leaves the key for others to handle.
    if (!Visible()) return false;
    if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) {
        OnCloseButtonClick();
        return true;
    }
    if (!m_focus) m_focus = std::make_unique<ButtonFocus>(*BackImage());
    m_focus->OnKey(key);
    if (Button* focused = m_focus->Focused()) {
        // Font buttons sit straight on the card, so they match neither list and cause no
        // scrolling.
        for (ScrollList* list : {m_backContent, m_buttonContent})
            if (focused->Parent() == list->Content()) list->ScrollIntoView(*focused);
        // Scrolling may have moved the focused button, so the ring is placed again afterwards.
        m_focus->Update();
    }
    // While the dialog shows, each key counts as handled, whether or not it did something.
    return true;
}

}  // namespace reel
