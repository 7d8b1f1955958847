// The device side: SDL_mixer opens the output and decodes the files; every sound is summed by
// our voice mixer in SDL_mixer's music hook, so all of them share one sample clock. That is what
// keeps the music stems in step (starts, loops, pauses and seeks all count the same frames),
// which separate SDL_mixer channels started one call after another cannot promise. Music stems
// are not decoded here: their voices stream them (SoundStream).
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/BackgroundJobs.h"
#include "platform/core/Log.h"

namespace fq {

namespace {

constexpr int k_Frequency = 44100;
constexpr int k_Channels = 2;
constexpr int k_ChunkFrames = 1024;   // about 23 ms: the latency of a sound after Play

struct HookData {
    VoiceMixer* voices = nullptr;
    int channels = k_Channels;
};

struct DeviceState {
    bool open = false;
    int frequency = 0;
    int channels = 0;
    HookData hook;
};

DeviceState& D() {
    static auto* state = new DeviceState;
    return *state;
}

void SDLCALL MixHook(void* userData, Uint8* stream, int length) {
    const auto* hook = static_cast<const HookData*>(userData);
    const int frameBytes = static_cast<int>(sizeof(std::int16_t)) * hook->channels;
    hook->voices->Mix(reinterpret_cast<std::int16_t*>(stream), length / frameBytes, hook->channels);
}

// The decoded form of a clip that could not be decoded: remembered so it is reported once.
bool IsFailedDecode(const PcmBuffer& pcm) { return pcm.samples.empty(); }

/// Decodes `path` into the device's format (SDL_mixer converts it): the samples, or an empty
/// buffer and the reason in `error`. Safe on any thread while the device is open.
std::shared_ptr<PcmBuffer> DecodeFile(const std::string& path, int frequency, int channels, std::string& error) {
    auto pcm = std::make_shared<PcmBuffer>();
    pcm->frequency = frequency;
    pcm->channels = channels;
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    Mix_Chunk* chunk = file ? Mix_LoadWAV_RW(file, 1) : nullptr;
    if (!chunk) {
        error = "Sound file " + path + " cannot be decoded (" + Mix_GetError() + "); it plays silently";
        return pcm;
    }
    // SDL_mixer converted it to the device's format: 16-bit samples, the device's channels.
    const auto* samples = reinterpret_cast<const std::int16_t*>(chunk->abuf);
    pcm->samples.assign(samples, samples + chunk->alen / sizeof(std::int16_t));
    Mix_FreeChunk(chunk);
    if (IsFailedDecode(*pcm)) error = "Sound file " + path + " decodes to no sound; it plays silently";
    return pcm;
}

/// A file decoded ahead of its first play, for the device format it was decoded for.
struct DecodedSound {
    std::shared_ptr<PcmBuffer> pcm;
    std::string error;
};

/// Sound files decoded ahead of their first play (a level's music during its loading screen).
BackgroundJobs<DecodedSound>& Decoder() {
    // Stopped by Close, never destroyed at exit. SDL keeps error texts per thread: freed as the
    // worker ends.
    static auto* decoder = new BackgroundJobs<DecodedSound>(&SDL_TLSCleanup);
    return *decoder;
}

/// What a clip plays, as Prepare made it for a device format: decoded samples, or a file's bytes
/// that each voice decodes as it plays. Neither: silent (reported once).
struct ClipSound {
    std::shared_ptr<PcmBuffer> pcm;
    std::shared_ptr<const EncodedSound> encoded;
    int frequency = 0;
    int channels = 0;
    bool silent() const { return !encoded && (!pcm || IsFailedDecode(*pcm)); }
    std::int64_t frames() const { return encoded ? encoded->frames : pcm ? pcm->frames() : 0; }
    bool playsOn(const DeviceState& d) const { return frequency == d.frequency && channels == d.channels; }
};

std::shared_ptr<ClipSound> SoundOf(const AudioClip& clip) { return std::static_pointer_cast<ClipSound>(clip.backendData); }

/// Sounds by file while some clip holds them: a second clip of the same file (a clip loaded
/// again after the asset cache was cleared) shares them.
std::map<std::string, std::weak_ptr<ClipSound>>& PreparedFiles() {
    static auto* files = new std::map<std::string, std::weak_ptr<ClipSound>>;
    return *files;
}

/// The bytes of a file to stream at the device's rate; nullptr (logged) when it has to be decoded
/// instead: not Ogg Vorbis after all, or at another rate (SDL_mixer resamples what it decodes).
std::shared_ptr<const EncodedSound> StreamedFile(const std::string& path, int frequency) {
    std::string error;
    std::shared_ptr<const EncodedSound> sound = EncodedSound::Read(path, error);
    if (!sound) {
        Log::Warning(error + "; it is decoded in full instead");
        return nullptr;
    }
    if (sound->frequency != frequency) {
        Log::Info("Sound file " + path + " is at " + std::to_string(sound->frequency) + " Hz, the device at " +
                  std::to_string(frequency) + " Hz: it is decoded in full instead of streamed");
        return nullptr;
    }
    return sound;
}

} // namespace

bool AudioBackend::Open() {
    DeviceState& d = D();
    if (d.open) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("No audio device, the game runs without sound: ") + SDL_GetError());
        return false;
    }
    const int decoders = Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(k_Frequency, AUDIO_S16SYS, k_Channels, k_ChunkFrames) != 0) {
        Log::Warning(std::string("No audio device, the game runs without sound: ") + Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    int frequency = 0;
    int channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&frequency, &format, &channels) || format != AUDIO_S16SYS || channels <= 0 || frequency <= 0) {
        Log::Warning("No audio device, the game runs without sound: the device does not take 16-bit samples");
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    if (!(decoders & MIX_INIT_OGG)) Log::Warning("No Ogg Vorbis decoder: sounds and music stay silent");
    VoiceMixer& voices = audio::Voices();
    voices.StopAll();
    voices.SetFrequency(frequency);
    voices.SetMasterGain(AudioListener::volume());
    voices.SetOutputPaused(AudioListener::paused());
    d.frequency = frequency;
    d.channels = channels;
    d.hook.voices = &voices;
    d.hook.channels = channels;
    Mix_HookMusic(&MixHook, &d.hook);
    d.open = true;
    return true;
}

