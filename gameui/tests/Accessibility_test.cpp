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
#include "engine/base/Clock.h"
#include "engine/render/TextLook.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/AccessibilityDialog.h"
#include "gameui/AccessibilityOptions.h"
#include "gameui/QuitDialog.h"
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
        EXPECT_GE(engine::ContrastRatio(seen, pair.plate), 7.0f) << c.name;
        EXPECT_FLOAT_EQ(pair.plate.a, 1.0f) << c.name << ": a see-through plate would let the picture through";
    }
}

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
    for (const Case& c : cases) EXPECT_NEAR(engine::ContrastRatio(c.a, c.b), c.ratio, 0.03f);
    // A text cleared on purpose stays clear.
    EXPECT_FLOAT_EQ(engine::HighContrastPair(engine::Color::Clear()).ink.a, 0.0f);
}

TEST(TextSize, PicturesDrawnWithTheFontKeepTheirSize) {
    struct Case {
        const char* text;
        bool picture;
    };
    const Case cases[] = {
        {"💎", true},   {"❤️", true},     {"🎁✨", true},  {"✓", true},       {" 🍿 ", true},
        {"💎 500", false}, {"Play", false}, {"x1", false}, {"+50", false},  {"", false},
        {"é", false},   {"！", false},     {"出", false},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::IsPictureText(c.text), c.picture) << c.text;
}

class AccessibilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("rq-access-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        const fs::path assets = m_dir / "assets";
        fs::create_directories(assets / "config");
        fs::create_directory_symlink(fs::path(REEL_ASSETS_DIR) / "fonts", assets / "fonts");
        fs::copy_file(fs::path(REEL_SOURCE_DIR) / "content" / "config" / "texts.json", assets / "config" / "texts.json");
        engine::EngineOptions options;
        options.headless = true;
        options.assetsDir = assets;
        options.dataDir = m_dir / "data";
        options.seed = 7;
        options.offline = true;
        options.now = engine::ParseLocalIso("2026-12-23T10:00:00");
        m_engine = engine::Engine::Create(options);
        ASSERT_TRUE(m_engine);
        DataManager::Create("file://" + (m_dir / "no-content").string());
        LanguageManager::Create();
        m_engine->Scenes().Register("Start", [] {
            auto root = std::make_unique<engine::Node>("Start");
            root->Add<QuitDialog>();
            return root;
        });
        m_engine->Scenes().Load("Start");
        engine::Engine* e = m_engine.get();
        m_driver = std::make_unique<engine::AutomationDriver>(*e, [e](double s) {
            for (long i = 0; i < static_cast<long>(std::ceil(s * 60 - 1e-9)); ++i) e->Step(1.0 / 60);
        });
        Run("wait 0.1");
    }

    void TearDown() override {
        m_driver.reset();
        m_engine.reset();
        fs::remove_all(m_dir);
    }

    json Run(const std::string& line) {
        json reply = m_driver->Execute(line);
        EXPECT_TRUE(reply.value("ok", false)) << line << " -> " << reply.dump();
        return reply;
    }
    std::string Text(const std::string& path) { return Run("find " + path)["node"]["text"].get<std::string>(); }
    engine::Node& Scene() { return *m_engine->Scenes().Find("Start"); }

    // The button that carries the focus ring, by name; empty when none does.
    std::string Ringed() { return testing::RingedButton(Run("dump")); }

    fs::path m_dir;
    std::unique_ptr<engine::Engine> m_engine;
    std::unique_ptr<engine::AutomationDriver> m_driver;
};

TEST_F(AccessibilityTest, StoredOptionsReadBackAndBadValuesFallBack) {
    struct Case {
        int textSize, contrast, motion;
        AccessibilityOptions expected;
    };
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
    SaveAccessibility(store, {1, true, false});
    EXPECT_EQ(store.GetInt(kTextSizeKey), 1);
    EXPECT_EQ(store.GetInt(kHighContrastKey), 1);
    EXPECT_EQ(store.GetInt(kReducedMotionKey), 0);
    EXPECT_FALSE(store.HasPendingChanges());
}

