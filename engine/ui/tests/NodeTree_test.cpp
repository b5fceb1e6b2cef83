/*
 * Tests the node tree and the input routing built on it, without a window or a renderer. The hit
 * and click tests share a small screen of overlapping buttons and check which node a point
 * reaches, then which click counters change. The later tests build their own trees and compare
 * callback logs, child order and visibility after each change. Steps within a test build on one
 * another, so moving one changes what the following checks mean.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/NodeTree.h"
#include "engine/ui/PointerInput.h"
#include "engine/ui/ScrollList.h"

namespace engine {
namespace {

// Records its lifecycle callbacks into a shared log.
class Probe : public Node {
public:
    // The log is kept by reference and must outlive the probe.
    Probe(std::string name, std::vector<std::string>& log) : Node(std::move(name)), m_log(log) {}
    void OnCreated() override { m_log.push_back(Name() + ":created"); }
    void OnShown() override { m_log.push_back(Name() + ":shown"); }
    void OnHidden() override { m_log.push_back(Name() + ":hidden"); }

private:
    std::vector<std::string>& m_log;
};

// A small screen: a card with a button, a second button drawn over part of the
// first, and a dialog backdrop that can be shown over everything.
struct Screen {
    Node root{"Scene"};
    Button* under;
    Button* over;
    Node* blocker;
    Button* dialogButton;
    int underClicks = 0, overClicks = 0, dialogClicks = 0;

    // The click handlers capture this, so a Screen has to stay where it was built.
    Screen() {
        root.SetSize({720, 1280});
        Node* card = root.Add<Node>("Card");
        card->SetSize({400, 400});
        under = card->Add<Button>("BtUnder", Vec2{200, 100});
        under->SetPosition({0, 0});
        under->SetOnClick([this] { ++underClicks; });
        over = root.Add<Button>("BtOver", Vec2{100, 100});
        // BtUnder covers x from -100 to 100 and BtOver from 40 to 140, so they share 40 to 100. A
        // press at x = 60 tests the overlap and one at -50 only BtUnder.
        over->SetPosition({90, 0});  // overlaps the right edge of BtUnder
        over->SetOnClick([this] { ++overClicks; });
        blocker = root.Add<Node>("Blocker");
        blocker->SetSize({720, 1280});
        blocker->SetBlocksInput(true);
        // Puts the backdrop and its dialog button above the card and BtOver, which keep the
        // default order.
        blocker->SetOrder(10);
        blocker->SetVisible(false);
        dialogButton = blocker->Add<Button>("BtOk", Vec2{120, 60});
        dialogButton->SetPosition({0, -300});
        dialogButton->SetOnClick([this] { ++dialogClicks; });
        root.SetLiveRoot(true);
    }
    Node* Hit(Vec2 p) {
        Node* roots[] = {&root};
        return HitTest(roots, p);
    }
};

TEST(HitTest, FollowsDrawingOrderVisibilityAndBlockers) {
    Screen s;
    struct Case {
        const char* what;
        Vec2 point;
        bool dialogOpen;
        const char* expected;  // path, or "" for nothing
    };
    const Case cases[] = {
        {"plain button", {-50, 0}, false, "Scene/Card/BtUnder"},
        {"later sibling is on top", {60, 0}, false, "Scene/BtOver"},
        {"outside everything", {0, 500}, false, ""},
        {"backdrop swallows presses", {-50, 0}, true, "Scene/Blocker"},
        {"dialog button above backdrop", {0, -300}, true, "Scene/Blocker/BtOk"},
    };
    for (const Case& c : cases) {
        s.blocker->SetVisible(c.dialogOpen);
        Node* hit = s.Hit(c.point);
        EXPECT_EQ(hit ? hit->Path() : std::string(), c.expected) << c.what;
    }
}

TEST(HitTest, OrderBeatsInsertionAndRotationIsRespected) {
    Screen s;
    s.under->Parent()->SetOrder(5);  // the card now draws above BtOver
    EXPECT_EQ(s.Hit({60, 0})->Path(), "Scene/Card/BtUnder");
    // Turned a quarter, the 200x100 button is 100 wide and 200 tall.
    s.under->SetRotation(90);
    // Both points tell the turned shape from the unturned one: (0, 90) lies outside a button 100
    // tall, and (-90, 0) lies inside one 200 wide.
    EXPECT_EQ(s.Hit({0, 90}), s.under);
    EXPECT_EQ(s.Hit({-90, 0}), nullptr);
}

TEST(HitTest, RaisedNodesSitAboveAnOverlayWhileTheirSiblingsStayBeneath) {
    Screen s;
    // A tutorial-style overlay drawn in the raised pass above the whole tree.
    auto* overlay = s.root.Add<Node>("Overlay");
    overlay->SetSize({720, 1280});
    overlay->SetBlocksInput(true);
    overlay->SetSortingOverride(true);
    overlay->SetOrder(15);
    EXPECT_EQ(s.Hit({-50, 0}), overlay);
    EXPECT_EQ(s.Hit({60, 0}), overlay);

    // Raising the card's button lifts it alone, although its parent stays beneath.
    s.under->SetSortingOverride(true);
    s.under->SetOrder(20);
    EXPECT_EQ(s.Hit({-50, 0}), s.under);
    EXPECT_EQ(s.Hit({60, 0}), s.under) << "raised above the later sibling BtOver too";
    // This point is outside both buttons, so only the overlay is left to take it.
    EXPECT_EQ(s.Hit({150, 0}), overlay);

    s.under->SetOrder(10);  // below the overlay's order: covered again
    EXPECT_EQ(s.Hit({-50, 0}), overlay);
}

TEST(PointerInput, ClickNeedsReleaseInsideAndIsBlockedByBackdrop) {
    Screen s;
    PointerInput input([&] { return std::vector<Node*>{&s.root}; });
    input.Down({-50, 0});
    input.Up({-50, 0});
    EXPECT_EQ(s.underClicks, 1);

    input.Down({-50, 0});
    // The button reaches only 50 units up from its centre. No ancestor scrolls, so it keeps the
    // press and gets the release as outside.
    input.Up({-50, 400});  // slid off before letting go
    EXPECT_EQ(s.underClicks, 1);

    s.blocker->SetVisible(true);
    input.Down({-50, 0});
    input.Up({-50, 0});
    EXPECT_EQ(s.underClicks, 1);
    input.Down({0, -300});
    input.Up({0, -300});
    EXPECT_EQ(s.dialogClicks, 1);

    // A disabled button must not click even though it is visible and the press lands on it.
    s.dialogButton->SetEnabled(false);
    input.Down({0, -300});
    input.Up({0, -300});
    EXPECT_EQ(s.dialogClicks, 1);
}

TEST(PointerInput, DragOnAListItemScrollsInsteadOfClicking) {
    Node root("Scene");
    root.SetSize({720, 1280});
    auto* list = root.Add<ScrollList>("List", Vec2{400, 300});
    int clicks = 0;
    for (int i = 0; i < 10; ++i) {
        auto* item = list->Content()->Add<Button>("Item" + std::to_string(i), Vec2{380, 80});
        item->SetOnClick([&] { ++clicks; });
    }
    list->LayoutVertical(10);
    root.SetLiveRoot(true);
    // Ten items of 80 and nine gaps of 10 make 890. In a view 300 high that leaves a largest
    // offset of 590.
    EXPECT_FLOAT_EQ(list->ContentHeight(), 10 * 80 + 9 * 10);

    PointerInput input([&] { return std::vector<Node*>{&root}; });
    // The list's top edge is at y = 150, so this press is 50 below it, on Item0, and a release
    // without a move is a click.
    input.Down({0, 100});
    input.Up({0, 100});
    EXPECT_EQ(clicks, 1);

    input.Down({0, 0});
    // The first step of 20 already passes the drag threshold of 12, so the list takes over from
    // the item and receives that step too. Ten steps add up to an offset of 200, and no frame runs
    // that could add a fling.
    for (int i = 1; i <= 10; ++i) input.Move({0, i * 20.0f});
    input.Up({0, 200});
    EXPECT_EQ(clicks, 1);
    EXPECT_NEAR(list->ScrollOffset(), 200, 0.01);

    list->SetScrollOffset(1e6);
    EXPECT_FLOAT_EQ(list->ScrollOffset(), list->MaxOffset());
}

TEST(NodeLifecycle, CreatedOnceShownAndHiddenWithAncestors) {
    std::vector<std::string> log;
    Node root("Scene");
    auto* panel = root.Add<Probe>("Panel", log);
    panel->Add<Probe>("Child", log);
    EXPECT_TRUE(log.empty()) << "nothing runs before the tree is live";

    root.SetLiveRoot(true);
    // The whole tree is created before any node in it is shown, and parents come before children
    // in both rounds.
    EXPECT_EQ(log, (std::vector<std::string>{"Panel:created", "Child:created", "Panel:shown", "Child:shown"}));

    log.clear();
    panel->SetVisible(false);
    EXPECT_EQ(log, (std::vector<std::string>{"Panel:hidden", "Child:hidden"}));

    log.clear();
    panel->Add<Probe>("Late", log);  // added while its parent is hidden
    panel->SetVisible(true);
    // The late child is created before anything is shown, and the older nodes aren't created
    // again.
    EXPECT_EQ(log, (std::vector<std::string>{"Late:created", "Panel:shown", "Child:shown", "Late:shown"}));

    log.clear();
    panel->Destroy();
    EXPECT_EQ(root.Find("Panel"), nullptr);
    // Destroy takes the panel out of lookups, but it can still be read until the sweep frees it.
    // The token is taken here to see that happen.
    std::weak_ptr<const void> token = panel->LifeToken();
    root.SweepDestroyed();
    EXPECT_TRUE(token.expired());
    EXPECT_EQ(log, (std::vector<std::string>{"Panel:hidden", "Child:hidden", "Late:hidden"}));
}

// Comparing names instead of pointers makes a failed check show the order in readable form.
std::vector<std::string> Names(const std::vector<Node*>& nodes) {
    std::vector<std::string> names;
    for (const Node* n : nodes) names.push_back(n->Name());
    return names;
}

TEST(NodeOrder, ChildrenFollowOrderAfterEveryKindOfChange) {
    Node root("Root");
    Node* a = root.Add<Node>("A");
    Node* b = root.Add<Node>("B");
    Node* c = root.Add<Node>("C");
    using Seq = std::vector<std::string>;
    EXPECT_EQ(Names(root.SortedChildren()), (Seq{"A", "B", "C"}));  // ties keep insertion order
    a->SetOrder(5);
    EXPECT_EQ(Names(root.SortedChildren()), (Seq{"B", "C", "A"}));
    c->SetOrder(-1);
    EXPECT_EQ(Names(root.SortedChildren()), (Seq{"C", "B", "A"}));
    root.Add<Node>("D")->SetOrder(5);  // after A: same order, added later
    EXPECT_EQ(Names(root.SortedChildren()), (Seq{"C", "B", "A", "D"}));
    auto detached = b->Detach();
    EXPECT_EQ(Names(root.SortedChildren()), (Seq{"C", "A", "D"}));
    // B comes back with its order of 0, so it goes between C at -1 and A at 5 although it was
    // added last.
    root.AddChild(std::move(detached));
    EXPECT_EQ(Names(root.SortedChildren()), (Seq{"C", "B", "A", "D"}));
    a->Destroy();
    // Read after Destroy, so that the change checked below comes from the sweep itself.
    const std::uint64_t before = root.TreeVersion();
    EXPECT_TRUE(root.NeedsSweep());
    root.SweepDestroyed();
    EXPECT_FALSE(root.NeedsSweep());
    EXPECT_NE(root.TreeVersion(), before);
    EXPECT_EQ(Names(root.SortedChildren()), (Seq{"C", "B", "D"}));
    c->SetOrder(10);
    std::vector<std::string> visited;
    // The visit takes a parent before its children and follows the sorted order, so C, now at 10,
    // comes last.
    VisitTree(root, [&visited](const Node& n) { visited.push_back(n.Name()); });
    EXPECT_EQ(visited, (Seq{"Root", "B", "D", "C"}));
}

TEST(NodeVisibility, TheKeptShownFlagAgreesWithTheAncestorsAfterEveryChange) {
    Node root("Root");
    Node* panel = root.Add<Node>("Panel");
    Node* child = panel->Add<Node>("Child");
    Node* leaf = child->Add<Node>("Leaf");
    // Compares the stored flag with EffectivelyVisible() on all four nodes and names the step and
    // node that differ.
    auto agree = [&](const char* step) {
        for (const Node* n : {&root, panel, child, leaf})
            EXPECT_EQ(n->Shown(), n->EffectivelyVisible()) << step << ": " << n->Name();
    };
    agree("not live");
    root.SetLiveRoot(true);
    agree("live");
    EXPECT_TRUE(leaf->Shown());
    panel->SetVisible(false);
    agree("parent hidden");
    EXPECT_FALSE(leaf->Shown());
    // Hidden while its parent is hidden too, so showing the panel again must bring back the child
    // but not the leaf.
    leaf->SetVisible(false);
    panel->SetVisible(true);
    agree("parent shown, leaf hidden");
    EXPECT_TRUE(child->Shown());
    EXPECT_FALSE(leaf->Shown());
    leaf->SetVisible(true);
    // The returned owner keeps the child and its leaf alive while they are outside the tree.
    auto moved = child->Detach();
    agree("detached");
    EXPECT_FALSE(leaf->Shown());
    root.AddChild(std::move(moved));
    agree("added back to the live root");
    EXPECT_TRUE(leaf->Shown());
    // No sweep follows, so the child and leaf pointers can still be read in the checks below.
    child->Destroy();
    agree("destroyed");
    EXPECT_FALSE(leaf->Shown());
    root.SetLiveRoot(false);
    agree("scene ended");
    EXPECT_FALSE(panel->Shown());
}

}  // namespace
}  // namespace engine
