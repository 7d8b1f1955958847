// ParticleBurst: spawning and the simple ballistic simulation of its particles.
#include "platform/render/Effects.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"

namespace fq {

FQ_REGISTER_COMPONENT(ParticleBurst);

void ParticleBurst::Describe(Describer& d) {
    d.Field("sprite", sprite);
    d.Field("count", count, Range(0, 1000));
    d.Field("lifetime", lifetime, AtLeast(0));
    d.Field("speed", speed);
    d.Field("spreadDegrees", spreadDegrees, Range(0, 360));
    d.Field("directionDegrees", directionDegrees);
    d.Field("gravity", gravity);
    d.Field("startSize", startSize, AtLeast(0));
    d.Field("endSize", endSize, AtLeast(0));
    d.Field("color", color);
    d.Field("sortingOrder", sortingOrder);
    d.Field("playOnEnable", playOnEnable);
    d.Call("Play", &ParticleBurst::Play);
}

EnabledComponents<ParticleBurst>& ParticleBurst::Enabled() {
    static EnabledComponents<ParticleBurst> bursts;
    return bursts;
}

void ParticleBurst::OnEnable() {
    Enabled().Add(*this);
    if (playOnEnable) Play();
}

void ParticleBurst::OnDisable() { Enabled().Remove(*this); }

float ParticleBurst::NextRandom() {
    // A small LCG seeded by the object: the same burst looks the same in every replay.
    m_seed = m_seed * 1664525u + 1013904223u;
    return static_cast<float>(m_seed >> 8) / static_cast<float>(1u << 24);
}

void ParticleBurst::Play() {
    if (m_seed == 0) m_seed = static_cast<std::uint32_t>(gameObject().id() * 2654435761u) | 1u;
    const Vector3 origin = transform().position();
    const int n = std::max(0, count);
    for (int i = 0; i < n; ++i) {
        // Evenly spread with a little jitter, so small bursts still look round.
        const float t = n > 1 ? (i + 0.5f * NextRandom()) / static_cast<float>(n) : 0.5f;
        const float angle = glm::radians(directionDegrees + (t - 0.5f) * spreadDegrees);
        const float s = speed * (0.6f + 0.4f * NextRandom());
        Particle p;
        p.position = {origin.x, origin.y};
        p.velocity = {std::cos(angle) * s, std::sin(angle) * s};
        m_particles.push_back(p);
    }
}

void ParticleBurst::OnFrame() {
    const float dt = Time::deltaTime();
    if (dt <= 0 || m_particles.empty()) return;
    for (Particle& p : m_particles) {
        p.age += dt;
        p.velocity.y += gravity * dt;
        p.position += p.velocity * dt;
    }
    const float life = lifetime;
    std::erase_if(m_particles, [life](const Particle& p) { return p.age >= life; });
}

float ParticleBurst::SizeAt(const Particle& p) const {
    const float t = lifetime > 0 ? std::clamp(p.age / lifetime, 0.0f, 1.0f) : 1.0f;
    return startSize + (endSize - startSize) * t;
}

float ParticleBurst::AlphaAt(const Particle& p) const {
    const float t = lifetime > 0 ? std::clamp(p.age / lifetime, 0.0f, 1.0f) : 1.0f;
    // Full for the first half, then fading: bursts read as a pop, not a smear.
    return t < 0.5f ? 1.0f : 1.0f - (t - 0.5f) * 2.0f;
}

} // namespace fq
