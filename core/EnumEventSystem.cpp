/*
 * Delivers events to handlers registered under integer keys, synchronously and on the caller's
 * stack. The static functions forward to the single instance, which finds the key's ListenerWrap
 * and lets it walk its handlers. Handlers may register, unregister, post or recycle during that
 * walk, so removals are only marked while a firing is under way and swept out when the outermost
 * one ends. The Arg readers let a handler take its arguments apart without checking the list
 * itself.
 */
#include "core/EnumEventSystem.h"

#include <algorithm>

namespace reel {

namespace {

// The type must match exactly, with no conversion: an int read through ArgFloat gives the
// fallback. The pointer refers into args and lives no longer than it does.
template <class T>
const T* ArgAt(const EventArgs& args, std::size_t index) {
    return index < args.size() ? std::get_if<T>(&args[index]) : nullptr;
}

}  // namespace

int ArgInt(const EventArgs& args, std::size_t index, int fallback) {
    const int* v = ArgAt<int>(args, index);
    return v ? *v : fallback;
}

bool ArgBool(const EventArgs& args, std::size_t index, bool fallback) {
    const bool* v = ArgAt<bool>(args, index);
    return v ? *v : fallback;
}

float ArgFloat(const EventArgs& args, std::size_t index, float fallback) {
    const float* v = ArgAt<float>(args, index);
    return v ? *v : fallback;
}

EventPosition ArgPosition(const EventArgs& args, std::size_t index, EventPosition fallback) {
    const EventPosition* v = ArgAt<EventPosition>(args, index);
    return v ? *v : fallback;
}

void* ArgPointer(const EventArgs& args, std::size_t index) {
    const EventObject* v = ArgAt<EventObject>(args, index);
    return v ? v->pointer : nullptr;
}

OnEvent OnEvent::Make(const void* owner, int id, Fn fn) {
    OnEvent e;
    e.m_owner = owner;
    // The id fills the first bytes of m_member and the rest stay zero, so comparing whole arrays
    // works. The function is not part of the identity: two handlers with the same owner and id are
    // equal even if their functions differ.
    std::memcpy(e.m_member.data(), &id, sizeof id);
    e.m_fn = std::move(fn);
    return e;
}

// --- ListenerWrap ---

bool ListenerWrap::Add(OnEvent onEvent) {
    // Entries marked as removed do not count, so a handler removed during a firing can be added
    // again at once; it then goes to the end of the list.
    const bool present = std::any_of(mEventList.begin(), mEventList.end(),
                                     [&](const Entry& e) { return !e.removed && e.handler == onEvent; });
    if (present) return false;
    mEventList.push_back(Entry{std::move(onEvent)});
    return true;
}

void ListenerWrap::Remove(const OnEvent& onEvent) {
    auto it = std::find_if(mEventList.begin(), mEventList.end(),
                           [&](const Entry& e) { return !e.removed && e.handler == onEvent; });
    if (it == mEventList.end()) return;
    if (m_firing > 0) {
        it->removed = true;  // erased once the walk is over, so no walker loses its place
    } else {
        mEventList.erase(it);
    }
}

void ListenerWrap::RemoveAll() {
    if (m_firing > 0) {
        // Handlers that have not had their turn yet are skipped by the running walk.
        for (Entry& e : mEventList) e.removed = true;
    } else {
        mEventList.clear();
    }
}

bool ListenerWrap::Fire(int key, const EventArgs& args) {
    // Counts nesting depth: if a handler posts the same key, this goes from 1 to 2 and back to 1,
    // and only the outer walk, reaching 0, may erase entries.
    ++m_firing;
    // end() is re-read every step, so entries appended by a handler are reached.
    for (auto it = mEventList.begin(); it != mEventList.end(); ++it) {
        if (!it->removed) it->handler(key, args);
    }
    if (--m_firing == 0) Compact();
    return true;
}

std::size_t ListenerWrap::Count() const {
    return static_cast<std::size_t>(
        std::count_if(mEventList.begin(), mEventList.end(), [](const Entry& e) { return !e.removed; }));
}

void ListenerWrap::Compact() {
    // Erases nodes, so it must run only when no walk holds an iterator into the list.
    mEventList.remove_if([](const Entry& e) { return e.removed; });
}

// --- EnumEventSystem ---

std::unique_ptr<EnumEventSystem> EnumEventSystem::mInstance;
std::mutex EnumEventSystem::mLock;

EnumEventSystem& EnumEventSystem::Instance() {
    // The lock is released on return, before any handler runs, so handlers can call Instance again
    // without deadlock.
    std::lock_guard<std::mutex> lock(mLock);
    if (!mInstance) mInstance = std::make_unique<EnumEventSystem>(Passkey{});
    return *mInstance;
}

bool EnumEventSystem::Register(EventKey key, OnEvent onEvent) {
    auto& wrap = mAllListenerMap[key.value];
    if (!wrap) wrap = std::make_shared<ListenerWrap>();
    return wrap->Add(std::move(onEvent));
}

void EnumEventSystem::UnRegister(EventKey key, const OnEvent& onEvent) {
    auto it = mAllListenerMap.find(key.value);
    // The list stays in the map even when this empties it, which is why Send still returns true
    // for the key.
    if (it != mAllListenerMap.end()) it->second->Remove(onEvent);
}

bool EnumEventSystem::Send(EventKey key, const EventArgs& args) {
    auto it = mAllListenerMap.find(key.value);
    if (it == mAllListenerMap.end()) return false;
    const std::shared_ptr<ListenerWrap> wrap = it->second;  // survives OnRecycled from a handler
    return wrap->Fire(key.value, args);
}

void EnumEventSystem::OnRecycled() {
    // Clearing the map alone would not stop a firing in progress, because Send holds its own
    // reference to the list; marking the entries first does.
    for (auto& [key, wrap] : mAllListenerMap) wrap->RemoveAll();
    mAllListenerMap.clear();
}

bool EnumEventSystem::RegisterEvent(EventKey key, OnEvent onEvent) { return Instance().Register(key, std::move(onEvent)); }

void EnumEventSystem::UnRegisterEvent(EventKey key, const OnEvent& onEvent) { Instance().UnRegister(key, onEvent); }

bool EnumEventSystem::SendEvent(EventKey key) { return Instance().Send(key, EventArgs{}); }

// The value travels as the variant's int, so a receiver reads it with ArgInt at index 0.
bool EnumEventSystem::SendEvent(EventKey key, int val) { return Instance().Send(key, EventArgs{EventArg{val}}); }

bool EnumEventSystem::SendEvent(EventKey key, const EventArgs& args) { return Instance().Send(key, args); }

}  // namespace reel
