/*
 * Simulates and draws short-lived particles thrown out in bursts. Burst adds particles with random
 * motion, size and colour, OnFrame moves them and drops the expired ones, and Draw fades out those
 * left.
 */
#include "engine/ui/Particles.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Canvas.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Fill.h"

namespace engine {

Particles::Particles(std::string name) : Node(std::move(name)) {}

void Particles::Burst(const BurstSettings& s, Random& random) {
    for (int i = 0; i < s.count; ++i) {
        Particle p;
        // The spread is centred on the direction: 90 degrees with a spread of 40 gives angles from
        // 70 to 110.
        const float angle = (s.directionDegrees + random.Range(-0.5f, 0.5f) * s.spreadDegrees) * 3.14159265f / 180.0f;
        const float speed = random.Range(s.speedMin, s.speedMax);
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        // Lifetimes vary so that a burst does not vanish in a single frame.
        p.life = s.lifetime * random.Range(0.7f, 1.0f);
        p.size = random.Range(s.sizeMin, s.sizeMax);
        p.spin = random.Range(-360.0f, 360.0f);
        p.color = s.colors.empty() ? Color::White() : s.colors[random.Range(0, static_cast<int>(s.colors.size()))];
        p.gravity = s.gravity;
        p.picture = s.picture;
        m_particles.push_back(p);
    }
}

void Particles::OnFrame(double dt) {
    const float t = static_cast<float>(dt);
    for (Particle& p : m_particles) {
        p.age += t;
        // Velocity changes before position, so gravity already acts on this step: from rest,
        // gravity -100 and t 0.1 give velocity -10 and a move of -1.
        p.velocity.y += p.gravity * t;
        p.position = p.position + p.velocity * t;
        p.angle += p.spin * t;
    }
    std::erase_if(m_particles, [](const Particle& p) { return p.age >= p.life; });
}

void Particles::Draw(DrawContext& ctx, const DrawState& state) const {
    const float ps = ctx.canvas.PixelScale();
    for (const Particle& p : m_particles) {
        // Full opacity for the first 60% of life, then a linear fade: at 80% it is 0.5.
        const float fade = 1.0f - std::clamp((p.age / p.life - 0.6f) / 0.4f, 0.0f, 1.0f);
        SDL_Texture* tex = p.picture.empty()
                               ? ctx.textures.Ring(std::max(2, static_cast<int>(p.size * ps)), std::max(2, static_cast<int>(p.size * ps)))
                               : ctx.textures.Picture(p.picture);
        // Positions are local to the node, so moving or scaling the node carries along particles
        // already in flight.
        DrawState s{state.world * Affine::Compose(p.position, p.angle, {1, 1}), state.tint};
        const Color c = p.color.WithAlpha(p.color.a * fade);
        DrawBox(ctx, s, tex, {p.size, p.size}, {0, 0}, c, c);
    }
}

}  // namespace engine
