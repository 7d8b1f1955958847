// The effect dispatcher.
#include "objects/GFXCtrl.h"

#include "objects/AudioCtrl.h"
#include "platform/content/Instantiate.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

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
    d.Call("HandleBoxBreaking", &GFXCtrl::HandleBoxBreaking);
}

void GFXCtrl::OnCreate() {
    if (!instance) instance = this;
}

GameObject* GFXCtrl::Show(const std::shared_ptr<Template>& effect, Vector3 pos) {
    // A level without this effect shows nothing; the game goes on.
    if (!effect) return nullptr;
    return Instantiate(*effect, pos);
}

void GFXCtrl::ShowCoinSparkle(Vector3 pos) { Show(gfx.gfx_coin_pickup, pos); }
void GFXCtrl::EnemyExplosion(Vector3 pos) { Show(gfx.gfx_enemy_explosion, pos); }
void GFXCtrl::ShowEnemyPoof(Vector3 pos) { Show(gfx.gfx_player_lands, pos); }
void GFXCtrl::ShowKeySparkle(Vector3 pos) { Show(gfx.gfx_bullet_pickup, pos); }
void GFXCtrl::ShowBulletSparkle(Vector3 pos) { Show(gfx.gfx_bullet_pickup, pos); }
void GFXCtrl::ShowPlayerLanding(Vector3 pos) { Show(gfx.gfx_player_lands, pos); }
void GFXCtrl::ShowSplash(Vector3 pos) { Show(gfx.gfx_splash, pos); }

void GFXCtrl::HandleBoxBreaking(Vector3 pos) {
    const float d = k_FragmentOffset;
    Show(gfx.gfx_fragment_1, {pos.x - d, pos.y, pos.z});
    Show(gfx.gfx_fragment_2, {pos.x + d, pos.y, pos.z});
    Show(gfx.gfx_fragment_2, {pos.x - d, pos.y - d, pos.z});
    Show(gfx.gfx_fragment_1, {pos.x + d, pos.y + d, pos.z});
    if (AudioCtrl::instance) AudioCtrl::instance->BreakableCrates(pos);
}

} // namespace fq
