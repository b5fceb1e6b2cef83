/*
 * Walks node trees to draw them, visit them or find the node under a point. Drawing goes parent
 * first, then children by order, and sets nodes with a sorting override aside for a second pass
 * above the rest. Hit testing runs the other way, from the top down: last root first, raised nodes
 * before the normal tree, and children before their parent.
 */
#include "engine/ui/NodeTree.h"

#include <algorithm>

#include "engine/render/Canvas.h"
#include "engine/ui/Fill.h"

namespace engine {
namespace {

// Nodes that draw in the raised pass, collected while walking the normal one.
using Raised = std::vector<const Node*>;

void DrawNode(DrawContext& ctx, const Node& node, const DrawState& parent, std::vector<const Node*>* drawn,
              Raised* raised) {
    if (!node.Visible() || node.Destroyed()) return;
    // Set aside before drawing, so a raised node also escapes the clips of its ancestors. With a
    // null list, as in the raised pass, it draws in place.
    if (raised && node.SortingOverride()) {
        raised->push_back(&node);
        return;
    }
    DrawState state{parent.world * node.LocalTransform(), Modulate(parent.tint, node.Tint())};
    // Tint multiplies downwards, so under a practically transparent node nothing could show and
    // the whole subtree is skipped, raised nodes included.
    if (state.tint.a <= 0.001f) return;
    if (drawn) drawn->push_back(&node);
    node.Draw(ctx, state);
    const bool clip = node.ClipsChildren();
    // Pushed after the node's own Draw, so only its descendants are clipped. The clip is the
    // axis-aligned bounds, even for a rotated node.
    if (clip) ctx.canvas.PushClip(node.WorldBounds());
    for (const Node* child : node.SortedChildren()) DrawNode(ctx, *child, state, drawn, raised);
    if (clip) ctx.canvas.PopClip();
}

void Visit(const Node& node, const std::function<void(const Node&)>& visit) {
    visit(node);
    for (const Node* child : node.SortedChildren()) Visit(*child, visit);
}

// Stops at the first raised node on each branch; what lies below it belongs to that node's
// subtree.
void CollectRaised(Node& node, std::vector<Node*>& out) {
    if (!node.Visible() || node.Destroyed()) return;
    if (node.SortingOverride()) {
        out.push_back(&node);
        return;
    }
    for (const auto& child : node.Children()) CollectRaised(*child, out);
}

std::vector<Node*> RaisedByOrder(Node& root) {
    std::vector<Node*> raised;
    for (const auto& child : root.Children()) CollectRaised(*child, raised);
    std::stable_sort(raised.begin(), raised.end(), [](const Node* a, const Node* b) { return a->Order() < b->Order(); });
    return raised;
}

// `inRaisedPass`: the node is the top of a raised subtree being tested on its own.
Node* HitNode(Node& node, Vec2 point, bool inRaisedPass = false) {
    if (!node.Visible() || node.Destroyed() || node.Tint().a <= 0.001f) return nullptr;
    if (node.SortingOverride() && !inRaisedPass) return nullptr;
    const bool inside = node.ContainsWorldPoint(point);
    // Children may stick out of a node that does not clip, so they are tested even when the point
    // misses it.
    if (!node.ClipsChildren() || inside) {
        const std::vector<Node*> children = node.SortedChildren();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (Node* hit = HitNode(**it, point)) return hit;
    }
    // Comes after the children because they are drawn on top of the node.
    if ((node.Interactable() || node.BlocksInput()) && inside) return &node;
    return nullptr;
}

}  // namespace

void DrawTree(DrawContext& ctx, const Node& root, std::vector<const Node*>* drawn) {
    Raised raised;
    DrawNode(ctx, root, DrawState{Affine{}, Color::White()}, drawn, &raised);
    std::stable_sort(raised.begin(), raised.end(), [](const Node* a, const Node* b) { return a->Order() < b->Order(); });
    for (const Node* node : raised) {
        // The state built up on the way down was lost when the node was set aside, so it is worked
        // out again from the parent's ancestors.
        const Node* parent = node->Parent();
        const DrawState state{parent ? parent->WorldTransform() : Affine{}, parent ? parent->WorldTint() : Color::White()};
        // Its own raised descendants draw inside it, in tree order.
        DrawNode(ctx, *node, state, drawn, nullptr);
    }
}

void VisitTree(const Node& root, const std::function<void(const Node&)>& visit) { Visit(root, visit); }

Node* HitTest(std::span<Node* const> rootsBottomToTop, Vec2 point) {
    for (auto it = rootsBottomToTop.rbegin(); it != rootsBottomToTop.rend(); ++it) {
        // Raised nodes lie above their own root's tree only, so a higher root is searched
        // completely before this one.
        const std::vector<Node*> raised = RaisedByOrder(**it);
        for (auto r = raised.rbegin(); r != raised.rend(); ++r)
            if (Node* hit = HitNode(**r, point, true)) return hit;
        if (Node* hit = HitNode(**it, point)) return hit;
    }
    return nullptr;
}

}  // namespace engine
