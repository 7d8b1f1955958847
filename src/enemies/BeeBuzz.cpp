// The bee's buzz near the camera.
#include "enemies/BeeBuzz.h"

#include "level/LevelState.h"
#include "objects/AudioCtrl.h"
#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

namespace fq {

FQ_REGISTER_COMPONENT(BeeBuzz);

void BeeBuzz::Describe(Describer& d) {
    d.Field("volume", volume, Range(0, 1));
    d.Computed<&BeeBuzz::VolumeNow>("volumeNow", *this);
}

void BeeBuzz::OnStart() {
    m_Source = GetComponent<AudioSource>();
    if (!m_Source) Log::Warning("BeeBuzz on " + gameObject().Path() + " has no AudioSource; the bee is silent");
    else m_Source->loop = true;
}

void BeeBuzz::OnFrame() {
    if (!m_Source) return;
    const LevelState* level = LevelState::Current();
    // With no current level this is false, so the bee is silent.
    const bool flying = level && level->currentState == GameState::Move && !level->isPaused;
    const AudioCtrl* sounds = AudioCtrl::instance.Get();
    const bool allowed = sounds && sounds->SoundAllowed();
    // Worked out afresh from the bee's position each frame: volume 0.5 at an audibility of 0.5
    // plays at 0.25.
    m_Volume = flying && allowed ? volume * AudioCtrl::Audibility(transform().position()) : 0.0f;
    // Set before Play, so a starting buzz does not begin at the volume of an earlier frame.
    m_Source->volume = m_Volume;
    // Only the bees near the camera hold a voice.
    if (m_Volume > 0 && !m_Source->isPlaying()) m_Source->Play();
    else if (m_Volume <= 0 && m_Source->isPlaying()) m_Source->Stop();
}

void BeeBuzz::OnDisable() {
    // Keeps VolumeNow from reporting the last frame's value after the sound has stopped.
    m_Volume = 0;
    if (m_Source) m_Source->Stop();
}

} // namespace fq
