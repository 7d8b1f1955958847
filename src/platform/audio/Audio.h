// Sound: clips, sources on objects, the mixer with its groups and decibel parameters, the
// listener, and the output device. Playback state is kept in full even without a device.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Component.h"

namespace fq {

/// Registers the "clip:", "music:" and "mixer:" asset loaders. Safe to call any number of times;
/// the audio code calls it at start-up and on first use, so callers rarely need to.
void InstallAudioLoaders();

/// A sound file. Loaded as "clip:NAME" (content/sound/NAME.ogg, or .wav) or "music:THEME/STEM"
/// (content/music/THEME/STEM.ogg). Its length comes from the file's headers, so headless runs know
/// it without decoding; a missing or unreadable file gives a silent clip of length 0.
class AudioClip : public Asset {
public:
    std::string path;
    float lengthSeconds = 0;
    /// Sample frames per second and per channel of the file; 0 when unknown.
    int frequency = 0;
    int channels = 0;
    /// Length in sample frames (per channel), exact for Ogg Vorbis and WAV.
    std::int64_t samples = 0;
    /// False when the file was missing or its headers unreadable (the clip then plays silently).
    bool readable = false;
    /// Played from its file rather than from a decoded copy (music stems: long, and one voice
    /// at a time). Only Ogg Vorbis at the device's rate streams; anything else is decoded.
    bool streamed = false;
    /// Backend data (the decoded sound or the file's bytes), owned by the audio backend.
    std::shared_ptr<void> backendData;

    void Describe(Describer& d) override;
    /// A clip read from `path` (headers only; one log line when it is missing or unreadable).
    /// With the audio device open a clip that is not streamed starts decoding in the background;
    /// it is ready, or finished then, at its first play.
    static std::shared_ptr<AudioClip> FromFile(const std::string& path, bool streamed = false);
};

class AudioMixer;

/// A mixer group ("Master", "Music", "SFX"); its volume comes from the mixer parameter that it
/// exposes and its parent's. Loaded as "mixer:Main/NAME".
class AudioMixerGroup : public Asset {
public:
    std::string groupName;
    std::string parentGroup;      // empty for Master
    std::string volumeParameter;  // "MasterVolume", "MusicVolume", "MasterSFXVolume"
    /// The mixer it belongs to (it may outlive it; then its gain counts as 1).
    std::weak_ptr<AudioMixer> mixer;
};

/// The game's one mixer, reached through AudioMixer::Main(); loaded as the asset "mixer:Main"
/// from content/assets/mixer/Main.json (built-in groups when that file is missing or bad).
class AudioMixer : public Asset {
public:
    static constexpr float k_MinDecibels = -80;   // silence
    static constexpr float k_MaxDecibels = 20;

    /// The asset "mixer:Main" (loaded on first use; never null).
    static std::shared_ptr<AudioMixer> Main();
    /// Master (MasterVolume), Music and SFX under it (MusicVolume, MasterSFXVolume), all 0 dB.
    static std::shared_ptr<AudioMixer> MakeDefault(const std::string& assetName = "mixer:Main");
    /// A mixer from its JSON description ({"groups": [{"name", "parent", "volumeParameter",
    /// "decibels"}, ...]}); nullptr with `problem` set when the description is unusable.
    static std::shared_ptr<AudioMixer> FromJson(const Json& description, const std::string& assetName,
                                                std::string& problem);

    /// Adds a group under the group `parent` (empty for a root) that exposes `parameter` (may be
    /// empty) at `decibels`. Group assets are named "<mixer asset name>/<group name>".
    std::shared_ptr<AudioMixerGroup> AddGroup(const std::string& groupName, const std::string& parent,
                                              const std::string& parameter, float decibels = 0);

