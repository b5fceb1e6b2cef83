/*
 * Exercises the path, file and log helpers against a real file system. Each test that writes files
 * works in its own TempDir, and ScopedEnv puts environment variables back, so tests leave neither
 * files nor settings behind for the next one. Path confinement is tried on a prepared tree of
 * folders and symlinks. The remaining tests check folder choice, the move of old files, rotation
 * by size, and atomic replacement, mostly by reading back what ended up on disk.
 */
#include "engine/base/Paths.h"

#include "engine/base/GameFolders.h"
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
    // mkdtemp overwrites the six X's in place, so it needs a writable buffer and the name is known
    // only after the call.
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "reel-paths-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
    }
    ~TempDir() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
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
        // The old value must be copied before setenv or unsetenv, which may invalidate the
        // pointer. m_old stays empty when the variable was not set, and the destructor then unsets
        // it again.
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

// Reads without ReadFileText, so log checks don't rest on the code under test. A file that can't
// be opened gives an empty string, which makes a following search for text fail.
std::string Slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class ConfinedPathTest : public ::testing::Test {
protected:
    // Builds one link for each outcome: out-link resolves outside root, in-link resolves to a
    // folder inside it, and dangling points to a name that is never created. The folders are made
    // first so that the first two links resolve.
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
    // The accepted cases show that only a whole ".." component counts, so "..hidden/x..y" passes,
    // while "sub/.." is refused although it would end at root. The NUL case needs the s suffix: a
    // plain literal would stop at "a" and be accepted. The last case has 2000 characters, above
    // the limit of 1024.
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
    // Every case runs again with root-link as the base. Link targets are compared with the
    // resolved root, so in-link still counts as inside even though its target doesn't begin with
    // the text of root-link.
    for (const fs::path& base : {root, dir.Path() / "root-link"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE("input '" + c.input + "' under " + base.string());
            const auto result = ConfinedPath(base, c.input, "Test");
            if (c.expected) {
                ASSERT_TRUE(result.has_value());
                // The result keeps the base as the caller gave it and does not resolve links:
                // "in-link/a.png" comes back as base/in-link/a.png, not base/sub/a.png.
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
    // The log file is shared by the whole process, so it is pointed elsewhere before the check and
    // later lines can't land in logFile.
    Log::SetFile(dir.Path() / "unused-log.txt");
    const std::string log = Slurp(logFile);
    // The newline must appear as the four characters \x0a, which keeps the refusal on one log
    // line. The reason after the colon is left open.
    EXPECT_NE(log.find("[Manifest] refused path '../x\\x0aFAKE' : "), std::string::npos) << log;
}

TEST(DefaultDataDirTest, FollowsXdgThenHomeThenCurrentFolder) {
    struct Case {
        const char* xdg;
        const char* home;
        fs::path expected;
    };
    // Each folder by its variable, its place under $HOME and its last resort.
    struct Kind {
        const char* variable;
        const char* underHome;
        const char* last;
        fs::path (*find)();
    };
    const Kind kinds[] = {{"XDG_DATA_HOME", ".local/share", "reelquiz-data", DefaultDataDir},
                          {"XDG_STATE_HOME", ".local/state", "reelquiz-state", DefaultStateDir},
                          {"XDG_CACHE_HOME", ".cache", "reelquiz-cache", DefaultCacheDir}};
    for (const Kind& k : kinds) {
        // Built anew for each kind, since the expected paths depend on it. An empty or relative
        // XDG value must act like an unset one and fall through to HOME; with neither variable,
        // the path is relative to the current folder.
        const std::vector<Case> cases = {
            {"/data/xdg", "/home/u", "/data/xdg/reelquiz"},
            {"", "/home/u", fs::path("/home/u") / k.underHome / "reelquiz"},
            {"relative/xdg", "/home/u", fs::path("/home/u") / k.underHome / "reelquiz"},
            {nullptr, "/home/u", fs::path("/home/u") / k.underHome / "reelquiz"},
            {nullptr, nullptr, fs::path(".") / k.last},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.expected.string());
            ScopedEnv xdg(k.variable, c.xdg);
            // Both variables are set for one case only: the guards restore them at the end of each
            // pass, in reverse order.
            ScopedEnv home("HOME", c.home);
            EXPECT_EQ(k.find(), c.expected);
        }
    }
}

TEST(GameFoldersTest, ADataFolderKeepsEverythingTheXdgLayoutSplits) {
    // A folder given explicitly holds data, log and cache together, with the cache in its "upd"
    // subfolder.
    const GameFolders one = ResolveGameFolders("/tmp/one");
    EXPECT_EQ(one.data, "/tmp/one");
    EXPECT_EQ(one.LogFile(), "/tmp/one/reelquiz.log");
    EXPECT_EQ(one.cache, "/tmp/one/upd");
    ScopedEnv data("XDG_DATA_HOME", "/x/data");
    ScopedEnv state("XDG_STATE_HOME", "/x/state");
    ScopedEnv cache("XDG_CACHE_HOME", "/x/cache");
    // An empty path selects the XDG layout, where the three variables set above send data, log and
    // cache to separate places.
    const GameFolders xdg = ResolveGameFolders({});
    EXPECT_EQ(xdg.data, "/x/data/reelquiz");
    EXPECT_EQ(xdg.LogFile(), "/x/state/reelquiz/reelquiz.log");
    EXPECT_EQ(xdg.cache, "/x/cache/reelquiz");
}

TEST(GameFoldersTest, FirstStartMovesTheOldLogAndDownloadsButNeverOverwrites) {
    TempDir dir;
    // The members are given in the order data, state, cache. Three distinct folders are what gives
    // MoveOldFiles something to move.
    const GameFolders folders{dir.Path() / "data", dir.Path() / "state", dir.Path() / "cache"};
    ASSERT_TRUE(WriteFileAtomic(folders.data / "prefs.db", std::string_view("store")));
    ASSERT_TRUE(WriteFileAtomic(folders.data / "reelquiz.log", std::string_view("old log")));
    ASSERT_TRUE(WriteFileAtomic(folders.data / "upd" / "CpImages" / "pic", std::string_view("picture")));
    fs::create_directories(folders.cache);  // an empty cache folder is no reason to keep the old one

    const MovedFiles moved = MoveOldFiles(folders);
    // Two moves are counted, the log and the whole "upd" folder, however many files that folder
    // holds.
    EXPECT_EQ(moved.moved.size(), 2u);
    EXPECT_TRUE(moved.failed.empty());
    EXPECT_EQ(ReadFileText(folders.LogFile()), "old log");
    EXPECT_EQ(ReadFileText(folders.cache / "CpImages" / "pic"), "picture");
    EXPECT_FALSE(fs::exists(folders.data / "upd"));
    EXPECT_EQ(ReadFileText(folders.data / "prefs.db"), "store") << "the store stays in the data folder";

    // Something old again next to newer files: the newer ones win and the old stays put.
    ASSERT_TRUE(WriteFileAtomic(folders.data / "reelquiz.log", std::string_view("older log")));
    // The log already exists in the state folder, so nothing is reported as moved and both logs
    // keep their own text.
    EXPECT_TRUE(MoveOldFiles(folders).moved.empty());
    EXPECT_EQ(ReadFileText(folders.LogFile()), "old log");
    EXPECT_EQ(ReadFileText(folders.data / "reelquiz.log"), "older log");

    // A data folder given on the command line is its own state and cache folder: nothing moves.
    const GameFolders one = ResolveGameFolders(dir.Path() / "one");
    ASSERT_TRUE(WriteFileAtomic(one.data / "upd" / "x", std::string_view("x")));
    EXPECT_TRUE(MoveOldFiles(one).moved.empty());
    EXPECT_EQ(ReadFileText(one.data / "upd" / "x"), "x");
}

TEST(CappedFileTest, AFullFileRotatesOnceAndStartsAgain) {
    TempDir dir;
    const fs::path file = dir.Path() / "events.jsonl";
    const std::string line(40, 'a');
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(AppendCapped(file, line + "\n", 100));
    // 41-byte lines, 100 bytes a file: two a file, the older two in ".1", the rest gone.
    EXPECT_EQ(fs::file_size(file), 82u);
    EXPECT_EQ(fs::file_size(dir.Path() / "events.jsonl.1"), 82u);
    EXPECT_FALSE(fs::exists(dir.Path() / "events.jsonl.2"));
}

TEST(LogFileTest, LinesAreDatedAndTheFileRotatesAtItsCap) {
    TempDir dir;
    const fs::path file = dir.Path() / "state" / "reelquiz.log";
    // The "state" folder doesn't exist yet, so logging has to create it. A line is about 72 bytes,
    // so four fit under 300 and twelve are enough to rotate.
    Log::SetFile(file, 300);
    for (int i = 0; i < 12; ++i) LogWarning("LogTest", "line " + std::to_string(i) + " of the log, padded out a bit");
    Log::SetFile(dir.Path() / "unused-log.txt");
    const std::string current = Slurp(file), rotated = Slurp(fs::path(file.string() + ".1"));
    EXPECT_LE(current.size(), 300u);
    EXPECT_LE(rotated.size(), 300u);
    EXPECT_NE(current.find("line 11 of"), std::string::npos);
    EXPECT_NE(rotated.find("of the log"), std::string::npos);
    // "YYYY-MM-DD HH:MM:SS.mmm W [LogTest] ..."
    std::istringstream lines(current);
    for (std::string l; std::getline(lines, l);) {
        // Guards the fixed indexes below. The time stamp takes positions 0 to 22, and the 13
        // characters from 23 hold level and tag.
        ASSERT_GT(l.size(), 24u);
        EXPECT_TRUE(l[4] == '-' && l[7] == '-' && l[10] == ' ' && l[13] == ':' && l[19] == '.') << l;
        EXPECT_EQ(l.substr(23, 13), " W [LogTest] ") << l;
    }
}

TEST(FindAssetsDirTest, OverrideWinsAndFallbackSitsNextToExecutable) {
    EXPECT_EQ(FindAssetsDir("/some/where"), fs::path("/some/where"));
    const fs::path found = FindAssetsDir({});
    // Holds for either candidate folder and also when neither exists, so the test doesn't depend
    // on where the binary was built.
    EXPECT_EQ(found.filename(), "assets");
    EXPECT_TRUE(ExecutableDir().is_absolute());
}

class FileIoTest : public ::testing::Test {
protected:
    // Lists hidden entries too, so a leftover temp file, whose name starts with a dot, would show
    // up. It does not descend into subfolders.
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
    // A newly created file would get 0644, so 0600 shows that the replacement took over the mode
    // of the file it replaced.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Zero and 255 show that the content is handled as raw bytes, with no terminator or text
    // conversion.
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
    // The temp file is written in full before rename refuses to put a file over a folder, so this
    // reaches the cleanup after a late failure.
    EXPECT_FALSE(WriteFileAtomic(blocked, std::string_view("new")));
    EXPECT_EQ(ReadFileText(file), "keep me");
    // Just profile.json and the blocked folder; a forgotten temp file would make it three.
    EXPECT_EQ(FolderEntries().size(), 2u);
}

TEST_F(FileIoTest, ReadingMissingFileOrFolderGivesNothing) {
    EXPECT_FALSE(ReadFileBytes(dir.Path() / "nope"));
    // A folder can be opened for reading, so it is the regular-file check that refuses it.
    EXPECT_FALSE(ReadFileText(dir.Path()));
    const fs::path empty = dir.Path() / "empty";
    std::ofstream(empty).close();
    // An empty file is a success with empty text, distinct from the nullopt of a missing one.
    EXPECT_EQ(ReadFileText(empty), "");
}

}  // namespace
}  // namespace engine
