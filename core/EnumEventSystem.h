#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

#include "core/GameTypes.h"

namespace reel {

// Screen and game events. Shares one integer key space with TaskEvent.
enum class EnumEvent : int {
    Start = 0,  // range marker, never posted
    PlayPause = 10,  // [int: 1 pause, 0 resume] or none (resume)
    GuideStep = 11,  // [int: tutorial step]
    Task = 100,  // range marker, never posted (same key as TaskEvent::Start)
    Prop = 200,  // none
    Collect = 300,  // [int: chapter id]
    Achievement = 400,  // [int: achievement id]
    AchievementAvator = 401,  // [int: avatar id]
    AchievementPlayer = 402,  // none
    Challenge = 500,  // range marker, never posted
    ChallengeHeart = 501,  // none
    ChallengeBoxGift = 502,  // [int: box index]
    ChallengeDailogEft = 503,  // none
    ChallengeRankClick = 504,  // [object: rank player, bool: day rank, position]
    ChallengeHead = 505,  // none
    ChallengeScore = 506,  // none
    LevelAsset = 600,  // none: a level catalogue was loaded
    End = 999,  // range marker, never posted
};

// Daily-task events.
enum class TaskEvent : int {
    Start = 100,  // range marker, never posted
    TaskIconInit = 101,  // [int: 1 level screen, 0 home screen]
    TaskIconRefresh = 102,  // [int] or [int, int]
    TaskDone = 103,  // [int TaskKind, then kind-specific ints]
    TaskReward = 104,  // [int task id, position, position, int index]
    TaskRefresh = 105,  // [int]
    GiftRefresh = 106,
    GiftLevelUp = 107,
    GiftCanGot = 108,
    GiftGot = 109,
};

// A world position carried by an event.
struct EventPosition {
    float x = 0, y = 0, z = 0;
    friend bool operator==(const EventPosition&, const EventPosition&) = default;
};

// An object reference carried by an event; the receiver knows its type from the event.
struct EventObject {
    void* pointer = nullptr;
    template <class T>
    T* As() const { return static_cast<T*>(pointer); }
    friend bool operator==(const EventObject&, const EventObject&) = default;
};

// One boxed argument. Enumerations (TaskKind, ...) travel as int.
using EventArg = std::variant<int, bool, float, EventPosition, EventObject>;
// A post's arguments; no list and an empty list both mean "no arguments".
using EventArgs = std::vector<EventArg>;

inline EventArg Arg(int v) { return EventArg{v}; }
inline EventArg Arg(TaskKind v) { return EventArg{static_cast<int>(v)}; }
inline EventArg Arg(bool v) { return EventArg{v}; }
inline EventArg Arg(float v) { return EventArg{v}; }
inline EventArg Arg(EventPosition v) { return EventArg{v}; }
inline EventArg ArgObject(void* p) { return EventArg{EventObject{p}}; }

// Readers for receivers: the argument at index when it exists and has that type,
// else the fallback (so a short or mistyped list never crashes a handler).
int ArgInt(const EventArgs& args, std::size_t index, int fallback = 0);
bool ArgBool(const EventArgs& args, std::size_t index, bool fallback = false);
float ArgFloat(const EventArgs& args, std::size_t index, float fallback = 0.0f);
EventPosition ArgPosition(const EventArgs& args, std::size_t index, EventPosition fallback = {});
void* ArgPointer(const EventArgs& args, std::size_t index);

// A handler: called with the posted key and its arguments. Its identity is the pair
// (owner, member): two OnEvent values made from the same object and member function
// are equal, so a screen can unregister with a freshly made one.
//
//   EnumEventSystem::RegisterEvent(EnumEvent::Prop, OnEvent(this, &BtProp::OnPropRefresh));
//   EnumEventSystem::UnRegisterEvent(EnumEvent::Prop, OnEvent(this, &BtProp::OnPropRefresh));
class OnEvent {
public:
    using Fn = std::function<void(int key, const EventArgs& args)>;

