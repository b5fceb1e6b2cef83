/*
 * Builds the shared look of the dialogs: the card surface, buttons, texts, the no-video strip and
 * the scale-in of items. The Add functions create a node on the given parent, style it and return
 * a pointer to it for further setup. Child names matter, since ButtonText and SayNoVideo find
 * their labels by name. The timed effects are guarded by the life token of the node they change,
 * so they end with it.
 */
#include "gameui/DialogWidgets.h"

#include <algorithm>

#include "core/LanguageManager.h"
#include "engine/scene/NodeTweens.h"
#include "engine/tween/Routines.h"
#include "gameui/DialogBase.h"
#include "engine/tween/Tween.h"
#include "engine/scene/Engine.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/UiLook.h"

namespace reel {

using namespace engine;

namespace {

struct Face {
    Color top;
    Color bottom;
    Color edge;  // a darker rim under the face, so the button reads as pressable
};

Face FaceOf(ButtonLook look) {
    switch (look) {
        case ButtonLook::Gold:
            return {Color::Rgb(0xFFE082), Color::Rgb(0xF5A623), Color::Rgb(0xC7811A)};
        case ButtonLook::Coral:
            // Deep enough for white text (contrast 5:1 and more).
            return {Color::Rgb(0xC8354A), Color::Rgb(0xA8283A), Color::Rgb(0x7A1A28)};
        case ButtonLook::Mint:
            // Mint leaves the switch for the return below it, which also gives a value outside the
            // enum a face.
            break;
    }
    return {look::kMintTop, look::kMintBottom, Color::Rgb(0x16804F)};
}

}  // namespace

void StyleCard(Panel& card) {
    card.SetColor(look::kCream);
    card.SetGradient(look::kCreamTop, look::kCreamBottom);
    card.SetRadius(44);
    card.SetBorder(Color::Rgb(0xFFFFFF, 0.9f), 4);
    card.SetShadow(Panel::Shadow{Color::Rgb(0x000000, 0.5f), 26, {0, -12}});
}

// Everything scales from the size: a height of 100 gives a corner radius of 50, so the ends are
// half circles, and a font size of 42. The label keeps 20 units free at each side and 6 above and
// below.
Button* AddDialogButton(Node& parent, std::string name, std::string text, ButtonLook look, Vec2 size,
                        Vec2 position, std::function<void()> onClick, std::string textName) {
    const Face face = FaceOf(look);
    const float radius = size.y * 0.5f;
    auto* button = parent.Add<Button>(std::move(name), size);
    button->SetPosition(position);
    auto* rim = button->Add<Panel>("Rim", size, face.edge, radius);
    // The rim has the face's size and sits 6 units lower, so only a dark strip shows along the
    // bottom. It is added first to lie under the face.
    rim->SetPosition({0, -6});
    rim->SetShadow(Panel::Shadow{look::kShadow, 10, {0, -6}});
    auto* top = button->Add<Panel>("Face", size, face.top, radius);
    top->SetGradient(face.top, face.bottom);
    top->SetBorder(Color::Rgb(0xFFFFFF, 0.35f), 3);
    // Light faces (gold, mint) carry ink text, the deep coral white text: every
    // button's text keeps a contrast of at least 4.5:1.
    const bool lightFace = look != ButtonLook::Coral;
    TextStyle style = look::Text(size.y * 0.42f, lightFace ? look::kInk : Color::White(), FontWeight::Black);
    if (!lightFace) style.shadow = look::kShadow;
    auto* label = button->Add<Label>(std::move(textName), std::move(text), style);
    label->SetSize({size.x - 40, size.y - 12});
    label->SetBestFit(20);
    button->SetOnClick(std::move(onClick));
    return button;
}

Button* AddDialogCloseButton(Node& parent, Vec2 position, std::function<void()> onClick, std::string name) {
    constexpr float kSize = 76;
    auto* button = parent.Add<Button>(std::move(name), Vec2{kSize, kSize});
    button->SetPosition(position);
    auto* face = button->Add<Panel>("Face", Vec2{kSize, kSize}, look::kCoral, kSize * 0.5f);
    face->SetGradient(look::kRedTop, look::kRedBottom);
    face->SetBorder(Color::White(), 4);
    face->SetShadow(Panel::Shadow{look::kShadow, 8, {0, -4}});
    // The "✕" drawn as two bars: the game's fonts have no such glyph.
    for (const float angle : {45.0f, -45.0f}) {
        // Both bars share the centre and are turned 45 degrees in opposite directions; the radius
        // of 4.5 is half their thickness, which rounds the ends.
        auto* bar = button->Add<Panel>(angle > 0 ? "CrossA" : "CrossB", Vec2{38, 9}, Color::White(), 4.5f);
        bar->SetRotation(angle);
    }
    button->SetOnClick(std::move(onClick));
    return button;
}

Label* AddDialogText(Node& parent, std::string name, std::string text, Vec2 size, Vec2 position, float fontSize,
                     FontWeight weight) {
    auto* label = parent.Add<Label>(std::move(name), std::move(text), look::Text(fontSize, look::kInk, weight));
    label->SetSize(size);
    label->SetPosition(position);
    // Text may shrink to 60 percent of its size, so 34 goes down to 20.4 at the least.
    label->SetBestFit(fontSize * 0.6f);
    return label;
}

void SayNoVideo(DialogBase& dialog) {
    constexpr double kShownSeconds = 3.0;
    Panel& card = *dialog.BackImage();
    // The strip is built once per card and found by name on later calls.
    auto* strip = card.FindAs<Panel>("NoVideo");
    if (!strip) {
        const Vec2 size{std::min(card.Size().x, 600.0f), 84};
        strip = card.Add<Panel>("NoVideo", size, look::kInk, size.y * 0.5f);
        strip->SetBorder(Color::White(), 3);
        // Its top edge lies 24 units below the card: for a card 480 high the centre is at -240 -
        // 42 - 24 = -306.
        strip->SetPosition({0, -card.Size().y * 0.5f - size.y * 0.5f - 24});
        strip->SetOrder(40);
        auto* text = strip->Add<Label>("TextNoVideo", "", look::Text(30, Color::White(), FontWeight::Bold));
        text->SetSize({size.x - 40, size.y - 12});
        text->SetBestFit(18);
    }
    // Set on each call, not just when built, so the words follow a change of language.
    if (auto* text = strip->FindAs<Label>("TextNoVideo")) text->SetText(TextByKey("novideo_1"));
    strip->SetVisible(true);
    // Without this the earlier timer would still run: a second call after 2 s would see its strip
    // vanish 1 s later instead of after the full 3 s.
    KillTweens("NoVideo.hide");
    // The callback holds a plain pointer to the strip; the guard keeps it from running once the
    // strip is gone.
    Play(Tween::Sequence()
                    .AppendInterval(kShownSeconds)
                    .AppendCallback([strip] { strip->SetVisible(false); })
                    .SetId("NoVideo.hide")
                    .SetGuard(strip->LifeToken()));
}

Label* ButtonText(const Button& button, const std::string& textName) { return button.FindAs<Label>(textName); }

void ScaleIn(Node& item, double delay, std::function<void()> then) {
    // Shown at once, but at scale 0 or opacity 0, so nothing is seen until the delay has passed.
    item.SetVisible(true);
    Tween seq = Tween::Sequence().AppendInterval(delay);
    if (Engine::HasInstance() && Engine::Instance().Tweens().ReducedMotion()) {
        // Reduced motion: the item fades in at its size over the same time.
        item.SetScale(1.0f);
        item.SetOpacity(0.0f);
        seq.Append(FadeTo(item, 1.0f, 0.5));
    } else {
        item.SetScale(0.0f);
        // Both branches take 0.5 s, so `then` runs at the same moment in each: with a delay of 0.3
        // it comes after 0.8 s.
        seq.Append(ScaleTo(item, 1.2f, 0.4)).Append(ScaleTo(item, 1.0f, 0.1));
    }
    seq.SetGuard(item.LifeToken());
    if (then) seq.AppendCallback(std::move(then));
    Play(seq);
}

}  // namespace reel
