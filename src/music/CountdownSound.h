// The level-start countdown sound: plays when its object is enabled, switches the object off
// when the clip is nearly over, and keeps the level's pause button blocked meanwhile.
#pragma once
#include "platform/audio/Audio.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fq {

class CountdownSound : public Component {
public:
    /// Seconds between enabling and the sound's first sample.
    static constexpr float k_StartDelay = 0.2f;
    /// The object switches off this long before the clip's end.
    static constexpr float k_EndBeforeClip = 1.5f;

    void Describe(Describer& d) override;
    void OnEnable() override;
    void OnStart() override;
    void OnFrame() override;
    void OnDisable() override;

    float TimeToDisable() const { return m_TimeToDisable; }

protected:
    Ref<AudioSource> m_Source;
    float m_TimeToDisable = 0;

private:
    static void SetPauseButtonInteractable(bool interactable);
};

} // namespace fq
