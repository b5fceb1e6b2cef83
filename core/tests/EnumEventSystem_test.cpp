/*
 * Checks the event bus through its static calls: who counts as the same handler, which handlers
 * run when the list changes during a dispatch, and what SendEvent returns. Receivers write into
 * one journal that belongs to the fixture, so its lines show both the calls and their order. The
 * bus is one instance shared by the tests, and the fixture empties it before and after each one,
 * so that registrations don't carry over to the next.
 */
#include "core/EnumEventSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace reel {
namespace {

// A screen-like receiver that logs its calls into a shared journal.
class Receiver {
public:
    // The journal is held by reference and must outlive the receiver; here it is a fixture member
    // and the receivers are locals of the test body.
    Receiver(std::string name, std::vector<std::string>& journal) : m_name(std::move(name)), m_journal(journal) {}
    void OnEventA(int key, const EventArgs& args) {
        // An entry reads name, key, number of arguments: "one:200:0" is receiver one, key 200, no
        // arguments.
        m_journal.push_back(m_name + ":" + std::to_string(key) + ":" + std::to_string(args.size()));
        // Runs after the entry is written, so whatever the hook sets off is journalled behind it.
        // An empty std::function throws when called, hence the test.
        if (onCall) onCall();
    }
    void OnEventB(int, const EventArgs&) { m_journal.push_back(m_name + ":B"); }
    // Builds a new OnEvent on each call, which lets the tests show that equality rests on object
    // and member and not on one OnEvent value.
    OnEvent A() { return OnEvent(this, &Receiver::OnEventA); }
    OnEvent B() { return OnEvent(this, &Receiver::OnEventB); }
    std::function<void()> onCall;

private:
    std::string m_name;
    std::vector<std::string>& m_journal;
};

class BusTest : public ::testing::Test {
protected:
    void SetUp() override { bus.OnRecycled(); }
    void TearDown() override { bus.OnRecycled(); }
    EnumEventSystem& bus = EnumEventSystem::Instance();
    std::vector<std::string> journal;
};

TEST_F(BusTest, HandlerIdentityIsTheObjectAndMemberPair) {
    Receiver one("one", journal), two("two", journal);
    EXPECT_TRUE(EnumEventSystem::RegisterEvent(EnumEvent::Prop, one.A()));
    // A fresh OnEvent of the same pair is the same handler: refused, called once.
    EXPECT_FALSE(EnumEventSystem::RegisterEvent(EnumEvent::Prop, one.A()));
    // Same object with another member, and another object with the same member, are new.
    EXPECT_TRUE(EnumEventSystem::RegisterEvent(EnumEvent::Prop, one.B()));
    EXPECT_TRUE(EnumEventSystem::RegisterEvent(EnumEvent::Prop, two.A()));
    EXPECT_TRUE(EnumEventSystem::SendEvent(EnumEvent::Prop));
    EXPECT_EQ(journal, (std::vector<std::string>{"one:200:0", "one:B", "two:200:0"}));

    journal.clear();
    EnumEventSystem::UnRegisterEvent(EnumEvent::Prop, one.A());  // made afresh, still finds it
    EnumEventSystem::UnRegisterEvent(EnumEvent::Prop, one.A());  // not there any more: no-op
    EnumEventSystem::UnRegisterEvent(EnumEvent::Collect, one.A());  // key never used: no-op
    EnumEventSystem::SendEvent(EnumEvent::Prop);
    EXPECT_EQ(journal, (std::vector<std::string>{"one:B", "two:200:0"}));
}

TEST_F(BusTest, SelfRemovalDuringDispatchDoesNotSkipTheNextHandler) {
    Receiver first("first", journal), second("second", journal), third("third", journal);
    // If removal moves the later handlers up one place, a walk that simply steps on would miss
    // second.
    first.onCall = [&] { EnumEventSystem::UnRegisterEvent(EnumEvent::PlayPause, first.A()); };
    for (Receiver* r : {&first, &second, &third}) EnumEventSystem::RegisterEvent(EnumEvent::PlayPause, r->A());
    EnumEventSystem::SendEvent(EnumEvent::PlayPause, 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"first:10:1", "second:10:1", "third:10:1"}));
    journal.clear();
    EnumEventSystem::SendEvent(EnumEvent::PlayPause);
    EXPECT_EQ(journal, (std::vector<std::string>{"second:10:0", "third:10:0"}));
}

TEST_F(BusTest, AHandlerRemovedBeforeItsTurnIsNotCalled) {
    Receiver first("first", journal), second("second", journal), third("third", journal);
    first.onCall = [&] { EnumEventSystem::UnRegisterEvent(TaskEvent::TaskDone, second.A()); };
    for (Receiver* r : {&first, &second, &third}) EnumEventSystem::RegisterEvent(TaskEvent::TaskDone, r->A());
    EnumEventSystem::SendEvent(TaskEvent::TaskDone, 5);
    EXPECT_EQ(journal, (std::vector<std::string>{"first:103:1", "third:103:1"}));
}

