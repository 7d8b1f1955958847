// The sound-effect clips of a level, held by the sound dispatcher.
#pragma once
#include <memory>

#include "platform/audio/Audio.h"
#include "platform/core/Describe.h"

namespace fq {

// Groups the sound clips so that a holder can keep and describe them as one value. The pointers
// start null, and copying the struct shares the clips instead of duplicating them.
struct PlayerAudio {
    std::shared_ptr<AudioClip> playerJump;
    std::shared_ptr<AudioClip> coinPickup;
    std::shared_ptr<AudioClip> fireBullets;
    std::shared_ptr<AudioClip> enemyExplosion;
    std::shared_ptr<AudioClip> breakCrates;
    std::shared_ptr<AudioClip> magnet;
    std::shared_ptr<AudioClip> waterSplash;
    std::shared_ptr<AudioClip> powerUp;
    std::shared_ptr<AudioClip> keyFound;
    std::shared_ptr<AudioClip> enemyHit;
    std::shared_ptr<AudioClip> playerDied;

    // The strings are the names under which the Describer sees the clips. They are independent of
    // the member names, so renaming a member does not change its described name.
    void Describe(Describer& d) {
        d.Field("playerJump", playerJump);
        d.Field("coinPickup", coinPickup);
        d.Field("fireBullets", fireBullets);
        d.Field("enemyExplosion", enemyExplosion);
        d.Field("breakCrates", breakCrates);
        d.Field("magnet", magnet);
        d.Field("waterSplash", waterSplash);
        d.Field("powerUp", powerUp);
        d.Field("keyFound", keyFound);
        d.Field("enemyHit", enemyHit);
        d.Field("playerDied", playerDied);
    }
};

} // namespace fq
