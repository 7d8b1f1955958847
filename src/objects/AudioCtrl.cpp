// The sound dispatcher.
#include "objects/AudioCtrl.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "data/DataCtrl.h"
#include "data/GameData.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Camera.h"

namespace fq {

FQ_REGISTER_COMPONENT(AudioCtrl);

void AudioCtrl::Describe(Describer& d) {
    d.Field("playerAudio", playerAudio);
    d.Field("audioFX", audioFX);
    d.ReadOnly("m_Audio", m_Audio);
    d.Field("soundOn", soundOn);
    d.Call("PlayerJump", &AudioCtrl::PlayerJump);
    d.Call("CoinPickup", &AudioCtrl::CoinPickup);
    d.Call("FireBullets", &AudioCtrl::FireBullets);
    d.Call("Magnet", &AudioCtrl::Magnet);
    d.Call("EnemyExplosion", &AudioCtrl::EnemyExplosion);
    d.Call("BreakableCrates", &AudioCtrl::BreakableCrates);
    d.Call("WaterSplash", &AudioCtrl::WaterSplash);
    d.Call("PowerUp", &AudioCtrl::PowerUp);
    d.Call("KeyFound", &AudioCtrl::KeyFound);
    d.Call("EnemyHit", &AudioCtrl::EnemyHit);
    d.Call("PlayerDied", &AudioCtrl::PlayerDied);
    d.Call("ArrowShot", &AudioCtrl::ArrowShot);
    d.Call("ArrowHit", &AudioCtrl::ArrowHit);
    d.Call("FishLeap", &AudioCtrl::FishLeap);
    d.Call("FishDive", &AudioCtrl::FishDive);
    d.Call("BossShot", &AudioCtrl::BossShot);
    d.Call("BossHurt", &AudioCtrl::BossHurt);
    d.Call("BossRoar", &AudioCtrl::BossRoar);
    d.Call("LeverPulled", &AudioCtrl::LeverPulled);
}

void AudioCtrl::OnStart() {
    // An instance that is already registered is kept; a later dispatcher does not replace it.
    if (!instance) instance = this;
    // May stay empty when the object has no source; Play and PlayNear check for that and stay
    // silent.
    m_Audio = GetComponent<AudioSource>();
}

bool AudioCtrl::SoundAllowed() const {
    if (!soundOn) return false;
    // The effects group is muted by the saved switch too; asking here keeps a muted game from
    // queueing sounds at all.
    if (DataCtrl* store = DataCtrl::Instance()) return store->gameData().playSound;
    // Without a save store there is no saved setting to ask, so soundOn alone decides.
    return true;
}

// A cue whose clip is not set is simply silent, so a scene may leave clips empty.
void AudioCtrl::Play(const std::shared_ptr<AudioClip>& clip) {
    if (!clip || !m_Audio || !SoundAllowed()) return;
    m_Audio->PlayOneShot(clip);
}

// Measures the distance from the camera's view rectangle to the sound in x and y only, then turns
// it into a linear fade. Depth plays no part.
float AudioCtrl::Audibility(Vector3 at) {
    // Every bee asks every frame: the camera is looked up once a frame.
    static Ref<Camera> s_Camera;
    // Starts at the largest 64-bit value, so that frame 0 does not count as already looked up.
    static std::uint64_t s_Frame = ~std::uint64_t{0};
    // A cached camera that has gone or been disabled is replaced within the same frame. While
    // there is no camera at all, each call searches again.
    if (s_Frame != Time::frameCount() || !s_Camera || !s_Camera->isActiveAndEnabled()) {
        s_Frame = Time::frameCount();
        s_Camera = Camera::Main();
    }
    const Camera* camera = s_Camera.Get();
    if (!camera) return 1;
    const Vector3 centre = camera->transform().position();
    const Vector2 half = camera->HalfExtents(Camera::aspect);
    // How far the sound lies outside the view's rectangle.
    const float dx = std::max(0.0f, std::abs(at.x - centre.x) - half.x);
    // With the centre at 0 and a half width of 8, a sound at x = 10 and level with the camera has
    // dx = 2 and dy = 0. That is 2 tiles outside, so the volume is 1 - 2/4 = 0.5. Past a corner
    // both parts count: 3 and 4 give 5, which is beyond the margin and silent.
    const float dy = std::max(0.0f, std::abs(at.y - centre.y) - half.y);
    const float outside = std::sqrt(dx * dx + dy * dy);
    // A distance that overflows to infinity counts as out of hearing.
    if (!std::isfinite(outside)) return 0;
    return std::clamp(1.0f - outside / k_HearingMargin, 0.0f, 1.0f);
}

// The cheap checks come first, so a muted game never reaches the camera lookup.
void AudioCtrl::PlayNear(const std::shared_ptr<AudioClip>& clip, Vector3 at) {
    if (!clip || !m_Audio || !SoundAllowed()) return;
    // Taken once, as the cue starts; the camera moving afterwards does not change it. At 0 no
    // sound is started at all.
    const float volume = Audibility(at);
    if (volume > 0) m_Audio->PlayOneShot(clip, volume);
}

void AudioCtrl::PlayerJump(Vector3) { Play(playerAudio.playerJump); }
void AudioCtrl::CoinPickup(Vector3) { Play(playerAudio.coinPickup); }
void AudioCtrl::FireBullets(Vector3) { Play(playerAudio.fireBullets); }
void AudioCtrl::Magnet(Vector3) { Play(playerAudio.magnet); }
void AudioCtrl::EnemyExplosion(Vector3) { Play(playerAudio.enemyExplosion); }
void AudioCtrl::BreakableCrates(Vector3) { Play(playerAudio.breakCrates); }
void AudioCtrl::WaterSplash(Vector3) { Play(playerAudio.waterSplash); }
void AudioCtrl::PowerUp(Vector3) { Play(playerAudio.powerUp); }
void AudioCtrl::KeyFound(Vector3) { Play(playerAudio.keyFound); }
void AudioCtrl::EnemyHit(Vector3) { Play(playerAudio.enemyHit); }
void AudioCtrl::PlayerDied(Vector3) { Play(playerAudio.playerDied); }
// From here on the cues pass their position through PlayNear, so where the event happens sets the
// volume.
void AudioCtrl::ArrowShot(Vector3 at) { PlayNear(audioFX.arrowShot, at); }
void AudioCtrl::ArrowHit(Vector3 at) { PlayNear(audioFX.arrowHit, at); }
void AudioCtrl::FishLeap(Vector3 at) { PlayNear(audioFX.fishLeap, at); }
void AudioCtrl::FishDive(Vector3 at) { PlayNear(audioFX.fishDive, at); }
void AudioCtrl::BossShot(Vector3 at) { PlayNear(audioFX.bossShot, at); }
void AudioCtrl::BossHurt(Vector3 at) { PlayNear(audioFX.bossHurt, at); }
void AudioCtrl::BossRoar(Vector3 at) { PlayNear(audioFX.bossRoar, at); }
void AudioCtrl::LeverPulled(Vector3 at) { PlayNear(audioFX.leverPulled, at); }

} // namespace fq
