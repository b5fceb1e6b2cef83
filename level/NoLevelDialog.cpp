/*
 * Builds the end-of-ladder card once and refits it on each Show to what can be offered: a web
 * link, a chapter picker, both or neither. The picker keeps its choice in m_chapter, which the
 * arrows move between 1 and the last chapter, and ShowChapter redraws the row after each step.
 * Replay writes the chosen place through DataManager and then loads the Main scene again, so the
 * writes have to come before the load.
 */
#include "level/NoLevelDialog.h"

#include <SDL.h>

#include "core/DataManager.h"
#include "core/LanguageManager.h"
#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/DialogWidgets.h"

namespace reel {

using namespace engine;

namespace {
constexpr Vec2 kCard{600, 600};
// At -120 the 96-high row would reach up to -72 and overlap BtGo, which spans -143 to -47. With
// both on offer the row therefore drops to -215, where its top edge is at -167.
constexpr float kRowWithGo = -215;
constexpr float kRowAlone = -120;
}  // namespace

NoLevelDialog::NoLevelDialog() : DialogBase("NoLevelDialog") {
    BuildCard(kCard);
    Panel& card = *BackImage();
    auto* icon = AddDialogText(card, "ImgIcon", "🏆", {200, 160}, {0, 185}, 120);
    icon->SetBestFit(0);
    m_tipsText = AddDialogText(card, "TipsText", "", {520, 150}, {0, 40}, 36);
    m_btGo = AddDialogButton(card, "BtGo", "", ButtonLook::Mint, {300, 96}, {0, -95}, [this] { OnBtClickGo(); },
                             "GoText");
    m_replayRow = card.Add<Node>("ReplayRow");
    m_btReplay = AddDialogButton(*m_replayRow, "BtReplay", "", ButtonLook::Mint, {340, 96}, {0, 0},
                                 [this] { OnBtClickReplay(); });
    m_btPrev = AddDialogButton(*m_replayRow, "BtPrev", "◀", ButtonLook::Gold, {84, 84}, {-230, 0},
                               [this] { OnBtClickPrev(); });
    m_btNext = AddDialogButton(*m_replayRow, "BtNext", "▶", ButtonLook::Gold, {84, 84}, {230, 0},
                               [this] { OnBtClickNext(); });
    AddDialogCloseButton(card, CloseButtonPosition(kCard), [this] { OnBtClickClose(); });
}

void NoLevelDialog::Show() {
    DataManager* dm = DataManager::instance;
    const bool canGo = dm && !dm->Settings().GameUrl.empty();
    const int last = dm ? dm->GetMaxChapter() : 0;
    const bool canReplay = last >= 1;
    // Say only what the dialog offers: without a game link there is nowhere to go.
    m_tipsText->SetText(TextByKey(canGo ? "nolevel_1" : canReplay ? "nolevel_3" : "nolevel_5"));
    if (Label* go = ButtonText(*m_btGo, "GoText")) go->SetText(TextByKey("nolevel_2"));
    m_btGo->SetVisible(canGo);
    m_replayRow->SetVisible(canReplay);
    m_replayRow->SetPosition({0, canGo ? kRowWithGo : kRowAlone});
    // Each opening starts again at chapter 1. With no chapters it is 0, which disables both
    // arrows; the row is hidden by the same condition.
    m_chapter = last >= 1 ? 1 : 0;
    ShowChapter();
    ShowPanelEvent();
}

void NoLevelDialog::ShowChapter() {
    const int last = DataManager::instance ? DataManager::instance->GetMaxChapter() : 0;
    if (Label* text = ButtonText(*m_btReplay)) text->SetText(TextByKey("nolevel_4") + std::to_string(m_chapter));
    // With three chapters, chapter 1 enables just the right arrow, 2 enables both and 3 just the
    // left one.
    m_btPrev->SetInteractable(m_chapter > 1);
    m_btNext->SetInteractable(m_chapter < last);
}

void NoLevelDialog::OnBtClickPrev() {
    PlayClick();
    if (m_chapter > 1) --m_chapter;
    ShowChapter();
}

void NoLevelDialog::OnBtClickNext() {
    PlayClick();
    if (DataManager::instance && m_chapter < DataManager::instance->GetMaxChapter()) ++m_chapter;
    ShowChapter();
}

void NoLevelDialog::OnBtClickReplay() {
    DataManager* dm = DataManager::instance;
    // The chapter's first question must exist before anything is changed; otherwise the press is
    // ignored and the dialog stays open.
    if (!dm || !dm->GetLevelData(m_chapter, 1, 1)) return;
    PlayClick();
    {
        // The new place is one change on disk.
        KeyValueStore::Transaction transaction(Engine::Instance().Store());
        // Level and order are reset along with the chapter, as the old ones belong to another
        // place. The block ends the transaction before the scene is loaded below.
        dm->SetCurrentChapter(m_chapter);
        dm->SetCurrentLevel(1);
        dm->SetCurrentOrder(0);
    }
    Hide();
    Engine::Instance().Scenes().Load("Main");
}

void NoLevelDialog::OnBtClickClose() {
    PlayClick();
    Hide();
}

void NoLevelDialog::OnBtClickGo() {
    PlayClick();
    const std::string& url = DataManager::instance ? DataManager::instance->Settings().GameUrl : std::string();
    // Only web links leave the game; anything else in the setting is ignored.
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
        LogWarning("NoLevelDialog", "refused a store link that is not a web address");
        return;
    }
    // SDL_OpenURL returns 0 on success. The dialog stays open whether or not the link opened.
    if (SDL_OpenURL(url.c_str()) != 0) LogWarning("NoLevelDialog", std::string("cannot open the link: ") + SDL_GetError());
}

}  // namespace reel
