/*
 * Owns the current scene and the persistent roots, and runs their nodes' frame callbacks and
 * routines. Load only notes a name; ApplyPending later ends the old tree and builds the new one.
 * Frame goes through a cached list of nodes, rebuilt when the roots, a tree's version or the set
 * of frameless classes has changed. Since callbacks may delete nodes at will, list entries carry a
 * life token that is tested before the pointer is used.
 */
#include "engine/scene/SceneManager.h"

#include <algorithm>
#include <typeinfo>
#include <utility>

#include "engine/base/Log.h"
#include "engine/tween/Routines.h"

namespace engine {
namespace {

// Parents come before their children, and a destroyed node hides its whole subtree.
template <class Out>
void CollectLive(Node& node, Out& out) {
    if (node.Destroyed()) return;
    out.push_back({&node, node.LifeToken()});
    for (Node* child : node.SortedChildren()) CollectLive(*child, out);
}

}  // namespace

// Registering a name again replaces its factory.
void SceneManager::Register(std::string name, Factory factory) { m_factories[std::move(name)] = std::move(factory); }

std::vector<std::string> SceneManager::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, _] : m_factories) names.push_back(name);
    return names;
}

bool SceneManager::Load(const std::string& name) {
    if (!Has(name)) {
        LogError("SceneManager", "no scene named '" + name + "'");
        return false;
    }
    // A second Load before the switch simply overwrites the first.
    m_pendingName = name;
    return true;
}

bool SceneManager::ApplyPending() {
    if (m_pendingName.empty()) return false;
    // Emptied before any callback or factory runs, so a Load made by one of them is kept for the
    // next switch.
    const std::string name = std::exchange(m_pendingName, {});
    if (m_current) {
        m_current->SetLiveRoot(false);  // hidden callbacks while the tree is intact
        m_current.reset();
    }
    // Needed even if the number of roots stays the same: a new root could reuse the old one's
    // address and match its stamp.
    m_rootsChanged = true;
    m_currentName = name;
    LogDebug("SceneManager", "loading scene " + name);
    m_current = m_factories[name]();
    if (!m_current) {
        LogError("SceneManager", "scene '" + name + "' built nothing");
        // An empty root stands in, so the lines below and later frames have a scene to work on.
        m_current = std::make_unique<Node>(name);
    }
    m_current->SetName(name);
    m_current->SetSize({720, 1280});
    m_current->SetLiveRoot(true);
    return true;
}

Node* SceneManager::AddPersistent(std::unique_ptr<Node> root) {
    if (!root) return nullptr;
    if (root->Parent()) root = root->Detach();
    Node* raw = root.get();
    // Stored before it goes live, so callbacks set off by SetLiveRoot can already find it through
    // Persistent().
    m_persistent.push_back(std::move(root));
    m_rootsChanged = true;
    raw->SetLiveRoot(true);
    return raw;
}

// Destroyed roots stay in the list until Sweep; skipping them lets a replacement of the same name
// be found at once.
Node* SceneManager::Persistent(const std::string& name) const {
    for (const auto& p : m_persistent)
        if (!p->Destroyed() && p->Name() == name) return p.get();
    return nullptr;
}

void SceneManager::CollectRoots(std::vector<Node*>& out) const {
    out.clear();
    if (m_current) out.push_back(m_current.get());
    // Sorting stops at this index, so the scene stays at the bottom whatever its Order. Persistent
    // roots added with orders 5, 1, 5 come out as 1, first 5, second 5.
    const std::size_t first = out.size();
    for (const auto& p : m_persistent) {
        if (p->Destroyed()) continue;
        // Insertion by Order keeps ties in the order they were added; there are only a few.
        Node* node = p.get();
        std::size_t at = out.size();
        out.push_back(node);
        while (at > first && out[at - 1]->Order() > node->Order()) {
            out[at] = out[at - 1];
            --at;
        }
        out[at] = node;
    }
}

std::vector<Node*> SceneManager::Roots() const {
    std::vector<Node*> roots;
    CollectRoots(roots);
    return roots;
}

