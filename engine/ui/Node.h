#pragma once

#include <SDL_keycode.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Affine.h"
#include "engine/base/Math.h"

namespace engine {

class Canvas;
class TextureCache;
class TextRenderer;
class Routines;

// What a node needs to draw itself. `world` maps the node's local box (centred on its
// position, y up) to canvas units; `tint` multiplies colours (opacity in its alpha).
struct DrawContext {
    Canvas& canvas;
    TextureCache& textures;
    TextRenderer& text;
};

struct DrawState {
    Affine world;
    Color tint;
};

struct PointerEvent {
    Vec2 position;  // canvas units
    Vec2 delta;     // since the last event of this press
};

// A screen object: a named box in a tree with position, scale, rotation, opacity,
// visibility and drawing order, plus the lifecycle callbacks a scene drives. Widgets
// and game screens derive from it. Children are owned; parents are not.
class Node {
public:
    explicit Node(std::string name = "Node");
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    virtual const char* TypeName() const { return "Node"; }

    // --- Tree ---
    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    Node* Parent() const { return m_parent; }
    Node* Root();
    const std::vector<std::unique_ptr<Node>>& Children() const { return m_children; }

    Node* AddChild(std::unique_ptr<Node> child);
    template <class T, class... Args>
    T* Add(Args&&... args) {
        auto child = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = child.get();
        AddChild(std::move(child));
        return raw;
    }
    // Takes this node out of its parent and hands it to the caller.
    std::unique_ptr<Node> Detach();
    // Hides the node now and deletes it at the end of the frame (safe inside callbacks).
    void Destroy();
    bool Destroyed() const { return m_destroyed; }
    void DestroyChildren();

    // A descendant by relative path "A/B/C" (first match by name at each step), or null.
    Node* Find(std::string_view path) const;
    template <class T>
    T* FindAs(std::string_view path) const { return dynamic_cast<T*>(Find(path)); }
    // Names from the root joined by "/".
    std::string Path() const;

    // --- Transform and look ---
    Vec2 Position() const { return m_position; }
    void SetPosition(Vec2 p) { m_position = p; }
    Vec2 Scale() const { return m_scale; }
    void SetScale(Vec2 s) { m_scale = s; }
    void SetScale(float s) { m_scale = {s, s}; }
    float Rotation() const { return m_rotation; }  // degrees, counter-clockwise
    void SetRotation(float degrees) { m_rotation = degrees; }
    float Opacity() const { return m_tint.a; }
    void SetOpacity(float a) { m_tint.a = a; }
    // Colour multiplier for this node and its subtree (alpha is the opacity).
    Color Tint() const { return m_tint; }
    void SetTint(Color c) { m_tint = c; }
    Vec2 Size() const { return m_size; }
    void SetSize(Vec2 s) { m_size = s; }
    // Extra scale for touch feedback (a pressed button shrinks a little), kept apart from
    // Scale so tweens on the scale do not fight it.
    float FeedbackScale() const { return m_feedbackScale; }
    void SetFeedbackScale(float s) { m_feedbackScale = s; }
    int Order() const { return m_order; }
    // Drawing order among siblings: higher is drawn later, on top. Ties keep insertion order.
    void SetOrder(int order);

    bool Visible() const { return m_visible; }
    void SetVisible(bool visible);
    // Visible itself, every ancestor visible, and part of a live scene.
    bool EffectivelyVisible() const;
    // The same answer kept up to date as visibility changes are pushed down the tree, so
    // the frame walk reads it without climbing to the root for every node.
    bool Shown() const { return m_shown; }
    // True once this node's frame callback turned out to be the empty one of the base
    // class (its class does not override it), or the frame walk learnt so from a node of
    // the same class.
    bool Frameless() const { return m_frameless; }
    void MarkFrameless() { m_frameless = true; }

    // Takes presses (buttons, fields). A node that blocks input stops presses from
    // reaching what is beneath it without acting on them itself (dialog backdrops).
    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool on) { m_interactable = on; }
    bool BlocksInput() const { return m_blocksInput; }
    void SetBlocksInput(bool on) { m_blocksInput = on; }
    // Drawn (and hit) in a pass of its own above the rest of its root's tree, at its
    // Order among the other nodes that do so: how a tutorial raises one button above
    // a dimming overlay while its siblings stay beneath.
    bool SortingOverride() const { return m_sortingOverride; }
    void SetSortingOverride(bool on) { m_sortingOverride = on; }
    bool ClipsChildren() const { return m_clipChildren; }
    void SetClipsChildren(bool on) { m_clipChildren = on; }

