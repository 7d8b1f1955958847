// Clips and the mixer as shared assets: "clip:NAME", "music:THEME/STEM", "mixer:Main" and its
// groups "mixer:Main/Music". A bad file never stops the game: one log line, then a silent clip.
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "platform/audio/Audio.h"
#include "platform/audio/SoundFileInfo.h"
#include "platform/core/JsonLimits.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

namespace fq {

FQ_REGISTER_ASSET(AudioClip);

namespace {

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::shared_ptr<Asset> LoadClip(const std::string& folder, const std::string& name, bool streamed = false) {
    const std::string base = AssetDatabase::ContentRoot() + "/" + folder + "/" + name;
    std::string path = base + ".ogg";
    if (!FileExists(path) && FileExists(base + ".wav")) return AudioClip::FromFile(base + ".wav");   // decoded
    return AudioClip::FromFile(path, streamed);
}

/// A theme's stems play from their files, each voice decoding as it goes: a decoded stem is
/// about 7 MB, its file a tenth of that, and nothing has to be decoded before the theme starts.
std::shared_ptr<Asset> LoadStem(const std::string& name) { return LoadClip("music", name, true); }

std::shared_ptr<AudioMixer> LoadMixerFile(const std::string& mixerName) {
    const std::string assetName = "mixer:" + mixerName;
    const std::string path = AssetDatabase::ContentRoot() + "/assets/mixer/" + mixerName + ".json";
    // The main mixer must always exist; any other mixer is only what its file says.
    const bool isMain = mixerName == "Main";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (isMain) {
            Log::Warning("Mixer file not found: " + path + "; using the built-in Master, Music and SFX groups");
            return AudioMixer::MakeDefault(assetName);
        }
        Log::Error("Mixer file not found: " + path);
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    const std::string bytes = text.str();
    // A mixer file is a few hundred bytes; anything far larger or nested deeper is not one.
    const Json j = bytes.size() <= (1u << 20) && JsonDepthWithinLimit(bytes) ? Json::parse(bytes, nullptr, false)
                                                                             : Json(Json::value_t::discarded);
    std::string problem = "not JSON";
    std::shared_ptr<AudioMixer> mixer = j.is_discarded() ? nullptr : AudioMixer::FromJson(j, assetName, problem);
    if (mixer) return mixer;
    if (isMain) {
        Log::Error("Mixer file " + path + ": " + problem + "; using the built-in Master, Music and SFX groups");
        return AudioMixer::MakeDefault(assetName);
    }
    Log::Error("Mixer file " + path + ": " + problem);
    return nullptr;
}

std::shared_ptr<Asset> LoadMixerAsset(const std::string& name) {
    const auto slash = name.find('/');
    if (slash == std::string::npos) return LoadMixerFile(name);
    const std::string mixerName = name.substr(0, slash);
    const std::string groupName = name.substr(slash + 1);
    auto mixer = AssetDatabase::Instance().Load<AudioMixer>("mixer:" + mixerName);
    if (!mixer) return nullptr;   // already reported
    auto group = mixer->Group(groupName);
    if (!group) Log::Error("Mixer mixer:" + mixerName + " has no group called " + groupName);
    return group;
}

bool g_installed = false;

// Installed with the other self-registrations, so any program that links the engine has them.
const bool k_installedAtStart = (InstallAudioLoaders(), true);

} // namespace

void InstallAudioLoaders() {
    // Only once: the mixer loader reaches the database again, which must not re-register then.
    if (g_installed) return;
    g_installed = true;
    auto& db = AssetDatabase::Instance();
    // A clip no scene, template or source holds is let go (with its sound) at the next scene
    // change: the last world's music and effects do not add up world after world.
    db.RegisterLoader("clip", [](const std::string& name) { return LoadClip("sound", name); }, true);
    db.RegisterLoader("music", &LoadStem, true);
    db.RegisterLoader("mixer", &LoadMixerAsset);
}

void AudioClip::Describe(Describer& d) {
    d.Field("path", path);
    d.Field("lengthSeconds", lengthSeconds);
    d.Field("frequency", frequency);
    d.Field("channels", channels);
    d.Field("samples", samples);
    d.Field("readable", readable);
    d.Field("streamed", streamed);
}

std::shared_ptr<AudioClip> AudioClip::FromFile(const std::string& path, bool streamed) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = path;
    clip->path = path;
    clip->streamed = streamed;
    const SoundFileInfo info = ReadSoundFileInfo(path);
    if (!info.ok) {
        if (info.problem == "not found") Log::Error("Sound file not found: " + path);
        else Log::Error("Sound file " + path + " cannot be read (" + info.problem + "); it plays silently");
        return clip;
    }
    clip->readable = true;
    clip->frequency = info.frequency;
    clip->channels = info.channels;
    clip->samples = info.frames;
    clip->lengthSeconds = static_cast<float>(info.lengthSeconds());
    if (!streamed) AudioBackend::DecodeInBackground(path);
    return clip;
}

} // namespace fq
