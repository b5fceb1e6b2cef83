#include "gameui/ButtonFocus.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Panel.h"
#include "engine/ui/PointerInput.h"
#include "gameui/UiLook.h"

namespace reel {

using namespace engine;

namespace {

// Buttons and text fields; what lies inside a button belongs to it.
void CollectStops(Node& node, std::vector<Node*>& out) {
    if (!node.Visible()) return;
    if (dynamic_cast<Button*>(&node) || dynamic_cast<InputField*>(&node)) {
        out.push_back(&node);
        return;
    }
    for (const auto& child : node.Children()) CollectStops(*child, out);
}

bool Under(const Node& node, const Node& root) {
    for (const Node* n = &node; n; n = n->Parent())
        if (n == &root) return true;
    return false;
}

// Reading order: rows from the top, each row left to right. A stop joins the row of the
// one above it when its centre lies within that one's height (a label-less icon beside
// a taller button), so the order is the same whatever order the stops were found in.
void SortReadingOrder(std::vector<Node*>& stops) {
    std::stable_sort(stops.begin(), stops.end(),
                     [](const Node* a, const Node* b) { return a->WorldCenter().y > b->WorldCenter().y; });
    std::vector<Node*> sorted;
    sorted.reserve(stops.size());
    for (std::size_t first = 0; first < stops.size();) {
        const float top = stops[first]->WorldCenter().y;
        const float reach = std::max(20.0f, stops[first]->WorldBounds().h * 0.5f);
        std::size_t end = first + 1;
        while (end < stops.size() && top - stops[end]->WorldCenter().y <= reach) ++end;
        std::stable_sort(stops.begin() + static_cast<long>(first), stops.begin() + static_cast<long>(end),
                         [](const Node* a, const Node* b) { return a->WorldCenter().x < b->WorldCenter().x; });
        sorted.insert(sorted.end(), stops.begin() + static_cast<long>(first), stops.begin() + static_cast<long>(end));
        first = end;
    }
    stops = std::move(sorted);
}

}  // namespace

ButtonFocus::ButtonFocus(Node& root) : m_root(root) {}

// The ring belongs to the tree: it goes with its stop.
ButtonFocus::~ButtonFocus() = default;

void ButtonFocus::SetButtons(std::vector<Button*> buttons) {
    Clear();
    m_list = std::move(buttons);
    m_fixed = true;
}

void ButtonFocus::SetMainButton(Button* button) {
    m_main = button;
    m_mainAlive = button ? button->LifeToken() : std::weak_ptr<const void>{};
}

void ButtonFocus::SetGroups(std::vector<Node*> groups) {
    Clear();
    m_groups = std::move(groups);
}

bool ButtonFocus::Usable(const Node& stop) const {
    if (!stop.Interactable()) return false;
    if (const auto* button = dynamic_cast<const Button*>(&stop); button && !button->Enabled()) return false;
    // Shown up to the root: the ring can be placed while the root itself still waits
    // hidden in an opening animation.
    for (const Node* n = &stop; n && n != &m_root; n = n->Parent())
        if (!n->Visible()) return false;
    return true;
}

std::vector<Node*> ButtonFocus::Order() const {
    std::vector<Node*> stops;
    if (m_fixed) {
        for (Button* b : m_list)
            if (b && Usable(*b)) stops.push_back(b);
        return stops;
    }
    for (const auto& child : m_root.Children()) CollectStops(*child, stops);
    std::erase_if(stops, [this](const Node* n) { return !Usable(*n); });
    if (m_groups.empty()) {
        SortReadingOrder(stops);
        return stops;
    }
    std::vector<Node*> ordered;
    for (const Node* group : m_groups) {
        std::vector<Node*> part;
        for (Node* n : stops)
            if (group && Under(*n, *group)) part.push_back(n);
        std::erase_if(stops, [&part](const Node* n) { return std::find(part.begin(), part.end(), n) != part.end(); });
        SortReadingOrder(part);
        ordered.insert(ordered.end(), part.begin(), part.end());
    }
    SortReadingOrder(stops);
    ordered.insert(ordered.end(), stops.begin(), stops.end());
    return ordered;
}

Button* ButtonFocus::Focused() const {
    if (!m_focused || m_alive.expired() || !Usable(*m_focused)) return nullptr;
    return dynamic_cast<Button*>(m_focused);
}

Node* ButtonFocus::Current() const {
    if (Engine::HasInstance())
        if (Node* typing = Engine::Instance().Input().Focused();
            typing && dynamic_cast<InputField*>(typing) && Under(*typing, m_root) && Usable(*typing))
            return typing;
    if (!m_focused || m_alive.expired() || !Usable(*m_focused)) return nullptr;
    return m_focused;
}

void ButtonFocus::DropRing() {
    if (m_ring && !m_alive.expired()) m_ring->Destroy();
    m_ring = nullptr;
    m_focused = nullptr;
    m_alive.reset();
}

void ButtonFocus::Clear() {
    DropRing();
    // A hidden form keeps no typing.
    if (Engine::HasInstance())
        if (Node* typing = Engine::Instance().Input().Focused(); typing && Under(*typing, m_root))
            Engine::Instance().Input().SetFocus(nullptr);
}

void ButtonFocus::Ring(Node* stop) {
    if (stop == m_focused && !m_alive.expired()) return;
    Clear();
    if (!stop) return;
    m_focused = stop;
    m_alive = stop->LifeToken();
    const Vec2 size = stop->Size() + Vec2{16, 16};
    const bool field = dynamic_cast<InputField*>(stop) != nullptr;
    // A field is a rounded box; a button may be a pill or a disc.
    m_ring = stop->Add<Panel>("FocusRing", size, Color::Clear(), field ? 16.0f : std::min(size.x, size.y) * 0.5f);
    m_ring->SetBorder(look::kGold, 6);
    m_ring->SetOrder(90);
    m_ring->SetInteractable(false);
    // The ringed field takes the typing; Return in it submits the form.
    if (field && Engine::HasInstance()) Engine::Instance().Input().SetFocus(stop);
}

void ButtonFocus::Reset() {
    const std::vector<Node*> stops = Order();
    Ring(stops.empty() ? nullptr : stops.front());
}

void ButtonFocus::Move(int step) {
    const std::vector<Node*> stops = Order();
    if (stops.empty()) {
        Clear();
        return;
    }
    const auto n = static_cast<long>(stops.size());
    const auto at = std::find(stops.begin(), stops.end(), Current());
    long next = step > 0 ? 0 : n - 1;
    if (at != stops.end()) next = ((at - stops.begin()) + step + n) % n;
    Ring(stops[static_cast<std::size_t>(next)]);
}

bool ButtonFocus::OnKey(SDL_Keycode key) {
    const bool shift = Engine::HasInstance() && Engine::Instance().Input().ShiftHeld();
    return OnKey(key, shift);
}

bool ButtonFocus::OnKey(SDL_Keycode key, bool shift) {
    switch (key) {
        case SDLK_TAB:
            Move(shift ? -1 : 1);
            return true;
        case SDLK_RIGHT:
        case SDLK_DOWN:
        case SDLK_LEFT:
        case SDLK_UP:
            if (!m_arrows) return false;
            Move(key == SDLK_RIGHT || key == SDLK_DOWN ? 1 : -1);
            return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: {
            // Buttons come and go as a screen animates: the ring moves on to one in use,
            // the main one first. A hidden or disabled main button is not pressed.
            if (!Focused()) {
                if (m_main && !m_mainAlive.expired() && Usable(*m_main)) Ring(m_main);
                else if (m_fixed) Reset();
            }
            Button* focused = Focused();
            if (!focused) return false;
            focused->Click();
            return true;
        }
        default:
            return false;
    }
}

void ButtonFocus::Update() {
    if (m_focused && (m_alive.expired() || !Usable(*m_focused))) DropRing();
}

}  // namespace reel
