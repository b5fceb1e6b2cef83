// The share puzzle after a chapter, played through the driver: pieces dragged (or
// placed by keys) into their corners, then the link shared and the picture saved.
#include <sys/stat.h>

#include "engine/render/Image.h"
#include "level/tests/LevelFixture.h"
#include "rewards/ShareDialog.h"

namespace reel::testing {
namespace {

constexpr const char* kDialog = "Main/LevelResults/ShareDialog";
const char* const kCorners[4] = {"LeftTop", "RightTop", "LeftBottom", "RightBottom"};

class ShareAfterChapterTest : public LevelPlayTest {
protected:
    // Packages the share picture of chapter 1 as the build does.
    void PackageSharePicture() {
        fs::create_directories(m_dir / "assets" / "images");
        fs::copy_file(fs::path(REEL_ASSETS_DIR) / "images" / "share_bg_1.png",
                      m_dir / "assets" / "images" / "share_bg_1.png", fs::copy_options::overwrite_existing);
    }

    // Finishes chapter 1 and waits until the share puzzle has opened.
    void FinishChapterOne() {
        for (int level = 1; level <= 4; ++level) {
            for (int order = 1; order <= 3; ++order) AnswerRight(order);
            if (level < 4) GoOnAfterLevel(false);
        }
        Run("wait 1.1");
        Run("tap Main/LevelResults/ChapterRewardDialog/BackImage/BtNo");
        Run("wait 1.2");
        Run("expect Main/LevelResults/LevelCompleteDialog/BackImage/BtNext visible false");
        Run("wait 1.6");
        Run(std::string("expect ") + kDialog + " visible true");
        Run("wait 2.1");  // the card grows, then the close button shows
    }

    std::string Piece(int i) { return std::string(kDialog) + "/BackImage/Pieces/Piece" + kCorners[i]; }
    std::string Corner(int i) { return std::string(kDialog) + "/BackImage/ShareImage/" + kCorners[i]; }
    json Rect(const std::string& path) { return Run("find " + path)["node"]["rect"]; }
    static std::pair<float, float> Centre(const json& r) {
        return {r[0].get<float>() + r[2].get<float>() / 2, r[1].get<float>() + r[3].get<float>() / 2};
    }
    // Drags piece i onto corner c.
    void DragOnto(int i, int c) {
        const auto [px, py] = Centre(Rect(Piece(i)));
        const auto [cx, cy] = Centre(Rect(Corner(c)));
        Run("drag " + Piece(i) + " " + std::to_string(cx - px) + " " + std::to_string(cy - py));
        Run("wait 0.1");
    }
    ShareDialog& Dialog() { return *ShareDialog::instance; }
    fs::path SavedPicture() { return m_data / "Pictures" / "com.reelquiz.game_1.png"; }
};

TEST_F(ShareAfterChapterTest, DraggedPiecesCompleteThePictureThenShareAndSave) {
    PackageSharePicture();
    FinishChapterOne();
    ASSERT_NE(ShareDialog::instance, nullptr);
    EXPECT_EQ(Dialog().SavePath(), SavedPicture().string());

    // Before the picture is whole, share and save cannot be pressed.
    Run(std::string("expect ") + kDialog + "/BackImage/BottomPart/DownloadButton interactable false");
    Run(std::string("expect ") + kDialog + "/BackImage/BottomPart/ShareButton interactable false");

    // A piece dropped on another corner, or beside the picture, goes back where it was.
    const json before = Rect(Piece(0));
    DragOnto(0, 3);
    EXPECT_EQ(Rect(Piece(0)), before);
    Run("drag " + Piece(0) + " 0 -40");
    EXPECT_EQ(Rect(Piece(0)), before);
    EXPECT_EQ(Dialog().PiecesLeft(), 4);

    for (int i = 0; i < 4; ++i) {
        DragOnto(i, i);
        Run("expect " + Piece(i) + " visible false");
        Run("expect " + Corner(i) + "/PuzzleImage visible true");
        EXPECT_EQ(Dialog().PiecesLeft(), 3 - i);
    }
    EXPECT_TRUE(Dialog().IsComplete());
    Run("expect " + Corner(0) + "/Cover visible false");

    // Save: the offer, a video, then the picture in the pictures folder, named for the chapter.
    Run(std::string("tap ") + kDialog + "/BackImage/BottomPart/DownloadButton");
    Run(std::string("expect ") + kDialog + "/BackImage/PicPanel visible true");
    Run(std::string("tap ") + kDialog + "/BackImage/PicPanel/BtWatch");
    Run("expect TestVideo visible true");
    Run("wait 5.2");
    Run("expect TestVideo visible false");
    ASSERT_TRUE(fs::exists(SavedPicture()));
    engine::SurfacePtr saved = engine::LoadImageFile(SavedPicture());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->w, 640);
    EXPECT_EQ(saved->h, 440);
    Run(std::string("expect ") + kDialog + "/BackImage/TipImage/TipText text Saved in " + SavedPicture().string());

