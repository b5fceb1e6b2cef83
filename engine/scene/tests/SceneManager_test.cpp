#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/tween/Routines.h"

namespace engine {
namespace {

// A node that logs its frames and runs a hook from inside its own frame callback.
class Ticker : public Node {
public:
    Ticker(std::string name, std::vector<std::string>& log) : Node(std::move(name)), m_log(log) {}
    void OnFrame(double) override {
        m_log.push_back(Name());
        if (hook) std::exchange(hook, nullptr)();
    }
    std::function<void()> hook;

private:
    std::vector<std::string>& m_log;
};

class FrameWalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        scenes.Register("S", [this] {
            auto root = std::make_unique<Node>("S");
            a = root->Add<Ticker>("A", log);
            b = root->Add<Ticker>("B", log);
            c = b->Add<Ticker>("C", log);
            plain = root->Add<Node>("Plain");
            return root;
        });
        scenes.Load("S");
        scenes.ApplyPending();
    }
    void Frame() {
        log.clear();
        scenes.Frame(1.0 / 60);
        scenes.Sweep();
    }
    using Seq = std::vector<std::string>;

    SceneManager scenes;
    std::vector<std::string> log;
    Ticker* a = nullptr;
    Ticker* b = nullptr;
    Ticker* c = nullptr;
    Node* plain = nullptr;
};

TEST_F(FrameWalkTest, FollowsDrawingOrderAndAReorderFromTheNextFrame) {
    Frame();
    EXPECT_EQ(log, (Seq{"A", "B", "C"}));
    a->hook = [this] { a->SetOrder(3); };
    Frame();
    EXPECT_EQ(log, (Seq{"A", "B", "C"}));  // this frame's walk was fixed when it began
    Frame();
    EXPECT_EQ(log, (Seq{"B", "C", "A"}));
}

TEST_F(FrameWalkTest, ANodeHiddenOrDestroyedEarlierInTheFrameGetsNoFrame) {
    a->hook = [this] { b->SetVisible(false); };
    Frame();
    EXPECT_EQ(log, (Seq{"A"}));  // B hidden, and C with it
    b->SetVisible(true);
    a->hook = [this] { b->Destroy(); };
    Frame();
    EXPECT_EQ(log, (Seq{"A"}));
    EXPECT_EQ(scenes.CurrentRoot()->Find("B"), nullptr);
    Frame();
    EXPECT_EQ(log, (Seq{"A"}));
}

TEST_F(FrameWalkTest, ANodeDeletedOutrightInsideACallbackIsSkippedSafely) {
    a->hook = [this] { b->Detach(); };  // the detached subtree is deleted at once
    Frame();
    EXPECT_EQ(log, (Seq{"A"}));
    Frame();
    EXPECT_EQ(log, (Seq{"A"}));
}

TEST_F(FrameWalkTest, ANodeAddedDuringAFrameStartsOnTheNext) {
    a->hook = [this] { scenes.CurrentRoot()->Add<Ticker>("D", log); };
    Frame();
    EXPECT_EQ(log, (Seq{"A", "B", "C"}));
    Frame();
    EXPECT_EQ(log, (Seq{"A", "B", "C", "D"}));
}

TEST_F(FrameWalkTest, RoutinesRunOnNodesWithoutAFrameCallbackOfTheirOwn) {
    Frame();
    Frame();  // by now the walk has left the plain node out
    int runs = 0;
    plain->GetRoutines().EachFrame([&runs](double) {
        ++runs;
        return false;
    });
    plain->SetVisible(false);  // routines run whether or not the node shows
    Frame();
    Frame();
    EXPECT_EQ(runs, 2);
    // Another node of the same class is left out until it has routines too.
    Node* second = scenes.CurrentRoot()->Add<Node>("Second");
    Frame();
    int secondRuns = 0;
    second->GetRoutines().After(0, [&secondRuns] { ++secondRuns; });
    Frame();
    EXPECT_EQ(secondRuns, 1);
}

TEST_F(FrameWalkTest, AFrameThatSwitchesSceneFinishesOnTheOldOne) {
    scenes.Register("T", [this] { return std::make_unique<Ticker>("T", log); });
    a->hook = [this] { scenes.Load("T"); };
    Frame();
    EXPECT_EQ(log, (Seq{"A", "B", "C"}));
    scenes.ApplyPending();
    Frame();
    EXPECT_EQ(log, (Seq{"T"}));
}

}  // namespace
}  // namespace engine
