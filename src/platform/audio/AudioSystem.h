// Inside the audio layer: the audio clock, the start batch of the current frame, the live
// sources, and the voice mixer that the device plays.
#pragma once
#include <cstdint>

#include "platform/audio/VoiceMixer.h"

namespace fq {
class AudioClip;
class AudioSource;
} // namespace fq

namespace fq::audio {

/// Seconds of audio time: follows Time::unscaledTime() and stands still while the listener is
/// paused. A reset engine clock (which jumps back) does not move it back.
double Clock();
/// Changes whenever the engine moves to a new frame (or its clock moves): starts that share a key
/// begin on the same output sample.
std::uint64_t BatchKey();

void RegisterSource(AudioSource* source);
void UnregisterSource(AudioSource* source);
/// Sends every live source's gains to the backend (the mixer or the listener changed).
void RefreshAllGains();

/// The one voice mixer; it lives for the whole run, since the audio thread may call it at exit.
VoiceMixer& Voices();

/// A voice for `clip` when a device is open and the clip decodes, else 0. In step with `leader`
/// when that voice still plays.
VoiceId StartVoice(AudioClip& clip, float gain, bool loop, bool paused, double delaySeconds,
                   double offsetSeconds, VoiceId leader);
/// Output frames for `seconds` at the device's rate (0 while closed).
std::int64_t SecondsToFrames(double seconds);

} // namespace fq::audio
