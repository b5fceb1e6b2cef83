#pragma once

namespace reel {

// The shared interstitial cool-down: once started it stays on for 60 seconds of
// running time (frame time, which stands still while the app is paused), so at most
// one cooled interstitial gets through per minute of play.
class InterstitialCoolDown {
public:
    static constexpr double kSeconds = 60.0;

    bool Active() const { return m_active; }
    void Start() {
        m_active = true;
        m_elapsed = 0;
    }
    void Advance(double runningSeconds) {
        if (!m_active) return;
        m_elapsed += runningSeconds;
        if (m_elapsed >= kSeconds) {
            m_active = false;
            m_elapsed = 0;
        }
    }
    double Elapsed() const { return m_elapsed; }

private:
    bool m_active = false;
    double m_elapsed = 0;
};

}  // namespace reel
