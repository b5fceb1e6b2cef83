/*
 * Runs one answer button from a fresh question to its verdict. Init clears what the last question
 * left behind. After that a press, a paid hint or the challenge prompt claims the board through
 * BoardHost::BeginJudging, locks the buttons and plays a timed sequence that shows the verdict and
 * then hands it to BoardHost::Judge. A delete leaves the board unjudged: it fades and locks this
 * one button. The manager singletons are tested for null before use, so the item also works where
 * some of them are absent.
 */
#include "level/AnswerItem.h"

#include "core/AudioManager.h"
#include "core/DataManager.h"
#include "core/EnumEventSystem.h"
#include "engine/base/Log.h"
#include "engine/scene/NodeTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "level/AnswerBoard.h"
#include "gameui/GameHead.h"
#include "gameui/ThemeInk.h"
#include "level/BoardHost.h"
#include "level/GuideManager.h"
#include "level/NoPropDialog.h"
#include "level/QuestionBoard.h"
#include "level/RightDiamond.h"
#include "level/TimeCount.h"
#include "services/SdkManager.h"
#include "shop/ShopDialog.h"

namespace reel {

using namespace engine;

namespace {
constexpr float kRadius = 58;
const Color kGreyed{0.5f, 0.5f, 0.5f, 1.0f};
}  // namespace

// The face, texts and glow are children of m_btSelf, so scaling that one node flips them together.
// The board scales the item itself for its entry pop, which keeps the two animations off the same
// scale value.
AnswerItem::AnswerItem(std::string name) : Node(std::move(name)) {
    SetSize(kSize);
    m_btSelf = Add<Button>("BtSelf", kSize);
    m_imgSelf = m_btSelf->Add<Panel>("ImgSelf", kSize, Color::White(), kRadius);
    m_imgSelf->SetShadow(Panel::Shadow{Color::Rgb(0x000000, 0.35f), 12, {0, -7}});
    TextStyle text = look::Text(46, look::kInk, FontWeight::Black);
    text.outlineWidth = 0;
    m_textAnswer = m_btSelf->Add<Label>("TextAnswer", "", text);
    m_textAnswer->SetSize({kSize.x - 60, kSize.y - 16});
    m_textAnswer->SetBestFit(28);
    m_imgHtip = m_btSelf->Add<Panel>("ImgHtip", kSize, Color::White(), kRadius);
    m_imgHtip->SetOpacity(0);
    TextStyle key = look::Text(30, look::kInk, FontWeight::Black);
    key.outlineWidth = 0;
    m_textKey = m_btSelf->Add<Label>("TextKey", "", key);
    m_textKey->SetSize({44, 44});
    m_textKey->SetPosition({-kSize.x * 0.5f + 40, 0});
    m_textKey->SetVisible(false);
    m_btSelf->SetOnClick([this] { OnClickBtAnswer(); });
}

// Zero or less hides the number; the board passes 0 to every item before it numbers the shown
// ones.
void AnswerItem::ShowKeyNumber(int number) {
    m_textKey->SetVisible(number > 0);
    m_textKey->SetText(number > 0 ? std::to_string(number) : "");
}

void AnswerItem::SetLook(ButtonType type) {
    m_look = type;
    // These defaults stand when there is no DataManager: button theme 0 is then used.
    int back = 0, button = 0, font = 1;
    if (DataManager::instance) DataManager::instance->GetGameThemeType(back, button, font);
    const ButtonTheme& theme = AnswerButtonTheme(button);
    const Gradient& g = theme.looks[static_cast<int>(type)];
    m_imgSelf->SetGradient(g.top, g.bottom);
    m_imgSelf->SetBorder(type == ButtonType::Normal ? theme.border : g.bottom, 4);
    // Revealed buttons carry white text on their deep colour; the others the chosen font
    // colour where it reads on this face.
    const bool strong = type == ButtonType::Right || type == ButtonType::Wrong;
    const Color textColor = strong ? Color::White() : ThemedInk(g);
    m_textAnswer->SetColor(textColor);
    m_textKey->SetColor(textColor);
    // The verdict is told in a mark too, not by the colour alone.
    if (type == ButtonType::Right) m_textAnswer->SetText("✅ " + m_sWord);
    else if (type == ButtonType::Wrong) m_textAnswer->SetText("❌ " + m_sWord);
}

void AnswerItem::RefreshAnswerButtonShow() {
    SetLook(ButtonType::Normal);
    int back = 0, button = 0, font = 1;
    if (DataManager::instance) DataManager::instance->GetGameThemeType(back, button, font);
    const Gradient& light = AnswerButtonTheme(button).looks[static_cast<int>(ButtonType::Light)];
    m_imgHtip->SetGradient(light.top, light.bottom);
}

void AnswerItem::Init(const std::string& sWord, bool bRight) {
    // Each reset here undoes a trace of the last question: the prompt's glow, a verdict look, the
    // lock, a half-finished flip, the 0.2 alpha of a delete and the grey of SetItemDark.
    m_imgHtip->SetOpacity(0);
    RefreshAnswerButtonShow();
    SetBtEnable(true);
    m_textAnswer->SetText(sWord);
    m_sWord = sWord;
    m_bRight = bRight;
    m_bHint = false;
    m_btSelf->SetScale(1.0f);
    m_imgSelf->SetTint(Color::White());
    m_textAnswer->SetTint(Color::White());
    m_btSelf->SetTint(Color::White());
}

void AnswerItem::SetBtEnable(bool enable) {
    m_btSelf->SetInteractable(enable);
}

void AnswerItem::OnClickBtAnswer() {
    AnswerBoard* board = AnswerBoard::instance;
    // A faded (deleted) or locked button is never pressed, by a hint or a key either;
    // and once something judged the board, nothing judges it again.
    if (!Visible() || !m_btSelf->Interactable()) return;
    // Claimed only after the button check, so a press on a dead button does not use up the board's
    // one judgement. Everything below relies on this claim.
    if (BoardHost::instance && !BoardHost::instance->BeginJudging()) return;
    if (BoardHost::instance) BoardHost::instance->OnAnswerPressed(m_bRight);
    if (TimeCount::instance) TimeCount::instance->m_bRunning = false;
    // In the tutorial a right answer repeats the handling of the stored step.
    if (m_bRight && GuideManager::Instance && GuideManager::Instance->IsNormalGuide && DataManager::instance)
        EnumEventSystem::SendEvent(EnumEvent::GuideStep, DataManager::instance->GetGuideNormalStep());
    // Locks the whole board, this button included, so a second press during the reveal stops at
    // the Interactable check above.
    if (board) board->SetAllAnswerClock();
    SetLook(ButtonType::Between);

    // Reveal: a flip about the horizontal axis, the verdict colour, then the report
    // 1.25 s after the press.
    const bool right = m_bRight;
    // The look changes at 0.15 + 0.15 = 0.3 s, when the button is squashed to zero height and the
    // swap cannot be seen. Judge follows at 0.3 + 0.15 + 0.8 = 1.25 s. The verdict is captured by
    // value, so a later Init on this item cannot change what gets reported.
    Play(Tween::Sequence()
             .AppendInterval(0.15)
             .Append(ScaleTo(*m_btSelf, Vec2{1.0f, 0.0f}, 0.15).SetEase(Ease::InSine))
             .AppendCallback([this, right] {
                 SetLook(right ? ButtonType::Right : ButtonType::Wrong);
                 if (BoardHost::instance) BoardHost::instance->OnAnswerRevealed(right, WorldCenter());
             })
             .Append(ScaleTo(*m_btSelf, Vec2{1.0f, 1.0f}, 0.15).SetEase(Ease::OutSine))
             .AppendInterval(0.8)
             .AppendCallback([right] {
                 if (BoardHost::instance) BoardHost::instance->Judge(right);
             })
             .SetGuard(LifeToken()));

    if (AudioManager::instance) AudioManager::instance->PlayAudioEffect(right ? AudioEffect::Right : AudioEffect::Wrong);
    if (right) {
        const Vec2 at = WorldCenter();
        if (RightDiamond::instance) RightDiamond::instance->Show(at.x, at.y);
        if (board) board->SetAllWrongDark();
    }
    // Like the sound and the diamond above, this runs at the press, 0.3 s before the button shows
    // its verdict colour.
    if (QuestionBoard::instance) QuestionBoard::instance->ShowStates(right);
}

// Pays for one prop and tells whether it was paid. An owned prop goes first, then diamonds: with
// none owned, a price of 30 and 50 diamonds, 20 remain. A balance equal to the price is enough. On
// false nothing has been taken.
bool AnswerItem::ConsumeHint(bool isRight) {
    DataManager* dm = DataManager::instance;
    if (!dm) return false;
    if (isRight && dm->GetPropHint() > 0) {
        dm->SetPropHint(dm->GetPropHint() - 1);
        SdkManager::Instance().LogEvent("asset:cost", "1002", 1);
        return true;
    }
    if (!isRight && dm->GetPropDeleteAnswer() > 0) {
        dm->SetPropDeleteAnswer(dm->GetPropDeleteAnswer() - 1);
        SdkManager::Instance().LogEvent("asset:cost", "1004", 1);
        return true;
    }
    const int price = isRight ? dm->Settings().PropHintCost : dm->Settings().PropDeleteCost;
    if (dm->GetDiamond() < price) return false;
    dm->AddDiamond(-price);
    // The head bar is set up again after the balance changes, so it is called last.
    if (GameHead::instance) GameHead::instance->Init();
    return true;
}

void AnswerItem::ApplyProp(bool isRight) {
    m_bHint = true;
    if (isRight) {
        // A hinted answer is marked, not faded: faded means deleted.
        m_textAnswer->SetText("💡 " + m_sWord);
        // Goes through the normal press, so the button must still be interactable here; on a
        // locked one the call returns at once and no verdict follows.
        OnClickBtAnswer();
        return;
    }
    m_imgSelf->SetTint(Color::White().WithAlpha(0.2f));
    m_textAnswer->SetTint(Color::White().WithAlpha(0.2f));
    // A deleted answer cannot be pressed.
    SetBtEnable(false);
}

// Tries the stock or diamonds, then an ad if any are left for this prop, then the shop. The
// payment comes before the effect and is not handed back, so the caller checks first that the
// board can still be judged, as AnswerBoard::Hint does.
void AnswerItem::HintSelf(std::function<void()> end, bool isRight) {
    if (ConsumeHint(isRight)) {
        EnumEventSystem::SendEvent(TaskEvent::TaskDone, EventArgs{Arg(TaskKind::NormalUseProp)});
        if (end) end();
        ApplyProp(isRight);
        return;
    }
    DataManager* dm = DataManager::instance;
    const PropType t = isRight ? PropType::Hint : PropType::Delete;
    if (dm && dm->GetDropAdCount(t) > 0 && NoPropDialog::instance) {
        // The dialog's callback can run after this item is gone, so it tests the life token before
        // touching any member. The ad count goes down in the callback, not when the dialog opens.
        std::weak_ptr<const void> alive = LifeToken();
        NoPropDialog::instance->Show(static_cast<int>(t), [this, alive, t, end, isRight] {
            if (alive.expired() || !DataManager::instance) return;
            DataManager::instance->MinusDropAdCount(t);
            if (end) end();
            ApplyProp(isRight);
        });
        return;
    }
    // Nothing left to pay with today: the shop.
    if (ShopDialog::instance) ShopDialog::instance->Show();
}

// Charges nothing and always reports a right answer, so it must be called on the right item;
// AnswerBoard::HintInChallenge picks that one. When the board is already claimed it returns false
// and drops `end` without running it.
bool AnswerItem::HintSelfInChallenge(std::function<void()> end) {
    BoardHost* host = BoardHost::instance;
    if (!host || !host->BeginJudging()) return false;
    m_bHint = true;
    host->OnAnswerPressed(true);
    if (AnswerBoard* board = AnswerBoard::instance) {
        board->SetAllAnswerClock();
        board->SetAllWrongDark();
    }
    m_textAnswer->SetText("💡 " + m_sWord);
    // A glow takes the place of the flip, yet Judge still comes at 0.1 + 0.3 + 0.2 + 0.65 = 1.25
    // s, as after a press. `end` runs after Judge.
    Play(Tween::Sequence()
             .Append(FadeTo(*m_imgHtip, 1.0f, 0.1))
             .AppendCallback([this] {
                 if (AudioManager::instance) AudioManager::instance->PlayAudioEffect(AudioEffect::Right);
                 SetLook(ButtonType::Right);
                 if (BoardHost::instance) BoardHost::instance->OnAnswerRevealed(true, WorldCenter());
             })
             .AppendInterval(0.3)
             .Append(FadeTo(*m_imgHtip, 0.0f, 0.2))
             .AppendInterval(0.65)
             .AppendCallback([end = std::move(end)] {
                 if (BoardHost::instance) BoardHost::instance->Judge(true);
                 if (end) end();
             })
             .SetGuard(LifeToken()));
    if (QuestionBoard::instance) QuestionBoard::instance->ShowStates(true);
    return true;
}

void AnswerItem::SetItemDark() {
    // Safe to call on the whole row: the right answer is tinted to white, so the others alone turn
    // grey.
    Play(TintTo(*m_btSelf, m_bRight ? Color::White() : kGreyed, 0.2));
}

void AnswerItem::SetInGuide(bool isInGuide) {
    // The 5 matches the order AnswerBoard gives its items.
    RaiseAboveGuide(*this, isInGuide, 5);
    if (!GuideManager::Instance) return;
    if (isInGuide) {
        const Rect r = WorldBounds();
        GuideManager::Instance->ShowHand(r.x + r.w * 0.72f, r.y + r.h * 0.35f, 0, false);
    } else {
        // Hides the hand whichever item is asked, so the board clears all items first and marks
        // the right one last; the other way round the hand would vanish again.
        GuideManager::Instance->HideHand();
    }
}

}  // namespace reel
