#pragma once

#include "engine/ui/Node.h"

namespace engine {
class Button;
}

namespace reel {

class ChallengeDialog;
class StartManager;

// The home screen's challenge button (a round icon with its name beneath) and the
// lobby it opens; shown only when the language in force has the challenge.
class ChallengeButton : public engine::Node {
public:
    ChallengeButton(StartManager& home, engine::Vec2 position);
    const char* TypeName() const override { return "ChallengeButton"; }

    void OnClickBtChallenge();
    // Shows or hides the button for the language in force.
    void Refresh();
    // Back from a round: the lobby at once with the rankings on top. False when there
    // was no round to come back from.
    bool ReopenAfterRound();
    ChallengeDialog* Dialog() const { return m_dialog; }

private:
    engine::Button* m_button;
    ChallengeDialog* m_dialog;
};

}  // namespace reel