TEST_F(BusTest, AHandlerAddedDuringDispatchRunsInTheSameDispatch) {
    Receiver first("first", journal), late("late", journal);
    // 103 is the number of TaskEvent::TaskDone, so late joins the list being walked, behind first.
    first.onCall = [&] { EnumEventSystem::RegisterEvent(103, late.A()); };
    EnumEventSystem::RegisterEvent(TaskEvent::TaskDone, first.A());
    EnumEventSystem::SendEvent(TaskEvent::TaskDone, {Arg(TaskKind::NormalFinishLevel), Arg(2)});
    EXPECT_EQ(journal, (std::vector<std::string>{"first:103:2", "late:103:2"}));
}

TEST_F(BusTest, NestedPostsDispatchAtOnceInsideTheOuterOne) {
    Receiver outer("outer", journal), after("after", journal), inner("inner", journal);
    outer.onCall = [&] {
        outer.onCall = nullptr;  // post once
        EnumEventSystem::SendEvent(EnumEvent::Prop);
        EnumEventSystem::SendEvent(EnumEvent::PlayPause, 0);  // re-enters the list being walked
    };
    EnumEventSystem::RegisterEvent(EnumEvent::PlayPause, outer.A());
    EnumEventSystem::RegisterEvent(EnumEvent::PlayPause, after.A());
    EnumEventSystem::RegisterEvent(EnumEvent::Prop, inner.A());
    // The outer post logs outer, whose hook posts Prop (inner) and then PlayPause again (outer,
    // after); the first walk then goes on to after. The nested post's 0 is still one argument, so
    // those entries also end in 1.
    EnumEventSystem::SendEvent(EnumEvent::PlayPause, 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"outer:10:1", "inner:200:0", "outer:10:1", "after:10:1",
                                                 "after:10:1"}));
}

TEST_F(BusTest, PostingAKeyNobodyRegisteredForReturnsFalse) {
    EXPECT_FALSE(EnumEventSystem::SendEvent(EnumEvent::LevelAsset));
    // Once registered, even an emptied list counts as known.
    Receiver home("home", journal);
    EnumEventSystem::RegisterEvent(EnumEvent::LevelAsset, home.A());
    EnumEventSystem::UnRegisterEvent(EnumEvent::LevelAsset, home.A());
    EXPECT_TRUE(EnumEventSystem::SendEvent(EnumEvent::LevelAsset));
    EXPECT_TRUE(journal.empty());
    // OnRecycled forgets every key.
    bus.OnRecycled();
    EXPECT_FALSE(EnumEventSystem::SendEvent(EnumEvent::LevelAsset));
}

TEST_F(BusTest, TaskRangeMarkerAndTaskStartShareOneKey) {
    EXPECT_EQ(static_cast<int>(EnumEvent::Task), static_cast<int>(TaskEvent::Start));
    Receiver r("r", journal);
    EnumEventSystem::RegisterEvent(EnumEvent::Task, r.A());
    // Both enumerators have the same number, so the second registration is a duplicate on one key
    // and is refused.
    EXPECT_FALSE(EnumEventSystem::RegisterEvent(TaskEvent::Start, r.A()));
}

TEST_F(BusTest, ArgumentsKeepTheirTypesAndShortListsReadAsFallbacks) {
    int object = 42;
    // Holds the arguments beyond the dispatch, so the typed reads below run after SendEvent has
    // returned.
    EventArgs seen;
    EnumEventSystem::RegisterEvent(EnumEvent::ChallengeRankClick,
                                   OnEvent::Make(this, 1, [&](int, const EventArgs& args) { seen = args; }));
    EnumEventSystem::SendEvent(EnumEvent::ChallengeRankClick,
                               {ArgObject(&object), Arg(true), Arg(EventPosition{1, 2, 3}), Arg(1.5f)});
    EXPECT_EQ(ArgPointer(seen, 0), &object);
    EXPECT_TRUE(ArgBool(seen, 1));
    EXPECT_EQ(ArgPosition(seen, 2), (EventPosition{1, 2, 3}));
    EXPECT_FLOAT_EQ(ArgFloat(seen, 3), 1.5f);
    // Out of range and mistyped reads give the fallback instead of throwing.
    EXPECT_EQ(ArgInt(seen, 1, -1), -1);
    // Four arguments were sent, so 9 is past the end, while index 1 above holds a bool and is
    // refused as an int.
    EXPECT_EQ(ArgInt(seen, 9, -2), -2);
    EXPECT_EQ(ArgPointer(seen, 1), nullptr);
}

}  // namespace
}  // namespace reel
