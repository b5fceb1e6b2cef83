// Saving the chapter's share picture: the name, a fresh PNG that decodes, and the
// cases where nothing may be written or replaced.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/Paths.h"
#include "engine/render/Image.h"
#include "rewards/SharePicture.h"

namespace reel {
namespace {

namespace fs = std::filesystem;

// Each test works in its own scratch folder, named by process id so that test processes running
// side by side don't share files. The picture saved from is a copy.
class SharePictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("rq-sharepic-" + std::to_string(::getpid()));
        // Clears what a run that died before TearDown may have left under the same process id; a
        // leftover target would turn Saved into AlreadyThere.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_picture = m_dir / "share_bg_1.png";
        fs::copy_file(fs::path(REEL_ASSETS_DIR) / "images" / "share_bg_1.png", m_picture);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    static std::string Read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path m_dir;
    fs::path m_picture;
};

TEST_F(SharePictureTest, NamesTheFileByAppAndChapter) {
    EXPECT_EQ(SharePicturePath("/home/p/Pictures", "com.reelquiz.game", 3), "/home/p/Pictures/com.reelquiz.game_3.png");
}

TEST_F(SharePictureTest, WritesAFreshPngAndNeverReplacesOrHalfWrites) {
    struct Case {
        const char* what;
        const char* target;      // under the scratch folder
        const char* existing;    // a file already at the target, or null
        const char* picture;     // replaces the packaged picture's bytes, or null
        bool blockFolder;        // the target's folder is a plain file
        SaveOutcome expected;
    };
    // Each target sits in a folder of its own, so the file or blocking entry one case leaves can't
    // change the next case's outcome.
    const Case cases[] = {
        {"a new folder is made", "new/Pictures/a.png", nullptr, nullptr, false, SaveOutcome::Saved},
        {"a file already there stays", "keep/a.png", "the player's own", nullptr, false, SaveOutcome::AlreadyThere},
        {"a damaged picture saves nothing", "bad/a.png", nullptr, "not a png", false, SaveOutcome::MissingPicture},
        {"a folder that is a file", "blocked/a.png", nullptr, nullptr, true, SaveOutcome::WriteFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path target = m_dir / c.target;
        fs::path picture = m_picture;
        if (c.picture) {
            // The damaged bytes go to a second file, leaving m_picture intact for the size
            // comparison and later cases. The temporary stream closes at the end of its statement,
            // so the bytes are on disk before the save reads them.
            picture = m_dir / "damaged.png";
            std::ofstream(picture) << c.picture;
        }
        if (c.existing) {
            fs::create_directories(target.parent_path());
            std::ofstream(target) << c.existing;
        }
        // For blocked/a.png this writes a plain file named "blocked", so no folder can be made
        // there and the save has to fail.
        if (c.blockFolder) std::ofstream(target.parent_path()) << "a file";

        EXPECT_EQ(SaveSharePicture(picture, target), c.expected);
        if (c.existing) {
            // The outcome alone would not show an overwrite, so the old bytes are read back.
            EXPECT_EQ(Read(target), c.existing);
        } else if (c.expected == SaveOutcome::Saved) {
            engine::SurfacePtr saved = engine::LoadImageFile(target);
            engine::SurfacePtr source = engine::LoadImageFile(m_picture);
            // Stops here on a failed load, because the next lines dereference both surfaces.
            ASSERT_TRUE(saved && source);
            EXPECT_EQ(saved->w, source->w);
            EXPECT_EQ(saved->h, source->h);
        } else {
            EXPECT_FALSE(fs::is_regular_file(target)) << "no file left behind";
        }
    }
    EXPECT_EQ(SaveSharePicture(m_dir / "missing.png", m_dir / "gone" / "a.png"), SaveOutcome::MissingPicture);
    EXPECT_FALSE(fs::exists(m_dir / "gone" / "a.png"));
}

}  // namespace
}  // namespace reel
