/*
 * Shows one entry of a ranking and takes the claim of its reward. The constructor builds all the
 * children once; SetData then fills them and switches them on or off, so a row can be refilled
 * with another entry. A claim goes through OnClickGift, which records it in ChallengeManager and
 * then sends ChallengeRankClick for listeners to act on. Between OnShown and OnHidden the row also
 * listens for AchievementPlayer, to follow changes of the player's name and avatar. The click and
 * event handlers rely on the m_player and m_isDay that SetData stored last.
 */
#include "challenge/ChallengeRankItem.h"

#include "challenge/ChallengeManager.h"
#include "core/LanguageManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/FitLabel.h"
#include "gameui/UiLook.h"

namespace reel {

using namespace engine;

namespace {

// Indexed by rank - 1, so only ranks 1 to 3 may reach it; SetData checks the range before the
// lookup.
constexpr const char* kMedals[] = {"🥇", "🥈", "🥉"};
// The player's own name and score stand out in yellow; everyone else's is white.
constexpr const char* kMineColor = "<color=#EFFF42>";
// Like kMineColor this only opens a colour span: whoever puts it before a text must append the
// closing tag.
constexpr const char* kOtherColor = "<color=#FFFFFF>";

// Every text of the row is white on the row's own colours.
Label* AddText(Node& parent, std::string name, Vec2 size, Vec2 at, float fontSize, TextAlign align,
               FontWeight weight = FontWeight::Bold) {
    return AddFitLabel(parent, std::move(name), size, at,
                       {.size = fontSize, .color = Color::White(), .align = align, .weight = weight});
}

}  // namespace

ChallengeRankItem::ChallengeRankItem(std::string name) : Node(std::move(name)) {
    SetSize(kSize);
    m_imageMine = Add<Panel>("ImageMine", kSize, Color::Rgb(0x6C4BD8, 0.55f), 18);
    m_imageMine->SetBorder(Color::Rgb(0xEFFF42), 3);
    // The medal and the rank number share one spot, so SetData must show one and hide the other.
    m_imageMedal = AddText(*this, "ImageMedal", {56, 56}, {-252, 0}, 44, TextAlign::Center);
    // The rank takes up to five characters ("8000+", the player's own estimate), clear of
    // the highlight's border and of the avatar.
    m_textRank = AddText(*this, "TextRank", {84, 46}, {-252, 0}, 30, TextAlign::Center, FontWeight::Black);
    m_headButton = Add<Button>("HeadButton", Vec2{56, 56});
    m_headButton->SetPosition({-178, 0});
    m_headButton->SetOnClick([this] { OnClickHead(); });
    m_headIcon = m_headButton->Add<Image>("HeadIcon");
    m_headIcon->SetSize({52, 52});
    m_textNick = AddText(*this, "TextNick", {200, 48}, {-40, 0}, 28, TextAlign::Left);
    m_textScore = AddText(*this, "TextScore", {90, 48}, {105, 0}, 30, TextAlign::Right, FontWeight::Black);
    // The reward of the rank; the gift button over it takes the claim.
    auto* reward = Add<Node>("Reward");
    reward->SetPosition({228, 0});
    // The diamond with its count overlaps the two boxes added below; SetData decides which of them
    // is seen.
    m_imageDiamond = AddText(*reward, "ImageDiamond", {40, 40}, {-40, 0}, 30, TextAlign::Center);
    m_imageDiamond->SetText("💎");
    m_textDiamond = AddText(*reward, "TextDiamond", {84, 44}, {18, 0}, 28, TextAlign::Left, FontWeight::Black);
    m_imageBox = AddText(*reward, "ImageBox", {56, 56}, {-30, 0}, 44, TextAlign::Center);
    m_imageBox->SetText("🎁");
    m_imageBoxOpen = AddText(*reward, "ImageBoxOpen", {56, 56}, {-30, 0}, 44, TextAlign::Center);
    m_imageBoxOpen->SetText("📭");
    m_giftButton = Add<Button>("GiftButton", Vec2{130, 58});
    m_giftButton->SetPosition({228, 0});
    m_giftButton->SetOnClick([this] { OnClickGift(); });
    // Words as well as a frame: a reward that can be claimed says so.
    auto* claimFrame = m_giftButton->Add<Panel>("ClaimFrame", Vec2{130, 56}, Color::Rgb(0x146B45), 28);
    claimFrame->SetBorder(Color::Rgb(0xEFFF42), 2);
    m_giftText = AddText(*claimFrame, "TextClaim", {120, 40}, {0, 0}, 26, TextAlign::Center, FontWeight::Black);
    m_claimFrame = claimFrame;
    // Until it shows someone, the row has nothing to press.
    m_giftButton->SetEnabled(false);
    m_headButton->SetEnabled(false);
}

// Must mirror OnHidden: the same event and the same handler, so that the registration made here is
// the one taken back there.
void ChallengeRankItem::OnShown() {
    EnumEventSystem::RegisterEvent(EnumEvent::AchievementPlayer, OnEvent(this, &ChallengeRankItem::OnChangePlayerInfo));
}

void ChallengeRankItem::OnHidden() {
    EnumEventSystem::UnRegisterEvent(EnumEvent::AchievementPlayer, OnEvent(this, &ChallengeRankItem::OnChangePlayerInfo));
}

void ChallengeRankItem::SetData(const ChallengeRankPlayer& player, bool isDay) {
    ChallengeManager* cm = ChallengeManager::instance;
    m_player = player;
    m_isDay = isDay;
    const int rank = player.Rank;
    // Back to a neutral row first. A refilled row may still carry a claim frame, an opened box or,
    // after a rank below the ten, a hidden gift button and reward.
    m_giftButton->SetEnabled(false);
    m_headButton->SetEnabled(false);
    m_imageBox->SetVisible(false);
    m_imageBoxOpen->SetVisible(false);
    m_claimFrame->SetVisible(false);
    m_giftButton->SetVisible(true);
    // The reward node is a local of the constructor, not a field, so it is found by name through
    // the parent it shares with the gift button.
    m_giftButton->Parent()->Find("Reward")->SetVisible(true);

    // The number of diamonds for a zero-based place. A day list shorter than the place uses its
    // last entry: with two entries, index 3 becomes 1. No manager or an empty day list gives 0,
    // and the week has one count for all places.
    const auto rewardCount = [cm, isDay](int index) {
        if (!cm) return 0;
        if (isDay) return cm->DayRankRewardItems.empty() ? 0 : cm->DayRankRewardItems[static_cast<std::size_t>(
                                                                      std::min<int>(index, static_cast<int>(cm->DayRankRewardItems.size()) - 1))].Count;
        return cm->BaseWeekRewardItem.Count;
    };
    if (rank >= 1 && rank <= 3) {
        m_imageMedal->SetVisible(true);
        m_imageMedal->SetText(kMedals[rank - 1]);
        m_textRank->SetVisible(false);
        if (isDay) {
            m_imageDiamond->SetVisible(true);
            m_textDiamond->SetVisible(true);
            m_textDiamond->SetText("X" + std::to_string(rewardCount(rank - 1)));
        } else {
            m_imageDiamond->SetVisible(false);
            m_textDiamond->SetVisible(false);
            // Only the player's own claim is known, so a rival's weekly box always shows closed.
            const bool opened = player.IsMe && cm && cm->GetWeekRankGot() == 1;
            m_imageBoxOpen->SetVisible(opened);
            m_imageBox->SetVisible(!opened);
        }
    } else {
        m_imageMedal->SetVisible(false);
        m_textRank->SetVisible(true);
        m_textRank->SetText(std::to_string(rank));
        m_imageDiamond->SetVisible(true);
        m_textDiamond->SetVisible(true);
        // Every rank outside the top three shares index 3: ranks 4 and 10 show the same number.
        m_textDiamond->SetText("X" + std::to_string(rewardCount(3)));
    }

    const char* color = kOtherColor;
    // A rival's row keeps both buttons disabled, as the reset above left them.
    if (player.IsMe) {
        color = kMineColor;
        m_headButton->SetEnabled(true);
        if (rank <= 10 && cm) {
            // The daily reward opens once the second round has closed and lasts while the status
            // is NEXT_DONE; the weekly one needs WEEK_DAY. In both cases a stored flag of 1 means
            // it was already taken.
            const bool claimable = isDay ? (cm->status == ChallengeStatus::NEXT_DONE && cm->GetDayRankGot() != 1)
                                         : (cm->status == ChallengeStatus::WEEK_DAY && cm->GetWeekRankGot() != 1);
            m_giftButton->SetEnabled(claimable);
            m_claimFrame->SetVisible(claimable);
            m_giftText->SetText(TextByKey("ce_claim"));
            // The claim text covers the same area as the diamond count, so the count gives way.
            if (claimable) m_textDiamond->SetVisible(false);
        } else {
            // Below the ten: a rank estimate, and no reward.
            m_textRank->SetText(std::to_string(rank) + "+");
            m_textRank->SetVisible(true);
            m_imageMedal->SetVisible(false);
            m_giftButton->SetVisible(false);
            m_giftButton->Parent()->Find("Reward")->SetVisible(false);
        }
        m_imageMine->SetVisible(true);
    } else {
        m_imageMine->SetVisible(false);
    }
    m_textNick->SetText(std::string(color) + player.Nick + "</color>");
    m_textScore->SetText(std::string(color) + std::to_string(player.Score) + "</color>");
    // Avatar pictures are numbered from 1 here; an unset AvatarID of 0 falls back to avatar_1.
    m_headIcon->SetPicture("avatar_" + std::to_string(std::max(player.AvatarID, 1)));
}

// Pays nothing itself. The claimed flag is set before the event goes out, so a second press, or a
// listener that asks the manager, already finds the reward taken.
void ChallengeRankItem::OnClickGift() {
    ChallengeManager* cm = ChallengeManager::instance;
    if (!cm || !m_player.IsMe) return;
    if (m_isDay) {
        if (cm->GetDayRankGot() == 1) return;
        cm->SetDayRankGot(1);
    } else {
        if (cm->GetWeekRankGot() == 1) return;
        cm->SetWeekRankGot(1);
        // Only the weekly top three have a box to open; lower ranks show diamonds.
        if (m_player.Rank <= 3) {
            m_imageBox->SetVisible(false);
            m_imageBoxOpen->SetVisible(true);
        }
    }
    m_giftButton->SetEnabled(false);
    m_claimFrame->SetVisible(false);
    // The event carries the address of this row's own record, which the next SetData overwrites,
    // and the point where flying diamonds start.
    const Vec2 at = DiamondPosition();
    EnumEventSystem::SendEvent(EnumEvent::ChallengeRankClick,
                               {ArgObject(&m_player), Arg(m_isDay), Arg(EventPosition{at.x, at.y, 0})});
}

void ChallengeRankItem::OnClickHead() { EnumEventSystem::SendEvent(EnumEvent::ChallengeHead); }

// Also used for a weekly top-three row, where the diamond itself is hidden and only its place
// matters.
Vec2 ChallengeRankItem::DiamondPosition() const { return m_imageDiamond->WorldCenter(); }

// Refreshes name and avatar alone; rank, score and the claim state stay as SetData left them.
// Rival rows ignore the event.
void ChallengeRankItem::OnChangePlayerInfo(int, const EventArgs&) {
    if (!m_player.IsMe || !ChallengeManager::instance) return;
    const ChallengeRankPlayer& mine = ChallengeManager::instance->GetMinePlayer();
    // The stored record changes along with the labels, so that Player() and a later claim event
    // carry the new name.
    m_player.Nick = mine.Nick;
    m_player.AvatarID = mine.AvatarID;
    m_textNick->SetText(std::string(kMineColor) + mine.Nick + "</color>");
    m_headIcon->SetPicture("avatar_" + std::to_string(std::max(mine.AvatarID, 1)));
}

}  // namespace reel
