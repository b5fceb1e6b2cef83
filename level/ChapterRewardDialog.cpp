/*
 * Offers a finished chapter's diamonds, pays them once and then carries on to wherever the player
 * was heading. Show and ShowForSkip first store the offer and move the position on, while
 * ShowPending only reopens a stored offer; all three meet in Open, which remembers the follow-up
 * in m_after. Either button leads to FlyDiamonds, which pays, plays the flight, hides the dialog
 * and runs that follow-up. The pending key in the store, not the dialog's own state, decides
 * whether a payment is still owed.
 */
#include "level/ChapterRewardDialog.h"

#include "core/DataManager.h"
#include "core/LanguageManager.h"
#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/NodeTweens.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "engine/tween/Routines.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Particles.h"
#include "gameui/DialogWidgets.h"
#include "gameui/UiLook.h"
#include "gameui/GameHead.h"
#include "gameui/GoldFly.h"
#include "level/LevelCompleteDialog.h"
#include "level/LevelResults.h"

namespace reel {

using namespace engine;

namespace {
constexpr Vec2 kCard{620, 760};
}

ChapterRewardDialog* ChapterRewardDialog::instance = nullptr;

ChapterRewardDialog::~ChapterRewardDialog() {
    if (instance == this) instance = nullptr;
}

ChapterRewardDialog::ChapterRewardDialog() : DialogBase("ChapterRewardDialog") {
    instance = this;
    BuildCard(kCard, TextByKey("complete_4"), "ImgTitle");
    Panel& card = *BackImage();
    m_textChapter = card.Add<Label>("TextChapter", "", look::Text(30, look::kInk, FontWeight::Bold));
    m_textChapter->SetSize({560, 44});
    m_textChapter->SetPosition({0, 300});
    m_diamondGroup = card.Add<Node>("DiamondGroup");
    m_diamondGroup->SetPosition({0, 130});
    m_light = m_diamondGroup->Add<Label>("Light", "✨", look::Text(260));
    m_light->SetSize({320, 320});
    m_light->SetOpacity(0.55f);
    m_imgDiamond = m_diamondGroup->Add<Label>("ImgDiamond", "💎", look::Text(170));
    m_imgDiamond->SetSize({220, 220});
    TextStyle count = look::Text(46, look::kInk, FontWeight::Black);
    m_textCurDiamond = card.Add<Label>("TextCurDiamond", "", count);
    m_textCurDiamond->SetSize({400, 70});
    m_textCurDiamond->SetPosition({0, -60});

    m_btVideo = AddDialogButton(card, "BtVideo", "▶ " + TextByKey("complete_6"), ButtonLook::Gold, {420, 108},
                                {0, -185}, [this] { OnClickBtVideo(); });
    m_btNo = AddDialogButton(card, "BtNo", TextByKey("complete_7"), ButtonLook::Mint, {300, 84}, {0, -305},
                             [this] { OnClickBtNoThanks(); });
    m_goldFly = card.Add<GoldFly>();
    m_goldFly->SetOrder(10);
    m_particle = card.Add<Particles>("Particle");
    m_particle->SetPosition({0, 130});
}

int ChapterRewardDialog::PendingChapter() { return Engine::Instance().Store().GetInt(kPendingKey, 0); }

// The default of chapter - 1 makes a missing key count as "offered up to the previous chapter". In
// chapter 3 without the key, 3 > 2 is due; once 3 is stored, 3 > 3 is not, and chapter 4 is due
// again.
bool ChapterRewardDialog::IsDue() {
    DataManager* dm = DataManager::instance;
    if (!dm) return false;
    const int chapter = dm->GetCurrentChapter();
    return chapter > Engine::Instance().Store().GetInt(kOfferedKey, chapter - 1);
}

namespace {
// The offer and the move to the next chapter are one change on disk.
void OfferAndAdvance() {
    DataManager* dm = DataManager::instance;
    if (!dm) return;
    KeyValueStore& store = Engine::Instance().Store();
    KeyValueStore::Transaction transaction(store);
    // Both keys must name the chapter being left, so they are written before AdvancePosition can
    // change the current chapter.
    store.SetInt(ChapterRewardDialog::kPendingKey, dm->GetCurrentChapter());
    store.SetInt(ChapterRewardDialog::kOfferedKey, dm->GetCurrentChapter());
    LevelResults::AdvancePosition();
    store.Commit();
}
}  // namespace

void ChapterRewardDialog::Show() {
    OfferAndAdvance();
    Open(After::LevelComplete);
}

void ChapterRewardDialog::ShowForSkip() {
    OfferAndAdvance();
    Open(After::NextLevel);
}

// The position moved when the offer was stored, so OfferAndAdvance must not run again here: it
// would advance a second time and overwrite the pending chapter.
void ChapterRewardDialog::ShowPending() { Open(After::Stay); }

void ChapterRewardDialog::Open(After after) {
    m_after = after;
    // The dialog object is reused, so the guard of the previous payment has to be lifted for each
    // opening.
    m_paid = false;
    // The chapter whose reward this is: the one just left, kept while the offer is open.
    if (DataManager* dm = DataManager::instance) {
        // The current chapter may already be the next one by now, so the number comes from the
        // stored offer.
        const int chapter = PendingChapter();
        const std::string title = dm->GetChapterTitle(chapter);
        m_textChapter->SetText(TextByKey("collect_2") + std::to_string(chapter) + (title.empty() ? "" : " \u00B7 " + title));
    }
    ShowPanelEvent();
    if (DataManager::instance) m_textCurDiamond->SetText("💎 " + std::to_string(DataManager::instance->GetDiamond()));
    if (Node* title = BackImage()->Find("TitleRibbon")) ScaleIn(*title, 0.05);
    ScaleIn(*m_diamondGroup, 0.15);
    ScaleIn(*m_btVideo, 0.25, [this] {
        BurstSettings s;
        s.count = 36;
        s.colors = {look::kGold, look::kSky, Color::White()};
        PlayBurst(*m_particle, s);
    });
    // The last choice left both buttons disabled. The refusal button then stays hidden for one
    // second, which leaves the video offer alone on the card at first.
    SetButtonEnable(true);
    m_btNo->SetVisible(false);
    GetRoutines().After(1.0, [this] { m_btNo->SetVisible(true); });
}

// Scaling by dt keeps the turn at 20 units a second at any frame rate: a frame of 0.05 s turns the
// light by 1.
void ChapterRewardDialog::OnFrame(double dt) { m_light->SetRotation(m_light->Rotation() - 20.0f * static_cast<float>(dt)); }

void ChapterRewardDialog::SetButtonEnable(bool enable) {
    m_btVideo->SetInteractable(enable);
    m_btNo->SetInteractable(enable);
}

void ChapterRewardDialog::OnClickBtVideo() {
    DataManager* dm = DataManager::instance;
    if (!dm) return;
    PlayClick();
    // Both buttons are locked before the video is requested, so neither can be pressed while it is
    // pending. The callbacks may outlive the dialog, hence the life token checked in each before
    // `this` is used.
    SetButtonEnable(false);
    std::weak_ptr<const void> alive = LifeToken();
    const bool started = dm->ShowRewardVideo(
        VideoType::Level,
        [this, alive] {
            if (!alive.expired()) FlyDiamonds(kWithVideo);
        },
        [this, alive] {
            if (!alive.expired()) SetButtonEnable(true);
        });
    // No video began, so the buttons are given back and the player can still take the plain
    // reward.
    if (!started) {
        SetButtonEnable(true);
        SayNoVideo(*this);
    }
}

void ChapterRewardDialog::OnClickBtNoThanks() {
    PlayClick();
    SetButtonEnable(false);
    FlyDiamonds(kPlain);
}

void ChapterRewardDialog::FlyDiamonds(int n) {
    DataManager* dm = DataManager::instance;
    // m_paid stops a second payment within one opening; the pending key checked below does the
    // same across openings and restarts.
    if (!dm || m_paid) return;
    m_paid = true;
    {
        // The payment and the end of the offer are one change on disk.
        KeyValueStore& store = Engine::Instance().Store();
        KeyValueStore::Transaction transaction(store);
        // Adding the diamonds and deleting the key belong in the same transaction: a stop between
        // separate writes could leave the offer open after payment, and it would be paid again. If
        // the key is already gone nothing is added, but the flight and the follow-up still run so
        // the game moves on.
        if (store.GetInt(kPendingKey, 0) > 0) {
            dm->AddDiamond(n);
            store.DeleteKey(kPendingKey);
        } else {
            LogWarning("ChapterRewardDialog", "the chapter reward was already paid; not paying it again");
        }
        store.Commit();
    }
    // The new balance is already stored; the label keeps the old number until the flight ends, so
    // the count seems to rise as the diamonds land.
    m_goldFly->InitFlyGoldShow(m_imgDiamond->WorldCenter(), m_textCurDiamond->WorldCenter(), [this] {
        if (DataManager::instance)
            m_textCurDiamond->SetText("💎 " + std::to_string(DataManager::instance->GetDiamond()));
        if (GameHead::instance) GameHead::instance->Init();
        GetRoutines().After(0.2, [this] {
            Hide();
            switch (m_after) {
                case After::LevelComplete:
                    if (LevelCompleteDialog::instance) LevelCompleteDialog::instance->Show(false);
                    break;
                case After::NextLevel: Engine::Instance().Scenes().Load("Main"); break;
                case After::Stay: break;
            }
        });
    });
}

}  // namespace reel
