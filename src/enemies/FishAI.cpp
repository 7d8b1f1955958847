// The fish's leap, its flip as it falls, the bone that stops its spawner and its splashes.
#include "enemies/FishAI.h"

#include "enemies/FishSpawner.h"
#include "level/LevelState.h"
#include "objects/AudioCtrl.h"
#include "objects/GFXCtrl.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/SpriteRenderer.h"

namespace fq {

FQ_REGISTER_COMPONENT(FishAI);

void FishAI::Describe(Describer& d) {
    d.Field("jumpspeed", jumpspeed);
    d.ReadOnly("fs", fs);
    d.ReadOnly("rb", rb);
    d.ReadOnly("sr", sr);
    d.Call("FishJump", &FishAI::FishJump);
}

void FishAI::OnStart() {
    GameObject* parent = gameObject().parent();
    fs = parent ? parent->GetComponentInParent<FishSpawner>() : nullptr;
    if (!fs) Log::Error("Level check: FishAI on " + gameObject().Path() + " is not inside a FishSpawner; a bone on it stops nothing");
    rb = GetComponent<Rigidbody2D>();
    SpriteRenderer* own = GetComponent<SpriteRenderer>();
    sr = own ? own : gameObject().GetComponentInChildren<SpriteRenderer>();
    // Drawn from the level's seeded source, so a replay leaps the same heights.
    if (rb) rb->SetMass(Random::Range(k_MinMass, k_MaxMass));
    FishJump();
}

void FishAI::FishJump() {
    if (rb) rb->AddForce({0, jumpspeed}, ForceMode::Force);
}

void FishAI::OnFrame() {
    const LevelState* level = LevelState::Current();
    if (!level || (level->currentState != GameState::Move && level->currentState != GameState::Hurt)) return;
    if (rb && sr) sr->flipY = rb->velocity().y <= 0;
}

void FishAI::OnCollisionBegin(const Collision& collision) {
    if (!collision.gameObject || !collision.gameObject->CompareTag("PlayerBullet")) return;
    if (fs) fs->DeadFish();
}

namespace {
/// Where the fish crosses the water's surface: its x on the top edge of the pool.
Vector3 SurfacePoint(const Collider2D& water, Vector3 fish) {
    return {fish.x, water.boundsCentre().y + water.boundsSize().y / 2, 0};
}
} // namespace

void FishAI::OnTriggerBegin(Collider2D& other) {
    // Falling back in; the fish starts inside its pool, rising, so its own start is no splash.
    if (!rb || !other.gameObject().CompareTag("Water") || rb->velocity().y >= 0) return;
    const Vector3 at = SurfacePoint(other, transform().position());
    if (GFXCtrl::instance) GFXCtrl::instance->ShowSplash(at);
    if (AudioCtrl::instance) AudioCtrl::instance->FishDive(at);
}

void FishAI::OnTriggerEnd(Collider2D& other) {
    // Leaving the water on the way up.
    if (!rb || !other.gameObject().CompareTag("Water") || rb->velocity().y <= 0) return;
    const Vector3 at = SurfacePoint(other, transform().position());
    if (GFXCtrl::instance) GFXCtrl::instance->ShowSplash(at);
    if (AudioCtrl::instance) AudioCtrl::instance->FishLeap(at);
}

} // namespace fq
