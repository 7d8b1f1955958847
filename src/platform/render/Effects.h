// Small particle bursts (dust, sparkles, splashes) drawn by the engine.
#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Sprite.h"

namespace fq {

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
    void OnFrame() override;
    void Play();
    const std::vector<Particle>& particles() const { return m_particles; }

private:
    std::vector<Particle> m_particles;
};

} // namespace fq
