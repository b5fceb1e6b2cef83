/*
 * Shows one question in one of two layouts: a framed picture with a tip strip below, or large text
 * on a light card. Show blanks the board at once and, after a delay, InitTips asks the BoardHost
 * for the question and fills it in. Pictures load through DataManager, whose callbacks may come
 * after the board is gone. The verdict banner lies on top at zero opacity until ShowStates fades
 * it in, and the next Show hides it again.
 */
#include "level/QuestionBoard.h"

#include "core/DataManager.h"
#include "core/LanguageManager.h"
#include "core/LevelImages.h"
#include "engine/scene/NodeTweens.h"
#include "engine/tween/Routines.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "level/BoardHost.h"
#include "level/GuideManager.h"
#include "gameui/LevelLook.h"
#include "gameui/ThemeInk.h"
#include "level/MainManager.h"
#include "level/ShowImagePanel.h"

namespace reel {

using namespace engine;

QuestionBoard* QuestionBoard::instance = nullptr;

namespace {
// Against the 600 by 425 frame this leaves a cream border of 20 on each side.
constexpr Vec2 kPictureSize{560, 385};
constexpr Vec2 kFrameSize{600, 425};
constexpr Vec2 kPicturePlace{0, 216};
// A text-only board sits 70 higher than one with a picture, which is at 216.
constexpr Vec2 kTextOnlyPlace{0, 286};
}  // namespace

QuestionBoard::QuestionBoard(ShowImagePanel* panel) : Node("QuestionBoard"), m_ShowImagePanel(panel) {
    instance = this;
    SetSize({640, 560});
    SetPosition(kPicturePlace);
    SetOrder(1);

    m_imgBack = Add<Panel>("ImgBack", Vec2{640, 590}, Color::Rgb(0x0D1424, 0.35f), 44);
    m_imgBack->SetPosition({0, -50});

    m_btBigImage = Add<Button>("BtBigImage", kFrameSize);
    m_btBigImage->SetPosition({0, 40});
    m_btBigImage->SetOnClick([this] { OnClickBigImageButton(); });
    m_imageFrame = m_btBigImage->Add<Panel>("ImageFrame", kFrameSize, look::kCream, 34);
    m_imageFrame->SetGradient(kQuestionCard.top, kQuestionCard.bottom);
    m_imageFrame->SetShadow(Panel::Shadow{Color::Rgb(0x000000, 0.45f), 22, {0, -10}});
    // The film glyph is not switched off in this class; it fills the frame while the picture is
    // hidden during loading.
    m_spriteNet = m_imageFrame->Add<Label>("SpriteNet", "🎞️", look::Text(120));
    m_spriteNet->SetSize({200, 160});
    m_spriteNet->SetOpacity(0.35f);
    m_imageTips = m_imageFrame->Add<Image>("ImageTips");
    m_imageTips->SetSize(kPictureSize);
    TextStyle net = look::Text(30, look::kInk, FontWeight::Bold);
    m_textNet = m_imageFrame->Add<Label>("TextNet", "", net);
    m_textNet->SetSize({500, 120});
    m_textNet->SetPosition({0, -120});
    m_bigImageObject = m_imageFrame->Add<Panel>("BigImageObject", Vec2{64, 64}, Color::Rgb(0x0D1424, 0.6f), 32);
    // Bottom right corner of the frame: (300 - 46, -212.5 + 46) = (254, -166.5). With a half size
    // of 32 the badge keeps 14 clear of both edges.
    m_bigImageObject->SetPosition({kFrameSize.x * 0.5f - 46, -kFrameSize.y * 0.5f + 46});
    auto* magnifier = m_bigImageObject->Add<Label>("TextZoom", "🔍", look::Text(34));
    magnifier->SetSize({60, 60});

    m_tipsImage = Add<Panel>("TipsImage", Vec2{600, 104}, look::kCream, 30);
    m_tipsImage->SetGradient(kTipCard.top, kTipCard.bottom);
    m_tipsImage->SetPosition({0, -242});
    m_tipsImage->SetShadow(Panel::Shadow{Color::Rgb(0x000000, 0.3f), 12, {0, -6}});
    TextStyle tip2 = look::Text(32, look::kInk, FontWeight::Bold);
    m_textTips2 = m_tipsImage->Add<Label>("TextTips2", "", tip2);
    m_textTips2->SetSize({560, 92});
    m_textTips2->SetBestFit(22);

    TextStyle tip = look::Text(52, look::kInk, FontWeight::Black);
    tip.lineSpacing = 1.1f;
    m_textTips = Add<Label>("TextTips", "", tip);
    m_textTips->SetSize({580, 480});
    m_textTips->SetPosition({0, -50});
    m_textTips->SetBestFit(30);

    m_imgStates = Add<Panel>("ImgStates", Vec2{300, 84}, look::kMint, 42);
    m_imgStates->SetPosition({0, -132});
    m_imgStates->SetShadow(Panel::Shadow{Color::Rgb(0x000000, 0.35f), 10, {0, -5}});
    // Keeps the banner above the picture and the tips, which it overlaps.
    m_imgStates->SetOrder(3);
    TextStyle states = look::Text(46, Color::White(), FontWeight::Black);
    states.shadow = look::kShadow;
    m_textStates = m_imgStates->Add<Label>("TextStates", "", states);
    m_textStates->SetSize({280, 76});
    m_imgStates->SetOpacity(0);

    // The unshifted place, (0, 40), from which RefreshQuestionTheme works out each theme's offset.
    m_imageTipsLocalPos = m_btBigImage->Position();
}

QuestionBoard::~QuestionBoard() {
    if (instance == this) instance = nullptr;
}

void QuestionBoard::OnCreated() { m_textNet->SetText(TextByKey("network_1")); }

// Clears everything the last question left, then schedules the fill. Both layouts start hidden,
// because which one applies is known only once InitTips has the question.
void QuestionBoard::Show(float fDelay, int nOrder) {
    m_nOrder = nOrder;
    HideStates();
    RefreshQuestionTheme();
    m_textTips->SetText("");
    m_textTips2->SetText("");
    m_btBigImage->SetVisible(false);
    m_tipsImage->SetVisible(false);
    m_bigImageObject->SetVisible(false);
    if (m_ShowImagePanel) m_ShowImagePanel->Hide();
    // A newer Show cancels the fill of an older one still waiting.
    const int serial = ++m_showSerial;
    GetRoutines().After(fDelay, [this, serial] {
        if (serial == m_showSerial) InitTips();
    });
}

// Fills the board for m_nOrder. If the host has no such question, the board stays blank as Show
// left it.
void QuestionBoard::InitTips() {
    DataManager* dm = DataManager::instance;
    const LevelItem* item = BoardHost::instance ? BoardHost::instance->CurrentQuestion(m_nOrder) : nullptr;
    if (!item || !dm) return;
    // The hint lesson starts on the third question of the first level.
    if (MainManager::instance && MainManager::instance->IsGuide && dm->GetGuideNormalStep() == 7 &&
        dm->GetPropHint() >= 1 && item->Chapter == 1 && item->Level == 1 && item->Order == 3 && GuideManager::Instance)
        GuideManager::Instance->ShowNormalStep(7);
    // A failed load on an earlier question may have left the network message up.
    m_textNet->SetVisible(false);
    if (item->ImageTips.empty()) {
        m_bigImageObject->SetVisible(false);
        m_btBigImage->SetVisible(false);
        SetPosition(kTextOnlyPlace);
        m_textTips2->SetText("");
        m_tipsImage->SetVisible(false);
        // A text-only question sits on a light card in large type.
        m_imgBack->SetGradient(kQuestionCard.top, kQuestionCard.bottom);
        // The optional label goes in front of the tip as markup with its own colour and size; the
        // tip keeps the label's base style.
        m_textTips->SetText(IsShowTips ? "<color=#F6E965><size=40>" + TextById(17) + ":</size></color>" + item->Tips
                                       : item->Tips);
        return;
    }
    m_imgBack->SetColor(Color::Rgb(0x0D1424, 0.35f));
    m_bigImageObject->SetVisible(true);
    m_btBigImage->SetVisible(true);
    m_btBigImage->SetInteractable(true);
    SetPosition(kPicturePlace);
    m_tipsImage->SetVisible(true);
    m_textTips->SetText("");
    // The old picture is hidden and emptied before the load begins, so it cannot appear beside the
    // new tip. It also makes OnClickBigImageButton ignore presses until there is something to
    // enlarge.
    m_imageTips->SetVisible(false);
    m_imageTips->SetPicture("");
    std::weak_ptr<const void> alive = LifeToken();
    // The loader is handed the image itself. The first callback removes the network message; the
    // second shows it when the picture could not be had. Both test the token first, since a load
    // may finish after this board is destroyed.
    dm->LoadLevelImage(
        item->ImageTips, m_imageTips,
        [this, alive] {
            if (!alive.expired()) m_textNet->SetVisible(false);
        },
        [this, alive] {
            if (alive.expired()) return;
            m_imageTips->SetVisible(true);
            m_textNet->SetVisible(true);
        });
    // Set outside the callbacks, so the tip can be read while the picture is loading or after it
    // has failed.
    m_textTips2->SetText(item->Tips);
}

void QuestionBoard::ShowStates(bool bTrue) {
    m_imgStates->SetColor(bTrue ? look::kMint : look::kCoral);
    // The verdict's deep fills, so the white word on them reads.
    const Gradient& fill = bTrue ? kRightFill : kWrongFill;
    m_imgStates->SetGradient(fill.top, fill.bottom);
    m_textStates->SetText(TextById(bTrue ? 15 : 16));
    // The colours and the word are in place before the fade starts, so the banner never appears
    // with the previous verdict.
    Play(FadeTo(*m_imgStates, 1.0f, 0.2));
}

void QuestionBoard::ShowTimeUp() {
    // This must come first: it writes the ordinary wrong text, which the next line replaces while
    // keeping the fill and the fade.
    ShowStates(false);
    m_textStates->SetText("⏰ " + TextByKey("level_timeup"));
}

void QuestionBoard::HideStates() { m_imgStates->SetOpacity(0); }

void QuestionBoard::RefreshQuestionTheme() {
    int back = 0, button = 0, font = 1;
    if (DataManager::instance) DataManager::instance->GetGameThemeType(back, button, font);
    // Starts from the saved place, not the current one, so repeated calls do not add up: theme 3
    // gives y 32, theme 5 gives 50 and the others 40.
    Vec2 pos = m_imageTipsLocalPos;
    if (back == 3) pos.y -= 8;
    if (back == 5) pos.y += 10;
    m_btBigImage->SetPosition(pos);
    // Each tip on the light card it sits on.
    m_textTips->SetColor(ThemedInk(kQuestionCard));
    m_textTips2->SetColor(ThemedInk(kTipCard));
}

// Lifts the whole board above the guide's overlay, or puts it back when false.
void QuestionBoard::SetInGuide(bool isInGuide) { RaiseAboveGuide(*this, isInGuide, 1); }

void QuestionBoard::OnClickBigImageButton() {
    // A visible image can still be empty after a failed load, so both are checked.
    if (!m_ShowImagePanel || !m_imageTips->Visible() || m_imageTips->Picture().empty()) return;
    m_ShowImagePanel->Show(m_imageTips->Picture(), m_imageTips->WorldCenter());
}

}  // namespace reel
