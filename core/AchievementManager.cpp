/*
 * Turns story progress into achievements, decides which avatars are open, and keeps the nickname,
 * chosen avatar and shared achievements in the key-value store. Init loads the achievement ladder
 * and the avatar table from JSON, or falls back to built-in values; until it has run both are
 * empty. Chapter, level and diamonds come from DataManager, whose instance may be null, and
 * lookups then fall back to cautious answers. Changes to the nickname, avatar choice and share
 * record are committed first and then passed to SdkManager, while avatar unlocks go to the store
 * alone. Payments are grouped with their record in one transaction.
 */
#include "core/AchievementManager.h"

#include <algorithm>
#include <mutex>
#include <optional>

#include <nlohmann/json.hpp>

#include "core/DataManager.h"
#include "engine/base/Log.h"
#include "engine/base/Paths.h"
#include "engine/scene/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "services/SdkManager.h"

namespace reel {

namespace {

constexpr const char* kTag = "AchievementManager";
constexpr const char* kNickName = "CurrentNickName";
constexpr const char* kAvatarId = "CurrentAmAvatorID";
constexpr const char* kShareData = "CurrentAmShareData";

using nlohmann::json;

engine::KeyValueStore& Store() { return engine::Engine::Instance().Store(); }

std::string UnlockKey(int n) { return "avatoricon" + std::to_string(n) + "unlock"; }

const std::vector<Achievement>& BuiltInLadder() {
    static const std::vector<Achievement> ladder = {{1, 50},   {2, 100},  {3, 200},  {4, 350}, {5, 500},
                                                    {6, 800},  {7, 1000}, {8, 1500}, {9, 2000}};
    return ladder;
}

std::optional<json> ReadJson(const std::filesystem::path& file) {
    const auto text = engine::ReadFileText(file);
    if (!text) return std::nullopt;
    // Exceptions are switched off, so damaged text gives a discarded value, handled like a missing
    // file.
    json j = json::parse(*text, nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

// A field that is missing or not an integer gives -1, which the range checks of both readers
// refuse, so they need no separate test for it.
int IntField(const json& record, const char* name) {
    const auto it = record.find(name);
    return it != record.end() && it->is_number_integer() ? it->get<int>() : -1;
}

// The ladder must count up from 1 with rising scores; anything else is not used.
std::optional<std::vector<Achievement>> ReadLadder(const std::filesystem::path& file) {
    const auto j = ReadJson(file);
    if (!j || !j->is_object() || !j->contains("AchievementList") || !(*j)["AchievementList"].is_array())
        return std::nullopt;
    std::vector<Achievement> out;
    for (const json& record : (*j)["AchievementList"]) {
        if (!record.is_object()) return std::nullopt;
        const Achievement a{IntField(record, "ID"), IntField(record, "Score")};
        const int lastScore = out.empty() ? 0 : out.back().Score;
        // The third record must have ID 3 and a score above the second's; the first must score
        // above 0. One bad record rejects the whole file, so a half-read ladder is never used.
        if (a.ID != static_cast<int>(out.size()) + 1 || a.Score <= lastScore) return std::nullopt;
        out.push_back(a);
    }
    if (out.empty()) return std::nullopt;
    return out;
}

// Avatar records in avatar-number order, Id from 0 without gaps; no negative terms.
std::optional<std::vector<PlayerIconInfo>> ReadIcons(const std::filesystem::path& file) {
    const auto j = ReadJson(file);
    if (!j || !j->is_object() || !j->contains("PlayerIcons") || !(*j)["PlayerIcons"].is_array()) return std::nullopt;
    std::vector<PlayerIconInfo> out;
    for (const json& record : (*j)["PlayerIcons"]) {
        if (!record.is_object()) return std::nullopt;
        const PlayerIconInfo info{IntField(record, "Id"), IntField(record, "Chapter"), IntField(record, "Diamond")};
        // Ids start at 0 here while avatar numbers start at 1, so the record with Id 0 belongs to
        // avatar 1.
        if (info.Id != static_cast<int>(out.size()) || info.Chapter < 0 || info.Diamond < 0) return std::nullopt;
        out.push_back(info);
    }
    // Avatars 1 and 2 are the free ones and must both have a record.
    if (out.size() < 2) return std::nullopt;
    return out;
}

// One code point from UTF-8 at `i` (advanced past it); nullopt for a malformed sequence.
std::optional<char32_t> NextCodePoint(std::string_view s, std::size_t& i) {
    // Plain char may be signed, and bytes from 0x80 up would then compare as negative numbers.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    int extra = 0;
    char32_t cp = 0;
    if (b0 < 0x80) {
        cp = b0;
    } else if (b0 >= 0xC2 && b0 <= 0xDF) {
        // 0xC0 and 0xC1 are left out of this range because they could only start overlong forms.
        extra = 1;
        cp = b0 & 0x1Fu;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        extra = 2;
        cp = b0 & 0x0Fu;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        extra = 3;
        cp = b0 & 0x07u;
    } else {
        return std::nullopt;
    }
    // The sequence has to end inside the text: three bytes starting at index 1 need a size of at
    // least 4.
    if (i + static_cast<std::size_t>(extra) >= s.size()) return std::nullopt;
    for (int k = 1; k <= extra; ++k) {
        const unsigned char b = byte(i + static_cast<std::size_t>(k));
        if ((b & 0xC0u) != 0x80u) return std::nullopt;
        // Each following byte adds six bits. For C3 A9 the first byte leaves 3, and 3 x 64 + 41 =
        // 233, which is U+00E9.
        cp = (cp << 6) | (b & 0x3Fu);
    }
    // Overlong forms, surrogates and values past the last plane.
    if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
        return std::nullopt;
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

// Besides the classic control codes this covers the line and paragraph separators and the marks
// that change text direction, which could disturb the text around a name.
bool IsControl(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029 || (cp >= 0x202A && cp <= 0x202E) ||
           (cp >= 0x2066 && cp <= 0x2069);
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// A name of nothing but spaces and tabs becomes empty, which CheckNickName then reports as Empty.
// Without trimming first, such a name would count as having characters.
std::string TrimNickName(std::string_view name) {
    std::size_t begin = 0;
    std::size_t end = name.size();
    while (begin < end && IsBlank(name[begin])) ++begin;
    while (end > begin && IsBlank(name[end - 1])) --end;
    return std::string(name.substr(begin, end - begin));
}

NickProblem CheckNickName(std::string_view name) {
    if (name.empty()) return NickProblem::Empty;
    std::size_t count = 0;
    bool control = false;
    for (std::size_t i = 0; i < name.size();) {
        const auto cp = NextCodePoint(name, i);
        if (!cp) return NickProblem::Malformed;
        // Only noted here, not returned, so malformed bytes later in the name still take
        // precedence. The length is checked last and counts code points, not bytes.
        control = control || IsControl(*cp);
        ++count;
    }
    if (control) return NickProblem::ControlCharacter;
    if (count > AchievementManager::kMaxNickLength) return NickProblem::TooLong;
    return NickProblem::None;
}

AchievementManager& AchievementManager::Instance() {
    // A function-local static: its first creation is guarded by the language.
    static AchievementManager manager;
    return manager;
}

void AchievementManager::Init() { Init(engine::Engine::Instance().AssetsDir() / "config"); }

void AchievementManager::Init(const std::filesystem::path& configDir) {
    // Only the first call loads anything; a later one with another folder changes nothing until
    // ResetForTesting has run.
    if (m_inited) return;
    m_inited = true;
    if (auto ladder = ReadLadder(configDir / "achievements.json")) {
        m_achievements = std::move(*ladder);
    } else {
        engine::LogWarning(kTag, (configDir / "achievements.json").string() +
                                     " is missing or damaged; the built-in achievements are used");
        m_achievements = BuiltInLadder();
    }
    if (auto icons = ReadIcons(configDir / "avatars.json")) {
        m_icons = std::move(*icons);
    } else {
        engine::LogWarning(kTag, (configDir / "avatars.json").string() +
                                     " is missing or damaged; only the two free avatars are offered");
        m_icons = {{0, 0, 0}, {1, 0, 0}};
    }
}

void AchievementManager::ResetForTesting() {
    m_inited = false;
    m_achievements.clear();
    m_icons.clear();
}

// The pointer leads into the loaded list, so it must not be kept past a reset.
const Achievement* AchievementManager::Get(int id) const {
    const auto it = std::find_if(m_achievements.begin(), m_achievements.end(),
                                 [id](const Achievement& a) { return a.ID == id; });
    return it == m_achievements.end() ? nullptr : &*it;
}

int AchievementManager::GetCurrentID(int score) const {
    int id = 0;
    for (const Achievement& a : m_achievements)
        if (a.Score <= score) id = a.ID;
    return id;
}

int AchievementManager::GetCurrentScore() const {
    const DataManager* dm = DataManager::instance;
    if (!dm) return 0;
    return ProgressScore(dm->GetCurrentChapter(), dm->GetCurrentLevel(), dm->GetCurrentOrder());
}

const PlayerIconInfo* AchievementManager::GetAvatorIconInfo(int n) const {
    if (n < 1 || n > AvatarCount()) return nullptr;
    return &m_icons[static_cast<std::size_t>(n - 1)];
}

bool AchievementManager::GetAvatorIconUnlock(int n) const { return Store().GetInt(UnlockKey(n), 0) == 1; }

void AchievementManager::SetAvatorIconUnlock(int n) {
    Store().SetInt(UnlockKey(n), 1);
    Store().Commit();
}

std::string AchievementManager::GetCurrentNickName() const { return Store().GetString(kNickName, kDefaultNick); }

void AchievementManager::SetCurrentNickName(const std::string& name) {
    Store().SetString(kNickName, name);
    Store().Commit();
    SdkManager::Instance().SavePlayerData(kNickName, name);
}

int AchievementManager::GetCurrentAvatorID() const {
    const int n = Store().GetInt(kAvatarId, 1);
    // A stored number outside the avatar table, for example after the table became shorter, falls
    // back to avatar 1.
    return n >= 1 && n <= std::max(AvatarCount(), 1) ? n : 1;
}

void AchievementManager::SetCurrentAvatorID(int n) {
    Store().SetInt(kAvatarId, n);
    Store().Commit();
    SdkManager::Instance().SavePlayerData(kAvatarId, n);
}

std::string AchievementManager::GetCurrentShareData() const { return Store().GetString(kShareData, ""); }

bool AchievementManager::IsShared(int id) const {
    // Whole entries of "1,3,": "11," does not hold achievement 1.
    const std::string data = GetCurrentShareData();
    const std::string want = std::to_string(id);
    std::size_t start = 0;
    while (start < data.size()) {
        std::size_t comma = data.find(',', start);
        // The last entry may lack its comma and then runs to the end of the text.
        if (comma == std::string::npos) comma = data.size();
        if (data.compare(start, comma - start, want) == 0 && comma - start == want.size()) return true;
        start = comma + 1;
    }
    return false;
}

// Not a pure query: an avatar whose condition is met, or the one being worn, is recorded as
// unlocked on the way. It then stays open whatever the progress says later.
AvatarLock AchievementManager::DescribeAvatar(int n) {
    const DataManager* dm = DataManager::instance;
    if (n == 1) return AvatarLock::Open;
    if (n == 2) return dm && dm->GetDialyHeadIconState() ? AvatarLock::Open : AvatarLock::Hidden;
    const PlayerIconInfo* info = GetAvatorIconInfo(n);
    if (!info) return AvatarLock::Hidden;
    if (GetAvatorIconUnlock(n)) return AvatarLock::Open;
    if (n == GetCurrentAvatorID()) {
        SetAvatorIconUnlock(n);
        return AvatarLock::Open;
    }
    const int chapter = dm ? dm->GetCurrentChapter() : 1;
    if (info->Diamond == 0) {
        if (chapter > info->Chapter) {
            SetAvatorIconUnlock(n);
            return AvatarLock::Open;
        }
        return AvatarLock::NeedChapter;
    }
    return info->Chapter > 0 ? AvatarLock::NeedBoth : AvatarLock::NeedDiamonds;
}

AvatarUnlock AchievementManager::UnLock(int n) {
    DataManager* dm = DataManager::instance;
    // Whatever is already open returns before any payment, so asking twice costs nothing.
    if (n == 1 || (n == 2 && dm && dm->GetDialyHeadIconState()) || GetAvatorIconUnlock(n)) return AvatarUnlock::Unlocked;
    const PlayerIconInfo* info = GetAvatorIconInfo(n);
    // Avatar 2 comes only from the sign-in; a number without a record is never offered.
    if (!info || n == 2 || !dm) return AvatarUnlock::ChapterTooLow;
    if (dm->GetCurrentChapter() < info->Chapter) return AvatarUnlock::ChapterTooLow;
    if (dm->GetDiamond() < info->Diamond) return AvatarUnlock::TooFewDiamonds;
    // The diamonds and the unlock belong to one transaction, so neither is meant to be saved
    // without the other.
    engine::KeyValueStore::Transaction action(Store());
    if (info->Diamond > 0) dm->AddDiamond(-info->Diamond);
    SetAvatorIconUnlock(n);
    return AvatarUnlock::Unlocked;
}

bool AchievementManager::PayShare(int id) {
    DataManager* dm = DataManager::instance;
    // Refuses an unknown achievement, one above the player's current progress, and one already
    // paid.
    if (!dm || !Get(id) || id > GetCurrentID(GetCurrentScore()) || IsShared(id)) return false;
    // Paid and recorded together: a run cut short in between can never pay twice.
    engine::KeyValueStore::Transaction action(Store());
    dm->AddDiamond(kShareReward);
    // Appending 4 to "1,3," gives "1,3,4,", the form IsShared splits at the commas.
    const std::string data = GetCurrentShareData() + std::to_string(id) + ",";
    Store().SetString(kShareData, data);
    Store().Commit();
    SdkManager::Instance().SavePlayerData(kShareData, data);
    return true;
}

}  // namespace reel
