// The sound source component: a full playback state on the audio clock (what plays, where, what
// one-shots are in flight), mirrored onto backend voices when a device is open.
#include <algorithm>
#include <cmath>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/TypeRegistry.h"

namespace fq {

// Keeps playback as start times on the audio clock and derives position, looping and completion
// from them, so the state advances even with no device open. Play, PlayDelayed and PlayInStepWith
// all go through StartMain for the main clip, while one-shots run beside it in their own list.
// Refresh brings the stored state up to the current clock before it is read or changed. Voices
// mirror that state, and a voice id of 0 means there is none to command.
FQ_REGISTER_COMPONENT(AudioSource);

namespace {
// Needed ahead of std::clamp and std::max, which do not reliably filter out NaN.
float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
} // namespace

AudioSource::AudioSource() : m_state(std::make_shared<State>()) {
    InstallAudioLoaders();
    audio::RegisterSource(this);
}

AudioSource::~AudioSource() {
    Stop();
    // The registry holds raw pointers, so leaving this one behind would let RefreshAllGains call a
    // destroyed source.
    audio::UnregisterSource(this);
}

void AudioSource::Describe(Describer& d) {
    d.Field("clip", clip);
    d.Field("outputAudioMixerGroup", outputAudioMixerGroup);
    d.Field("volume", volume, Range(0, 1));
    d.Field("pitch", pitch);
    d.Field("loop", loop);
    d.Field("playOnAwake", playOnAwake);
    d.Field("mute", mute);
    // The playback state, read when someone reads it.
    d.Computed<&AudioSource::isPlaying>("isPlayingNow", *this);
    d.Computed<&AudioSource::ClipNameNow>("clipName", *this);
    d.Computed<&AudioSource::time>("timeNow", *this);
    d.Computed<&AudioSource::OneShotsNow>("oneShotsNow", *this);
    d.Call("Play", &AudioSource::Play);
    d.Call("PlayDelayed", &AudioSource::PlayDelayed);
    d.Call("PlayOneShot", &AudioSource::PlayOneShotClip);
    d.Call("Stop", &AudioSource::Stop);
    d.Call("Pause", &AudioSource::Pause);
    d.Call("UnPause", &AudioSource::UnPause);
    d.Call("SetTime", &AudioSource::SetTime);
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

// Picks up fields that were written directly, such as volume, mute and loop. Loop is compared with
// the value last sent, so the voice hears of it just on a change.
void AudioSource::OnFrame() {
    Refresh();
    ApplyGains();
    if (loop != m_appliedLoop) {
        m_appliedLoop = loop;
        if (m_state->voice) audio::Voices().SetLoop(m_state->voice, loop);
    }
}

const AudioSource::State& AudioSource::state() const {
    Refresh();
    return *m_state;
}

std::string AudioSource::ClipNameNow() const {
    const State& s = state();
    return s.playing ? s.clipName : std::string();
}

std::vector<std::string> AudioSource::OneShotsNow() const {
    std::vector<std::string> clips;
    for (const OneShot& o : state().oneShots) clips.push_back(o.clipName);
    return clips;
}

// Const, yet it updates the state behind the m_state pointer. While paused it moves nothing but
// `clock`, so start times stay put until UnPause or StartMain shifts them by the time held.
void AudioSource::Refresh() const {
    State& s = *m_state;
    const double now = audio::Clock();
    s.clock = now;
    if (s.paused) return;
    if (s.playing) {
        double elapsed = now - s.startClock;
        s.waiting = elapsed < 0;
        if (!s.waiting) {
            const double length = s.clipLengthSeconds;
            // A clip without length ends at once, which also keeps the loop branch from dividing
            // by zero.
            if (length <= 0) {
                s.playing = false;
            } else if (elapsed >= length) {
                if (loop) {
                    // Whole passes are moved into startClock: at 5 s into a 2 s loop, passes is 2,
                    // startClock gains 4 and elapsed becomes 1. A long gap between calls therefore
                    // still counts its loops.
                    const double passes = std::floor(elapsed / length);
                    s.startClock += passes * length;
                    s.loopsCompleted += static_cast<int>(passes);
                    elapsed -= passes * length;
                } else {
                    s.playing = false;
                }
            }
        }
        if (!s.playing) {
            // The voice runs out by itself; forgetting it keeps a later Play from cutting its tail.
            s.voice = 0;
            s.waiting = false;
        }
        s.timeSeconds = (s.playing && !s.waiting) ? static_cast<float>(elapsed) : 0.0f;
    }
    s.oneShots.erase(std::remove_if(s.oneShots.begin(), s.oneShots.end(),
                                    [now](const OneShot& o) { return now - o.startClock >= o.lengthSeconds; }),
                     s.oneShots.end());
}

std::shared_ptr<AudioMixerGroup> AudioSource::OutputGroup() const {
    if (outputAudioMixerGroup) return outputAudioMixerGroup;
    return AudioMixer::Main()->Group("SFX");
}

// The group's own mixer is asked, not necessarily the main one; if it is gone, the group counts as
// gain 1. A non-finite volume is silent.
float AudioSource::EffectiveGain() const {
    if (mute) return 0.0f;
    float groupGain = 1.0f;
    if (auto group = OutputGroup())
        if (auto mixer = group->mixer.lock()) groupGain = mixer->GroupGain(group.get());
    return std::clamp(Finite(volume, 0.0f), 0.0f, 1.0f) * groupGain;
}

void AudioSource::ApplyGains() {
    const float gain = EffectiveGain();
    if (!AudioBackend::IsOpen()) return;
    VoiceMixer& voices = audio::Voices();
    if (m_state->voice) voices.SetGain(m_state->voice, gain);
    for (const OneShot& o : m_state->oneShots)
        if (o.voice) voices.SetGain(o.voice, gain * o.volumeScale);
}

void AudioSource::StopMainVoice() {
    if (m_state->voice) audio::Voices().Stop(m_state->voice);
    m_state->voice = 0;
}

// `startClock` is the clock time at which position 0 falls: in the past for an offset, in the
// future for a delay. The delay and offset tell the voice the same thing, so they must agree with
// it. Callers check `clip` first.
void AudioSource::StartMain(double startClock, float delaySeconds, float offsetSeconds, const AudioSource* leader) {
    Refresh();
    State& s = *m_state;
    if (s.paused) {
        // Play on a paused source carries on its one-shots too, where they were held.
        const double held = s.clock - s.pauseClock;
        for (OneShot& o : s.oneShots) {
            o.startClock += held;
            if (o.voice) audio::Voices().SetPaused(o.voice, false, audio::BatchKey());
        }
        s.paused = false;
    }
    // The Refresh above has already forgotten a voice whose clip ran out, so this cuts just a main
    // sound still in progress.
    StopMainVoice();
    s.clipName = clip->name;
    // Name and length are copied, so assigning another `clip` later does not disturb what is
    // already playing.
    s.clipLengthSeconds = clip->lengthSeconds;
    s.playing = true;
    s.waiting = delaySeconds > 0;
    s.startClock = startClock;
    s.loopsCompleted = 0;
    s.timeSeconds = 0;
    s.playCount++;
    const float gain = EffectiveGain();
    const VoiceId leaderVoice = leader ? leader->m_state->voice : 0;
    s.voice = audio::StartVoice(*clip, gain, loop, false, delaySeconds, offsetSeconds, leaderVoice);
    m_appliedLoop = loop;
    Refresh();
}

// Uses up the position SetTime left while stopped. With the clock at 100 and an offset of 3,
// startClock is 97, so the first Refresh reads 3 s.
void AudioSource::Play() {
    if (!clip) return;
    const float offset = std::clamp(m_pendingStartSeconds, 0.0f, std::max(0.0f, clip->lengthSeconds));
    m_pendingStartSeconds = 0;
    StartMain(audio::Clock() - offset, 0.0f, offset, nullptr);
}

void AudioSource::PlayDelayed(float seconds) {
    if (!clip) return;
    const float delay = std::max(0.0f, Finite(seconds, 0.0f));
    m_pendingStartSeconds = 0;
    StartMain(audio::Clock() + delay, delay, 0.0f, nullptr);
}

// Falls back to Play when the leader is idle or is this source. A waiting leader shares its
// startClock; otherwise the leader's position is adopted.
void AudioSource::PlayInStepWith(const AudioSource& leader) {
    if (!clip) return;
    const State& lead = leader.state();
    if (!lead.playing || &leader == this) {
        Play();
        return;
    }
    m_pendingStartSeconds = 0;
    const double now = audio::Clock();
    if (lead.waiting) {
        StartMain(lead.startClock, static_cast<float>(lead.startClock - now), 0.0f, &leader);
    } else {
        double position = lead.timeSeconds;
        // A leader at 5 s puts a looping 2 s clip at 1 s. Without loop the position stays 5, past
        // the end, and StartMain's closing Refresh marks it finished.
        if (loop && clip->lengthSeconds > 0) position = std::fmod(position, static_cast<double>(clip->lengthSeconds));
        StartMain(now - position, 0.0f, static_cast<float>(position), &leader);
    }
    if (lead.paused) {
        // Held where the leader is held (the voice took the leader's pause), to resume with it.
        m_state->paused = true;
        m_state->pauseClock = m_state->clock;
    }
}

// Leaves the main clip alone and may overlap earlier shots. The scale has no upper limit here, and
// a non-finite one becomes 1; it is kept with the shot so ApplyGains can reapply it when the
// source's gain changes.
void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale) {
    if (!c) return;
    Refresh();
    State& s = *m_state;
    OneShot shot;
    shot.clipName = c->name;
    shot.lengthSeconds = c->lengthSeconds;
    shot.volumeScale = std::max(0.0f, Finite(volumeScale, 1.0f));
    // On a paused source the shot waits with everything else, and starts on UnPause.
    shot.startClock = s.paused ? s.pauseClock : s.clock;
    shot.voice = audio::StartVoice(*c, EffectiveGain() * shot.volumeScale, false, s.paused, 0, 0, 0);
    s.oneShots.push_back(shot);
    Refresh();
}

void AudioSource::PlayOneShotClip(std::shared_ptr<AudioClip> c) { PlayOneShot(c, 1.0f); }

// Repeating it is harmless, as the ids and the list are already cleared; OnDisable, OnDestroy and
// the destructor all call it.
void AudioSource::Stop() {
    State& s = *m_state;
    StopMainVoice();
    for (const OneShot& o : s.oneShots)
        if (o.voice) audio::Voices().Stop(o.voice);
    s.oneShots.clear();
    s.playing = false;
    s.paused = false;
    s.waiting = false;
    s.timeSeconds = 0;
    m_pendingStartSeconds = 0;
}

void AudioSource::Pause() {
    Refresh();
    State& s = *m_state;
    // With nothing in progress the source stays unpaused, so a later one-shot is not held back.
    if (s.paused || (!s.playing && s.oneShots.empty())) return;
    s.paused = true;
    s.pauseClock = s.clock;
    if (s.voice) audio::Voices().SetPaused(s.voice, true, audio::BatchKey());
    for (const OneShot& o : s.oneShots)
        if (o.voice) audio::Voices().SetPaused(o.voice, true, audio::BatchKey());
}

void AudioSource::UnPause() {
    Refresh();
    State& s = *m_state;
    if (!s.paused) return;
    // Paused at 10 and resumed at 15, held is 5. A shot added meanwhile was stamped 10 and moves
    // to 15, so it begins now.
    const double held = s.clock - s.pauseClock;
    s.startClock += held;
    for (OneShot& o : s.oneShots) {
        o.startClock += held;
        if (o.voice) audio::Voices().SetPaused(o.voice, false, audio::BatchKey());
    }
    if (s.voice) audio::Voices().SetPaused(s.voice, false, audio::BatchKey());
    // Cleared after the shifts, so that the Refresh below does not count the held time as played.
    s.paused = false;
    Refresh();
}

// One-shots count, and so does a delayed start still waiting; a paused source reports false.
bool AudioSource::isPlaying() const {
    const State& s = state();
    return !s.paused && (s.playing || !s.oneShots.empty());
}

float AudioSource::time() const { return state().timeSeconds; }

void AudioSource::SetTime(float seconds) {
    Refresh();
    State& s = *m_state;
    // While playing, the limit is the running clip's copied length, since `clip` may have been
    // replaced.
    const float length = s.playing ? s.clipLengthSeconds : (clip ? clip->lengthSeconds : 0.0f);
    const float at = std::clamp(Finite(seconds, 0.0f), 0.0f, std::max(0.0f, length));
    if (!s.playing) {
        m_pendingStartSeconds = at;
        return;
    }
    if (s.waiting) return;
    // Measured from pauseClock when paused: paused at 10, a seek to 3 gives 7, and UnPause at 15
    // makes it 12, again 3 s in.
    s.startClock = (s.paused ? s.pauseClock : s.clock) - at;
    // Set directly because Refresh returns early while paused and would leave the old position
    // showing.
    s.timeSeconds = at;
    if (s.voice) audio::Voices().Seek(s.voice, audio::SecondsToFrames(at), audio::BatchKey());
    Refresh();
}

} // namespace fq
