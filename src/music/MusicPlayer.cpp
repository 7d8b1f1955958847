// The stem music player: single instance, stems, theme switches and the saved mixer settings.
#include "music/MusicPlayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/DataCtrl.h"
#include "data/GameData.h"
#include "platform/core/Asset.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"

namespace fq {

FQ_REGISTER_COMPONENT(MusicPlayer);

namespace {

/// The theme of a stem clip named "music:THEME/STEM", or empty for any other name.
std::string ThemeOf(const AudioClip& clip) {
    static const std::string prefix = "music:";
    if (clip.name.rfind(prefix, 0) != 0) return {};
    const std::size_t slash = clip.name.find('/', prefix.size());
    if (slash == std::string::npos || slash == prefix.size()) return {};
    return clip.name.substr(prefix.size(), slash - prefix.size());
}

} // namespace

void MusicPlayer::Stem::Describe(Describer& d) {
    d.Field("source", source);
    d.Field("clip", clip);
    d.Field("startingSpeedRatio", startingSpeedRatio);
    d.Field("stemName", stemName);
}

void MusicPlayer::Describe(Describer& d) {
    d.Field("mixer", mixer);
    d.Field("stems", stems);
    d.Field("maxVolume", maxVolume, Range(0, 1));
    d.Computed<&MusicPlayer::MixerNow>("mixerNow", *this);
    d.Computed<&MusicPlayer::StemClipsNow>("stemClipsNow", *this);
    d.Call("SetStem", &MusicPlayer::SetStem);
    d.Call("GetStem", &MusicPlayer::GetStem);
    d.Call("RestartAllStems", &MusicPlayer::RestartAllStemsHere);
    d.Call("StopAllStems", &MusicPlayer::StopAllStemsHere);
    d.Call("UpdateVolumes", &MusicPlayer::UpdateVolumes);
    d.Call("ToggleMusic", &MusicPlayer::ToggleMusic);
    d.Call("ToggleSound", &MusicPlayer::ToggleSound);
}

Json MusicPlayer::MixerNow() const {
    Json now = Json::object();
    for (const char* p : {k_MasterVolume, k_MusicVolume, k_MasterSFXVolume}) {
        float db = 0;
        if (Mixer().GetFloat(p, db)) now[p] = db;
    }
    return now;
}

std::vector<std::string> MusicPlayer::StemClipsNow() const {
    std::vector<std::string> clips;
    clips.reserve(stems.size());
    for (const Stem& s : stems) {
        const AudioSource* src = s.source.Get();
        clips.push_back(src && src->isPlaying() ? src->state().clipName : std::string());
    }
    return clips;
}

AudioMixer& MusicPlayer::Mixer() { return mixer ? *mixer : *AudioMixer::Main(); }
const AudioMixer& MusicPlayer::Mixer() const { return mixer ? *mixer : *AudioMixer::Main(); }

bool MusicPlayer::SameClip(const std::shared_ptr<AudioClip>& a, const std::shared_ptr<AudioClip>& b) {
    if (a == b) return true;
    return a && b && !a->name.empty() && a->name == b->name;
}

void MusicPlayer::OnCreate() {
    if (!s_Instance) {
        s_Instance.Reset(this);
        Engine::Instance().DontDestroyOnLoad(&gameObject());
    } else if (s_Instance.Get() != this) {
        Engine::Instance().Destroy(&gameObject());
    }
    Time::SetTargetFrameRate(30);
    AudioListener::SetPaused(false);
}

void MusicPlayer::OnStart() {
    // A copy that came with a reloaded boot scene is on its way out and must not touch the mixer.
    if (s_Instance.Get() != this) return;
    DataCtrl* store = DataCtrl::Instance();
    if (!store) {
        Log::Warning("MusicPlayer: there is no save store; the mixer keeps its own volumes");
        return;
    }
    GameData& g = store->gameData();
    AudioMixer& m = Mixer();
    if (g.masterVolume > std::numeric_limits<float>::lowest()) {
        SetVolume(k_MasterVolume, g.masterVolume);
        SetVolume(k_MusicVolume, g.musicVolume);
        SetVolume(k_MasterSFXVolume, g.masterSFXVolume);
    } else {
        // No usable saved value: the mixer's own levels become the saved ones.
        m.GetFloat(k_MasterVolume, g.masterVolume);
        m.GetFloat(k_MusicVolume, g.musicVolume);
        m.GetFloat(k_MasterSFXVolume, g.masterSFXVolume);
        store->Save();
    }
    SetVolume(k_MusicVolume, g.playMusic ? g.musicVolume : AudioMixer::k_MinDecibels);
    SetVolume(k_MasterSFXVolume, g.playSound ? g.masterSFXVolume : AudioMixer::k_MinDecibels);
}

void MusicPlayer::SetVolume(const char* parameter, float decibels) {
    // A damaged save may hold a value the mixer cannot take; silence is the safe reading.
    if (std::isnan(decibels)) decibels = AudioMixer::k_MinDecibels;
    if (!Mixer().SetFloat(parameter, decibels))
        Log::Warning(std::string("MusicPlayer: the mixer has no parameter ") + parameter);
}

void MusicPlayer::SetStem(int index, std::shared_ptr<AudioClip> clip) {
    if (index < 0 || index >= static_cast<int>(stems.size())) {
        Log::Error("Trying to set an undefined stem");
        return;
    }
    stems[static_cast<std::size_t>(index)].clip = clip;
    if (index != 0) return;
    const std::string theme = clip ? ThemeOf(*clip) : std::string();
    for (std::size_t i = 1; i < stems.size(); ++i) {
        Stem& s = stems[i];
        if (s.stemName.empty()) continue;
        // No theme, no layers: a stem of another theme would play against the new one.
        s.clip = theme.empty() ? nullptr
                               : AssetDatabase::Instance().Load<AudioClip>("music:" + theme + "/" + s.stemName);
    }
}

bool MusicPlayer::StemsReady() const {
    for (const Stem& s : stems)
        if (s.clip && !AudioBackend::IsReady(*s.clip)) return false;
    return true;
}

std::shared_ptr<AudioClip> MusicPlayer::GetStem(int index) {
    if (index < 0 || index >= static_cast<int>(stems.size())) return nullptr;
    return stems[static_cast<std::size_t>(index)].clip;
}

Routine MusicPlayer::RestartAllStems() {
    // The routine belongs to the caller; the player is checked again after the wait.
    Ref<MusicPlayer> self(this);
    // A theme whose files are still being decoded (just after launch) starts a few frames later,
    // all stems in one frame, rather than holding a frame up while they decode.
    for (double waited = 0; !StemsReady() && waited < k_MaxDecodeWaitSeconds; waited += Time::unscaledDeltaTime()) {
        co_await NextFrame();
        if (!self) co_return;
    }
    for (Stem& s : stems) {
        AudioSource* src = s.source.Get();
        if (!src) continue;
        src->clip = s.clip;
        // Without a clip Play() would leave the old one sounding against the new theme.
        if (s.clip) src->Play();
        else src->Stop();
    }
    co_await Seconds(k_StemSettleSeconds);
    if (!self) co_return;
    for (Stem& s : self->stems)
        if (AudioSource* src = s.source.Get()) src->volume = s.startingSpeedRatio <= 0 ? self->maxVolume : 0.0f;
}

Routine MusicPlayer::StopAllStems() {
    for (Stem& s : stems) {
        AudioSource* src = s.source.Get();
        if (!src) continue;
        src->clip = s.clip;
        src->Stop();
    }
    co_await Seconds(k_StemSettleSeconds);
}

void MusicPlayer::RestartAllStemsHere() { StartRoutine(RestartAllStems()); }
void MusicPlayer::StopAllStemsHere() { StartRoutine(StopAllStems()); }

void MusicPlayer::UpdateVolumes(float currentSpeedRatio) {
    const float step = k_FadePerSecond * Time::deltaTime();
    for (Stem& s : stems) {
        AudioSource* src = s.source.Get();
        if (!src) continue;
        const float target = currentSpeedRatio >= s.startingSpeedRatio ? maxVolume : 0.0f;
        if (src->volume < target) src->volume = std::min(target, src->volume + step);
        else if (src->volume > target) src->volume = std::max(target, src->volume - step);
    }
}

void MusicPlayer::ToggleMusic() {
    DataCtrl* store = DataCtrl::Instance();
    if (!store) return;
    const GameData& g = store->gameData();
    SetVolume(k_MusicVolume, g.playMusic ? g.musicVolume : AudioMixer::k_MinDecibels);
}

void MusicPlayer::ToggleSound() {
    DataCtrl* store = DataCtrl::Instance();
    if (!store) return;
    const GameData& g = store->gameData();
    SetVolume(k_MasterSFXVolume, g.playSound ? g.masterSFXVolume : AudioMixer::k_MinDecibels);
}

} // namespace fq
