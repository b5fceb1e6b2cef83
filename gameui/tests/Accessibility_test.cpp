// Text size, high contrast, reduced motion and the keyboard focus, through the
// accessibility dialog on a headless engine and on the pieces it sets.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/DataManager.h"
#include "core/LanguageManager.h"
#include "engine/app/AutomationDriver.h"
#include "engine/app/tests/HeadlessEngineTest.h"
#include "engine/base/Clock.h"
#include "engine/render/Image.h"
#include "engine/render/TextLook.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/PointerInput.h"
#include "gameui/AccessibilityDialog.h"
#include "gameui/AccessibilityOptions.h"
#include "gameui/ButtonFocus.h"
#include "gameui/DialogBase.h"
#include "gameui/DialogWidgets.h"
#include "gameui/QuitDialog.h"
#include "gameui/SocialLoginDialog.h"
#include "gameui/UiLook.h"
#include "gameui/tests/FocusRing.h"

namespace reel {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The game's text colours: each must come out at 7:1 or better in the high-contrast look.
struct ColourCase {
    const char* name;
    engine::Color text;
};
// The mid grey is the hard row. Its luminance is about 0.18, so it reaches about 4.5:1 against
// white and 4.7:1 against black, and no plate could bring it to 7:1 as it stands. It passes only
// if the pair changes the ink as well as choosing a plate. The faded rows check that a see-through
// ink is judged by what it looks like once blended.
const ColourCase kTextColours[] = {
    {"white", engine::Color::White()},      {"ink", look::kInk},           {"cream", look::kCream},
    {"gold", look::kGold},                  {"coral", look::kCoral},       {"mint", look::kMint},
    {"sky", look::kSky},                    {"navy", look::kNavyTop},      {"red", look::kRedBottom},
    {"mid grey", engine::Color::Rgb(0x777777)}, {"faded white", engine::Color::White().WithAlpha(0.6f)},
    {"placeholder ink", look::kInk.WithAlpha(0.45f)},
    {"black", engine::Color::Black()},
};

TEST(HighContrastLook, EveryTextColourMeetsSevenToOneOnItsPlate) {
    for (const ColourCase& c : kTextColours) {
        const engine::ContrastPair pair = engine::HighContrastPair(c.text);
        // What the eye gets: the ink blended on its opaque plate.
        const engine::Color seen = engine::Lerp(pair.plate, pair.ink.WithAlpha(1.0f), pair.ink.a);
        // The ratio is taken from the blended colour because a faint ink can have a strong colour
        // of its own and still be hard to read on its plate.
        EXPECT_GE(engine::ContrastRatio(seen, pair.plate), 7.0f) << c.name;
        EXPECT_FLOAT_EQ(pair.plate.a, 1.0f) << c.name << ": a see-through plate would let the picture through";
    }
}

// The expected numbers follow the usual formula, (lighter + 0.05) / (darker + 0.05). White on
// black gives 1.05 / 0.05 = 21, and a colour on itself gives 1. The first two rows swap the
// colours to show that the order of the arguments makes no difference.
TEST(HighContrastLook, ContrastRatioOfKnownPairs) {
    struct Case {
        engine::Color a, b;
        float ratio;
    };
    const Case cases[] = {
        {engine::Color::White(), engine::Color::Black(), 21.0f},
        {engine::Color::Black(), engine::Color::White(), 21.0f},
        {look::kGold, look::kGold, 1.0f},
        {engine::Color::Rgb(0x777777), engine::Color::White(), 4.48f},
        {engine::Color::Rgb(0x595959), engine::Color::White(), 7.0f},
    };
    // The tolerance of 0.03 covers the rounding of the expected values: 0x595959 on white comes to
    // slightly more than 7.0.
    for (const Case& c : cases) EXPECT_NEAR(engine::ContrastRatio(c.a, c.b), c.ratio, 0.03f);
    // A text cleared on purpose stays clear.
    EXPECT_FLOAT_EQ(engine::HighContrastPair(engine::Color::Clear()).ink.a, 0.0f);
}

TEST(TextSize, PicturesDrawnWithTheFontKeepTheirSize) {
    struct Case {
        const char* text;
        bool picture;
    };
    // A single letter or digit makes the whole string text, so "💎 500" is false while " 🍿 " with
    // its spaces is still a picture. The last rows show that being outside ASCII is not enough: an
    // accented letter, a full-width mark and a Chinese character are all text. The empty string is
    // no picture either.
    const Case cases[] = {
        {"💎", true},   {"❤️", true},     {"🎁✨", true},  {"✓", true},       {" 🍿 ", true},
        {"💎 500", false}, {"Play", false}, {"x1", false}, {"+50", false},  {"", false},
        {"é", false},   {"！", false},     {"出", false},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::IsPictureText(c.text), c.picture) << c.text;
}

class AccessibilityTest : public testing::HeadlessEngineTest {
protected:
    // The order matters: the texts are on disk before the engine and the managers start, the scene
    // is registered before it is loaded, and the driver comes last, once there is a scene to
    // drive. A failed ASSERT here also keeps the test body from running, so the tests can use
    // m_engine without checking it.
    void SetUp() override {
        MakeFolders("access");
        WriteShippedAssets({"texts.json"});
        CreateEngine(7, true);
        ASSERT_TRUE(m_engine);
        DataManager::Create("file://" + (m_dir / "no-content").string());
        LanguageManager::Create();
        // The factory builds a new tree for each load. The quit dialog is part of that tree, while
        // the accessibility dialog is opened on the scene by the tests that need it.
        m_engine->Scenes().Register("Start", [] {
            auto root = std::make_unique<engine::Node>("Start");
            root->Add<QuitDialog>();
            return root;
        });
        m_engine->Scenes().Load("Start");
        CreateDriver();
        Run("wait 0.1");
    }

