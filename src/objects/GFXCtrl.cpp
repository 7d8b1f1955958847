// The effect dispatcher.
#include "objects/GFXCtrl.h"

#include <algorithm>

#include "objects/AudioCtrl.h"
#include "objects/DestroyWithDelay.h"
#include "objects/FragmentCtrl.h"
#include "platform/content/Instantiate.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Animator.h"
#include "platform/render/Effects.h"

namespace fq {

FQ_REGISTER_COMPONENT(GFXCtrl);

void GFXCtrl::Describe(Describer& d) {
    d.Field("gfx", gfx);
    d.Call("ShowCoinSparkle", &GFXCtrl::ShowCoinSparkle);
    d.Call("EnemyExplosion", &GFXCtrl::EnemyExplosion);
    d.Call("ShowEnemyPoof", &GFXCtrl::ShowEnemyPoof);
    d.Call("ShowKeySparkle", &GFXCtrl::ShowKeySparkle);
    d.Call("ShowBulletSparkle", &GFXCtrl::ShowBulletSparkle);
    d.Call("ShowPlayerLanding", &GFXCtrl::ShowPlayerLanding);
    d.Call("ShowSplash", &GFXCtrl::ShowSplash);
    d.Call("ShowArrowHit", &GFXCtrl::ShowArrowHit);
    d.Call("HandleBoxBreaking", &GFXCtrl::HandleBoxBreaking);
}

void GFXCtrl::OnCreate() {
    if (!instance) instance = this;
}

namespace {
/// True when the effect carries a component that removes its own object.
bool RemovesItself(const GameObject& go) {
    return go.GetComponentInChildren<DestroyWithDelay>(true) || go.GetComponentInChildren<FragmentCtrl>(true);
}

/// How long the effect shows: its longest particle burst or non-looping animation.
float ShowSeconds(const GameObject& go) {
    float seconds = 0;
    for (const ParticleBurst* burst : go.GetComponentsInChildren<ParticleBurst>(true))
        seconds = std::max(seconds, burst->lifetime);
    for (const Animator* animator : go.GetComponentsInChildren<Animator>(true))
        if (!animator->states.empty() && animator->states.front().clip)
            seconds = std::max(seconds, animator->states.front().clip->length());
    return seconds > 0 ? seconds : 1.0f;
}
} // namespace

GameObject* GFXCtrl::Show(const std::shared_ptr<Template>& effect, Vector3 pos) {
    // A level without this effect shows nothing; the game goes on.
    if (!effect) return nullptr;
    GameObject* go = Instantiate(*effect, pos);
    // An effect template without its own remover would stay in the scene for good; such a copy
    // goes once its burst or animation has played.
    if (go && !RemovesItself(*go)) Engine::Instance().Destroy(go, ShowSeconds(*go));
    return go;
}

void GFXCtrl::ShowCoinSparkle(Vector3 pos) { Show(gfx.gfx_coin_pickup, pos); }
void GFXCtrl::EnemyExplosion(Vector3 pos) { Show(gfx.gfx_enemy_explosion, pos); }
void GFXCtrl::ShowEnemyPoof(Vector3 pos) { Show(gfx.gfx_player_lands, pos); }
void GFXCtrl::ShowKeySparkle(Vector3 pos) { Show(gfx.gfx_bullet_pickup, pos); }
void GFXCtrl::ShowBulletSparkle(Vector3 pos) { Show(gfx.gfx_bullet_pickup, pos); }
void GFXCtrl::ShowPlayerLanding(Vector3 pos) { Show(gfx.gfx_player_lands, pos); }
void GFXCtrl::ShowSplash(Vector3 pos) { Show(gfx.gfx_splash, pos); }
void GFXCtrl::ShowArrowHit(Vector3 pos) { Show(gfx.gfx_arrow_hit, pos); }

void GFXCtrl::HandleBoxBreaking(Vector3 pos) {
    const float d = k_FragmentOffset;
    Show(gfx.gfx_fragment_1, {pos.x - d, pos.y, pos.z});
    Show(gfx.gfx_fragment_2, {pos.x + d, pos.y, pos.z});
    Show(gfx.gfx_fragment_2, {pos.x - d, pos.y - d, pos.z});
    Show(gfx.gfx_fragment_1, {pos.x + d, pos.y + d, pos.z});
    if (AudioCtrl::instance) AudioCtrl::instance->BreakableCrates(pos);
}

} // namespace fq
