/*
 * Builds and runs the dialog where a player edits a nickname and an avatar, holding both as
 * pending choices until they are confirmed. Show copies the saved nickname and avatar number into
 * the panel, and from then on typing, the dice and avatar picks change only those copies.
 * OnClickConfirm writes them to AchievementManager, name first and avatar second, and announces
 * each change separately through ProfileChanged. Picks arrive as AchievementAvator events, which
 * the panel listens to between OnShown and OnHidden.
 */
#include "rewards/GamePlayerPanel.h"

#include <algorithm>
#include <array>

#include <nlohmann/json.hpp>

#include "core/AchievementManager.h"
#include "core/LanguageManager.h"
#include "engine/base/Log.h"
#include "engine/base/Paths.h"
#include "engine/base/Random.h"
#include "engine/scene/Engine.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerInput.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/DialogWidgets.h"
#include "gameui/GameHead.h"
#include "gameui/UiLook.h"
#include "rewards/AvatarIcon.h"
#include "services/SdkManager.h"

namespace reel {

using namespace engine;

namespace {
constexpr const char* kTag = "GamePlayerPanel";
constexpr Vec2 kCard{660, 1100};
// The dice shows the number it rolled beside its picture.
constexpr std::array<const char*, 6> kDiceFaces = {"🎲1", "🎲2", "🎲3", "🎲4", "🎲5", "🎲6"};

// Puts n in place of the first " X" of a translated text, or at the end when the text has no such
// mark. With n = 12, "At most X letters" becomes "At most 12 letters" and "Too long" becomes "Too
// long 12".
std::string WithNumber(std::string text, int n) {
    const auto x = text.find(" X");
    if (x == std::string::npos) return text + " " + std::to_string(n);
    return text.replace(x, 2, " " + std::to_string(n));
}

// The language's boy or girl names (the rivals' lists); empty when unreadable.
std::vector<std::string> NameList(bool boys) {
    std::vector<std::string> names;
    if (!LanguageManager::instance) return names;
    const std::string asset = LanguageManager::instance->GetCountryData().NamesData;
    const auto text = ReadFileText(Engine::Instance().AssetsDir() / "config" / (asset + ".json"));
    if (!text) return names;
    // With exceptions turned off, broken JSON gives a discarded value, which the is_object() check
    // below turns down; without the false argument parse would throw here.
    const auto j = nlohmann::json::parse(*text, nullptr, false);
    const char* key = boys ? "BoyNameList" : "GirlNameList";
    if (!j.is_object() || !j.contains(key) || !j[key].is_array()) return names;
    for (const auto& name : j[key])
        if (name.is_string()) names.push_back(name.get<std::string>());
    return names;
}

std::string ProblemText(NickProblem problem) {
    switch (problem) {
    case NickProblem::Empty: return TextByKey("profile_1");
    case NickProblem::TooLong: return WithNumber(TextByKey("profile_2"), static_cast<int>(AchievementManager::kMaxNickLength));
    case NickProblem::ControlCharacter: return TextByKey("profile_3");
    case NickProblem::Malformed: return TextByKey("profile_9");
    case NickProblem::None: break;
    }
    return {};
}
}  // namespace

GamePlayerPanel::GamePlayerPanel() : DialogBase("GamePlayerPanel") {
    BuildCard(kCard, TextById(76));
    engine::Panel& card = *BackImage();
    AddDialogText(card, "NameTitle", TextById(77), {560, 44}, {0, 450}, 30);
    const TextStyle field = look::Text(34, look::kInk, FontWeight::Bold);
    m_nameField = card.Add<InputField>("NameField", Vec2{440, 84}, field);
    // Room past the rule, so a long name is told why rather than cut off unseen.
    m_nameField->SetMaxLength(2 * AchievementManager::kMaxNickLength);
    m_nameField->SetPosition({-50, 380});
    m_nameField->SetBorder(look::kMintBottom, 3);
    m_nameField->SetOnSubmit([this](const std::string&) { OnClickConfirm(); });
    auto* dice = AddDialogButton(card, "BtRandomName", "", ButtonLook::Gold, {100, 84}, {230, 380},
                                 [this] { OnClickRandomName(); });
    m_randomImage = dice->Add<Label>("RandomIamge", kDiceFaces[0], look::Text(40, look::kInk, FontWeight::Black));
    m_randomImage->SetSize({92, 70});
    m_randomImage->SetBestFit(20);
    m_status = AddDialogText(card, "StatusText", "", {600, 56}, {0, 305}, 26);
    AddDialogText(card, "AvatarTitle", TextById(78), {560, 44}, {0, 250}, 30);
    m_grid = card.Add<Node>("AvatarGrid");
    AddDialogButton(card, "BtConfirm", TextById(79), ButtonLook::Mint, {300, 96}, {0, -478},
                    [this] { OnClickConfirm(); });
    AddDialogCloseButton(card, CloseButtonPosition(kCard), [this] { OnClickBtClose(); });
    // The panel starts hidden; Show fills in the current profile before it appears.
    SetVisible(false);
}

void GamePlayerPanel::OnShown() {
    EnumEventSystem::RegisterEvent(EnumEvent::AchievementAvator, OnEvent(this, &GamePlayerPanel::OnAvatar));
}

void GamePlayerPanel::OnHidden() {
    // Has to name the same object and method as the registration in OnShown, so that each showing
    // is matched by one removal.
    EnumEventSystem::UnRegisterEvent(EnumEvent::AchievementAvator, OnEvent(this, &GamePlayerPanel::OnAvatar));
}

// Avatars are numbered from 1 and the vector from 0, so avatar 1 is avatarIcons[0]. A number
// outside the tiles built so far gives null, which callers must check unless their loop already
// bounds n.
AvatarIcon* GamePlayerPanel::Tile(int n) const {
    if (n < 1 || n > static_cast<int>(avatarIcons.size())) return nullptr;
    return avatarIcons[static_cast<std::size_t>(n - 1)];
}

void GamePlayerPanel::Show() {
    AchievementManager& am = AchievementManager::Instance();
    m_nameField->SetValue(am.GetCurrentNickName());
    m_status->SetText("");
    randomIndex = Engine::Instance().GetRandom().Range(0, static_cast<int>(kDiceFaces.size()));
    m_randomImage->SetText(kDiceFaces[static_cast<std::size_t>(randomIndex)]);
    // Set before the loop below, which marks the tile with this number. It also drops a pick left
    // unconfirmed in an earlier showing.
    m_currentSelectId = am.GetCurrentAvatorID();
    const int count = am.AvatarCount();
    // Tiles are made once and reused by later showings. The vector only grows; tiles numbered past
    // count are hidden in the loop below.
    while (static_cast<int>(avatarIcons.size()) < count)
        avatarIcons.push_back(m_grid->Add<AvatarIcon>("AvatarIcon" + std::to_string(avatarIcons.size() + 1)));
    // Offered avatars fill the grid in number order; a hidden one leaves no gap.
    int slot = 0;
    for (int n = 1; n <= static_cast<int>(avatarIcons.size()); ++n) {
        AvatarIcon* tile = Tile(n);
        tile->InitWithData(n, n == m_currentSelectId, true, false);
        tile->SetVisible(n <= count && tile->Offered());
        if (!tile->Visible()) continue;
        // slot counts shown tiles only. The seventh offered avatar has slot 6, so row 1 and column
        // 1, and lands at x = (1 - 2) * 124 = -124 and y = 160 - 150 = 10.
        const int row = slot / kColumns;
        const int column = slot % kColumns;
        tile->SetPosition({(static_cast<float>(column) - (kColumns - 1) / 2.0f) * 124.0f,
                           160.0f - 150.0f * static_cast<float>(row)});
        ++slot;
    }
    SdkManager::Instance().LogEvent("login:click:profile");
    ShowPanelEvent();
    // Typing goes straight to the name; Return confirms.
    Engine::Instance().Input().SetFocus(m_nameField);
}

// A pick only moves the mark; nothing is paid or saved until Confirm. A number without a tile
// leaves the earlier selection as it was.
void GamePlayerPanel::OnAvatar(int, const EventArgs& args) {
    const int n = ArgInt(args, 0, 0);
    if (!Tile(n)) return;
    m_currentSelectId = n;
    for (AvatarIcon* tile : avatarIcons) tile->SetSelect(tile->AvatorId() == n);
}

void GamePlayerPanel::Say(const std::string& message) { m_status->SetText("⚠ " + message); }

// oldNick must be the name the rankings hold at the moment of the call. The owner's callback runs
// before the event goes out, so listeners to AchievementPlayer come after it.
void GamePlayerPanel::ProfileChanged(const std::string& oldNick) {
    if (OnProfileChanged) OnProfileChanged(oldNick);
    EnumEventSystem::SendEvent(EnumEvent::AchievementPlayer);
    SdkManager::Instance().LogEvent("login:click:profileComit");
}

// The name stage finishes, saving included, before the avatar is tried. A refused name therefore
// returns before any avatar is unlocked, while a refused avatar leaves the new name saved. An
// unchanged name skips the name checks and an unchanged avatar skips UnLock, so with neither
// changed the panel just closes.
void GamePlayerPanel::OnClickConfirm() {
    PlayClick();
    AchievementManager& am = AchievementManager::Instance();
    const std::string oldNick = am.GetCurrentNickName();
    const std::string newNick = TrimNickName(m_nameField->Value());
    // One confirm can announce two changes. Going from "Red" to "Blue" with a new avatar, the
    // first ProfileChanged gets "Red", but the second must get "Blue", since the rankings have
    // been told of the new name by then.
    std::string listNick = oldNick;  // the name the ranking lists carry for the player
    if (newNick != oldNick) {
        if (const NickProblem problem = CheckNickName(newNick); problem != NickProblem::None) {
            LogInfo(kTag, "nickname refused: " + ProblemText(problem));
            Say(ProblemText(problem));
            return;
        }
        if (NickAllowed && !NickAllowed(newNick)) {
            Say(TextByKey("profile_4"));
            return;
        }
        am.SetCurrentNickName(newNick);
        // The rankings follow the kept name now, even when the avatar below cannot be had.
        ProfileChanged(oldNick);
        listNick = newNick;
        m_nameField->SetValue(newNick);
    }
    if (m_currentSelectId != am.GetCurrentAvatorID()) {
        AvatarIcon* tile = Tile(m_currentSelectId);
        if (!tile) return;
        // Must succeed before the avatar number is stored. The other two results leave the saved
        // avatar alone and the pick still marked, so Confirm can be pressed again.
        switch (tile->UnLock()) {
        case AvatarUnlock::Unlocked: break;
        case AvatarUnlock::ChapterTooLow: {
            const PlayerIconInfo* info = am.GetAvatorIconInfo(m_currentSelectId);
            Say(WithNumber(TextByKey("collect_6"), info ? info->Chapter : 0));
            return;
        }
        case AvatarUnlock::TooFewDiamonds:
            m_status->SetText("");
            if (OpenShop) OpenShop();
            return;
        }
        if (GameHead::instance) GameHead::instance->Init();
        am.SetCurrentAvatorID(m_currentSelectId);
        SdkManager::Instance().LogEvent("login:click:avatar" + std::to_string(m_currentSelectId));
        ProfileChanged(listNick);
    }
    Close();
}

void GamePlayerPanel::OnClickRandomName() {
    PlayClick();
    SdkManager::Instance().LogEvent("login:click:dice");
    Random& random = Engine::Instance().GetRandom();
    const int faces = static_cast<int>(kDiceFaces.size());
    // The step is 1 to 5, never 0 or 6, so the face always differs from the last one. From index 4
    // a step of 5 gives 9 % 6 = 3.
    randomIndex = (randomIndex + random.Range(1, faces)) % faces;
    m_randomImage->SetText(kDiceFaces[static_cast<std::size_t>(randomIndex)]);
    std::vector<std::string> names = NameList(isBoyName);
    // Flipped before the filtering, so boy and girl lists alternate on every press, even one that
    // finds no usable name.
    isBoyName = !isBoyName;
    // Only names Confirm would keep: the rivals' own names are taken.
    names.erase(std::remove_if(names.begin(), names.end(),
                               [this](const std::string& name) {
                                   return CheckNickName(name) != NickProblem::None || (NickAllowed && !NickAllowed(name));
                               }),
                names.end());
    // The draw below needs at least one name. The field keeps its text here, although the dice
    // face has already changed.
    if (names.empty()) {
        LogWarning(kTag, "no name to suggest");
        return;
    }
    m_nameField->SetValue(names[static_cast<std::size_t>(random.Range(0, static_cast<int>(names.size())))]);
    m_status->SetText("");
}

void GamePlayerPanel::Close() {
    // Focus is dropped only when this field holds it, so another control's focus is left alone.
    if (Engine::Instance().Input().Focused() == m_nameField) Engine::Instance().Input().SetFocus(nullptr);
    // Runs before Hide, so the callback cannot count on the panel being hidden yet.
    if (OnClosed) OnClosed();
    Hide();
}

void GamePlayerPanel::OnClickBtClose() {
    PlayClick();
    Close();
}

}  // namespace reel
