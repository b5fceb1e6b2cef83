/*
 * Builds a demo scene with a title, a card carrying an emoji and a timer ring, a tap counter,
 * three buttons and a pointing hand, and registers it under the name "Demo". The constructor
 * creates the whole node tree and keeps pointers to the nodes that change later; OnCreated then
 * loads the tap count and starts the endless tweens. From there the button handlers start tweens
 * or a confetti burst, and each frame matches the hand to the reduced motion setting. The tap
 * count is the only state that outlives the scene, through the key-value store.
 */
#include "game/demo/DemoScene.h"

#include <string>

#include "core/LanguageManager.h"
#include "engine/scene/Engine.h"
#include "engine/scene/NodeTweens.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "engine/tween/Routines.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/AnimationPlayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Particles.h"

namespace reel {
namespace {

using namespace engine;

constexpr const char* kTapsKey = "DemoTaps";

// Puts a gradient face and a label on a bare button and returns it, so that the caller can attach
// the click handler. The look sits in child nodes; the button itself carries only size and
// position.
Button* MakeButton(Node& parent, const std::string& name, const std::string& text, Vec2 pos, Color top, Color bottom) {
    auto* button = parent.Add<Button>(name, Vec2{440, 96});
    button->SetPosition(pos);
    // The corner radius of 48 is half the height of 96, which rounds the ends into a pill.
    auto* face = button->Add<Panel>("Face", Vec2{440, 96}, top, 48);
    face->SetGradient(top, bottom);
    face->SetShadow(Panel::Shadow{Color::Rgb(0x000000, 0.4f), 10, {0, -6}});
    TextStyle style;
    style.size = 40;
    style.weight = FontWeight::Black;
    style.shadow = Color::Rgb(0x000000, 0.25f);
    style.shadowOffset = {0, -2};
    auto* label = button->Add<Label>("Text", text, style);
    label->SetSize({400, 80});
    return button;
}

class DemoScene : public Node {
public:
    // Build runs here, so the node pointers are set before OnCreated or OnFrame uses them.
    DemoScene() : Node("Demo") { Build(); }

    void OnCreated() override {
        // The count goes on from the stored value, or from 0 when none is stored. It has to be
        // read before ShowTaps writes it into the label.
        m_taps = Engine::Instance().Store().GetInt(kTapsKey, 0);
        ShowTaps();
        // The emoji breathes and the ring runs down and refills, forever.
        Play(ScaleTo(*m_emoji, 1.12f, 0.8).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo));
        StartRing();
        KeepHandToMotion();
    }

    void OnFrame(double) override { KeepHandToMotion(); }

private:
    // Creates the nodes once. Texts are looked up here and not again, except for the counter line,
    // so the text table must be loaded before the scene is made.
    void Build() {
        auto* bg = Add<Panel>("Background", Vec2{720, 1280}, Color::Rgb(0x1B2A4A));
        bg->SetGradient(Color::Rgb(0x233A66), Color::Rgb(0x0D1424));

        TextStyle title;
        title.size = 104;
        title.weight = FontWeight::Black;
        title.outline = Color::Rgb(0x0D1424);
        title.outlineWidth = 4;
        title.shadow = Color::Rgb(0x000000, 0.45f);
        title.shadowOffset = {0, -6};
        auto* titleText = Add<Label>("TextTitle", "<color=#FFD54A>" + TextByKey("logo_1") + "</color> " + TextByKey("logo_2") + " 🎬", title);
        titleText->SetSize({680, 140});
        titleText->SetPosition({0, 500});

        TextStyle sub;
        sub.size = 34;
        sub.weight = FontWeight::Medium;
        sub.color = Color::Rgb(0xC9D6F2);
        auto* subtitle =
            Add<Label>("TextSubtitle", TextByKey("demo_1") + " · <size=28><color=#2EC4B6>" + TextByKey("demo_2") + "</color></size> 👇", sub);
        subtitle->SetSize({680, 60});
        subtitle->SetPosition({0, 410});

        auto* card = Add<Panel>("Card", Vec2{560, 440}, Color::Rgb(0xFBF6EA), 40);
        card->SetGradient(Color::Rgb(0xFFFBF2), Color::Rgb(0xF1E6CF));
        card->SetShadow(Panel::Shadow{Color::Rgb(0x000000, 0.45f), 24, {0, -12}});
        card->SetPosition({0, 100});
        card->SetBorder(Color::Rgb(0xE2C98F), 4);

        TextStyle big;
        big.size = 200;
        m_emoji = card->Add<Label>("TextEmoji", "🍿", big);
        m_emoji->SetSize({300, 260});
        m_emoji->SetPosition({0, 10});

        // The track has the same place and measures as the timer ring, so it shows wherever the
        // timer's fill has run out.
        m_ringTrack = card->Add<Ring>("RingTrack", 96, 12, Color::Rgb(0xE6DCC6));
        m_ringTrack->SetPosition({214, 156});
        m_ring = card->Add<Ring>("RingTimer", 96, 12, Color::Rgb(0xFF6B6B));
        m_ring->SetGradient(Color::Rgb(0xFF8A65), Color::Rgb(0xE53950));
        m_ring->SetPosition({214, 156});

        TextStyle count;
        count.size = 46;
        count.weight = FontWeight::Bold;
        count.color = Color::Rgb(0xFFFFFF);
        // Stays empty until OnCreated has the stored count to show.
        m_count = Add<Label>("TextCount", "", count);
        m_count->SetSize({600, 70});
        m_count->SetPosition({0, -190});

        // The three buttons stand 120 apart (-320, -440, -560); at a height of 96 that leaves 24
        // between them.
        Button* tap = MakeButton(*this, "BtTap", TextByKey("demo_3"), {0, -320}, Color::Rgb(0x3DDC97), Color::Rgb(0x1E9E6A));
        tap->SetOnClick([this] { OnClickBtTap(); });
        Button* spin = MakeButton(*this, "BtSpin", TextByKey("demo_4"), {0, -440}, Color::Rgb(0x5AA9FF), Color::Rgb(0x2F6FD6));
        spin->SetOnClick([this] { OnClickBtSpin(); });
        Button* party =
            MakeButton(*this, "BtConfetti", TextByKey("demo_5") + " 🎉", {0, -560}, Color::Rgb(0xFFB547), Color::Rgb(0xF07B1D));
        party->SetOnClick([this] { OnClickBtConfetti(); });

        // A hand taps at the first button, as the tutorial's will.
        m_hand = Add<AnimationPlayer>("Hand", Engine::Instance().Animations());
        // Just past the right end of the first button, whose half width is 220, and 40 below its
        // centre.
        m_hand->SetPosition({230, -360});
        m_hand->SetOrder(4);
        TextStyle handStyle;
        handStyle.size = 90;
        auto* handPicture = m_hand->Add<Label>("TextHand", "👆", handStyle);
        handPicture->SetSize({110, 110});
        handPicture->SetRotation(20);

        m_particles = Add<Particles>("Confetti");
        // The same position as the card, so the confetti bursts from the card's middle.
        m_particles->SetPosition({0, 100});
        // One above the hand's order of 4, so the confetti is drawn over it.
        m_particles->SetOrder(5);
    }