TEST_F(AccessibilityTest, TheDialogStoresEachChoiceAndPutsItInForceAtOnce) {
    OpenAccessibilityDialog(Scene());
    Run("wait 0.7");
    const std::string card = "Start/AccessibilityDialog/BackImage/";
    EXPECT_EQ(Text(card + "BtTextNormal/Text"), "✅ Normal");
    EXPECT_EQ(Text(card + "BtHighContrast/Text"), "Off");
    Run("tap " + card + "BtTextLargest");
    Run("tap " + card + "BtHighContrast");
    Run("tap " + card + "BtReducedMotion");
    EXPECT_EQ(Text(card + "BtTextNormal/Text"), "Normal");
    EXPECT_EQ(Text(card + "BtTextLargest/Text"), "✅ Largest");
    EXPECT_EQ(Text(card + "BtHighContrast/Text"), "✅ On");
    EXPECT_EQ(Text(card + "BtReducedMotion/Text"), "✅ On");
    EXPECT_FLOAT_EQ(m_engine->Text().Look().scale, 1.5f);
    EXPECT_TRUE(m_engine->Text().Look().highContrast);
    EXPECT_TRUE(m_engine->Tweens().ReducedMotion());
    // Kept, as a new start reads them.
    EXPECT_EQ(LoadAccessibility(m_engine->Store()), (AccessibilityOptions{2, true, true}));
    Run("tap " + card + "BtTextLarge");
    EXPECT_FLOAT_EQ(m_engine->Text().Look().scale, 1.25f);
    Run("key Escape");
    Run("expect Start/AccessibilityDialog visible false");
}

TEST_F(AccessibilityTest, FocusOrderOnDialogs) {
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
        if (std::string(c.dialog) == "QuitDialog") Scene().FindAs<QuitDialog>("QuitDialog")->Show();
        else OpenAccessibilityDialog(Scene());
        Run("wait 0.7");
        for (const Step& step : c.steps) {
            if (*step.key) Run(std::string("key ") + step.key);
            EXPECT_EQ(Ringed(), step.ringed) << c.dialog << " after " << step.key;
        }
        Run("key Escape");
        Run(std::string("expect Start/") + c.dialog + " visible false");
    }
}

TEST_F(AccessibilityTest, ReturnPressesTheRingedButton) {
    OpenAccessibilityDialog(Scene());
    Run("wait 0.7");
    for (const char* key : {"Tab", "Tab", "Tab", "Tab", "Return"}) Run(std::string("key ") + key);
    EXPECT_EQ(m_engine->Store().GetInt(kReducedMotionKey), 1);
    EXPECT_EQ(Text("Start/AccessibilityDialog/BackImage/BtReducedMotion/Text"), "✅ On");
}

TEST_F(AccessibilityTest, UnderReducedMotionADialogFadesInAtItsSizeAndSettlesOnTime) {
    ApplyAccessibility(*m_engine, {0, false, true});
    auto* quit = Scene().FindAs<QuitDialog>("QuitDialog");
    int settled = 0;
    quit->ShowPanelEvent([&settled] { ++settled; });
    Run("wait 0.25");
    EXPECT_FLOAT_EQ(quit->BackImage()->Scale().x, 1.0f);
    EXPECT_TRUE(quit->BackImage()->Visible());
    EXPECT_GT(quit->BackImage()->Opacity(), 0.1f);
    EXPECT_LT(quit->BackImage()->Opacity(), 0.9f);
    EXPECT_EQ(settled, 0);
    Run("wait 0.5");
    EXPECT_EQ(settled, 1);
    EXPECT_FLOAT_EQ(quit->BackImage()->Opacity(), 1.0f);
}

TEST_F(AccessibilityTest, TextGrowsWithTheSizeAndShrinksBackInAFixedBox) {
    auto* free = Scene().Add<engine::Label>("Free", "Popcorn", look::Text(40));
    auto* boxed = Scene().Add<engine::Label>("Boxed", "A title that just fits", look::Text(40));
    boxed->SetSize({440, 56});
    boxed->SetPosition({0, 200});
    const auto height = [&](float scale, engine::Label& label) {
        m_engine->Text().SetLook({scale, false});
        m_engine->Render();
        return label.DrawnBounds();
    };
    const engine::Rect normal = height(1.0f, *free);
    const engine::Rect largest = height(1.5f, *free);
    EXPECT_NEAR(largest.h / normal.h, 1.5f, 0.12f);
    EXPECT_NEAR(largest.w / normal.w, 1.5f, 0.12f);
    for (float scale : {1.0f, 1.25f, 1.5f}) {
        const engine::Rect r = height(scale, *boxed);
        EXPECT_LE(r.w, 440.5f) << scale;
        EXPECT_LE(r.h, 56.5f) << scale;
    }
    // High contrast: the text sits on a plate a little larger than the text itself.
    m_engine->Text().SetLook({1.0f, true});
    m_engine->Render();
    EXPECT_GT(free->DrawnBounds().w, normal.w);
}

}  // namespace
}  // namespace reel
