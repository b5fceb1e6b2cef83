/*
 * Builds a card with two digit fields and a button that stores the typed chapter and level in
 * DataManager, then loads a scene. The fields are read when the button is pressed, and the checks
 * all come before the first store, so a rejected entry leaves the stored position as it was.
 */
#include "gameui/TestDialog.h"

#include "core/DataManager.h"
#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/DialogWidgets.h"
#include "gameui/DigitField.h"
#include "gameui/UiLook.h"

namespace reel {

using namespace engine;

namespace {

constexpr const char* kTag = "TestDialog";
constexpr Vec2 kCard{600, 620};
constexpr Vec2 kField{260, 84};
constexpr std::size_t kMaxDigits = 4;

// Caption and field share one y, at x -140 and x 120, so a caller picks just the height of the
// row.
DigitField* AddRow(Panel& card, const char* caption, std::string name, float y) {
    auto* label = AddDialogText(card, std::string(caption) + "Caption", caption, {200, 84}, {-140, y}, 36);
    label->EditStyle().align = TextAlign::Left;
    TextStyle style = look::Text(38, look::kInk, FontWeight::Bold);
    auto* field = card.Add<DigitField>(std::move(name), kField, style, kMaxDigits);
    field->SetPosition({120, y});
    field->SetBorder(Color::Rgb(0xD8C8A6), 3);
    field->SetPlaceholder(caption);
    return field;
}

}  // namespace

TestDialog::TestDialog() : DialogBase("TestDialog") {
    // Must match the name given to the close button at the end of this constructor; rename both
    // together.
    SetBackButton("BtNo");
    BuildCard(kCard, "Test");
    Panel& card = *BackImage();
    m_chapterEnterText = AddRow(card, "Chapter", "ChapterEnterText", 160);
    m_levelEnterText = AddRow(card, "Level", "LevelEnterText", 50);
    m_textResVer = AddDialogText(card, "TextResVer", "", {500, 56}, {0, -60}, 28, FontWeight::Medium);
    m_textResVer->SetColor(look::kInk.WithAlpha(0.6f));
    AddDialogButton(card, "BtLevel", "Go to level", ButtonLook::Gold, {340, 100}, {0, -190},
                    [this] { OnClickBtLevel(); });
    AddDialogCloseButton(card, CloseButtonPosition(kCard), [this] { OnClickBtNo(); }, "BtNo");
}

void TestDialog::Show() {
    // Read on each opening; without a DataManager the line shows "ResVer:" alone.
    const std::string version = DataManager::instance ? DataManager::instance->GetNativeResVer() : std::string();
    m_textResVer->SetText("ResVer:" + version);
    ShowAtOnce();
}

void TestDialog::OnClickBtNo() { Hide(); }

void TestDialog::OnClickBtLevel() {
    // An empty chapter does nothing, without a log line. An empty level counts as 1, so a typed
    // chapter 3 alone leads to chapter 3, level 1.
    if (m_chapterEnterText->Value().empty()) return;
    const std::optional<int> chapter = m_chapterEnterText->Number();
    const std::optional<int> level =
        m_levelEnterText->Value().empty() ? std::optional<int>(1) : m_levelEnterText->Number();
    if (!chapter || !level) {
        LogWarning(kTag, "chapter '" + m_chapterEnterText->Value() + "' and level '" + m_levelEnterText->Value() +
                             "' must be numbers");
        return;
    }
    if (*chapter <= 0 || *level <= 0) {
        LogWarning(kTag, "chapter and level start at 1");
        return;
    }
    DataManager* dm = DataManager::instance;
    if (!dm) {
        LogError(kTag, "no player data to set the position in");
        return;
    }
    // Both are stored before the load, so the scene that starts can already read the new position.
    dm->SetCurrentChapter(*chapter);
    dm->SetCurrentLevel(*level);
    LogInfo(kTag, "jumping to chapter " + std::to_string(*chapter) + " level " + std::to_string(*level));
    SceneManager& scenes = Engine::Instance().Scenes();
    // The home screen may not be in this build yet; level play shows the new position too.
    scenes.Load(scenes.Has("Start") ? "Start" : "Main");
}

}  // namespace reel