    template <class Owner, class C>
    OnEvent(Owner* owner, void (C::*member)(int, const EventArgs&))
        requires std::is_base_of_v<C, Owner>
        : m_owner(static_cast<C*>(owner)), m_type(typeid(C)) {
        static_assert(sizeof(member) <= sizeof(m_member), "member pointer larger than expected");
        std::memcpy(m_member.data(), &member, sizeof(member));
        C* target = static_cast<C*>(owner);
        m_fn = [target, member](int key, const EventArgs& args) { (target->*member)(key, args); };
    }

    // A handler that is not a member function: identified by (owner, id), e.g. a
    // lambda of a screen with a small number of its own choosing.
    static OnEvent Make(const void* owner, int id, Fn fn);

    void operator()(int key, const EventArgs& args) const {
        if (m_fn) m_fn(key, args);
    }
    friend bool operator==(const OnEvent& a, const OnEvent& b) {
        return a.m_owner == b.m_owner && a.m_type == b.m_type && a.m_member == b.m_member;
    }

private:
    struct FreeTag {};
    OnEvent() : m_type(typeid(FreeTag)) {}

    const void* m_owner = nullptr;
    std::type_index m_type;
    std::array<unsigned char, 2 * sizeof(void*)> m_member{};
    Fn m_fn;
};

// A key as the bus takes it: any EnumEvent or TaskEvent value, or its integer.
struct EventKey {
    int value;
    EventKey(EnumEvent e) : value(static_cast<int>(e)) {}
    EventKey(TaskEvent e) : value(static_cast<int>(e)) {}
    EventKey(int v) : value(v) {}
};

// The ordered handlers of one key. Handlers run in registration order; one added
// while the list is being fired runs in that same firing; one removed before its turn
// does not run; a handler removing itself does not break the walk.
class ListenerWrap {
public:
    // False, adding nothing, when an equal handler is already there.
    bool Add(OnEvent onEvent);
    // Removes the first equal handler; nothing when there is none.
    void Remove(const OnEvent& onEvent);
    void RemoveAll();
    // Calls every handler; true.
    bool Fire(int key, const EventArgs& args);
    std::size_t Count() const;

private:
    struct Entry {
        OnEvent handler;
        bool removed = false;
    };
    void Compact();

    // std::list keeps iterators valid while handlers append during a firing; removed
    // entries are only marked until the outermost firing ends.
    std::list<Entry> mEventList;
    int m_firing = 0;
};

// The process-wide event bus. All use is on the main thread; only its creation is
// locked. (One of the project's few process-wide objects, like the services hub.)
class EnumEventSystem {
public:
    static EnumEventSystem& Instance();

    bool Register(EventKey key, OnEvent onEvent);
    void UnRegister(EventKey key, const OnEvent& onEvent);
    // False when nobody ever registered for the key; otherwise dispatches and is true,
    // also when the key's list is empty now. Posts from handlers dispatch at once, nested.
    bool Send(EventKey key, const EventArgs& args);
    // Forgets every key and handler.
    void OnRecycled();

    static bool RegisterEvent(EventKey key, OnEvent onEvent);
    static void UnRegisterEvent(EventKey key, const OnEvent& onEvent);
    static bool SendEvent(EventKey key);
    static bool SendEvent(EventKey key, int val);
    static bool SendEvent(EventKey key, const EventArgs& args);

private:
    struct Passkey {
        explicit Passkey() = default;
    };

public:
    // Only Instance makes one.
    explicit EnumEventSystem(Passkey) {}

private:

    // shared_ptr: a firing keeps its list alive even if a handler calls OnRecycled.
    std::map<int, std::shared_ptr<ListenerWrap>> mAllListenerMap;

    static std::unique_ptr<EnumEventSystem> mInstance;
    static std::mutex mLock;
};

}  // namespace reel
