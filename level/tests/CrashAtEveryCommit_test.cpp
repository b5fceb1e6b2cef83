// A chapter played headless and cut short at each of its store commits, as a kill
// would: after a restart the progress is always a whole state, before or after each
// player action, never half of one.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <vector>

#include "level/ChapterRewardDialog.h"
#include "level/tests/LevelFixture.h"

namespace reel {
namespace {

using testing::LevelPlayTest;
namespace fs = std::filesystem;

constexpr int kExitAborted = 86;  // the store's crash hook ends the process with it

class CrashTest : public LevelPlayTest {
protected:
    void SetUp() override {
        // No game in this process until every crashed run has ended: each run is a
        // forked copy of this process and must not inherit a running engine.
        m_dir = fs::temp_directory_path() / ("rq-crash-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        m_data = m_dir / "count";
        PrepareFiles();
    }

    fs::path RunFolder(long long abortAt) const { return m_dir / ("run-" + std::to_string(abortAt)); }

    // Plays chapter 1 through to the first question of chapter 2, in a child process
    // whose store ends it at commit `abortAt` (0: never). The child's exit code says
    // how it ended; with abortAt 0 it leaves the number of commits in "commits".
    pid_t StartRun(long long abortAt) {
        const pid_t child = fork();
        if (child != 0) return child;
        m_data = abortAt == 0 ? m_dir / "count" : RunFolder(abortAt);
        if (abortAt > 0) SkipTutorial();
        setenv("REELQUIZ_TEST_ABORT_AT_COMMIT", std::to_string(abortAt).c_str(), 1);
        StartGame();
        for (int level = 1; level <= 4 && !HasFailure(); ++level) {
            for (int order = 1; order <= 3; ++order) AnswerRight(order);
            GoOnAfterLevel(level == 4);
        }
        Run("wait 1");
        const long long commits = m_engine->Store().CommitCount();
        std::ofstream(m_data / "commits") << commits;
        std::_Exit(HasFailure() ? 1 : 0);
    }

    static int ExitCode(pid_t child) {
        int status = 0;
        if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
        return WEXITSTATUS(status);
    }

    // The rules a restarted game's progress keeps, whatever commit the run ended at.
    void CheckInvariants(long long abortAt) {
        SCOPED_TRACE("killed at commit " + std::to_string(abortAt));
        DataManager* dm = DataManager::instance;
        const int c = Pref("EnglishCurrentChapter"), l = Pref("EnglishCurrentLevel");
        const int pieces = Pref("PicPieces"), order = Pref("EnglishCurrentOrder"), diamonds = Pref("Diamond");
        const int pending = m_engine->Store().GetInt(ChapterRewardDialog::kPendingKey, 0);
        EXPECT_TRUE(dm->GetLevelData(c, l, 1) != nullptr) << "position " << c << "-" << l;
        EXPECT_EQ(pieces, 4 * (c - 1) + (l - 1)) << "one piece per level passed";
        EXPECT_GE(order, 0);
        EXPECT_LE(order, 2) << "a level's last answer ends the level in the same commit";
        const int reward = diamonds - 500 - 2 * (3 * pieces + order);
        EXPECT_TRUE(reward == 0 || reward == ChapterRewardDialog::kPlain) << "diamonds " << diamonds;
        const int chaptersDone = pieces >= 4 ? 1 : 0;
        EXPECT_EQ((reward > 0 ? 1 : 0) + (pending > 0 ? 1 : 0), chaptersDone) << "the chapter reward: paid or offered";
        if (pending > 0) Run("expect Main/LevelResults/ChapterRewardDialog visible true");
    }
};

TEST_F(CrashTest, AKillAtAnyCommitOfAChapterLeavesAWholeStateAfterRestart) {
    ASSERT_EQ(ExitCode(StartRun(0)), 0) << "the chapter plays through without a crash";
    long long total = 0;
    std::ifstream(m_dir / "count" / "commits") >> total;
    ASSERT_GT(total, 12) << "at least one commit per answer";

    // The crashed runs, a few at a time.
    constexpr long long kAtOnce = 4;
    for (long long first = 1; first <= total; first += kAtOnce) {
        std::vector<std::pair<long long, pid_t>> runs;
        for (long long n = first; n < first + kAtOnce && n <= total; ++n) runs.emplace_back(n, StartRun(n));
        for (const auto& [n, child] : runs) EXPECT_EQ(ExitCode(child), kExitAborted) << "run cut at commit " << n;
    }

    for (long long n = 1; n <= total; ++n) {
        m_data = RunFolder(n);
        StartGame();
        CheckInvariants(n);
        m_driver.reset();
        m_engine.reset();
    }
}

}  // namespace
}  // namespace reel
