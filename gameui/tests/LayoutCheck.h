#pragma once

// Checks a drawn screen for texts that leave their box or run into each other: every
// shown label's drawn text must stay inside the nearest enclosing node that has a size,
// and no two sibling labels may overlap. Call after the engine has drawn a frame.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/TextLook.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Label.h"
#include "engine/ui/Node.h"

namespace reel::testing {

inline std::string NodePath(const engine::Node& node) {
    std::string path = node.Name();
    for (const engine::Node* p = node.Parent(); p; p = p->Parent()) path = p->Name() + "/" + path;
    return path;
}

inline std::string RectText(const engine::Rect& r) {
    return "[" + std::to_string(static_cast<int>(r.x)) + "," + std::to_string(static_cast<int>(r.y)) + " " +
           std::to_string(static_cast<int>(r.w)) + "x" + std::to_string(static_cast<int>(r.h)) + "]";
}

// Overlap of two rectangles beyond a small tolerance (anti-aliased edges may touch).
inline bool Overlap(const engine::Rect& a, const engine::Rect& b, float slack = 2) {
    const float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > slack && h > slack;
}

inline bool Inside(const engine::Rect& inner, const engine::Rect& outer, float slack = 2) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.x + inner.w <= outer.x + outer.w + slack &&
           inner.y + inner.h <= outer.y + outer.h + slack;
}

inline void CollectLayoutFaults(const engine::Node& node, bool clipped, std::vector<std::string>& faults) {
    if (!node.Visible() || node.Destroyed() || node.Tint().a <= 0.001f) return;
    clipped = clipped || node.ClipsChildren();
    std::vector<const engine::Label*> labels;
    for (const auto& child : node.Children()) {
        const auto* label = dynamic_cast<const engine::Label*>(child.get());
        if (!label || !label->Visible() || label->Tint().a <= 0.001f) continue;
        const engine::Rect drawn = label->DrawnBounds();
        if (drawn.w <= 0 || drawn.h <= 0) continue;
        labels.push_back(label);
        if (clipped) continue;  // a scrolled list shows part of its rows by design
        const engine::Node* box = &node;
        while (box && (box->Size().x <= 0 || box->Size().y <= 0)) box = box->Parent();
        // A text may also sit on a backing of its own beside it (a title on its ribbon).
        bool backed = false;
        for (const auto& other : node.Children())
            if (other.get() != label && !dynamic_cast<const engine::Label*>(other.get()) && other->Visible() &&
                other->Size().x > 0 && other->Size().y > 0 && Inside(drawn, other->WorldBounds()))
                backed = true;
        if (box && !backed && !Inside(drawn, box->WorldBounds()))
            faults.push_back(NodePath(*label) + " \"" + label->PlainText() + "\" leaves " + NodePath(*box));
    }
    for (std::size_t i = 0; i < labels.size(); ++i)
        for (std::size_t j = i + 1; j < labels.size(); ++j)
            // Pictures drawn with the font may be layered on purpose (a sparkle on a diamond).
            if (!(engine::IsPictureText(labels[i]->PlainText()) && engine::IsPictureText(labels[j]->PlainText())) &&
                Overlap(labels[i]->DrawnBounds(), labels[j]->DrawnBounds()))
                faults.push_back(NodePath(*labels[i]) + " \"" + labels[i]->PlainText() + "\" overlaps " +
                                 labels[j]->Name() + " \"" + labels[j]->PlainText() + "\"");
    for (const auto& child : node.Children()) CollectLayoutFaults(*child, clipped, faults);
}

inline std::vector<std::string> LayoutFaults(const engine::Node& root) {
    std::vector<std::string> faults;
    CollectLayoutFaults(root, false, faults);
    return faults;
}

// What a larger text look breaks on `root`: texts that leave their box or meet another
// one under `look` but not at the normal size (a picture laid over a text on purpose,
// as at the normal size, stays). Leaves `look` in force.
inline std::vector<std::string> GrowthFaults(engine::Engine& engine, const engine::Node& root,
                                             engine::TextLook look, const std::string& where) {
    engine.Text().SetLook({});
    engine.Render();
    const std::vector<std::string> normal = LayoutFaults(root);
    engine.Text().SetLook(look);
    engine.Render();
    std::vector<std::string> faults;
    for (const std::string& f : LayoutFaults(root))
        if (std::find(normal.begin(), normal.end(), f) == normal.end()) faults.push_back(where + ": " + f);
    return faults;
}

}  // namespace reel::testing
