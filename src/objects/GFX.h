// The effect templates of a level, held by the effect dispatcher.
#pragma once
#include <memory>

#include "platform/content/Template.h"
#include "platform/core/Describe.h"

namespace fq {

// Bundles the effect templates as shared pointers and lists them to a Describer, so a holder can
// expose the set as one field. A pointer may stay null, and the dispatcher then shows nothing for
// it. Some templates serve several effects: gfx_bullet_pickup also marks keys, and
// gfx_player_lands an enemy's poof.
struct GFX {
    std::shared_ptr<Template> gfx_coin_pickup;
    std::shared_ptr<Template> gfx_bullet_pickup;
    std::shared_ptr<Template> gfx_player_lands;
    std::shared_ptr<Template> gfx_fragment_1;
    std::shared_ptr<Template> gfx_fragment_2;
    std::shared_ptr<Template> gfx_splash;
    std::shared_ptr<Template> gfx_enemy_explosion;
    std::shared_ptr<Template> gfx_arrow_hit;

    void Describe(Describer& d) {
        d.Field("gfx_coin_pickup", gfx_coin_pickup);
        d.Field("gfx_bullet_pickup", gfx_bullet_pickup);
        d.Field("gfx_player_lands", gfx_player_lands);
        d.Field("gfx_fragment_1", gfx_fragment_1);
        d.Field("gfx_fragment_2", gfx_fragment_2);
        d.Field("gfx_splash", gfx_splash);
        d.Field("gfx_enemy_explosion", gfx_enemy_explosion);
        d.Field("gfx_arrow_hit", gfx_arrow_hit);
    }
};

} // namespace fq