Node* SceneManager::Find(std::string_view path) const {
    const std::size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // "Main/AnswerBoard/BtAnswer1" looks for "AnswerBoard/BtAnswer1" under "Main". If that root
    // lacks it, the search goes on to other roots of the same name.
    for (Node* root : Roots())
        if (root->Name() == head) {
            if (Node* n = root->Find(rest)) return n;
        }
    return nullptr;
}

// A node left out of the walk still has its children visited. Hidden nodes are kept, as Frame
// tests visibility itself.
void SceneManager::CollectWalk(Node& node) {
    if (node.Destroyed()) return;
    if (!node.Frameless() && m_framelessTypes.count(std::type_index(typeid(node)))) node.MarkFrameless();
    if (!node.Frameless() || node.RoutinesIfAny()) m_walk.push_back({&node, node.LifeToken()});
    for (Node* child : node.SortedChildren()) CollectWalk(*child);
}

void SceneManager::RefreshWalk() {
    CollectRoots(m_roots);
    // The sizes are compared first, so the loop below can index both lists. Whatever alters the
    // walk must change a TreeVersion or set one of the two flags.
    bool same = !m_rootsChanged && !m_walkStale && m_roots.size() == m_walkRoots.size();
    for (std::size_t i = 0; same && i < m_roots.size(); ++i)
        same = m_walkRoots[i].root == m_roots[i] && m_walkRoots[i].version == m_roots[i]->TreeVersion();
    if (same) return;
    m_rootsChanged = false;
    m_walkStale = false;
    m_walk.clear();
    m_walkRoots.clear();
    for (Node* root : m_roots) {
        CollectWalk(*root);
        m_walkRoots.push_back({root, root->TreeVersion()});
    }
}

void SceneManager::Frame(double dt) {
    // The walk is fixed before any callback runs: they may add, destroy or switch scenes.
    RefreshWalk();
    // By index and read afresh after each callback, so even a callback that ends every
    // scene (and empties the walk) cannot leave us on a stale entry.
    for (std::size_t i = 0; i < m_walk.size(); ++i) {
        Node* node = m_walk[i].node;
        // The token comes first: once it has expired, the pointer must not be followed.
        if (m_walk[i].alive.expired() || node->Destroyed()) continue;
        if (node->Shown() && !node->Frameless()) {
            node->OnFrame(dt);
            // The callback may have emptied m_walk through Clear(), so the index is checked before
            // the entry is read again.
            if (i >= m_walk.size() || m_walk[i].alive.expired()) continue;
            if (node->Frameless()) {
                // Learnt for its whole class; the next frame walks without them.
                m_framelessTypes.insert(std::type_index(typeid(*node)));
                m_walkStale = true;
            }
        }
        // Outside the visibility test, so routines of hidden nodes keep running.
        if (Routines* routines = node->RoutinesIfAny()) routines->Update(dt);
    }
}

void SceneManager::BroadcastPause(bool paused) {
    // A list of its own, since m_walk lacks frameless nodes, and these need the pause callbacks
    // too.
    std::vector<WalkEntry> nodes;
    for (Node* root : Roots()) CollectLive(*root, nodes);
    for (auto& [node, token] : nodes) {
        if (token.expired()) continue;
        if (paused) node->OnAppPause();
        else node->OnAppResume();
    }
}

void SceneManager::Sweep() {
    if (m_current && m_current->NeedsSweep()) m_current->SweepDestroyed();
    // Whole roots go first, then the loop below sweeps inside those that remain.
    if (std::erase_if(m_persistent, [](const std::unique_ptr<Node>& p) { return p->Destroyed(); }) > 0)
        m_rootsChanged = true;
    for (auto& p : m_persistent)
        if (p->NeedsSweep()) p->SweepDestroyed();
}

void SceneManager::Clear() {
    if (m_current) m_current->SetLiveRoot(false);
    m_current.reset();
    // All roots are told while every persistent tree still exists; only then are they deleted.
    for (auto& p : m_persistent) p->SetLiveRoot(false);
    m_persistent.clear();
    m_currentName.clear();
    // If Clear was called from a frame callback, the emptied list is what ends the loop in Frame.
    m_walk.clear();
    m_walkRoots.clear();
    m_rootsChanged = true;
}

}  // namespace engine
