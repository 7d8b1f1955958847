// The first boss, the Crab King: stands at the end of its arena, fires its bullet at the dog's
// height at random intervals once the fight has started, hops after each shot below a health
// threshold, counts each bone as one health (the bone that finds it at exactly 0 kills it) and
// shows its health on the boss bar. Its death shows the lever of the cage.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "enemies/ArenaBoss.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

namespace fq {

class Rigidbody2D;
class Slider;
class Sprite;
class Template;

class Boss1AI : public ArenaBoss {
public:
    /// Upward force of a hop, applied for one physics step.
    std::int32_t jumpSpeed = 0;
    /// Below this health the boss hops after each shot.
    std::int32_t startJumpingAt = 0;
    /// Seconds from the start of a hop to the push upward.
    std::int32_t jumpDelay = 0;
    Ref<Slider> bossHealth;
    /// Shown beside the bar (on its child "Crest").
    std::shared_ptr<Sprite> crest;
    /// The bullet it fires (an enemy bullet template).
    std::shared_ptr<Template> bossBullet;
    /// The pause between shots is drawn between these, in seconds.
    float minFireDelay = 1;
    float maxFireDelay = 2;
    bool canFire = false;
    bool isJumping = false;
    bool stopFire = false;

    void Describe(Describer& d) override;
    void OnStart() override;
    void OnFrame() override;
    void OnCollisionBegin(const Collision& collision) override;

    void StartFire() override;
    void StopFire() override;
    Slider* HealthBar() const override { return bossHealth.Get(); }
    /// Its bullets still in flight.
    int ShotsInFlight() const;

protected:
    /// The base death, then its bullets in flight go and the lever shows.
    void Die() override;

private:
    void FireBullets();
    void Reload();
    Routine Jump();
    void RemoveShots();
    /// The level state lets the boss act: running (Move or Hurt) and not held by a dialogue box.
    static bool LevelRuns();

    Ref<Rigidbody2D> rb;
    Vector3 bulletSpawnPos{0, 0, 0};
    std::vector<Ref<GameObject>> m_Shots;
};

} // namespace fq
