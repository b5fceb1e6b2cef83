#include "engine/ui/NodeTree.h"

#include "engine/render/Canvas.h"
#include "engine/ui/Fill.h"

namespace engine {
namespace {

void DrawNode(DrawContext& ctx, const Node& node, const DrawState& parent, std::vector<const Node*>* drawn) {
    if (!node.Visible() || node.Destroyed()) return;
    DrawState state{parent.world * node.LocalTransform(), Modulate(parent.tint, node.Tint())};
    if (state.tint.a <= 0.001f) return;
    if (drawn) drawn->push_back(&node);
    node.Draw(ctx, state);
    const bool clip = node.ClipsChildren();
    if (clip) ctx.canvas.PushClip(node.WorldBounds());
    for (const Node* child : node.SortedChildren()) DrawNode(ctx, *child, state, drawn);
    if (clip) ctx.canvas.PopClip();
}

void Visit(const Node& node, const std::function<void(const Node&)>& visit) {
    visit(node);
    for (const Node* child : node.SortedChildren()) Visit(*child, visit);
}

Node* HitNode(Node& node, Vec2 point) {
    if (!node.Visible() || node.Destroyed() || node.Tint().a <= 0.001f) return nullptr;
    const bool inside = node.ContainsWorldPoint(point);
    if (!node.ClipsChildren() || inside) {
        const std::vector<Node*> children = node.SortedChildren();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (Node* hit = HitNode(**it, point)) return hit;
    }
    if ((node.Interactable() || node.BlocksInput()) && inside) return &node;
    return nullptr;
}

}  // namespace

void DrawTree(DrawContext& ctx, const Node& root, std::vector<const Node*>* drawn) {
    DrawNode(ctx, root, DrawState{Affine{}, Color::White()}, drawn);
}

void VisitTree(const Node& root, const std::function<void(const Node&)>& visit) { Visit(root, visit); }

Node* HitTest(std::span<Node* const> rootsBottomToTop, Vec2 point) {
    for (auto it = rootsBottomToTop.rbegin(); it != rootsBottomToTop.rend(); ++it)
        if (Node* hit = HitNode(**it, point)) return hit;
    return nullptr;
}

}  // namespace engine
