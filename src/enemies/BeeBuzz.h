// The bee's wing buzz: a looping sound on the bee's own sound source, heard only near the camera
// (full on screen, fading out a few tiles beyond its edges), silent while the level stands still.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace fq {

class AudioSource;

class BeeBuzz : public Component {
public:
    /// Volume of the buzz on screen, 0..1.
    float volume = 0.5f;

    void Describe(Describer& d) override;
    void OnStart() override;
    void OnFrame() override;
    void OnDisable() override;

    /// The volume the buzz plays at now (0 when silent).
    float VolumeNow() const { return m_Volume; }

private:
    Ref<AudioSource> m_Source;
    float m_Volume = 0;
};

} // namespace fq