    Affine LocalTransform() const;
    Affine WorldTransform() const;
    // The product of this node's and its ancestors' tints.
    Color WorldTint() const;
    Vec2 LocalToWorld(Vec2 p) const { return WorldTransform().Apply(p); }
    Vec2 WorldToLocal(Vec2 p) const { return WorldTransform().Inverse().Apply(p); }
    // Axis-aligned bounds of the node's box in canvas units.
    Rect WorldBounds() const;
    bool ContainsWorldPoint(Vec2 p) const;
    // Canvas position of the box centre.
    Vec2 WorldCenter() const { return LocalToWorld({0, 0}); }

    // --- Lifecycle, called by the scene ---
    virtual void OnCreated() {}
    virtual void OnShown() {}
    virtual void OnHidden() {}
    // Nodes whose class has no frame callback of its own are left out of the frame walk
    // while they have no routines (see Frameless).
    virtual void OnFrame(double dt);
    virtual void OnAppPause() {}
    virtual void OnAppResume() {}

    // --- Input ---
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerDrag(const PointerEvent&) {}
    // `inside`: released over this node (a click), not dragged away or cancelled.
    virtual void OnPointerUp(const PointerEvent&, bool /*inside*/) {}
    // Nodes that scroll take over a drag that started on a child.
    virtual bool HandlesDrag() const { return false; }
    virtual bool OnKey(SDL_Keycode /*key*/) { return false; }
    virtual bool WantsTextInput() const { return false; }
    virtual void OnTextInput(std::string_view /*text*/) {}
    virtual void OnFocusChanged(bool /*focused*/) {}

    // --- Drawing and inspection ---
    virtual void Draw(DrawContext&, const DrawState&) const {}
    virtual std::string PlainText() const { return {}; }
    virtual std::string PictureName() const { return {}; }

    // Timed routines owned by this node; they end when it is deleted.
    Routines& GetRoutines();
    Routines* RoutinesIfAny() const { return m_routines.get(); }
    // Expires when the node is deleted; tweens hold it so they never write to a dead node.
    std::weak_ptr<const void> LifeToken() const { return m_lifeToken; }

    // Children in drawing order (stable by Order), sorted again only after a child was
    // added, removed or reordered. The list stays valid until the children change.
    const std::vector<Node*>& SortedChildren() const;

    // --- Scene bookkeeping (used by the scene manager) ---
    void SetLiveRoot(bool live);
    bool Live() const;
    void RefreshShown();
    // Deletes destroyed descendants; on a root it also clears NeedsSweep.
    void SweepDestroyed();
    // On a root: counts changes to the tree's shape and walk order (children added,
    // removed, reordered or destroyed), so a walk of it can be kept until it changes.
    std::uint64_t TreeVersion() const { return m_treeVersion; }
    // On a root: a node of the tree was destroyed since the last sweep.
    bool NeedsSweep() const { return m_sweepPending; }

private:
    void NotifyCreated();
    // Marks the tree this node belongs to as changed in shape.
    void TouchTree();

    std::string m_name;
    Node* m_parent = nullptr;
    std::vector<std::unique_ptr<Node>> m_children;
    Vec2 m_position;
    Vec2 m_scale{1, 1};
    float m_rotation = 0;
    float m_feedbackScale = 1;
    Color m_tint = Color::White();
    Vec2 m_size{0, 0};
    int m_order = 0;
    bool m_visible = true;
    bool m_interactable = false;
    bool m_blocksInput = false;
    bool m_clipChildren = false;
    bool m_sortingOverride = false;
    bool m_destroyed = false;
    bool m_liveRoot = false;
    bool m_created = false;
    bool m_shown = false;
    bool m_frameless = false;
    bool m_sweepPending = false;  // meaningful on a root
    std::uint64_t m_treeVersion = 0;  // meaningful on a root
    mutable bool m_sortDirty = true;
    mutable std::vector<Node*> m_sorted;
    std::unique_ptr<Routines> m_routines;
    std::shared_ptr<const void> m_lifeToken;
};

}  // namespace engine
