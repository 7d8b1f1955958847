// The effect dispatcher: one-line access to short-lived effects (sparkles, dust, splash, crate
// fragments), each a copy of a template that removes itself.
#pragma once
#include "objects/GFX.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace fq {

class GameObject;

class GFXCtrl : public Component {
public:
    /// The single instance of the running scene.
    static inline Ref<GFXCtrl> instance;

    GFX gfx;

    void Describe(Describer& d) override;
    void OnCreate() override;

    // Each creates one copy of its template, with no rotation, and keeps nothing.
    void ShowCoinSparkle(Vector3 pos);
    void EnemyExplosion(Vector3 pos);
    void ShowEnemyPoof(Vector3 pos);
    /// At the key's position (the world origin when called without one).
    void ShowKeySparkle(Vector3 pos = {0, 0, 0});
    void ShowBulletSparkle(Vector3 pos);
    void ShowPlayerLanding(Vector3 pos);
    void ShowSplash(Vector3 pos);
    /// Where an arrow breaks.
    void ShowArrowHit(Vector3 pos);
    /// Four crate fragments around `pos`, then the crate sound.
    void HandleBoxBreaking(Vector3 pos);

    /// Distance of the crate fragments from the crate's centre.
    static constexpr float k_FragmentOffset = 0.3f;

private:
    GameObject* Show(const std::shared_ptr<Template>& effect, Vector3 pos);
};

} // namespace fq