    // Under reduced motion the hand stands still on the button it points at; the
    // setting can change while the scene is on view, so this follows it.
    void KeepHandToMotion() {
        const bool still = Engine::Instance().Tweens().ReducedMotion();
        // Acts only when the hand's state and the setting differ. Without the IsPlaying checks the
        // clip would start over on each frame and never get past its beginning.
        if (still && m_hand->IsPlaying()) m_hand->Stop();
        else if (!still && !m_hand->IsPlaying()) m_hand->Play("tap");
    }

    void ShowTaps() { m_count->SetText(TextByKey("demo_6") + " <color=#FFD54A>" + std::to_string(m_taps) + "</color>"); }

    // Fills the ring and lets it run down to empty; the completion callback calls this method
    // again, which makes the countdown endless.
    void StartRing() {
        m_ring->SetFillAmount(1.0f);
        Play(FillTo(*m_ring, 0.0f, 5.0).OnComplete([this] { StartRing(); }));
    }

    // Counts the tap and commits it at once, so the number is kept even if the game ends right
    // after.
    void OnClickBtTap() {
        ++m_taps;
        KeyValueStore& store = Engine::Instance().Store();
        store.SetInt(kTapsKey, m_taps);
        store.Commit();
        ShowTaps();
        // Jumps to 1.25 and eases back to 1, so each tap gives the same bump however far the last
        // one had got.
        m_count->SetScale(1.25f);
        Play(ScaleTo(*m_count, 1.0f, 0.35).SetEase(Ease::OutBack));
    }

    void OnClickBtSpin() {
        // The target is relative to the present angle: from 0 the emoji turns to -360 and looks
        // upright again at the end.
        Play(RotateTo(*m_emoji, m_emoji->Rotation() - 360.0f, 0.9).SetEase(Ease::OutBack));
    }

    void OnClickBtConfetti() {
        BurstSettings s;
        s.count = 48;
        s.colors = {Color::Rgb(0xFFD54A), Color::Rgb(0xFF6B6B), Color::Rgb(0x2EC4B6), Color::Rgb(0x5AA9FF)};
        PlayBurst(*m_particles, s);
    }

    Label* m_emoji = nullptr;
    Ring* m_ring = nullptr;
    Ring* m_ringTrack = nullptr;
    Label* m_count = nullptr;
    Particles* m_particles = nullptr;
    AnimationPlayer* m_hand = nullptr;
    int m_taps = 0;
};

}  // namespace

void RegisterDemoScene(Engine& engine) {
    // Only the factory is stored here. A scene is built when the factory is called, which is after
    // the text table and the store are up.
    engine.Scenes().Register("Demo", [] { return std::make_unique<DemoScene>(); });
}

}  // namespace reel