    // The result of Find is dereferenced unchecked, so this may be called only while "Start" is
    // loaded, as it is after SetUp.
    engine::Node& Scene() { return *m_engine->Scenes().Find("Start"); }

    // The button that carries the focus ring, by name; empty when none does.
    std::string Ringed() { return testing::RingedButton(Run("dump")); }
};

TEST_F(AccessibilityTest, StoredOptionsReadBackAndBadValuesFallBack) {
    struct Case {
        int textSize, contrast, motion;
        AccessibilityOptions expected;
    };
    // Each row is written as raw numbers and read back. For the two switches any number but 0
    // means on, as the 5 in the third row shows. A text size outside 0 to 2 falls back to 0 by
    // itself and leaves the switches alone: {7, 1, 0} still reads as high contrast on.
    const Case cases[] = {
        {0, 0, 0, {0, false, false}},
        {2, 1, 1, {2, true, true}},
        {1, 0, 5, {1, false, true}},
        {7, 1, 0, {0, true, false}},   // a size from nowhere reads as normal
        {-1, 0, 0, {0, false, false}},
    };
    engine::KeyValueStore& store = m_engine->Store();
    for (const Case& c : cases) {
        store.SetInt(kTextSizeKey, c.textSize);
        store.SetInt(kHighContrastKey, c.contrast);
        store.SetInt(kReducedMotionKey, c.motion);
        EXPECT_EQ(LoadAccessibility(store), c.expected) << c.textSize << " " << c.contrast << " " << c.motion;
    }
    // The last row left -1, 0 and 0 in the store, so the size and the contrast read below can only
    // come from this save.
    SaveAccessibility(store, {1, true, false});
    EXPECT_EQ(store.GetInt(kTextSizeKey), 1);
    EXPECT_EQ(store.GetInt(kHighContrastKey), 1);
    EXPECT_EQ(store.GetInt(kReducedMotionKey), 0);
    // Saving must also flush the store, so that a choice is not lost if the game ends right
    // afterwards.
    EXPECT_FALSE(store.HasPendingChanges());
}

// Each choice has to show up in three places: the tick on the button, the engine's live settings
// and the store. All the taps are made on the open dialog, so nothing here depends on closing it.
TEST_F(AccessibilityTest, TheDialogStoresEachChoiceAndPutsItInForceAtOnce) {
    OpenAccessibilityDialog(Scene());
    // Gives the opening animation time to finish, so that the buttons are in place before they are
    // read and tapped.
    Run("wait 0.7");
    const std::string card = "Start/AccessibilityDialog/BackImage/";
    EXPECT_EQ(Text(card + "BtTextNormal/Text"), "✅ Normal");
    EXPECT_EQ(Text(card + "BtHighContrast/Text"), "Off");
    Run("tap " + card + "BtTextLargest");
    Run("tap " + card + "BtHighContrast");
    Run("tap " + card + "BtReducedMotion");
    // The three text sizes exclude one another, so choosing the largest must also take the tick
    // from "Normal". The two switches only change between "Off" and "✅ On".
    EXPECT_EQ(Text(card + "BtTextNormal/Text"), "Normal");
    EXPECT_EQ(Text(card + "BtTextLargest/Text"), "✅ Largest");
    EXPECT_EQ(Text(card + "BtHighContrast/Text"), "✅ On");
    EXPECT_EQ(Text(card + "BtReducedMotion/Text"), "✅ On");
    EXPECT_FLOAT_EQ(m_engine->Text().Look().scale, 1.5f);
    EXPECT_TRUE(m_engine->Text().Look().highContrast);
    EXPECT_TRUE(m_engine->Tweens().ReducedMotion());
    // Kept, as a new start reads them.
    EXPECT_EQ(LoadAccessibility(m_engine->Store()), (AccessibilityOptions{2, true, true}));
    // A second change of size in the same dialog: stored size 2 stands for a scale of 1.5, and
    // size 1 for 1.25.
    Run("tap " + card + "BtTextLarge");
    EXPECT_FLOAT_EQ(m_engine->Text().Look().scale, 1.25f);
    Run("key Escape");
    Run("expect Start/AccessibilityDialog visible false");
}

TEST_F(AccessibilityTest, FocusOrderOnDialogs) {
    // The ring expected after the key. An empty key presses nothing and checks the ring as it
    // stands when the dialog opens.
    struct Step {
        const char* key;
        const char* ringed;
    };
    struct Case {
        const char* dialog;
        std::vector<Step> steps;
    };
    // The accessibility dialog keeps its own order; the quit question goes by reading order.
    const Case cases[] = {
        {"AccessibilityDialog",
         {{"", "BtTextNormal"},
          {"Tab", "BtTextLarge"},
          {"Tab", "BtTextLargest"},
          {"Tab", "BtHighContrast"},
          {"Tab", "BtReducedMotion"},
          {"Tab", "BtClose"},
          {"Tab", "BtTextNormal"},
          {"Shift+Tab", "BtClose"},
          {"Shift+Tab", "BtReducedMotion"},
          {"Left", "BtReducedMotion"}}},
        {"QuitDialog", {{"", ""}, {"Tab", "BtNo"}, {"Tab", "BtYes"}, {"Tab", "BtNo"}, {"Shift+Tab", "BtYes"}}},
    };
    for (const Case& c : cases) {
        // The quit dialog already lives in the scene and only has to be shown; the other one is
        // opened through its own function.
        if (std::string(c.dialog) == "QuitDialog") Scene().FindAs<QuitDialog>("QuitDialog")->Show();
        else OpenAccessibilityDialog(Scene());
        Run("wait 0.7");
        for (const Step& step : c.steps) {
            if (*step.key) Run(std::string("key ") + step.key);
            EXPECT_EQ(Ringed(), step.ringed) << c.dialog << " after " << step.key;
        }
        // Closes the dialog before the next case, so that the next keys reach only the dialog
        // under test.
        Run("key Escape");
        Run(std::string("expect Start/") + c.dialog + " visible false");
    }
}

TEST_F(AccessibilityTest, ReturnPressesTheRingedButton) {
    OpenAccessibilityDialog(Scene());
    Run("wait 0.7");
    // The ring starts on BtTextNormal, so four Tabs pass BtTextLarge, BtTextLargest and
    // BtHighContrast and end on BtReducedMotion, which Return then presses.
    for (const char* key : {"Tab", "Tab", "Tab", "Tab", "Return"}) Run(std::string("key ") + key);
    EXPECT_EQ(m_engine->Store().GetInt(kReducedMotionKey), 1);
    EXPECT_EQ(Text("Start/AccessibilityDialog/BackImage/BtReducedMotion/Text"), "✅ On");
}

// A card with two buttons side by side, the left one maybe marked as the main one;
// each counts its presses.
class TwoButtonDialog : public DialogBase {
public:
    explicit TwoButtonDialog(bool marked) : DialogBase("TwoButtonDialog") {
        // The card comes first because both buttons are placed on BackImage(). BtMain lies to the
        // left at x -120 and BtOther to the right at x 120, on the same height, so reading order
        // visits BtMain first.
        BuildCard({520, 360});
        main = AddDialogButton(*BackImage(), "BtMain", "OK", ButtonLook::Mint, {200, 90}, {-120, -80},
                               [this] { ++mainPresses; });
        other = AddDialogButton(*BackImage(), "BtOther", "Other", ButtonLook::Gold, {200, 90}, {120, -80},
                                [this] { ++otherPresses; });
        if (marked) SetMainButton(main);
    }
    void Open() { ShowAtOnce(); }

