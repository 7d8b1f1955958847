// The sound dispatcher: one-line access to the level's short sound effects, played once each
// (overlapping) on the sound source of its object, only while sound is on.
#pragma once
#include "objects/AudioFX.h"
#include "objects/PlayerAudio.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace fq {

class AudioSource;

class AudioCtrl : public Component {
public:
    /// The single instance of the running scene (registered when first active).
    static inline Ref<AudioCtrl> instance;

    PlayerAudio playerAudio;
    AudioFX audioFX;
    /// Master switch of every cue; off unless the scene turns it on.
    bool soundOn = false;

    void Describe(Describer& d) override;
    void OnStart() override;

    // Each plays its clip once; the position of the event does not change the sound.
    void PlayerJump(Vector3 playerPos);
    void CoinPickup(Vector3 playerPos);
    void FireBullets(Vector3 playerPos);
    void Magnet(Vector3 playerPos);
    void EnemyExplosion(Vector3 playerPos);
    void BreakableCrates(Vector3 playerPos);
    void WaterSplash(Vector3 playerPos);
    void PowerUp(Vector3 playerPos);
    void KeyFound(Vector3 playerPos);
    void EnemyHit(Vector3 playerPos);
    void PlayerDied(Vector3 playerPos);

    // Enemy cues, heard only near the camera: full on screen, fading out beyond its edges.
    void ArrowShot(Vector3 at);
    void ArrowHit(Vector3 at);
    void FishLeap(Vector3 at);
    void FishDive(Vector3 at);
    void BossShot(Vector3 at);
    void BossHurt(Vector3 at);
    void BossRoar(Vector3 at);
    void LeverPulled(Vector3 at);

    /// True when a cue would be heard: the switch is on and the saved setting allows sound.
    bool SoundAllowed() const;
    /// How loud a sound at `at` is heard, 0..1: 1 inside the main camera's view, falling to 0 at
    /// k_HearingMargin tiles beyond its edges; 1 when there is no camera.
    static float Audibility(Vector3 at);
    static constexpr float k_HearingMargin = 4.0f;

protected:
    Ref<AudioSource> m_Audio;

private:
    void Play(const std::shared_ptr<AudioClip>& clip);
    void PlayNear(const std::shared_ptr<AudioClip>& clip, Vector3 at);
};

} // namespace fq
