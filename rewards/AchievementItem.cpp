/*
 * Builds one achievement tile and fills it in for a player's standing. The constructor creates the
 * child nodes once, empty, and InitWithData can then be called again and again, since each call
 * sets every text, colour and fill that depends on the data. The id stored there is what a tap
 * sends out, so a tile must be filled before its taps mean anything. The required score comes from
 * AchievementManager, not from the caller.
 */
#include "rewards/AchievementItem.h"

#include <algorithm>
#include <array>

#include "core/AchievementManager.h"
#include "core/AudioManager.h"
#include "core/EnumEventSystem.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/UiLook.h"

namespace reel {

using namespace engine;

namespace {
constexpr Vec2 kBar{140, 16};
}

std::string AchievementEmoji(int id) {
    static constexpr std::array<const char*, 9> kMedals = {"🎬", "🍿", "🎞️", "🥉", "🥈", "🥇", "🏅", "🏆", "👑"};
    if (id < 1) return "⭐";
    // Ids past the ninth medal keep the last one: id 12 is cut to 9 and reads index 8, while id 1
    // reads index 0. The check above keeps ids below 1 from indexing before the array.
    return kMedals[static_cast<std::size_t>(std::min(id, static_cast<int>(kMedals.size())) - 1)];
}

AchievementItem::AchievementItem(std::string name) : Button(std::move(name), kSize) {
    m_back = Add<Panel>("Back", kSize, look::kNavyBottom, 22);
    m_back->SetBorder(look::kGold, 3);
    m_icon = Add<Label>("Icon", "", look::Text(70));
    m_icon->SetSize({110, 100});
    m_icon->SetPosition({0, 34});
    m_mark = Add<Label>("Mark", "", look::Text(30, Color::White(), FontWeight::Black));
    m_mark->SetSize({44, 44});
    m_mark->SetPosition({62, 72});
    auto* track = Add<Panel>("Bar", kBar, Color::Rgb(0x0D1424), 8);
    track->SetPosition({0, -42});
    m_barFill = track->Add<Panel>("BarFill", kBar, look::kMint, 8);
    m_barFill->Fill().mode = FillMode::Horizontal;
    m_scoreText = Add<Label>("ScoreText", "", look::Text(26, Color::White(), FontWeight::Black));
    m_scoreText->SetSize({168, 34});
    m_scoreText->SetPosition({0, -74});
    m_scoreText->SetBestFit(14);
    SetOnClick([this] { OnClickItem(); });
}

void AchievementItem::InitWithData(int id, int currentId, int score) {
    m_id = id;
    const Achievement* a = AchievementManager::Instance().Get(id);
    // An unknown id counts as needing 0, which the branch for the next achievement has to exclude
    // before it divides.
    const int need = a ? a->Score : 0;
    m_icon->SetText(AchievementEmoji(id));
    const bool reached = currentId >= id;
    // Reached or not is told by the mark and the numbers, not by the colour alone.
    m_icon->SetOpacity(reached ? 1.0f : 0.45f);
    m_mark->SetText(reached ? "✅" : "🔒");
    m_mark->SetColor(reached ? look::kMint : Color::White());
    m_back->SetColor(reached ? Color::Rgb(0x1B2F5A) : look::kNavyBottom);
    if (reached) {
        m_barFill->SetFillAmount(1.0f);
        m_scoreText->SetText(std::to_string(need));
    } else if (id == currentId + 1 && need > 0) {
        // Only the achievement right after currentId shows partial progress. With currentId 3,
        // tile 4 at score 30 of 40 fills to 0.75 and reads "30/40"; tile 5 stays empty and shows
        // its target alone. The clamp holds the bar within its track if the score lies outside 0
        // to need.
        m_barFill->SetFillAmount(std::clamp(static_cast<float>(score) / static_cast<float>(need), 0.0f, 1.0f));
        m_scoreText->SetText(std::to_string(std::max(score, 0)) + "/" + std::to_string(need));
    } else {
        m_barFill->SetFillAmount(0.0f);
        m_scoreText->SetText(std::to_string(need));
    }
}

void AchievementItem::OnClickItem() {
    if (AudioManager::instance) AudioManager::instance->PlayAudioEffect(AudioEffect::Click);
    EnumEventSystem::SendEvent(EnumEvent::Achievement, m_id);
}

}  // namespace reel
