/*
 * Keeps a tree of nodes that own their children, and answers where a node lies, how it is tinted
 * and whether it can be seen. Changes of shape, order or visibility take effect through two
 * channels: counters and flags on the root, which tell outside walks that the tree changed or
 * needs a sweep, and RefreshShown, which pushes visibility down and fires the callbacks. Deletion
 * has two steps, since Destroy just marks and hides a node and SweepDestroyed later frees it.
 * Callbacks may delete nodes midway, so the walks that fire them check life tokens before touching
 * a stored pointer.
 */
#include "engine/ui/Node.h"

#include <algorithm>

#include "engine/tween/Routines.h"

namespace engine {

// The token's value is irrelevant; only its lifetime matters, because weak copies of it expire
// together with the node.
Node::Node(std::string name) : m_name(std::move(name)), m_lifeToken(std::make_shared<int>(0)) {}

Node::~Node() {
    // Children go first so none outlives the parent it may point at.
    m_children.clear();
}

Node* Node::Root() {
    Node* n = this;
    while (n->m_parent) n = n->m_parent;
    return n;
}

Node* Node::AddChild(std::unique_ptr<Node> child) {
    if (!child) return nullptr;
    if (child->m_parent) child = child->Detach();
    Node* raw = child.get();
    raw->m_parent = this;
    m_children.push_back(std::move(child));
    m_sortDirty = true;
    // A subtree destroyed in part before it was added still needs its sweep.
    if (raw->m_sweepPending) {
        // While the child was a root of its own, Destroy left the flag on it. The flag is read on
        // the root, so it has to move up or the new root would not report the sweep.
        raw->m_sweepPending = false;
        Root()->m_sweepPending = true;
    }
    TouchTree();
    // OnCreated comes before OnShown. In a tree that is not live both wait until SetLiveRoot runs
    // on its root.
    if (Live()) {
        raw->NotifyCreated();
        raw->RefreshShown();
    }
    return raw;
}

std::unique_ptr<Node> Node::Detach() {
    if (!m_parent) return nullptr;
    auto& siblings = m_parent->m_children;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
    if (it == siblings.end()) return nullptr;
    m_parent->m_sortDirty = true;
    // Goes through the parent while the link still exists, so the version that changes is that of
    // the tree being left.
    m_parent->TouchTree();
    std::unique_ptr<Node> self = std::move(*it);
    siblings.erase(it);
    m_parent = nullptr;
    // With the parent link cleared the node counts as its own root, so unless it is a live root,
    // whatever was shown in the subtree gets OnHidden here.
    RefreshShown();
    return self;
}

// Leaves the node in its parent's list, so pointers to it stay valid until the sweep. A second
// call does nothing, and RefreshShown sends OnHidden to the shown part of the subtree.
void Node::Destroy() {
    if (m_destroyed) return;
    m_destroyed = true;
    Root()->m_sweepPending = true;
    TouchTree();
    RefreshShown();
}

void Node::DestroyChildren() {
    for (auto& c : m_children) c->Destroy();
}

Node* Node::Find(std::string_view path) const {
    const Node* n = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Node* next = nullptr;
        for (const auto& c : n->m_children) {
            // Destroyed nodes stay listed until the sweep; skipping them lets a replacement of the
            // same name be found at once.
            if (!c->m_destroyed && c->m_name == part) {
                next = c.get();
                break;
            }
        }
        if (!next) return nullptr;
        n = next;
        // For "A/B" the first pass matches "A" and leaves "B"; the second finds no slash, matches
        // "B" and empties the path, which ends the loop. An empty path returns the node itself.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Node*>(n);
}

std::string Node::Path() const {
    if (!m_parent) return m_name;
    return m_parent->Path() + "/" + m_name;
}

void Node::TouchTree() { ++Root()->m_treeVersion; }

void Node::SetOrder(int order) {
    if (m_order == order) return;
    m_order = order;
    if (m_parent) m_parent->m_sortDirty = true;
    TouchTree();
}

void Node::SetVisible(bool visible) {
    if (m_visible == visible) return;
    m_visible = visible;
    RefreshShown();
}

// Ignores visibility: a hidden node in a live tree is still live, but one below a destroyed
// ancestor is not.
bool Node::Live() const {
    const Node* n = this;
    while (n->m_parent) {
        if (n->m_destroyed) return false;
        n = n->m_parent;
    }
    return n->m_liveRoot && !n->m_destroyed;
}

bool Node::EffectivelyVisible() const {
    const Node* n = this;
    while (n) {
        if (!n->m_visible || n->m_destroyed) return false;
        if (!n->m_parent) return n->m_liveRoot;
        n = n->m_parent;
    }
    return false;
}

void Node::SetLiveRoot(bool live) {
    if (m_liveRoot == live) return;
    m_liveRoot = live;
    // Creation runs before showing. Nodes keep m_created when the root stops being live, so going
    // live again repeats OnShown but not OnCreated.
    if (live) NotifyCreated();
    RefreshShown();
}

void Node::NotifyCreated() {
    // Parents are created before their children; a child added from a callback is
    // created on the spot by AddChild, so the flag keeps it from a second call.
    std::vector<Node*> order;
    std::vector<Node*> stack{this};
    // Children are pushed in reverse so the first is popped first. With children A (holding A1)
    // and B the order is this, A, A1, B.
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        order.push_back(n);
        for (auto it = n->m_children.rbegin(); it != n->m_children.rend(); ++it) stack.push_back(it->get());
    }
    // Tokens are taken before the first callback runs, since a callback may delete nodes further
    // along in the list.
    std::vector<std::weak_ptr<const void>> alive;
    alive.reserve(order.size());
    for (Node* n : order) alive.push_back(n->m_lifeToken);
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (alive[i].expired()) continue;
        Node* n = order[i];
        if (n->m_created) continue;
        n->m_created = true;
        n->OnCreated();
    }
}

