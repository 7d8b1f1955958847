// The sound dispatcher.
#include "objects/AudioCtrl.h"

#include "data/DataCtrl.h"
#include "data/GameData.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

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
}

void AudioCtrl::OnStart() {
    if (!instance) instance = this;
    m_Audio = GetComponent<AudioSource>();
}

bool AudioCtrl::SoundAllowed() const {
    if (!soundOn) return false;
    // The effects group is muted by the saved switch too; asking here keeps a muted game from
    // queueing sounds at all.
    if (DataCtrl* store = DataCtrl::Instance()) return store->gameData().playSound;
    return true;
}

void AudioCtrl::Play(const std::shared_ptr<AudioClip>& clip) {
    if (!clip || !m_Audio || !SoundAllowed()) return;
    m_Audio->PlayOneShot(clip);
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

} // namespace fq
