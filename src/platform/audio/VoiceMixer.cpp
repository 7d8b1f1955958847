// One sample clock for every sound: starts, delays, seeks and loops are all counted in output
// frames, so stems of equal length that start on the same frame never drift apart.
#include "platform/audio/VoiceMixer.h"

#include <algorithm>
#include <cmath>

namespace fq {

namespace {
// Starts that the audio thread interrupts by more than this are treated as a new batch: the
// skip-ahead is meant for the microseconds between calls of one frame, not for stale keys.
constexpr int k_MaxBatchSkewDivisor = 4;   // a quarter of a second
constexpr std::size_t k_WarmFrames = 8192;
} // namespace

// The voice list and both scratch buffers get their room here, so that Mix need not allocate for
// calls of up to 8192 stereo frames. Larger calls grow the buffers once.
VoiceMixer::VoiceMixer(int frequency) : m_frequency(frequency > 0 ? frequency : 44100) {
    m_voices.reserve(k_MaxVoices + 1);
    m_accumulator.resize(k_WarmFrames * 2);
    m_streamed.resize(k_WarmFrames * 2);
}

// Positions and delays are frame counts and are not rescaled; the new rate changes how many frames
// a batch may span.
void VoiceMixer::SetFrequency(int frequency) {
    std::lock_guard lock(m_mutex);
    if (frequency > 0) m_frequency = frequency;
}

// The caller must hold m_mutex, and the pointer is good only until m_voices changes. An ended
// voice counts as missing even while it is still in the list.
VoiceMixer::Voice* VoiceMixer::Find(VoiceId voice) {
    for (Voice& v : m_voices)
        if (v.id == voice && !v.ended) return &v;
    return nullptr;
}

const VoiceMixer::Voice* VoiceMixer::Find(VoiceId voice) const {
    for (const Voice& v : m_voices)
        if (v.id == voice && !v.ended) return &v;
    return nullptr;
}

void VoiceMixer::CollectEnded(std::vector<Sound>& released) {
    // The sound data (and a stream's decoder) is let go on the game's thread, never inside the
    // audio callback.
    for (Voice& v : m_voices)
        if (v.ended) released.push_back(std::move(v.sound));
    m_voices.erase(std::remove_if(m_voices.begin(), m_voices.end(), [](const Voice& v) { return v.ended; }),
                   m_voices.end());
}

// Only one batch is remembered, so a different key starts a new one. At 44100 Hz the limit is
// 11025 frames: if a batch began at frame 1000 and Mix then ran 512 frames, the same key gives
// 512; past frame 12025 it starts afresh and gives 0.
std::int64_t VoiceMixer::BatchElapsed(std::uint64_t batch) {
    if (!m_haveBatch || batch != m_batch || m_mixedFrames - m_batchFrame > m_frequency / k_MaxBatchSkewDivisor) {
        m_haveBatch = true;
        m_batch = batch;
        m_batchFrame = m_mixedFrames;
    }
    return m_mixedFrames - m_batchFrame;
}

VoiceId VoiceMixer::Add(Voice voice, std::vector<Sound>& released) {
    // Ended voices go first, so they do not cost a living voice its place.
    CollectEnded(released);
    if (m_voices.size() >= k_MaxVoices) {
        // New voices are appended and erasing keeps the order, so the first match is the oldest.
        auto victim = std::find_if(m_voices.begin(), m_voices.end(), [](const Voice& v) { return !v.loop; });
        if (victim == m_voices.end()) victim = m_voices.begin();
        victim->ended = true;
        CollectEnded(released);
    }
    voice.id = m_nextId++;
    // 0 means "no voice", so the counter skips it when it wraps.
    if (m_nextId == 0) m_nextId = 1;
    // Starting at the full gain avoids a ramp up from some other level on the first mix.
    voice.currentGain = voice.gain * m_masterGain;
    m_voices.push_back(std::move(voice));
    return m_voices.back().id;
}

VoiceId VoiceMixer::Play(const Start& start, std::uint64_t batch) {
    return PlayInStep(start, 0, batch);
}

VoiceId VoiceMixer::PlayInStep(const Start& start, VoiceId leader, std::uint64_t batch) {
    Sound sound{start.pcm, start.pcm ? nullptr : start.stream};
    const std::int64_t frames = sound.frames();
    if (frames <= 0 || sound.channels() <= 0) return 0;
    // Declared outside the locked block, so the sounds let go are destroyed after the mutex is
    // free and the audio thread does not wait for that.
    std::vector<Sound> released;
    VoiceId id = 0;
    {
        std::lock_guard lock(m_mutex);
        Voice v;
        v.sound = std::move(sound);
        v.frames = frames;
        v.gain = std::max(0.0f, start.gain);
        v.loop = start.loop;
        v.paused = start.paused;
        if (const Voice* lead = leader ? Find(leader) : nullptr) {
            // The leader's position already includes all that Mix has played, so no batch time is
            // added. A paused leader makes the new voice start paused, or it would run ahead.
            v.delay = lead->delay;
            v.position = lead->position;
            v.paused = v.paused || lead->paused;
        } else {
            const std::int64_t elapsed = BatchElapsed(batch);
            v.delay = start.delayFrames - elapsed;
            v.position = std::max<std::int64_t>(0, start.offsetFrames);
            // Time already mixed uses up the delay first, then skips into the clip: a delay of 100
            // with 512 frames elapsed gives -412, so the voice starts 412 frames further on with
            // no delay.
            if (v.delay < 0) {
                v.position -= v.delay;
                v.delay = 0;
            }
        }
        if (v.loop) v.position %= frames;
        // A one-shot that would already be over is not added, and the caller gets 0.
        if (v.position < frames) id = Add(std::move(v), released);
    }
    return id;
}

void VoiceMixer::Stop(VoiceId voice) {
    // Declared before the lock, so it is destroyed after the unlock, as in PlayInStep.
    std::vector<Sound> released;
    std::lock_guard lock(m_mutex);
    if (Voice* v = Find(voice)) v->ended = true;
    CollectEnded(released);
}

void VoiceMixer::StopAll() {
    std::vector<Sound> released;
    std::lock_guard lock(m_mutex);
    for (Voice& v : m_voices) v.ended = true;
    CollectEnded(released);
}

// Moves a voice along its own timeline, where the delay comes before the clip. Forward by 512 with
// a delay of 300 leaves no delay and moves the position by 212; back by 512 from position 200
// gives position 0 and a delay of 312.
void VoiceMixer::Shift(Voice& v, std::int64_t frames) {
    const std::int64_t clipFrames = v.frames;
    if (frames >= 0) {
        const std::int64_t waited = std::min(v.delay, frames);
        v.delay -= waited;
        v.position += frames - waited;
        if (v.position >= clipFrames) {
            if (v.loop) v.position %= clipFrames;
            else v.ended = true;
        }
    } else {
        // Back to where it was at the batch's frame; before its start that is waiting time.
        v.position += frames;
        if (v.position < 0) {
            v.delay -= v.position;
            v.position = 0;
        }
    }
}

void VoiceMixer::SetPaused(VoiceId voice, bool paused, std::uint64_t batch) {
    std::lock_guard lock(m_mutex);
    Voice* v = Find(voice);
    // A repeated call must stop here, or the voice would be shifted a second time.
    if (!v || v->paused == paused) return;
    // What Mix played since the batch's frame is taken back on pausing and made up on resuming.
    const std::int64_t elapsed = BatchElapsed(batch);
    Shift(*v, paused ? -elapsed : elapsed);
    v->paused = paused;
}

void VoiceMixer::SetGain(VoiceId voice, float gain) {
    std::lock_guard lock(m_mutex);
    // currentGain is left alone: Mix ramps from it to the new value.
    if (Voice* v = Find(voice)) v->gain = std::max(0.0f, gain);
}

void VoiceMixer::SetLoop(VoiceId voice, bool loop) {
    std::lock_guard lock(m_mutex);
    if (Voice* v = Find(voice)) v->loop = loop;
}

void VoiceMixer::Seek(VoiceId voice, std::int64_t frame, std::uint64_t batch) {
    std::lock_guard lock(m_mutex);
    Voice* v = Find(voice);
    if (!v) return;
    const std::int64_t frames = v->frames;
    frame = std::max<std::int64_t>(0, frame);
    // The length is above zero for every voice added, so the remainder is defined. A one-shot sent
    // past its end is held at the end, where Shift or Mix ends it.
    v->position = v->loop ? frame % frames : std::min(frame, frames);
    v->delay = 0;
    // A paused voice is not moved on here, because resuming it adds the batch's elapsed frames.
    if (!v->paused) Shift(*v, BatchElapsed(batch));
}

void VoiceMixer::SetOutputPaused(bool paused) {
    std::lock_guard lock(m_mutex);
    m_outputPaused = paused;
}

void VoiceMixer::SetMasterGain(float gain) {
    std::lock_guard lock(m_mutex);
    m_masterGain = std::max(0.0f, gain);
}

bool VoiceMixer::IsPlaying(VoiceId voice) const {
    std::lock_guard lock(m_mutex);
    return Find(voice) != nullptr;
}

std::int64_t VoiceMixer::Position(VoiceId voice) const {
    std::lock_guard lock(m_mutex);
    const Voice* v = Find(voice);
    return v ? v->position : -1;
}

std::vector<std::int64_t> VoiceMixer::Positions(const std::vector<VoiceId>& voices) const {
    // One lock covers the whole list, so Mix cannot move some of the voices between two reads.
    std::lock_guard lock(m_mutex);
    std::vector<std::int64_t> positions;
    for (VoiceId id : voices) {
        const Voice* v = Find(id);
        positions.push_back(v ? v->position : -1);
    }
    return positions;
}

float VoiceMixer::Gain(VoiceId voice) const {
    std::lock_guard lock(m_mutex);
    const Voice* v = Find(voice);
    return v ? v->gain : 0.0f;
}

std::int64_t VoiceMixer::DelayFrames(VoiceId voice) const {
    std::lock_guard lock(m_mutex);
    const Voice* v = Find(voice);
    return v ? v->delay : -1;
}

std::size_t VoiceMixer::VoiceCount() const {
    std::lock_guard lock(m_mutex);
    // Voices that Mix has ended stay in the list until the next Play, Stop or StopAll collects
    // them, so the list's size would count too many.
    return static_cast<std::size_t>(
        std::count_if(m_voices.begin(), m_voices.end(), [](const Voice& v) { return !v.ended; }));
}

std::int64_t VoiceMixer::MixedFrames() const {
    std::lock_guard lock(m_mutex);
    return m_mixedFrames;
}

// A streamed result lies in the shared scratch buffer and holds only until the next call. The
// caller keeps `count` within the clip's remaining frames.
const std::int16_t* VoiceMixer::Samples(Voice& v, std::int64_t count) {
    const int pcmChannels = v.sound.channels();
    if (v.sound.pcm) return v.sound.pcm->samples.data() + v.position * pcmChannels;
    const std::size_t wanted = static_cast<std::size_t>(count) * static_cast<std::size_t>(pcmChannels);
    if (m_streamed.size() < wanted) m_streamed.resize(wanted);
    const int got = v.sound.stream->Read(v.position, m_streamed.data(), static_cast<int>(count));
    // Clears what an earlier voice left behind: if 200 of 512 stereo frames were decoded, samples
    // 400 to 1023 become zero.
    std::fill(m_streamed.begin() + static_cast<std::ptrdiff_t>(std::max(0, got)) * pcmChannels,
              m_streamed.begin() + static_cast<std::ptrdiff_t>(wanted), std::int16_t{0});
    return m_streamed.data();
}

void VoiceMixer::Mix(std::int16_t* out, int frames, int channels) {
    if (!out || frames <= 0 || channels <= 0) return;
    std::lock_guard lock(m_mutex);
    // A paused output holds the clock too, so everything resumes exactly where it stood.
    if (m_outputPaused) return;
    const std::size_t count = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels);
    if (m_accumulator.size() < count) m_accumulator.resize(count);
    std::fill_n(m_accumulator.begin(), count, 0.0f);
    bool any = false;
    for (Voice& v : m_voices) {
        if (v.ended || v.paused) continue;
        const std::int64_t clipFrames = v.frames;
        const int pcmChannels = v.sound.channels();
        std::int64_t f = 0;
        if (v.delay > 0) {
            // A delay may end inside this call: with 200 frames left of 512, the sound begins at
            // output frame 200.
            f = std::min<std::int64_t>(v.delay, frames);
            v.delay -= f;
        }
        const float target = v.gain * m_masterGain;
        const float from = v.currentGain;
        const float step = (target - from) / static_cast<float>(frames);
        // A looping clip may need several runs: 300 frames long and at position 250, it fills 512
        // frames with runs of 50, 300 and 162.
        while (f < frames) {
            if (v.position >= clipFrames) {
                if (!v.loop) break;
                v.position %= clipFrames;
            }
            const std::int64_t run = std::min<std::int64_t>(frames - f, clipFrames - v.position);
            const std::int16_t* src = Samples(v, run);
            float* dst = m_accumulator.data() + f * channels;
            for (std::int64_t i = 0; i < run; ++i) {
                // The + 1 makes the last frame reach the target: from 0 to 1 over 4 frames gives
                // 0.25, 0.5, 0.75 and 1.
                const float g = from + step * static_cast<float>(f + i + 1);
                // Output channels beyond the clip's own repeat its last one, so mono reaches every
                // output channel. Extra clip channels are left out.
                for (int c = 0; c < channels; ++c)
                    dst[i * channels + c] += g * static_cast<float>(src[i * pcmChannels + std::min(c, pcmChannels - 1)]);
            }
            f += run;
            v.position += run;
            any = true;
        }
        // Only marked here; erasing would free the sound on the audio thread.
        if (!v.loop && v.position >= clipFrames) v.ended = true;
        v.currentGain = target;
    }
    // The clock runs through silence as well, since batches are measured by it.
    m_mixedFrames += frames;
    if (!any) return;
    for (std::size_t i = 0; i < count; ++i) {
        // Added to what `out` already holds, then clamped: 30000 plus 10000 becomes 32767 instead
        // of wrapping to a negative sample.
        const long sum = static_cast<long>(out[i]) + std::lround(m_accumulator[i]);
        out[i] = static_cast<std::int16_t>(std::clamp<long>(sum, -32768, 32767));
    }
}

} // namespace fq
