#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace reel {

// A milestone of the main ladder: reached once `Score` questions are answered.
struct Achievement {
    int ID = 0;
    int Score = 0;
};

// What avatar number `Id` + 1 asks for: a chapter to reach (0 none) and a price (0 free).
struct PlayerIconInfo {
    int Id = 0;
    int Chapter = 0;
    int Diamond = 0;
};

// Why a typed nickname is refused.
enum class NickProblem { None, Empty, TooLong, ControlCharacter, Malformed };

// The nickname as it would be kept: surrounding blanks dropped.
std::string TrimNickName(std::string_view name);
// Checks a trimmed nickname: not empty, at most kMaxNickLength characters, valid UTF-8
// without control or line-separator characters (it is drawn on one line and written
// into the ranking lists).
NickProblem CheckNickName(std::string_view name);

// How an avatar tile looks before the player acts.
enum class AvatarLock {
    Open,          // can be chosen
    NeedChapter,   // free once the chapter is reached
    NeedDiamonds,  // for sale
    NeedBoth,      // for sale from a chapter on
    Hidden,        // not offered (avatar 2 before the sign-in gives it, or no record)
};

// The outcome of choosing a locked avatar.
enum class AvatarUnlock { Unlocked, ChapterTooLow, TooFewDiamonds };

// The player's profile (nickname, avatar and the avatars unlocked), the nine
// achievements counted from the questions answered on the main ladder, and which of
// them were already shared for their diamonds. One per process; the player data store
// fills it at start.
class AchievementManager {
public:
    static constexpr std::size_t kMaxNickLength = 16;
    static constexpr int kShareReward = 20;
    static constexpr const char* kDefaultNick = "You";

    static AchievementManager& Instance();

    // Reads the achievement ladder and the avatar rules from the packaged config folder
    // (once; later calls keep what was read). Missing or damaged files give the built-in
    // ladder and only the two free avatars, with a log line.
    void Init();
    void Init(const std::filesystem::path& configDir);
    // Forgets the lists so that the next Init reads again (tests).
    void ResetForTesting();

    const Achievement* Get(int id) const;
    const std::vector<Achievement>& GetList() const { return m_achievements; }
    // The last achievement reached with `score` answered questions; 0 for none.
    int GetCurrentID(int score) const;
    // The running number of the current question of the main ladder.
    int GetCurrentScore() const;
    static int ProgressScore(int chapter, int level, int order) { return 3 * level + 12 * chapter + order - 15; }

    // The rules of avatar number n (its record has Id n - 1); null when there is none.
    const PlayerIconInfo* GetAvatorIconInfo(int n) const;
    int AvatarCount() const { return static_cast<int>(m_icons.size()); }
    bool GetAvatorIconUnlock(int n) const;
    void SetAvatorIconUnlock(int n);

    std::string GetCurrentNickName() const;
    void SetCurrentNickName(const std::string& name);
    // Always a number of the avatar set: a stored number outside it reads as 1.
    int GetCurrentAvatorID() const;
    void SetCurrentAvatorID(int n);
    std::string GetCurrentShareData() const;
    bool IsShared(int id) const;

    // How tile n shows for the player now. A free avatar whose chapter is behind the
    // player, and the avatar in use, are stored as unlocked on the way.
    AvatarLock DescribeAvatar(int n);
    // Unlocks avatar n for the player when the rules allow: pays its price (counted as
    // a spend) and stores the unlock in one commit.
    AvatarUnlock UnLock(int n);
    // The one-time reward of sharing achievement `id`: pays kShareReward and records the
    // share in one commit. False (and nothing changes) when it is not reached yet or was
    // already shared.
    bool PayShare(int id);

private:
    AchievementManager() = default;

    bool m_inited = false;
    std::vector<Achievement> m_achievements;
    std::vector<PlayerIconInfo> m_icons;  // index n - 1
};

}  // namespace reel