    // Both pointers are set in the constructor and are public so that a test can hide or disable a
    // button before the dialog opens.
    engine::Button* main = nullptr;
    engine::Button* other = nullptr;
    int mainPresses = 0;
    int otherPresses = 0;
};

// Return with no ring takes the main button; a ringed button, an unusable main button
// and a dialog without one keep what Return did before.
TEST_F(AccessibilityTest, ReturnWithNoRingPressesTheMainButtonOnlyWhenItCanBeUsed) {
    enum class Main { Shown, Hidden, Disabled };
    struct Case {
        const char* what;
        bool marked;
        Main state;
        int tabs;  // Tab presses before Return: one rings BtMain, two ring BtOther
        int mainPresses, otherPresses;
        const char* ringed;
    };
    // After Return has pressed the main button the ring stays on it, hence "BtMain" in the first
    // row though no Tab was pressed. When the main button is hidden or disabled, Return does
    // nothing at all: it does not move on to BtOther, and no ring appears.
    const Case cases[] = {
        {"nothing ringed", true, Main::Shown, 0, 1, 0, "BtMain"},
        {"the other button ringed", true, Main::Shown, 2, 0, 1, "BtOther"},
        {"main button hidden", true, Main::Hidden, 0, 0, 0, ""},
        {"main button disabled", true, Main::Disabled, 0, 0, 0, ""},
        {"no main button", false, Main::Shown, 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        auto* dialog = Scene().Add<TwoButtonDialog>(c.marked);
        // The state is set before Open, so the dialog opens with the button already unusable.
        dialog->main->SetVisible(c.state != Main::Hidden);
        dialog->main->SetEnabled(c.state != Main::Disabled);
        dialog->Open();
        Run("wait 0.1");
        for (int i = 0; i < c.tabs; ++i) Run("key Tab");
        Run("key Return");
        EXPECT_EQ(dialog->mainPresses, c.mainPresses) << c.what;
        EXPECT_EQ(dialog->otherPresses, c.otherPresses) << c.what;
        EXPECT_EQ(Ringed(), c.ringed) << c.what;
        // The counters live in the dialog, so they are read before it is destroyed. The wait lets
        // it leave the scene before the next case adds another of the same name.
        dialog->Destroy();
        Run("wait 0.1");
    }
}

// A form by keyboard alone: the fields are stops of the ring like the buttons, the ringed
// field takes the typing, and a ringed button leaves none in a field (Return presses it).
TEST_F(AccessibilityTest, TabWalksAFormThroughItsFieldsAndButtons) {
    auto* login = Scene().Add<SocialLoginDialog>();
    login->Show({});
    Run("wait 0.7");
    // Gives the name of the node that takes the typing, or an empty string when there is none, so
    // it can be compared with the table directly.
    const auto typing = [this]() -> std::string {
        const engine::Node* node = m_engine->Input().Focused();
        return node ? node->Name() : "";
    };
    struct Step {
        const char* key;
        const char* ringed;  // empty: no ring
        const char* typing;  // the field that takes the typing, empty for none
    };
    // Ring and typing are tracked apart. At the start the name field takes the typing without a
    // ring; after that a ringed field has both, and a ringed button takes the typing away.
    // Shift+Tab from the first field wraps round to BtClose, and Tab returns from there.
    const Step steps[] = {
        {"", "", "NameField"},  // the name has the keyboard as the form opens
        {"Tab", "PasswordField", "PasswordField"},
        {"Tab", "BtLogin", ""},
        {"Tab", "BtCreate", ""},
        {"Shift+Tab", "BtLogin", ""},
        {"Shift+Tab", "PasswordField", "PasswordField"},
        {"Shift+Tab", "NameField", "NameField"},
        {"Shift+Tab", "BtClose", ""},
        {"Tab", "NameField", "NameField"},
    };
    for (const Step& step : steps) {
        if (*step.key) Run(std::string("key ") + step.key);
        EXPECT_EQ(Ringed(), step.ringed) << "after " << step.key << " to " << step.ringed;
        EXPECT_EQ(typing(), step.typing) << "after " << step.key << " to " << step.ringed;
    }
    // The last step left the typing in NameField, so "ann" goes there, and one Tab moves on to
    // PasswordField for "pw".
    Run("type ann");
    Run("key Tab");
    Run("type pw");
    EXPECT_EQ(login->BackImage()->FindAs<engine::InputField>("NameField")->Value(), "ann");
    EXPECT_EQ(login->BackImage()->FindAs<engine::InputField>("PasswordField")->Value(), "pw");
    // Escape closes the form even from a field, and a closed form keeps no typing.
    Run("key Escape");
    Run("expect Start/SocialLoginDialog visible false");
    EXPECT_EQ(typing(), "");
    // A reply without an "ok" field counts as true here, so the check passes only if the driver
    // plainly refuses to type.
    EXPECT_FALSE(m_driver->Execute("type x").value("ok", true));
}

// Reading order is rows from the top, each row left to right, whatever order the
// buttons were made in; a button beside a taller one is in that one's row.
TEST_F(AccessibilityTest, ReadingOrderGoesRowByRowWhateverTheButtonsWereMadeIn) {
    struct Place {
        const char* name;
        float x, y, h;
    };
    struct Case {
        const char* what;
        std::vector<Place> places;  // in the order they are made
        std::vector<std::string> order;
    };
    // Positions are centres with y growing upwards. In the rising line C is highest at 30. B at 15
    // is half a button height lower and joins C's row, where its smaller x puts it first. A at 0
    // overlaps B but lies a full height below C, so it starts a new row. Rows are thus measured
    // from their top button and do not chain, which keeps the result free of the order of
    // creation.
    const Case cases[] = {
        {"a short button beside a taller one, its centre lower by more than a few units",
         {{"Right", 270, -493, 90}, {"Left", -270, -515, 80}},
         {"Left", "Right"}},
        {"a rising line of small buttons", {{"C", 200, 30, 30}, {"A", -200, 0, 30}, {"B", 0, 15, 30}}, {"B", "C", "A"}},
        {"the same line made the other way", {{"A", -200, 0, 30}, {"B", 0, 15, 30}, {"C", 200, 30, 30}}, {"B", "C", "A"}},
        {"a list with a side column", {{"Item2", -40, -292, 90}, {"Side", 290, -330, 108}, {"Item1", -40, -182, 90}},
         {"Item1", "Item2", "Side"}},
    };
    for (const Case& c : cases) {
        // A bare tree outside the engine's scene is enough, since the order is worked out from the
        // nodes' places alone.
        engine::Node root("Root");
        root.SetSize({720, 1280});
        for (const Place& p : c.places) root.Add<engine::Button>(p.name, engine::Vec2{100, p.h})->SetPosition({p.x, p.y});
        std::vector<std::string> order;
        for (const engine::Node* stop : ButtonFocus(root).Order()) order.push_back(stop->Name());
        EXPECT_EQ(order, c.order) << c.what;
    }
}

// The usual opening hides the card at first and then scales it up. Here the card must be visible
// at full size from early on, with only its opacity changing.
TEST_F(AccessibilityTest, UnderReducedMotionADialogFadesInAtItsSizeAndSettlesOnTime) {
    ApplyAccessibility(*m_engine, {0, false, true});
    auto* quit = Scene().FindAs<QuitDialog>("QuitDialog");
    int settled = 0;
    quit->ShowPanelEvent([&settled] { ++settled; });
    // A moment in the middle of the fade: the wide limits of 0.1 and 0.9 show that it is under way
    // without fixing its curve.
    Run("wait 0.25");
    EXPECT_FLOAT_EQ(quit->BackImage()->Scale().x, 1.0f);
    EXPECT_TRUE(quit->BackImage()->Visible());
    EXPECT_GT(quit->BackImage()->Opacity(), 0.1f);
    EXPECT_LT(quit->BackImage()->Opacity(), 0.9f);
    EXPECT_EQ(settled, 0);
    // At 0.75 s in total the callback has run exactly once, so code that waits for a dialog to
    // settle works the same with reduced motion.
    Run("wait 0.5");
    EXPECT_EQ(settled, 1);
    EXPECT_FLOAT_EQ(quit->BackImage()->Opacity(), 1.0f);
}

TEST_F(AccessibilityTest, TextGrowsWithTheSizeAndShrinksBackInAFixedBox) {
    auto* free = Scene().Add<engine::Label>("Free", "Popcorn", look::Text(40));
    auto* boxed = Scene().Add<engine::Label>("Boxed", "A title that just fits", look::Text(40));
    boxed->SetSize({440, 56});
    boxed->SetPosition({0, 200});
    // Despite its name this returns the whole drawn rectangle. The frame has to be rendered before
    // DrawnBounds is read, as the new look changes the bounds only when the text is drawn. The
    // look stays set on the engine afterwards.
    const auto height = [&](float scale, engine::Label& label) {
        m_engine->Text().SetLook({scale, false});
        m_engine->Render();
        return label.DrawnBounds();
    };
    const engine::Rect normal = height(1.0f, *free);
    const engine::Rect largest = height(1.5f, *free);
    EXPECT_NEAR(largest.h / normal.h, 1.5f, 0.12f);
    EXPECT_NEAR(largest.w / normal.w, 1.5f, 0.12f);
    // The box is 56 high, and a text of 40 at scale 1.5 would be 60, so the largest size has to be
    // shrunk to fit. The extra half unit allows for rounding.
    for (float scale : {1.0f, 1.25f, 1.5f}) {
        const engine::Rect r = height(scale, *boxed);
        EXPECT_LE(r.w, 440.5f) << scale;
        EXPECT_LE(r.h, 56.5f) << scale;
    }
    // High contrast: the text sits on a plate a little larger than the text itself.
    m_engine->Text().SetLook({1.0f, true});
    m_engine->Render();
    // The free label has the same text and scale as in the first measurement, so the added width
    // can only come from the plate.
    EXPECT_GT(free->DrawnBounds().w, normal.w);
}


// A disabled button dims its face; under high contrast its words keep their plate's
// full contrast (they fell to about 6:1 when the dimming reached the plate too).
TEST_F(AccessibilityTest, HighContrastTextKeepsItsContrastOnADisabledButton) {
    auto* button = Scene().Add<engine::Button>("BtLocked", engine::Vec2{300, 90});
    auto* label = button->Add<engine::Label>("Text", "Store unavailable", look::Text(36));
    label->SetSize({300, 90});
    button->SetEnabled(false);
    m_engine->Text().SetLook({1.0f, true});
    m_engine->Render();
    const fs::path shot = m_dir / "disabled.png";
    Run("screenshot " + shot.string());
    const engine::SurfacePtr image = engine::LoadImageFile(shot);
    ASSERT_TRUE(image);
    const engine::Rect r = label->DrawnBounds();
    // Starting from the opposite extremes lets the first pixel set both values.
    float darkest = 1.0f, lightest = 0.0f;
    const auto* pixels = static_cast<const std::uint8_t*>(image->pixels);
    // The scene has its origin in the middle of a 720 by 1280 view with y upwards, while image
    // rows count down from the top, so a scene y becomes row 640 - y and a scene x becomes column
    // x + 360. A rectangle with y -45 and height 90 would cover rows 595 to 685. One pixel is left
    // out on each side to keep the plate's blended edge out of the measurement.
    for (int y = static_cast<int>(640 - r.y - r.h) + 1; y < static_cast<int>(640 - r.y) - 1; ++y) {
        for (int x = static_cast<int>(r.x + 360) + 1; x < static_cast<int>(r.x + r.w + 360) - 1; ++x) {
            // Rows are pitch bytes apart, which can be more than width times 4, and each pixel
            // takes four bytes with red, green and blue first.
            const std::uint8_t* p = pixels + y * image->pitch + x * 4;
            const float l = engine::RelativeLuminance(engine::Color::Rgb((p[0] << 16) | (p[1] << 8) | p[2]));
            darkest = std::min(darkest, l);
            lightest = std::max(lightest, l);
        }
    }
    // The contrast formula applied to the lightest and darkest pixels found, which are the words
    // and their plate; the blended pixels at the letters' edges lie between the two and do not
    // matter.
    EXPECT_GE((lightest + 0.05f) / (darkest + 0.05f), 7.0f);
}

}  // namespace
}  // namespace reel
