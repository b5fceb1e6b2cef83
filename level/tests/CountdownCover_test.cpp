// The countdown holds under a dialog a screen part builds during play, not only under the
// dialogs the level screen starts with, and runs again once that dialog is gone for good.
#include "gameui/TipsDialog.h"
#include "level/tests/LevelFixture.h"

namespace reel {
namespace {

using testing::LevelPlayTest;

class CountdownCoverTest : public LevelPlayTest {
protected:
    std::string Countdown() {
        return Text("Main/TimeCount/Container/ImgTen") + Text("Main/TimeCount/Container/ImgOne");
    }
};

TEST_F(CountdownCoverTest, ADialogAddedDuringPlayHoldsItAndADestroyedOneNoLonger) {
    Run("wait 2");
    auto* part = m_engine->Scenes().CurrentRoot()->Add<engine::Node>("LatePart");
    auto* dialog = part->Add<TipsDialog>();
    dialog->ShowTips("Late");
    Run("wait 0.5");
    const std::string held = Countdown();
    Run("wait 3");
    EXPECT_EQ(Countdown(), held) << "a dialog built after the screen started must hold the countdown";

    part->Destroy();
    Run("wait 3");
    EXPECT_NE(Countdown(), held) << "the countdown runs again once the dialog is destroyed";
}

}  // namespace
}  // namespace reel