void Node::RefreshShown() {
    const bool shown = EffectivelyVisible();
    if (shown != m_shown) {
        // Stored before the callback, so a nested refresh started from inside it does not fire the
        // same callback again.
        m_shown = shown;
        std::weak_ptr<const void> alive = m_lifeToken;
        if (shown) OnShown();
        else OnHidden();
        // The callback may have deleted this very node; the token copy is local, so it can be
        // tested without touching members.
        if (alive.expired()) return;
    }
    // Copy: callbacks may add or remove children.
    std::vector<std::weak_ptr<const void>> tokens;
    std::vector<Node*> kids;
    for (auto& c : m_children) {
        kids.push_back(c.get());
        tokens.push_back(c->m_lifeToken);
    }
    for (std::size_t i = 0; i < kids.size(); ++i)
        if (!tokens[i].expired()) kids[i]->RefreshShown();
}

void Node::SweepDestroyed() {
    m_sweepPending = false;
    if (std::erase_if(m_children, [](const std::unique_ptr<Node>& c) { return c->m_destroyed; }) > 0) {
        // The sorted list holds raw pointers, so it must be rebuilt before its next use or it
        // would still name the nodes just deleted.
        m_sortDirty = true;
        TouchTree();
    }
    for (auto& c : m_children) c->SweepDestroyed();
}

Affine Node::LocalTransform() const {
    return Affine::Compose(m_position, m_rotation, m_scale * m_feedbackScale);
}

Affine Node::WorldTransform() const {
    Affine m = LocalTransform();
    // Each ancestor is multiplied on the left, so a point passes through the node's own transform
    // first and the root's last.
    for (const Node* p = m_parent; p; p = p->m_parent) m = p->LocalTransform() * m;
    return m;
}

Color Node::WorldTint() const {
    Color c = m_tint;
    for (const Node* p = m_parent; p; p = p->m_parent) {
        const Color t = p->m_tint;
        c = {c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a};
    }
    return c;
}

// All four corners are mapped because rotation can make any of them the extreme one. A 100 by 50
// box at the origin turned by 90 degrees gives {-25, -50, 50, 100}.
Rect Node::WorldBounds() const {
    const Affine w = WorldTransform();
    const float hx = m_size.x * 0.5f, hy = m_size.y * 0.5f;
    const Vec2 pts[4] = {w.Apply({-hx, -hy}), w.Apply({hx, -hy}), w.Apply({hx, hy}), w.Apply({-hx, hy})};
    float x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    for (const Vec2& p : pts) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Tests in local space, so a rotated box is matched exactly and not by its wider WorldBounds.
// Points on the edge count as inside.
bool Node::ContainsWorldPoint(Vec2 p) const {
    const Vec2 local = WorldToLocal(p);
    return std::fabs(local.x) <= m_size.x * 0.5f && std::fabs(local.y) <= m_size.y * 0.5f;
}

void Node::OnFrame(double) {
    // Reached only by classes without a frame callback of their own.
    m_frameless = true;
}

Routines& Node::GetRoutines() {
    if (!m_routines) {
        m_routines = std::make_unique<Routines>();
        TouchTree();  // a frame walk that left this node out must now take it in
    }
    return *m_routines;
}

const std::vector<Node*>& Node::SortedChildren() const {
    if (m_sortDirty) {
        m_sorted.clear();
        for (const auto& c : m_children) m_sorted.push_back(c.get());
        const auto byOrder = [](const Node* a, const Node* b) { return a->m_order < b->m_order; };
        // The check spares the sort when insertion order already fits. Otherwise stability keeps
        // ties in place: orders 0, 5, 0 come out as first, third, second child.
        if (!std::is_sorted(m_sorted.begin(), m_sorted.end(), byOrder))
            std::stable_sort(m_sorted.begin(), m_sorted.end(), byOrder);
        m_sortDirty = false;
    }
    return m_sorted;
}

}  // namespace engine
