// Sums the playing voices into the output on one shared sample clock, so that voices started
// together stay in step to the sample however the audio thread's calls fall.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/SoundStream.h"

namespace fq {

/// Decoded sound in the output's format: interleaved signed 16-bit samples.
struct PcmBuffer {
    std::vector<std::int16_t> samples;
    int channels = 2;
    int frequency = 44100;
    std::int64_t frames() const {
        return channels > 0 ? static_cast<std::int64_t>(samples.size()) / channels : 0;
    }
};

using VoiceId = std::uint32_t;

/// Thread-safe: the game's thread starts and steers voices, the audio thread calls Mix.
class VoiceMixer {
public:
    /// More than this many voices at once steals the oldest one-shot (or the oldest voice).
    static constexpr std::size_t k_MaxVoices = 64;

    /// What a voice plays: decoded samples, or a decoder of its own over a file's bytes.
    struct Sound {
        std::shared_ptr<const PcmBuffer> pcm;
        std::shared_ptr<SoundStream> stream;
        std::int64_t frames() const { return pcm ? pcm->frames() : stream ? stream->frames() : 0; }
        int channels() const { return pcm ? pcm->channels : stream ? stream->channels() : 0; }
    };

    struct Start {
        std::shared_ptr<const PcmBuffer> pcm;
        /// Instead of `pcm`: streamed (the voice owns the decoder; give every voice its own).
        std::shared_ptr<SoundStream> stream;
        float gain = 1;
        bool loop = false;
        bool paused = false;
        std::int64_t delayFrames = 0;    // output frames of silence before the first sample
        std::int64_t offsetFrames = 0;   // the clip's first frame to play
    };

    explicit VoiceMixer(int frequency = 44100);

    /// Starts a voice; 0 when `start` has no sound (nothing to hear). Voices started under the same
    /// `batch` key begin on the same output frame even if Mix ran between their starts: a later
    /// one skips ahead by what the earlier ones already played.
    VoiceId Play(const Start& start, std::uint64_t batch);
    /// Starts a voice at the frame `leader` is at (wrapped into this clip's length when looping),
    /// or as Play when there is no such voice.
    VoiceId PlayInStep(const Start& start, VoiceId leader, std::uint64_t batch);
    void Stop(VoiceId voice);
    void StopAll();
    /// Pauses or resumes a voice as of the batch's frame (see Play), so that several voices paused
    /// or resumed in one frame stay in step even if Mix ran between the calls.
    void SetPaused(VoiceId voice, bool paused, std::uint64_t batch);
    /// Linear gain; changes ramp over one mix call, so they do not click.
    void SetGain(VoiceId voice, float gain);
    void SetLoop(VoiceId voice, bool loop);
    /// Moves a voice to `frame` of its clip as of the batch's frame.
    void Seek(VoiceId voice, std::int64_t frame, std::uint64_t batch);
    /// Holds every voice where it is and outputs nothing (the listener is paused).
    void SetOutputPaused(bool paused);
    /// Overall linear gain on top of each voice's (the listener's volume).
    void SetMasterGain(float gain);

    /// True while the voice sounds or waits for its delay.
    bool IsPlaying(VoiceId voice) const;
    /// Frame of its clip the voice plays next; -1 when it has ended or never was.
    std::int64_t Position(VoiceId voice) const;
    /// The positions of several voices read at one instant (-1 for those that ended).
    std::vector<std::int64_t> Positions(const std::vector<VoiceId>& voices) const;
    /// Output frames of delay the voice still waits; -1 when it has ended or never was.
    std::int64_t DelayFrames(VoiceId voice) const;
    /// The gain last set on the voice (0 when it has ended or never was).
    float Gain(VoiceId voice) const;
    std::size_t VoiceCount() const;
    /// Output frames mixed since creation (the shared sample clock).
    std::int64_t MixedFrames() const;
    int frequency() const { return m_frequency; }
    void SetFrequency(int frequency);

    /// Adds every voice into `out` (`frames` frames of `channels` interleaved samples), with
    /// saturation. Runs on the audio thread; never allocates once warmed up (a streamed voice's
    /// decoder aside).
    void Mix(std::int16_t* out, int frames, int channels);

private:
    struct Voice {
        VoiceId id = 0;
        Sound sound;
        std::int64_t frames = 0;   // the sound's length
        std::int64_t position = 0;
        std::int64_t delay = 0;
        float gain = 1;
        float currentGain = 1;
        bool loop = false;
        bool paused = false;
        bool ended = false;
    };
    Voice* Find(VoiceId voice);
    const Voice* Find(VoiceId voice) const;
    VoiceId Add(Voice voice, std::vector<Sound>& released);
    void CollectEnded(std::vector<Sound>& released);
    /// The voice's samples from its position on, at most `count` frames: the decoded buffer
    /// itself, or the stream's frames decoded into the scratch buffer (silence where it fails).
    const std::int16_t* Samples(Voice& v, std::int64_t count);
    std::int64_t BatchElapsed(std::uint64_t batch);
    static void Shift(Voice& v, std::int64_t frames);

    mutable std::mutex m_mutex;
    std::vector<Voice> m_voices;
    std::vector<float> m_accumulator;
    std::vector<std::int16_t> m_streamed;   // a streamed voice's frames of one mix call
    VoiceId m_nextId = 1;
    std::int64_t m_mixedFrames = 0;
    std::uint64_t m_batch = 0;
    bool m_haveBatch = false;
    std::int64_t m_batchFrame = 0;
    float m_masterGain = 1;
    bool m_outputPaused = false;
    int m_frequency;
};

} // namespace fq
