// The level's enemy and boss sound clips, held by the sound dispatcher: heard only near the camera.
#pragma once
#include <memory>

#include "platform/audio/Audio.h"
#include "platform/core/Describe.h"

namespace fq {

struct AudioFX {
    /// An archer looses an arrow.
    std::shared_ptr<AudioClip> arrowShot;
    /// An arrow hits something and breaks.
    std::shared_ptr<AudioClip> arrowHit;
    /// A fish leaps out of the water, and falls back in.
    std::shared_ptr<AudioClip> fishLeap;
    std::shared_ptr<AudioClip> fishDive;
    /// A boss fires, is hit by a bone, roars (its fight begins, it is beaten).
    std::shared_ptr<AudioClip> bossShot;
    std::shared_ptr<AudioClip> bossHurt;
    std::shared_ptr<AudioClip> bossRoar;
    /// The cage's lever is pulled.
    std::shared_ptr<AudioClip> leverPulled;

    void Describe(Describer& d) {
        d.Field("arrowShot", arrowShot);
        d.Field("arrowHit", arrowHit);
        d.Field("fishLeap", fishLeap);
        d.Field("fishDive", fishDive);
        d.Field("bossShot", bossShot);
        d.Field("bossHurt", bossHurt);
        d.Field("bossRoar", bossRoar);
        d.Field("leverPulled", leverPulled);
    }
};

} // namespace fq
