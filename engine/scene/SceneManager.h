#pragma once

#include <functional>
#include <map>
#include <memory>
#include <cstdint>
#include <string>
#include <typeindex>
#include <unordered_set>
#include <vector>

#include "engine/ui/Node.h"

namespace engine {

// Scenes by name and the long-lived objects that outlive them. A scene is a tree built
// by its factory whose root carries the scene's name, so node paths read
// "Main/AnswerBoard/BtAnswer1". Loading a scene ends every node of the old one.
class SceneManager {
public:
    using Factory = std::function<std::unique_ptr<Node>()>;

    void Register(std::string name, Factory factory);
    bool Has(const std::string& name) const { return m_factories.count(name) > 0; }
    std::vector<std::string> Names() const;

    // Switches at the end of the current frame, so the caller's frame finishes on the
    // old scene. False for an unknown name (logged).
    bool Load(const std::string& name);
    // Runs a pending switch now; true if one ran.
    bool ApplyPending();
    const std::string& Current() const { return m_currentName; }
    Node* CurrentRoot() const { return m_current.get(); }

    // A long-lived object: its own root, drawn above the scene by its Order, and kept
    // across scene loads until destroyed.
    Node* AddPersistent(std::unique_ptr<Node> root);
    template <class T, class... Args>
    T* AddPersistent(Args&&... args) {
        auto node = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = node.get();
        AddPersistent(std::move(node));
        return raw;
    }
    // The first long-lived root with that name, or null.
    Node* Persistent(const std::string& name) const;

    // Every live root, bottom to top: the scene, then long-lived roots by Order.
    std::vector<Node*> Roots() const;
    // A node by full path; the first segment names the root.
    Node* Find(std::string_view path) const;

    // Frame callbacks of visible nodes and routines of all nodes, in drawing order, over
    // the nodes there were when the frame began.
    void Frame(double dt);
    void BroadcastPause(bool paused);
    // Deletes nodes destroyed during the frame (nothing to do when none was).
    void Sweep();
    // Ends the scene and every long-lived object (at shutdown).
    void Clear();

private:
    struct WalkEntry {
        Node* node;
        std::weak_ptr<const void> alive;
    };
    struct RootStamp {
        Node* root;
        std::uint64_t version;
    };

    void CollectRoots(std::vector<Node*>& out) const;
    void CollectWalk(Node& node);
    // Brings m_walk up to date; it is rebuilt only when a tree changed shape.
    void RefreshWalk();

    std::map<std::string, Factory> m_factories;
    std::string m_pendingName;
    std::string m_currentName;
    std::unique_ptr<Node> m_current;
    std::vector<std::unique_ptr<Node>> m_persistent;
    // The frame walk, kept across frames: every live node in drawing order.
    std::vector<WalkEntry> m_walk;
    std::vector<RootStamp> m_walkRoots;
    std::vector<Node*> m_roots;  // scratch
    // Node classes without a frame callback of their own; their nodes without routines
    // have nothing to do in a frame and stay out of the walk.
    std::unordered_set<std::type_index> m_framelessTypes;
    bool m_rootsChanged = true;
    bool m_walkStale = false;
};

}  // namespace engine
