// The countdown sound and its hold on the pause button.
#include "music/CountdownSound.h"

#include "level/LevelState.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Widgets.h"

namespace fq {

FQ_REGISTER_COMPONENT(CountdownSound);

void CountdownSound::Describe(Describer& d) { d.ReadOnly("m_TimeToDisable", m_TimeToDisable); }

// Does nothing when there is no current level or the level has no pause button, so callers need no
// check of their own.
void CountdownSound::SetPauseButtonInteractable(bool interactable) {
    LevelState* level = LevelState::Current();
    if (!level) return;
    if (Button* pause = level->ui.pauseButton.Get()) pause->interactable = interactable;
}

void CountdownSound::OnEnable() {
    m_Source.Reset(GetComponent<AudioSource>());
    AudioSource* source = m_Source.Get();
    if (!source) Log::Warning("CountdownSound on " + gameObject().Path() + " has no audio source");
    const float length = source && source->clip ? source->clip->lengthSeconds : 0.0f;
    // A clip of 4 seconds leaves 2.5 on the timer. Without a source or clip the length is 0 and
    // the timer starts at -1.5, so the first frame already switches the object off.
    m_TimeToDisable = length - k_EndBeforeClip;
    if (source) source->PlayDelayed(k_StartDelay);
}

void CountdownSound::OnStart() { SetPauseButtonInteractable(false); }

void CountdownSound::OnFrame() {
    m_TimeToDisable -= Time::deltaTime();
    // Switching the object off also leads to OnDisable, which hands the pause button back.
    if (m_TimeToDisable < 0) gameObject().SetActive(false);
}

void CountdownSound::OnDisable() { SetPauseButtonInteractable(true); }

} // namespace fq
