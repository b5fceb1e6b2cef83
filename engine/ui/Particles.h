#pragma once

#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "engine/ui/Node.h"

namespace engine {

struct BurstSettings {
    int count = 24;
    float speedMin = 220, speedMax = 520;  // units per second
    float directionDegrees = 90;           // 90 is up
    float spreadDegrees = 360;
    float lifetime = 0.9f;                 // seconds
    float gravity = -900;                  // units per second squared
    float sizeMin = 8, sizeMax = 18;
    std::vector<Color> colors{Color::Rgb(0xFFD54A), Color::Rgb(0xFF7A59), Color::Rgb(0x5AD1FF)};
    std::string picture;  // empty: round dots
};

// Simple particle bursts (confetti, sparkles) emitted from the node's origin.
class Particles : public Node {
public:
    explicit Particles(std::string name = "Particles");
    const char* TypeName() const override { return "Particles"; }

    void Burst(const BurstSettings& settings, Random& random);
    bool Active() const { return !m_particles.empty(); }

    void OnFrame(double dt) override;
    void Draw(DrawContext& ctx, const DrawState& state) const override;

private:
    struct Particle {
        Vec2 position, velocity;
        float age = 0, life = 1, size = 10, spin = 0, angle = 0;
        Color color;
        float gravity = 0;
        std::string picture;
    };
    std::vector<Particle> m_particles;
};

}  // namespace engine
