// The audio clock and the listener: one time base for every source's state, frozen while the
// game is out of focus, and the registry that lets a mixer change reach every playing sound.
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/core/Time.h"

namespace fq {

namespace {

struct AudioClockState {
    double clock = 0;
    double lastUnscaled = 0;
    bool paused = false;
    float volume = 1;
    std::uint64_t batch = 1;
    std::uint64_t batchFrame = ~std::uint64_t{0};
    double batchUnscaled = -1;
    std::vector<AudioSource*> sources;
};

// Never destroyed: components freed by other singletons at exit still unregister safely.
AudioClockState& S() {
    static auto* state = new AudioClockState;
    return *state;
}

} // namespace

namespace audio {

double Clock() {
    AudioClockState& s = S();
    const double now = Time::unscaledTime();
    if (now >= s.lastUnscaled && !s.paused) s.clock += now - s.lastUnscaled;
    s.lastUnscaled = now;
    return s.clock;
}

std::uint64_t BatchKey() {
    AudioClockState& s = S();
    if (Time::frameCount() != s.batchFrame || Time::unscaledTime() != s.batchUnscaled) {
        s.batchFrame = Time::frameCount();
        s.batchUnscaled = Time::unscaledTime();
        ++s.batch;
    }
    return s.batch;
}

void RegisterSource(AudioSource* source) { S().sources.push_back(source); }

void UnregisterSource(AudioSource* source) {
    auto& list = S().sources;
    list.erase(std::remove(list.begin(), list.end(), source), list.end());
}

void RefreshAllGains() {
    // A copy: a gain update never adds or removes sources, but stay safe if one ever does.
    const std::vector<AudioSource*> sources = S().sources;
    for (AudioSource* source : sources) source->ApplyGains();
}

VoiceMixer& Voices() {
    static auto* voices = new VoiceMixer();
    return *voices;
}

} // namespace audio

bool AudioListener::paused() { return S().paused; }

void AudioListener::SetPaused(bool paused) {
    audio::Clock();   // bring the clock up to now under the old setting
    S().paused = paused;
    audio::Voices().SetOutputPaused(paused);
}

float AudioListener::volume() { return S().volume; }

void AudioListener::SetVolume(float v) {
    S().volume = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
    audio::Voices().SetMasterGain(S().volume);
}

double AudioListener::clock() { return audio::Clock(); }

} // namespace fq
