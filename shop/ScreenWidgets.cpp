/*
 * Builds the small widgets that reward cards share: a balance pill and an item tile. Each builder
 * adds its nodes under the given parent and returns plain pointers to the parts that the dialog
 * updates later. The parent's tree holds the nodes, so the pointers must not be used after it is
 * gone.
 */
#include "shop/ScreenWidgets.h"

#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/UiLook.h"

namespace reel {

using namespace engine;

// The count reads "0" until ShowBalance is called. The icon spans -108 to -48 and the count -40 to
// 100, inside edges at -115 and 115.
BalancePill AddBalancePill(Node& parent, Vec2 position) {
    BalancePill b;
    auto* pill = parent.Add<Panel>("DiamondPill", Vec2{230, 64}, look::kNavyTop, 32);
    pill->SetGradient(look::kNavyTop, look::kNavyBottom);
    pill->SetBorder(look::kGold, 3);
    pill->SetPosition(position);
    b.pill = pill;
    b.icon = pill->Add<Label>("ImgDiamond", "💎", look::Text(42));
    b.icon->SetSize({60, 60});
    b.icon->SetPosition({-78, 2});
    TextStyle style = look::Text(36, look::kGold, FontWeight::Black);
    style.align = TextAlign::Left;
    b.count = pill->Add<Label>("TextCurDiamond", "0", style);
    b.count->SetSize({140, 56});
    b.count->SetPosition({30, 0});
    b.count->SetBestFit(22);
    return b;
}

void ShowBalance(Label& count, int diamonds) { count.SetText(std::to_string(diamonds)); }

// The tile is left unplaced and its count empty; the caller sets both.
ItemTile AddItemTile(Node& parent, std::string name, std::string icon, std::string countName) {
    ItemTile t;
    auto* tile = parent.Add<Panel>(std::move(name), Vec2{128, 160}, Color::Rgb(0xFFFFFF, 0.85f), 28);
    tile->SetBorder(look::kGold, 4);
    tile->SetShadow(Panel::Shadow{look::kShadow, 10, {0, -5}});
    t.tile = tile;
    t.icon = tile->Add<Label>("Icon", std::move(icon), look::Text(72));
    t.icon->SetSize({112, 96});
    t.icon->SetPosition({0, 22});
    t.count = tile->Add<Label>(std::move(countName), "", look::Text(36, look::kInk, FontWeight::Black));
    t.count->SetSize({116, 48});
    t.count->SetPosition({0, -50});
    t.count->SetBestFit(20);
    return t;
}

}  // namespace reel
