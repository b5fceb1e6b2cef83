// Every theme combination keeps the level screen's texts readable, and a look chosen
// while an answer's verdict plays out leaves that verdict showing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/DataManager.h"
#include "engine/render/TextLook.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/LevelLook.h"
#include "gameui/ThemeDialog.h"
#include "gameui/ThemeInk.h"
#include "level/AnswerItem.h"
#include "level/MainManager.h"
#include "level/tests/LevelFixture.h"

namespace reel {
namespace {

using testing::LevelPlayTest;

class ThemeContrastTest : public LevelPlayTest {
protected:
    // The palette the game ships with, not only the built-in one.
    void SetUp() override {
        // Files go in place before StartGame, so the game starts with the copied designer.json.
        // The copy has no overwrite option and would throw if that file were already there, so
        // PrepareFiles must not leave one.
        MakeFolders("level");
        PrepareFiles();
        // A fatal failure inside a helper only leaves that helper, so SetUp has to ask for it and
        // stop before it starts a game on incomplete files.
        if (HasFatalFailure()) return;
        std::filesystem::copy_file(std::filesystem::path(REEL_SOURCE_DIR) / "content" / "config" / "designer.json",
                      Assets() / "config" / "designer.json");
        StartGame();
    }
    MainManager& Screen() { return *MainManager::instance; }
    // Paths start below the screen node, so they lack the "Main/" that the driver's commands need.
    // A path that leads to no node of type T is reported by name.
    template <typename T>
    T& Part(const std::string& path) {
        T* node = Screen().FindAs<T>(path);
        if (!node) ADD_FAILURE() << "no " << path;
        return *node;
    }
    // Changes one flag in a copy of the current look and hands the whole look back, so the other
    // text settings keep their values.
    void SetHighContrast(bool on) {
        engine::TextLook look = m_engine->Text().Look();
        look.highContrast = on;
        m_engine->Text().SetLook(look);
    }
};

// A themed text and the face it is drawn on.
struct ThemedText {
    // Both are paths for Part, looked up again at each check, so a pair stays usable however often
    // the theme changes.
    std::string label;
    std::string surface;
};

TEST_F(ThemeContrastTest, EveryThemedTextReadsOnItsSurfaceInEveryCombination) {
    std::vector<ThemedText> texts = {{"QuestionBoard/TextTips", "QuestionBoard/ImgBack"},
                                     {"QuestionBoard/TipsImage/TextTips2", "QuestionBoard/TipsImage"}};
    // Two texts on each of four answers, with the two question texts above, make ten pairs. An
    // answer's word and its key share one face.
    for (int i = 1; i <= 4; ++i) {
        const std::string item = "AnswerBoard/AnswerItem" + std::to_string(i) + "/BtSelf/";
        texts.push_back({item + "TextAnswer", item + "ImgSelf"});
        texts.push_back({item + "TextKey", item + "ImgSelf"});
    }
    // Every face an answer shows: at rest, turning over, and either verdict.
    const ButtonType faces[] = {ButtonType::Normal, ButtonType::Between, ButtonType::Right, ButtonType::Wrong};
    const std::vector<engine::Color>& fonts = DataManager::instance->Settings().ThemeFontTextColor;
    // With an empty palette the font loops below would run zero times and the test would pass
    // without checking anything.
    ASSERT_FALSE(fonts.empty());
    DataManager& dm = *DataManager::instance;

    // Reads ink and face from the live nodes, so it judges what the last refresh and SetLook left
    // on screen. The chosen colour is passed in only to tell whether the ink had to give way to
    // another one.
    auto check = [&](engine::Color chosen, bool highContrast, const std::string& where) {
        const float needed = highContrast ? kHighTextContrast : kTextContrast;
        for (const ThemedText& t : texts) {
            const engine::Color ink = Part<engine::Label>(t.label).Style().color;
            const auto& face = Part<engine::Panel>(t.surface);
            const Gradient surface{face.ColorTop(), face.ColorBottom()};
            EXPECT_GE(ContrastOver(ink, surface), needed) << t.label << " " << where;
            // The player's colour shows wherever it reads.
            if (ContrastOver(chosen, surface) >= needed && surface != kRightFill && surface != kWrongFill) {
                // Right and wrong fills are left out because a verdict sets its own ink: the
                // reveal test below expects white there after a font is picked. Those texts still
                // have to meet the contrast above.
                EXPECT_EQ(ink, chosen) << t.label << " " << where;
            }
        }
    };
    // The picker shows each colour on a face it reads on.
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        // The swatch number is the index in the palette, the same number the loops below pass to
        // SetThemeFontId.
        const std::string swatch = "ThemeDialog/BackImage/BtFont" + std::to_string(i) + "/";
        const auto& face = Part<engine::Panel>(swatch + "Face");
        EXPECT_GE(ContrastOver(Part<engine::Label>(swatch + "Text").Style().color, {face.ColorTop(), face.ColorBottom()}),
                  kTextContrast)
            << swatch;
    }
    for (bool highContrast : {false, true}) {
        SetHighContrast(highContrast);
        for (int back = 0; back < SceneBackgroundCount(); ++back)
            for (int button = 0; button < AnswerButtonThemeCount(); ++button)
                for (int font = 0; font < static_cast<int>(fonts.size()); ++font) {
                    // All three ids are stored before the one refresh, so the screen is judged
                    // with the whole combination and not with a mix of old and new choices.
                    dm.SetThemeBackId(back);
                    dm.SetThemeButtonId(button);
                    dm.SetThemeFontId(font);
                    Screen().RefteshSceneThemeShow();
                    // The four answers take the same face together, so one check covers that face
                    // for each answer position.
                    for (ButtonType face : faces) {
                        for (int i = 1; i <= 4; ++i)
                            Part<AnswerItem>("AnswerBoard/AnswerItem" + std::to_string(i)).SetLook(face);
                        check(fonts[static_cast<std::size_t>(font)], highContrast,
                              "back " + std::to_string(back) + " buttons " + std::to_string(button) + " font " +
                                  std::to_string(font) + " face " + std::to_string(static_cast<int>(face)) +
                                  (highContrast ? " high contrast" : ""));
                        // One failing combination tells enough.
                        if (HasFailure()) return;
                    }
                }
    }
}

TEST_F(ThemeContrastTest, ALookChosenDuringTheRevealKeepsTheVerdict) {
    struct Case {
        bool right;
        std::string mark;
        Gradient fill;
    };
    // The right answer goes first because it moves the game on to question 2, which the wrong case
    // then plays. The wrong case ends at its verdict, so nothing has to follow it.
    for (const Case& c : {Case{true, "✅ ", kRightFill}, Case{false, "❌ ", kWrongFill}}) {
        SCOPED_TRACE(c.right ? "right" : "wrong");
        // Starts from buttons 0 and font 1, so that picking buttons 3 and font 0 below is a real
        // change. In the second round this also undoes the picks of the first.
        DataManager::instance->SetThemeButtonId(0);
        DataManager::instance->SetThemeFontId(1);
        Screen().RefteshSceneThemeShow();
        const LevelItem* item = Screen().CurrentQuestion(Screen().m_nOrder);
        ASSERT_NE(item, nullptr);
        // Answer[0] is the right word and Answer[1] a wrong one. ButtonWith finds the button by
        // its word, so the test does not depend on where the answers are placed.
        const std::string word = c.right ? item->Answer[0] : item->Answer[1];
        const std::string pressed = ButtonWith(word);
        // The opposite choice: after a right tap this is a wrong answer's button, after a wrong
        // tap the right answer's.
        const std::string other = ButtonWith(c.right ? item->Answer[1] : item->Answer[0]);
        const std::string inScreen = pressed.substr(std::string("Main/").size());
        Run("tap " + pressed);
        // Long enough for the verdict to show and short enough that the next question has not come
        // up. The two asserts below make sure of it before any look is picked.
        Run("wait 0.5");
        // Held as references, so the checks after the picks read the same nodes in their new
        // state.
        auto& face = Part<engine::Panel>(inScreen + "/ImgSelf");
        auto& text = Part<engine::Label>(inScreen + "/TextAnswer");
        ASSERT_EQ(face.ColorTop(), c.fill.top);
        ASSERT_EQ(text.Text(), c.mark + word);
        // Copied by value before the picks; a reference would follow the node and the later
        // comparison would prove nothing.
        const engine::Color otherFace =
            Part<engine::Panel>(other.substr(std::string("Main/").size()) + "/ImgSelf").ColorTop();

        // Every list of the picker, chosen while the verdict shows.
        Screen().m_dialogTheme->OnButtonThemeButtonClick(3);
        Screen().m_dialogTheme->OnFontThemeButtonClick(0);
        Screen().m_dialogTheme->OnBackThemeButtonClick(2);
        EXPECT_EQ(face.ColorTop(), c.fill.top);
        EXPECT_EQ(face.ColorBottom(), c.fill.bottom);
        EXPECT_EQ(text.Text(), c.mark + word);
        EXPECT_EQ(text.Style().color, engine::Color::White());
        EXPECT_EQ(Part<engine::Panel>(other.substr(std::string("Main/").size()) + "/ImgSelf").ColorTop(), otherFace)
            << "the rest of the judged board stays as it was";
        if (!c.right) continue;
        // The next question comes up in the chosen look.
        Run("wait 1.5");
        // The order counts from 1, so 2 means that the right answer has led on to the second
        // question.
        ASSERT_EQ(Screen().m_nOrder, 2);
        auto& next = Part<engine::Panel>("AnswerBoard/AnswerItem1/BtSelf/ImgSelf");
        EXPECT_EQ(next.ColorTop(), AnswerButtonTheme(3).looks[0].top);
        // The expected ink is worked out from font 0 and the resting face, not taken straight from
        // the palette, because a chosen colour that does not read on its face gives way to
        // another.
        EXPECT_EQ(Part<engine::Label>("AnswerBoard/AnswerItem1/BtSelf/TextAnswer").Style().color,
                  ReadableInk(DataManager::instance->Settings().ThemeFontTextColor.at(0), AnswerButtonTheme(3).looks[0],
                              false));
    }
}

}  // namespace
}  // namespace reel