    // Saving again keeps the file and only says where it is.
    const auto stamp = fs::last_write_time(SavedPicture());
    Run("wait 2.1");
    Run(std::string("tap ") + kDialog + "/BackImage/BottomPart/DownloadButton");
    Run(std::string("expect ") + kDialog + "/BackImage/PicPanel visible false");
    Run(std::string("expect ") + kDialog + "/BackImage/TipImage visible true");
    EXPECT_EQ(fs::last_write_time(SavedPicture()), stamp);

    // Share: the game's page for the chapter is opened, and the next level follows.
    Run(std::string("tap ") + kDialog + "/BackImage/BottomPart/ShareButton");
    Run("expect-url https://share.reelquiz.example/reelquiz/1.html");
    Run("wait 1");
    EXPECT_EQ(Text("Main/GameHead/Container/LevelPill/TextLevel"), "Chapter 2 · Level 1");
}

TEST_F(ShareAfterChapterTest, KeysPlaceThePiecesAndReturnShares) {
    PackageSharePicture();
    FinishChapterOne();
    // Tab rings a piece; Return places it, and so does an arrow key.
    const char* keys[4] = {"Return", "Right", "Up", "Return"};
    for (int n = 0; n < 4; ++n) {
        Run("key Tab");
        Run(std::string("key ") + keys[n]);
        EXPECT_EQ(Dialog().PiecesLeft(), 3 - n) << keys[n];
    }
    EXPECT_TRUE(Dialog().IsComplete());
    for (int i = 0; i < 4; ++i) Run("expect " + Corner(i) + "/PuzzleImage visible true");
    // The ring now goes over the card's buttons: the close button, then share.
    Run("key Tab");
    Run("key Tab");
    Run("key Return");
    Run("expect-url https://share.reelquiz.example/reelquiz/1.html");
}

TEST_F(ShareAfterChapterTest, SavingWithoutAPictureOrAFolderSaysWhyAndWritesNothing) {
    struct Case {
        const char* what;
        bool picture;
        bool folderBlocked;
        const char* tip;
    };
    const Case cases[] = {
        {"no packaged picture", false, false, "This chapter's picture is missing, so it cannot be saved."},
        {"the pictures folder is a file", true, true,
         "The picture could not be saved. Check that the folder can be written to."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh install for each case.
        m_driver.reset();
        m_engine.reset();
        fs::remove_all(m_dir);
        PrepareFiles();
        if (c.picture) PackageSharePicture();
        if (c.folderBlocked) std::ofstream(m_data / "Pictures") << "not a folder";
        StartGame();
        FinishChapterOne();
        for (int n = 0; n < 4; ++n) {
            Run("key Tab");
            Run("key Return");
        }
        ASSERT_TRUE(Dialog().IsComplete());
        Run(std::string("tap ") + kDialog + "/BackImage/BottomPart/DownloadButton");
        Run(std::string("expect ") + kDialog + "/BackImage/PicPanel visible false");
        Run(std::string("expect ") + kDialog + "/BackImage/TipImage/TipText text " + c.tip);
        EXPECT_FALSE(fs::is_regular_file(SavedPicture())) << "nothing saved";
    }
}

}  // namespace
}  // namespace reel::testing
