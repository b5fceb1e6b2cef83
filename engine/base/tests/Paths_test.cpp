#include "engine/base/Paths.h"

#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {
namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "reel-paths-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

// Sets (or unsets, for nullptr) an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_old) ::setenv(m_name.c_str(), m_old->c_str(), 1);
        else ::unsetenv(m_name.c_str());
    }

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

std::string Slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class ConfinedPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = dir.Path() / "root";
        outside = dir.Path() / "outside";
        fs::create_directories(root / "sub");
        fs::create_directories(outside);
        fs::create_symlink(outside, root / "out-link");
        fs::create_symlink(root / "sub", root / "in-link");
        fs::create_symlink(dir.Path() / "missing", root / "dangling");
        // The root may itself be reached through a symlink.
        fs::create_symlink(root, dir.Path() / "root-link");
    }
    TempDir dir;
    fs::path root;
    fs::path outside;
};

TEST_F(ConfinedPathTest, AcceptsPlainRelativePathsAndRefusesEscapes) {
    using namespace std::string_literals;
    struct Case {
        std::string input;
        std::optional<std::string> expected;  // relative to root; nullopt = refused
    };
    const std::vector<Case> cases = {
        {"poster.png", "poster.png"},
        {"sub/poster.png", "sub/poster.png"},
        {"new/deeper/file.json", "new/deeper/file.json"},
        {"./sub//a.png", "sub/a.png"},
        {"sub/", "sub"},
        {"..hidden/x..y", "..hidden/x..y"},
        {"in-link/a.png", "in-link/a.png"},  // symlink that stays inside
        {"café.png", "café.png"},
        {"", std::nullopt},
        {".", std::nullopt},
        {"./", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"..", std::nullopt},
        {"../outside/x", std::nullopt},
        {"sub/../../x", std::nullopt},
        {"sub/..", std::nullopt},
        {"sub\\..\\x", std::nullopt},
        {"a\\b", std::nullopt},
        {"C:/Windows", std::nullopt},
        {"c:x", std::nullopt},
        {"http://host/x", std::nullopt},
        {"a\0b"s, std::nullopt},
        {"a\nb", std::nullopt},
        {"tab\there", std::nullopt},
        {"del\x7f", std::nullopt},
        {"out-link", std::nullopt},
        {"out-link/x.png", std::nullopt},
        {"dangling", std::nullopt},
        {"dangling/x", std::nullopt},
        {std::string(2000, 'a'), std::nullopt},
    };
    for (const fs::path& base : {root, dir.Path() / "root-link"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE("input '" + c.input + "' under " + base.string());
            const auto result = ConfinedPath(base, c.input, "Test");
            if (c.expected) {
                ASSERT_TRUE(result.has_value());
                EXPECT_EQ(*result, base / *c.expected);
            } else {
                EXPECT_FALSE(result.has_value()) << *result;
            }
        }
    }
}

TEST_F(ConfinedPathTest, RefusalIsLoggedWithTagAndEscapedInput) {
    const fs::path logFile = dir.Path() / "log.txt";
    Log::SetFile(logFile);
    EXPECT_FALSE(ConfinedPath(root, "../x\nFAKE", "Manifest"));
    Log::SetFile(dir.Path() / "unused-log.txt");
    const std::string log = Slurp(logFile);
    EXPECT_NE(log.find("[Manifest] refused path '../x\\x0aFAKE' : "), std::string::npos) << log;
}

TEST(DefaultDataDirTest, FollowsXdgThenHomeThenCurrentFolder) {
    struct Case {
        const char* xdg;
        const char* home;
        fs::path expected;
    };
    const std::vector<Case> cases = {
        {"/data/xdg", "/home/u", "/data/xdg/reelquiz"},
        {"", "/home/u", "/home/u/.local/share/reelquiz"},
        {"relative/xdg", "/home/u", "/home/u/.local/share/reelquiz"},
        {nullptr, "/home/u", "/home/u/.local/share/reelquiz"},
        {nullptr, nullptr, "./reelquiz-data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.string());
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(DefaultDataDir(), c.expected);
    }
}

TEST(FindAssetsDirTest, OverrideWinsAndFallbackSitsNextToExecutable) {
    EXPECT_EQ(FindAssetsDir("/some/where"), fs::path("/some/where"));
    const fs::path found = FindAssetsDir({});
    EXPECT_EQ(found.filename(), "assets");
    EXPECT_TRUE(ExecutableDir().is_absolute());
}

class FileIoTest : public ::testing::Test {
protected:
    std::vector<fs::path> FolderEntries() const {
        std::vector<fs::path> entries;
        for (const auto& entry : fs::directory_iterator(dir.Path() / "saves")) entries.push_back(entry.path());
        return entries;
    }
    TempDir dir;
};

TEST_F(FileIoTest, AtomicWriteCreatesThenReplacesAndLeavesNoTempFile) {
    const fs::path file = dir.Path() / "saves" / "profile.json";
    ASSERT_TRUE(WriteFileAtomic(file, std::string_view("first version, quite long")));
    EXPECT_EQ(ReadFileText(file), "first version, quite long");

    ::chmod(file.c_str(), 0600);
    ASSERT_TRUE(WriteFileAtomic(file, std::string_view("second")));
    EXPECT_EQ(ReadFileText(file), "second");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    const std::vector<std::uint8_t> bytes = {0, 1, 2, 255};
    ASSERT_TRUE(WriteFileAtomic(file, bytes));
    EXPECT_EQ(ReadFileBytes(file), bytes);
    EXPECT_EQ(FolderEntries(), std::vector<fs::path>{file});
}

TEST_F(FileIoTest, FailedWriteKeepsOldContentAndLeavesNoTempFile) {
    const fs::path file = dir.Path() / "saves" / "profile.json";
    ASSERT_TRUE(WriteFileAtomic(file, std::string_view("keep me")));
    // A folder in the way makes the final rename fail.
    const fs::path blocked = dir.Path() / "saves" / "blocked";
    fs::create_directories(blocked / "child");
    EXPECT_FALSE(WriteFileAtomic(blocked, std::string_view("new")));
    EXPECT_EQ(ReadFileText(file), "keep me");
    EXPECT_EQ(FolderEntries().size(), 2u);
}

TEST_F(FileIoTest, ReadingMissingFileOrFolderGivesNothing) {
    EXPECT_FALSE(ReadFileBytes(dir.Path() / "nope"));
    EXPECT_FALSE(ReadFileText(dir.Path()));
    const fs::path empty = dir.Path() / "empty";
    std::ofstream(empty).close();
    EXPECT_EQ(ReadFileText(empty), "");
}

}  // namespace
}  // namespace engine