    /// Sets an exposed parameter in decibels, clamped to -80..20 (-80 = silence); playing
    /// sounds follow at once. False (and nothing changes) when there is no such parameter.
    bool SetFloat(const std::string& parameter, float decibels);
    /// Reads an exposed parameter; false (and `decibels` untouched) when there is none.
    bool GetFloat(const std::string& parameter, float& decibels) const;
    /// Groups whose path ("Master/Music") contains `subPath`, in the mixer's order.
    std::vector<std::shared_ptr<AudioMixerGroup>> FindMatchingGroups(const std::string& subPath) const;
    /// The group called exactly `name`, or nullptr.
    std::shared_ptr<AudioMixerGroup> Group(const std::string& name) const;
    /// The group's path from the root: "Master/Music".
    std::string GroupPath(const AudioMixerGroup* group) const;
    /// Linear gain of a group: the product of dB→gain of its parameter and its ancestors'
    /// (-80 dB gives 0). A null group has gain 1.
    float GroupGain(const AudioMixerGroup* group) const;
    const std::map<std::string, float>& parameters() const { return m_parameters; }

    std::vector<std::shared_ptr<AudioMixerGroup>> groups;

private:
    std::map<std::string, float> m_parameters;
};

/// 10^(dB/20); -80 dB and below is silence (0).
float DecibelsToGain(float decibels);

/// Plays clips on an object. Positions advance with real (unscaled) time, never with the game's
/// time scale, and stop advancing while the listener is paused. Sources told to play in the same
/// frame start on the same output sample and stay in step; a source on an object kept across
/// scene loads plays on through scene changes. Disabling the source stops it.
class AudioSource : public Component {
public:
    /// A clip started by PlayOneShot that is still sounding.
    struct OneShot {
        std::string clipName;
        float lengthSeconds = 0;
        float volumeScale = 1;
        double startClock = 0;      // audio clock at its first sample
        std::uint32_t voice = 0;    // backend voice, 0 without a device
    };

    /// What the source plays, for scripts and tests; always current when read through state().
    struct State {
        std::string clipName;          // clip of the current (or last) Play
        float clipLengthSeconds = 0;
        bool playing = false;          // main clip started or waiting for its delay; true while paused
        bool paused = false;           // Pause() holds the main clip and the one-shots
        bool waiting = false;          // PlayDelayed's delay has not passed yet
        double startClock = 0;         // audio clock at the start of the current pass
        double pauseClock = 0;         // audio clock when paused
        float timeSeconds = 0;         // position in the main clip (wrapped when looping)
        int loopsCompleted = 0;        // passes of a looping clip since Play
        int playCount = 0;             // Play and PlayDelayed calls that started a clip
        std::vector<OneShot> oneShots;
        std::uint32_t voice = 0;       // backend voice of the main clip, 0 without a device
        double clock = 0;              // audio clock these values belong to
    };

    std::shared_ptr<AudioClip> clip;
    /// Where the sound goes; a source without a group plays through the main mixer's "SFX".
    std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;
    float volume = 1;      // linear, 0..1
    float pitch = 1;       // kept for the game's values; playback ignores it
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;

    AudioSource();
    ~AudioSource() override;

    void Describe(Describer& d) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnFrame() override;

    /// Plays `clip` from the start (or from a time set while stopped); one-shots go on.
    /// Does nothing without a clip.
    void Play();
    /// Like Play, starting after `seconds` of real playback time (isPlaying is true meanwhile).
    void PlayDelayed(float seconds);
    /// Plays `c` once over whatever this source plays, at volume × volumeScale; several overlap
    /// and none stops the source's own clip.
    void PlayOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale = 1);
    /// Starts `clip` at the position `leader`'s clip is at (wrapped into this clip's length), to
    /// the sample when a device is open: how one stem changes its clip without leaving the beat.
    /// Plays from the start when the leader plays nothing.
    void PlayInStepWith(const AudioSource& leader);
    /// Stops the clip and every one-shot; time goes back to 0.
    void Stop();
    /// Holds the clip and the one-shots where they are; UnPause continues from there.
    void Pause();
    void UnPause();
    /// True while the clip plays (or waits for its delay) or a one-shot sounds, and not paused.
    bool isPlaying() const;
    /// Seconds into the clip (0 when stopped or waiting for a delay).
    float time() const;
    /// Moves to `seconds` into the clip (clamped to its length); while stopped, the next Play
    /// starts there. No effect while PlayDelayed's delay runs.
    void SetTime(float seconds);

