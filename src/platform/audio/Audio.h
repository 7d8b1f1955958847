// Sound: clips, sources on objects, and the mixer with its groups and decibel parameters.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Component.h"

namespace fq {

/// A sound file. Loaded as "clip:NAME" (content/sound/NAME.ogg) or "music:THEME/STEM"
/// (content/music/THEME/STEM.ogg). Headless runs keep the name and length without decoding.
class AudioClip : public Asset {
public:
    std::string path;
    float lengthSeconds = 0;
    /// Backend data (decoded sound), owned by the audio backend.
    std::shared_ptr<void> backendData;
};

/// A mixer group ("Master", "Music", "SFX"); its volume comes from the mixer parameter that it
/// exposes and its parent's.
class AudioMixerGroup : public Asset {
public:
    std::string groupName;
    std::string parentGroup;      // empty for Master
    std::string volumeParameter;  // "MasterVolume", "MusicVolume", "MasterSFXVolume"
};

/// The game's one mixer, reached through AudioMixer::Main(); loaded as the asset "mixer:Main".
class AudioMixer : public Asset {
public:
    static std::shared_ptr<AudioMixer> Main();
    /// Sets an exposed parameter in decibels (-80 = silence); false when there is no such parameter.
    bool SetFloat(const std::string& parameter, float decibels);
    bool GetFloat(const std::string& parameter, float& decibels) const;
    /// Groups whose path ("Master/Music") contains `subPath`.
    std::vector<std::shared_ptr<AudioMixerGroup>> FindMatchingGroups(const std::string& subPath) const;
    std::shared_ptr<AudioMixerGroup> Group(const std::string& name) const;
    /// Linear gain of a group (its parameter and its ancestors').
    float GroupGain(const AudioMixerGroup* group) const;
    const std::map<std::string, float>& parameters() const { return m_parameters; }

    std::vector<std::shared_ptr<AudioMixerGroup>> groups;

private:
    std::map<std::string, float> m_parameters;
};

float DecibelsToGain(float decibels);

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;

    void Describe(Describer& d) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnFrame() override;

    void Play();
    /// Starts after `seconds` (real playback time).
    void PlayDelayed(float seconds);
    /// Plays `c` once over whatever this source plays, at volume × volumeScale.
    void PlayOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale = 1);
    void Stop();
    void Pause();
    void UnPause();
    bool isPlaying() const;
    /// Seconds into the clip.
    float time() const;
    void SetTime(float seconds);

    struct State;
    State& state() const { return *m_state; }

private:
    std::shared_ptr<State> m_state;
};

/// Pauses all sound (the window lost focus) and resumes it.
class AudioListener {
public:
    static bool paused();
    static void SetPaused(bool paused);
    static float volume();
    static void SetVolume(float v);
};

/// The output: SDL_mixer when a device is open, otherwise the mixer state is only kept.
class AudioBackend {
public:
    /// Opens the device; false (one log line) when there is none. Headless runs never call it.
    static bool Open();
    static void Close();
    static bool IsOpen();
};

} // namespace fq