void AudioBackend::Close() {
    DeviceState& d = D();
    if (!d.open) return;
    Decoder().Stop();
    PreparedFiles().clear();
    Mix_HookMusic(nullptr, nullptr);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audio::Voices().StopAll();
    d.open = false;
    d.frequency = 0;
    d.channels = 0;
}

bool AudioBackend::IsOpen() { return D().open; }

int AudioBackend::frequency() { return D().open ? D().frequency : 0; }

std::size_t AudioBackend::VoiceCount() { return D().open ? audio::Voices().VoiceCount() : 0; }

bool AudioBackend::Prepare(AudioClip& clip) {
    const DeviceState& d = D();
    if (!d.open) return false;
    if (auto sound = SoundOf(clip); sound && sound->playsOn(d)) return !sound->silent();
    if (auto shared = PreparedFiles()[clip.path].lock(); shared && shared->playsOn(d) && clip.readable) {
        clip.backendData = shared;
        return !shared->silent();
    }
    auto sound = std::make_shared<ClipSound>();
    sound->frequency = d.frequency;
    sound->channels = d.channels;
    clip.backendData = sound;
    if (!clip.readable) return false;   // reported when it was loaded
    if (clip.streamed && (sound->encoded = StreamedFile(clip.path, d.frequency))) {
        PreparedFiles()[clip.path] = sound;
        return true;
    }
    std::string error;
    // Background work is dropped when the device closes, so what is there is in today's format.
    if (std::optional<DecodedSound> ahead = Decoder().Take(clip.path)) {
        sound->pcm = std::move(ahead->pcm);
        error = std::move(ahead->error);
    } else {
        sound->pcm = DecodeFile(clip.path, d.frequency, d.channels, error);
    }
    if (!error.empty()) {
        Log::Error(error);
        return false;
    }
    PreparedFiles()[clip.path] = sound;
    return true;
}

std::int64_t AudioBackend::Frames(const AudioClip& clip) {
    const auto sound = SoundOf(clip);
    return sound ? sound->frames() : 0;
}

bool AudioBackend::IsStreamed(const AudioClip& clip) {
    const auto sound = SoundOf(clip);
    return sound && sound->encoded;
}

void AudioBackend::DecodeInBackground(const std::string& path) {
    const DeviceState& d = D();
    if (!d.open || path.empty()) return;
    if (auto shared = PreparedFiles()[path].lock(); shared && shared->playsOn(d)) return;
    const int frequency = d.frequency, channels = d.channels;
    Decoder().Add(path, [path, frequency, channels] {
        DecodedSound sound;
        sound.pcm = DecodeFile(path, frequency, channels, sound.error);
        return sound;
    });
}

bool AudioBackend::IsDecodingInBackground(const std::string& path) { return Decoder().Has(path); }

bool AudioBackend::IsReady(const AudioClip& clip) { return !D().open || !Decoder().Busy(clip.path); }

namespace audio {

VoiceId StartVoice(AudioClip& clip, float gain, bool loop, bool paused, double delaySeconds, double offsetSeconds,
                   VoiceId leader) {
    if (!AudioBackend::IsOpen() || !AudioBackend::Prepare(clip)) return 0;
    const std::shared_ptr<ClipSound> sound = SoundOf(clip);
    VoiceMixer::Start start;
    if (sound->encoded) {
        // Every voice decodes for itself: two voices of one stem may be at different places.
        std::string error;
        std::unique_ptr<SoundStream> stream = SoundStream::Open(sound->encoded, error);
        if (!stream) {
            Log::Error(error);
            return 0;
        }
        start.stream = std::move(stream);
    } else {
        start.pcm = sound->pcm;
    }
    start.gain = gain;
    start.loop = loop;
    start.paused = paused;
    start.delayFrames = SecondsToFrames(delaySeconds);
    start.offsetFrames = SecondsToFrames(offsetSeconds);
    return leader ? Voices().PlayInStep(start, leader, BatchKey()) : Voices().Play(start, BatchKey());
}

std::int64_t SecondsToFrames(double seconds) {
    const int frequency = AudioBackend::frequency();
    if (frequency <= 0 || !std::isfinite(seconds) || seconds <= 0) return 0;
    return std::llround(seconds * frequency);
}

} // namespace audio

} // namespace fq
