#include "engine/scene/SceneManager.h"

#include <algorithm>
#include <utility>

#include "engine/base/Log.h"
#include "engine/tween/Routines.h"

namespace engine {
namespace {

void CollectLive(Node& node, std::vector<std::pair<Node*, std::weak_ptr<const void>>>& out) {
    if (node.Destroyed()) return;
    out.emplace_back(&node, node.LifeToken());
    for (Node* child : node.SortedChildren()) CollectLive(*child, out);
}

}  // namespace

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
    m_pendingName = name;
    return true;
}

bool SceneManager::ApplyPending() {
    if (m_pendingName.empty()) return false;
    const std::string name = std::exchange(m_pendingName, {});
    if (m_current) {
        m_current->SetLiveRoot(false);  // hidden callbacks while the tree is intact
        m_current.reset();
    }
    m_currentName = name;
    LogDebug("SceneManager", "loading scene " + name);
    m_current = m_factories[name]();
    if (!m_current) {
        LogError("SceneManager", "scene '" + name + "' built nothing");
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
    m_persistent.push_back(std::move(root));
    raw->SetLiveRoot(true);
    return raw;
}

Node* SceneManager::Persistent(const std::string& name) const {
    for (const auto& p : m_persistent)
        if (!p->Destroyed() && p->Name() == name) return p.get();
    return nullptr;
}

std::vector<Node*> SceneManager::Roots() const {
    std::vector<Node*> roots;
    if (m_current) roots.push_back(m_current.get());
    std::vector<Node*> persistent;
    for (const auto& p : m_persistent)
        if (!p->Destroyed()) persistent.push_back(p.get());
    std::stable_sort(persistent.begin(), persistent.end(),
                     [](const Node* a, const Node* b) { return a->Order() < b->Order(); });
    roots.insert(roots.end(), persistent.begin(), persistent.end());
    return roots;
}

Node* SceneManager::Find(std::string_view path) const {
    const std::size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (Node* root : Roots())
        if (root->Name() == head) {
            if (Node* n = root->Find(rest)) return n;
        }
    return nullptr;
}

void SceneManager::Frame(double dt) {
    // Snapshot first: callbacks may add, destroy or switch scenes while we walk.
    std::vector<std::pair<Node*, std::weak_ptr<const void>>> nodes;
    for (Node* root : Roots()) CollectLive(*root, nodes);
    for (auto& [node, token] : nodes) {
        if (token.expired() || node->Destroyed()) continue;
        if (node->EffectivelyVisible()) node->OnFrame(dt);
        if (token.expired()) continue;
        if (Routines* routines = node->RoutinesIfAny()) routines->Update(dt);
    }
}

void SceneManager::BroadcastPause(bool paused) {
    std::vector<std::pair<Node*, std::weak_ptr<const void>>> nodes;
    for (Node* root : Roots()) CollectLive(*root, nodes);
    for (auto& [node, token] : nodes) {
        if (token.expired()) continue;
        if (paused) node->OnAppPause();
        else node->OnAppResume();
    }
}

void SceneManager::Sweep() {
    if (m_current) m_current->SweepDestroyed();
    std::erase_if(m_persistent, [](const std::unique_ptr<Node>& p) { return p->Destroyed(); });
    for (auto& p : m_persistent) p->SweepDestroyed();
}

void SceneManager::Clear() {
    if (m_current) m_current->SetLiveRoot(false);
    m_current.reset();
    for (auto& p : m_persistent) p->SetLiveRoot(false);
    m_persistent.clear();
    m_currentName.clear();
}

}  // namespace engine
