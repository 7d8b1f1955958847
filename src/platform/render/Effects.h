// Small particle bursts (dust, sparkles, splashes) drawn by the engine.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/EnabledComponents.h"
#include "platform/core/GameObject.h"   // GetComponent<T>() of components is defined there
#include "platform/render/Sprite.h"

namespace fq {

/// A burst of particles from this object's position. Particles live in world space, fall with
/// `gravity`, shrink from startSize to endSize and fade out over `lifetime` seconds. Spawning
/// uses its own random sequence, so effects never change the game's random numbers.
class ParticleBurst : public Component {
public:
    std::shared_ptr<Sprite> sprite;   // none: soft round dots
    int count = 12;
    float lifetime = 0.5f;
    float speed = 2;
    float spreadDegrees = 360;
    float directionDegrees = 90;
    float gravity = -2;
    float startSize = 0.25f;
    float endSize = 0.05f;
    Color color{1, 1, 1, 1};
    int sortingOrder = 50;
    bool playOnEnable = true;

    struct Particle {
        Vector2 position, velocity;
        float age = 0;
    };

    void Describe(Describer& d) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;
    /// Every enabled burst on an active object.
    static EnabledComponents<ParticleBurst>& Enabled();
    /// Adds `count` new particles at the object's position (earlier ones keep flying).
    void Play();
    const std::vector<Particle>& particles() const { return m_particles; }
    bool isPlaying() const { return !m_particles.empty(); }
    /// A particle's size in world units and its alpha (0..1) at its age.
    float SizeAt(const Particle& p) const;
    float AlphaAt(const Particle& p) const;

private:
    float NextRandom();
    std::vector<Particle> m_particles;
    std::uint32_t m_seed = 0;
};

} // namespace fq