    /// The group the sound goes to: outputAudioMixerGroup, or the main mixer's "SFX".
    std::shared_ptr<AudioMixerGroup> OutputGroup() const;
    /// volume × the output group's gain, 0 when muted (the listener's volume comes on top).
    float EffectiveGain() const;
    /// The playback state, brought up to the current audio clock.
    const State& state() const;
    /// The clip playing now ("" when stopped): scripts read it as `clipName`.
    std::string ClipNameNow() const;
    /// The clips of the one-shots sounding now: scripts read them as `oneShotsNow`.
    std::vector<std::string> OneShotsNow() const;
    /// Sends the current gains to the backend; the mixer calls it when its parameters change.
    void ApplyGains();

private:
    void Refresh() const;
    void StartMain(double startClock, float delaySeconds, float offsetSeconds, const AudioSource* leader);
    void StopMainVoice();
    void PlayOneShotClip(std::shared_ptr<AudioClip> c);

    std::shared_ptr<State> m_state;
    float m_pendingStartSeconds = 0;   // SetTime while stopped
    bool m_appliedLoop = false;
};

/// Pauses all sound (the window lost focus) and resumes it; the overall volume.
class AudioListener {
public:
    static bool paused();
    /// While paused no source advances and nothing is heard; resuming continues every sound
    /// where it was, still in step.
    static void SetPaused(bool paused);
    static float volume();
    /// Linear overall volume, clamped to 0..1.
    static void SetVolume(float v);
    /// Seconds of audio time: real time that stands still while the listener is paused. Play
    /// positions are measured on this clock.
    static double clock();
};

/// The output: SDL_mixer when a device is open, otherwise the playback state is only kept.
/// All sounds are summed by our own voice mixer inside SDL_mixer's music hook, on one sample
/// clock (see VoiceMixer.h); SDL_mixer opens the device and decodes the files.
class AudioBackend {
public:
    /// Opens the device (44100 Hz, stereo, 16 bit); false (one log line) when there is none.
    /// Headless runs never call it. Sources already playing stay silent until played again.
    static bool Open();
    static void Close();
    static bool IsOpen();
    /// Output sample frames per second (0 while closed).
    static int frequency();
    /// Voices currently sounding or waiting to start (0 while closed).
    static std::size_t VoiceCount();
    /// Decodes the clip for the open device, once (a streamed clip: reads its file's bytes);
    /// false (one log line per clip) when it cannot be decoded, or when no device is open. A
    /// decode of its file started in the background is taken over (waited for when under way),
    /// and clips of one file share the decoded sound or the bytes.
    static bool Prepare(AudioClip& clip);
    /// Sample frames of the prepared clip as the device plays it (0 before Prepare or without sound).
    static std::int64_t Frames(const AudioClip& clip);
    /// Whether the prepared clip plays from its file (false before Prepare).
    static bool IsStreamed(const AudioClip& clip);
    /// Starts decoding a sound file for the open device on a worker thread, so that the first
    /// Prepare of a clip of that file finds it done. Nothing without a device, or when the file
    /// is decoded or being decoded already.
    static void DecodeInBackground(const std::string& path);
    /// Whether a background decode of `path` was asked for and not taken by Prepare yet.
    static bool IsDecodingInBackground(const std::string& path);
    /// False while the clip's file is being decoded in the background: playing it now would
    /// wait for the decoder. True otherwise (also without a device).
    static bool IsReady(const AudioClip& clip);
};

} // namespace fq
