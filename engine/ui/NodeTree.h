#pragma once

#include <functional>
#include <span>
#include <vector>

#include "engine/ui/Node.h"

namespace engine {

// Draws a tree in drawing order (children by Order, stably, after their parent),
// multiplying tints and honouring clips. When `drawn` is given, every effectively
// visible node is appended in the order it was drawn.
void DrawTree(DrawContext& ctx, const Node& root, std::vector<const Node*>* drawn = nullptr);

// Visits every node of the tree in drawing order, visible or not.
void VisitTree(const Node& root, const std::function<void(const Node&)>& visit);

// The topmost effectively visible node under `point` that takes or blocks input,
// searching the roots from the last (top) to the first. Null when none.
Node* HitTest(std::span<Node* const> rootsBottomToTop, Vec2 point);

}  // namespace engine
