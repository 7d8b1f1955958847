// The one music component of the game: its stems play together and stay in step across every
// scene change, and it carries the saved volumes and the music and sound switches to the mixer.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace fq {

class MusicPlayer : public Component {
public:
    /// One parallel layer of the music, with its own source.
    struct Stem {
        Ref<AudioSource> source;
        std::shared_ptr<AudioClip> clip;
        /// The speed ratio from which this stem is audible; 0 or below: audible from a restart on.
        float startingSpeedRatio = 0;
        /// The layer of a theme this stem plays ("bass"): when stem 0 takes the clip
        /// "music:THEME/..." this stem takes "music:THEME/<stemName>", so the four layers of one
        /// theme always sound together. Empty: the stem keeps its own clip.
        std::string stemName;
        void Describe(Describer& d);
    };

    /// Volume parameters of the mixer, in decibels.
    static constexpr const char* k_MasterVolume = "MasterVolume";
    static constexpr const char* k_MusicVolume = "MusicVolume";
    static constexpr const char* k_MasterSFXVolume = "MasterSFXVolume";
    /// Seconds between starting the stems and setting their volumes.
    static constexpr float k_StemSettleSeconds = 0.05f;
    /// Longest wait for a theme's files to finish decoding before its stems start anyway.
    static constexpr double k_MaxDecodeWaitSeconds = 3.0;
    /// Largest volume change of UpdateVolumes per second of frame time.
    static constexpr float k_FadePerSecond = 0.5f;

    /// The single instance, or nullptr when the game was not started from the boot scene.
    static MusicPlayer* instance() { return s_Instance.Get(); }

    std::shared_ptr<AudioMixer> mixer;
    std::vector<Stem> stems;
    float maxVolume = 0.1f;

    void Describe(Describer& d) override;
    void OnCreate() override;
    void OnStart() override;

    /// Puts `clip` into stem `index` (stem 0 also sets the followers' clips, see Stem::stemName).
    void SetStem(int index, std::shared_ptr<AudioClip> clip);
    /// Stem `index`'s clip, or nullptr for an index outside the stems.
    std::shared_ptr<AudioClip> GetStem(int index);
    /// Every stem's clip can start without waiting for its decoder.
    bool StemsReady() const;
    /// Restarts every stem together; run it on the caller's own object.
    Routine RestartAllStems();
    /// Stops every stem; run it on the caller's own object.
    Routine StopAllStems();
    /// Fades each stem towards audible or silent for the speed ratio, at most 0.5 per second.
    void UpdateVolumes(float currentSpeedRatio);
    /// Applies the saved music switch to the mixer (the switch itself stays as it is).
    void ToggleMusic();
    /// Applies the saved sound switch to the mixer.
    void ToggleSound();

    /// The mixer in use: `mixer`, or the game's main mixer when none is set.
    AudioMixer& Mixer();
    const AudioMixer& Mixer() const;
    /// The mixer's three volumes in decibels now, by parameter name (scripts read `mixerNow`).
    Json MixerNow() const;
    /// The clip each stem is playing now ("" for a silent stem; scripts read `stemClipsNow`).
    std::vector<std::string> StemClipsNow() const;
    /// True when both are the same clip (the same asset, or assets of the same name).
    static bool SameClip(const std::shared_ptr<AudioClip>& a, const std::shared_ptr<AudioClip>& b);

protected:
    static inline Ref<MusicPlayer> s_Instance;

private:
    // Named operations run the routines on the player itself, which outlives every scene.
    void RestartAllStemsHere();
    void StopAllStemsHere();
    void SetVolume(const char* parameter, float decibels);
};

} // namespace fq
