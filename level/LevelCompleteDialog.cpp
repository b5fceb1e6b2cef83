/*
 * Plays the end-of-level card: the finished level's three titles, a 2 by 2 picture that gains a
 * piece, and the way onward. SetFinishedLevel must come before Show, which picks the answers and
 * the piece from that record and may then move the stored position itself. Levels 1 to 3 end with
 * the next button, which reloads the Main scene; the fourth piece closes the card and opens
 * ShareDialog instead. Timed routines and tween callbacks carry the sequence on after Show
 * returns.
 */
#include "level/LevelCompleteDialog.h"

#include <algorithm>

#include "core/AudioManager.h"
#include "core/DataManager.h"
#include "core/LanguageManager.h"
#include "engine/scene/Engine.h"
#include "engine/scene/NodeTweens.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Routines.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Particles.h"
#include "gameui/DialogWidgets.h"
#include "gameui/UiLook.h"
#include "level/LevelResults.h"
#include "rewards/ShareDialog.h"
#include "services/SdkManager.h"

namespace reel {

using namespace engine;

LevelCompleteDialog* LevelCompleteDialog::instance = nullptr;

namespace {
constexpr Vec2 kCard{620, 860};
constexpr float kPiece = 120;
}  // namespace

LevelCompleteDialog::LevelCompleteDialog() : DialogBase("LevelCompleteDialog") {
    instance = this;
    BuildCard(kCard, TextByKey("complete_1"), "ImgTitle");
    Panel& card = *BackImage();

    // The picture: four pieces of the chapter, filling in as levels are finished.
    m_imgPic = card.Add<Node>("ImgPic");
    m_imgPic->SetPosition({0, 210});
    m_imgPic->SetSize({2 * kPiece + 12, 2 * kPiece + 12});
    const char* pieceEmoji[4] = {"🎬", "🍿", "🎞️", "⭐"};
    for (int i = 0; i < 4; ++i) {
        // Centres sit 66 units out from the middle (half of 120 plus 6), which leaves a 12-unit
        // gap: piece 0 at (-66, 66), then top right, bottom left and bottom right.
        const Vec2 at{(i % 2 == 0 ? -1.0f : 1.0f) * (kPiece * 0.5f + 6), (i < 2 ? 1.0f : -1.0f) * (kPiece * 0.5f + 6)};
        // The empty slot a piece drops into.
        auto* slot = m_imgPic->Add<Panel>("Slot" + std::to_string(i + 1), Vec2{kPiece, kPiece},
                                          Color::Rgb(0x1B2440, 0.12f), 22);
        slot->SetPosition(at);
        slot->Add<Label>("Text", "?", look::Text(56, Color::Rgb(0x1B2440, 0.3f), FontWeight::Black))->SetSize({100, 100});
        auto* piece = m_imgPic->Add<Panel>("Piece" + std::to_string(i + 1), Vec2{kPiece, kPiece}, look::kGold, 22);
        piece->SetGradient(Color::Rgb(0xFFE082), Color::Rgb(0xF5A623));
        piece->SetBorder(Color::White(), 4);
        piece->SetPosition(at);
        piece->SetOrder(1);
        piece->Add<Label>("Text", pieceEmoji[i], look::Text(64))->SetSize({100, 100});
        m_pieces[i] = piece;
    }

    // The board: the three titles of the level.
    auto* board = card.Add<Panel>("ImgBoard", Vec2{540, 270}, Color::Rgb(0x1B2440, 0.08f), 26);
    board->SetPosition({0, -95});
    m_imgBoard = board;
    for (int i = 0; i < 3; ++i) {
        TextStyle style = look::Text(36, look::kInk, FontWeight::Black);
        m_textAnswers[i] = board->Add<Label>("TextAnswer" + std::to_string(i + 1), "", style);
        m_textAnswers[i]->SetSize({500, 70});
        m_textAnswers[i]->SetBestFit(22);
        m_textAnswers[i]->SetPosition({0, 85.0f - i * 85.0f});
    }

    m_btNext = AddDialogButton(card, "BtNext", TextByKey("complete_2"), ButtonLook::Mint, {360, 104}, {0, -330},
                               [this] { OnClickBtNext(); });
    SetMainButton(m_btNext);
    m_particle = card.Add<Particles>("Particle");
    m_particle->SetPosition({0, 210});
    m_particle->SetOrder(5);
}

LevelCompleteDialog::~LevelCompleteDialog() {
    // A newer dialog may already have taken over the pointer, so only the current holder clears
    // it.
    if (instance == this) instance = nullptr;
}

void LevelCompleteDialog::Show(bool bNext) {
    DataManager* dm = DataManager::instance;
    if (!dm) return;
    SdkManager::Instance().LogEvent("settlement:open");
    if (AudioManager::instance) AudioManager::instance->PlayAudioEffect(AudioEffect::Account);
    ShowPanelEvent();
    Panel& card = *BackImage();
    if (Node* title = card.Find("TitleRibbon")) ScaleIn(*title, 0.05);
    ScaleIn(*m_imgBoard, 0.15);
    ScaleIn(*m_imgPic, 0.25);
    // Takes no presses until the new piece has landed; the callback at the end of the drop enables
    // it.
    m_btNext->SetInteractable(false);
    ScaleIn(*m_btNext, 0.35, [this] {
        BurstSettings s;
        s.count = 40;
        PlayBurst(*m_particle, s);
    });

    // The finished level: when the position already moved into the next chapter, it
    // was level 4 of the one before.
    int c = dm->GetCurrentChapter(), l = dm->GetCurrentLevel();
    if (m_finishedChapter > 0) {
        c = m_finishedChapter;
        l = m_finishedLevel;
        // The recorded level wins over the stored position. The flag is cleared here, and
        // AdvancePosition below sets it afresh when bNext is true.
        dm->SetWillEnterNext(false);
    } else if (dm->GetWillEnterNext()) {
        dm->SetWillEnterNext(false);
        l = 4;
        c -= 1;
    }
    // Questions count from 1 and the labels from 0; a missing question or one without answers
    // blanks its label rather than leaving old text.
    for (int o = 1; o <= 3; ++o) {
        const LevelItem* item = dm->GetLevelData(c, l, o);
        m_textAnswers[o - 1]->SetText(item && !item->Answer.empty() ? "✅ " + item->Answer[0] : "");
    }

    // The chapter's picture has one piece per level; the new one is the finished level's,
    // so pieces never carry over from a chapter whose level was skipped.
    const int k = std::clamp(l - 1, 0, 3);
    // Finishing level 2 gives k = 1: piece 0 is shown at once and piece 1 stays hidden until its
    // drop. Levels beyond 4 are held to the last piece.
    for (int i = 0; i < 4; ++i) {
        m_pieces[i]->SetVisible(i < k);
        m_pieces[i]->SetScale(1.0f);
    }
    // The fourth piece completes the picture: no next button, the share puzzle instead.
    const bool complete = k == 3;
    // At 0.85 s the new piece appears at three times its size and shrinks into its slot by about
    // 1.10 s, well before the 1.5 s hand-over to the share puzzle.
    GetRoutines().After(0.85, [this, k, complete] {
        m_pieces[k]->SetVisible(true);
        m_pieces[k]->SetScale(3.0f);
        Play(ScaleTo(*m_pieces[k], 1.0f, 0.25).OnComplete([this, complete] {
            if (!complete) m_btNext->SetInteractable(true);
        }));
    });
    // Has to follow the reading of c and l above: once the position moves, the lookup without a
    // recorded level would no longer start from the level just played.
    if (bNext) LevelResults::AdvancePosition();
    if (complete) {
        m_btNext->SetVisible(false);
        GetRoutines().After(1.5, [this] {
            Hide();
            if (ShareDialog::instance) ShareDialog::instance->Show();
        });
    }
}

void LevelCompleteDialog::SetFinishedLevel(int chapter, int level) {
    m_finishedChapter = chapter;
    m_finishedLevel = level;
}

void LevelCompleteDialog::OnClickBtNext() {
    SdkManager::Instance().LogEvent("settlement:click:next");
    DataManager* dm = DataManager::instance;
    // Show has normally advanced the position by now, so 3 here means level 2 was just finished.
    // The advert is requested only when the earlier tests pass, and the flag is set only if that
    // call returns true.
    if (dm && dm->GetCurrentLevel() == 3 && !dm->GetLevelCD() &&
        SdkManager::Instance().ShowAdInterstitial({}, "chaping"))
        dm->SetLevelCD(true);
    PlayClick();
    Engine::Instance().Scenes().Load("Main");
}

}  // namespace reel
