// The mixer: groups in a tree, each group's volume an exposed decibel parameter; a group's gain
// is its own times its ancestors', as the settings sliders and the music switches expect.
#include <algorithm>
#include <cmath>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

namespace fq {

// Holds volumes as decibel parameters on a tree of groups and turns them into linear gains. A
// mixer is filled through AddGroup, either from a JSON description or from the built-in default,
// and the tree exists just as parent names that Group resolves on demand. SetFloat stores a new
// value and has the registered sources recompute at once; they come back through GroupGain, which
// walks from their group up to the root. Because links are names, groups must be unique by name
// and parents should be added first.
FQ_REGISTER_ASSET(AudioMixer);
FQ_REGISTER_ASSET(AudioMixerGroup);

// Amplitude scale, where 20 dB is a factor of ten: 0 gives 1 and 20 below that gives 0.1, if still
// above k_MinDecibels. At that floor the result is exactly 0, so a slider at its bottom is true
// silence; NaN is silent too.
float DecibelsToGain(float decibels) {
    if (std::isnan(decibels) || decibels <= AudioMixer::k_MinDecibels) return 0.0f;
    return std::pow(10.0f, std::min(decibels, AudioMixer::k_MaxDecibels) / 20.0f);
}

std::shared_ptr<AudioMixer> AudioMixer::Main() {
    InstallAudioLoaders();
    auto& db = AssetDatabase::Instance();
    if (auto mixer = db.Load<AudioMixer>("mixer:Main")) return mixer;
    // Only when someone replaced the loader: the game still needs its one mixer.
    auto mixer = MakeDefault();
    // Stored under the key that is looked up above, so later calls can share this instance and its
    // parameter values.
    db.Add("mixer:Main", mixer);
    return mixer;
}

std::shared_ptr<AudioMixer> AudioMixer::MakeDefault(const std::string& assetName) {
    auto mixer = std::make_shared<AudioMixer>();
    mixer->name = assetName;
    mixer->AddGroup("Master", "", "MasterVolume");
    mixer->AddGroup("Music", "Master", "MusicVolume");
    // AudioSource::OutputGroup looks up this exact name for sources without a group; if it is
    // missing, they play at group gain 1.
    mixer->AddGroup("SFX", "Master", "MasterSFXVolume");
    return mixer;
}

// Stops at the first bad entry with null and the reason in `problem`; the partly built mixer is
// dropped with its last reference.
std::shared_ptr<AudioMixer> AudioMixer::FromJson(const Json& description, const std::string& assetName,
                                                 std::string& problem) {
    if (!description.is_object() || !description.contains("groups") || !description["groups"].is_array() ||
        description["groups"].empty()) {
        problem = "no \"groups\" list";
        return nullptr;
    }
    auto mixer = std::make_shared<AudioMixer>();
    mixer->name = assetName;
    std::size_t index = 0;
    for (const Json& g : description["groups"]) {
        const std::string where = "group " + std::to_string(index++);
        if (!g.is_object() || !g.contains("name") || !g["name"].is_string() || g["name"].get<std::string>().empty()) {
            problem = where + " has no name";
            return nullptr;
        }
        const std::string groupName = g["name"].get<std::string>();
        for (const char* key : {"parent", "volumeParameter"})
            if (g.contains(key) && !g[key].is_string()) {
                problem = "group " + groupName + ": \"" + key + "\" must be a text";
                return nullptr;
            }
        const std::string parent = g.value("parent", std::string());
        const std::string parameter = g.value("volumeParameter", std::string());
        // A missing value means 0 dB, gain 1. It stays Json here so its type and range can be
        // checked before conversion.
        const Json decibels = g.value("decibels", Json(0.0));
        // Names are unique across the whole mixer, not per parent, since Group returns the first
        // match for a bare name.
        if (mixer->Group(groupName)) {
            problem = "group " + groupName + " appears twice";
            return nullptr;
        }
        // Looking only at groups already added also rules out cycles: a group can name neither
        // itself nor a later one.
        if (!parent.empty() && !mixer->Group(parent)) {
            problem = "group " + groupName + " names the parent " + parent + " before it is defined";
            return nullptr;
        }
        if (!parameter.empty() && mixer->m_parameters.count(parameter)) {
            problem = "parameter " + parameter + " is exposed twice";
            return nullptr;
        }
        // Checked before it becomes a float: a double beyond a float's range has no float value.
        if (!decibels.is_number() || !(std::fabs(decibels.get<double>()) <= 1e6)) {
            problem = "group " + groupName + " has a non-numeric \"decibels\"";
            return nullptr;
        }
        mixer->AddGroup(groupName, parent, parameter, decibels.get<float>());
    }
    return mixer;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(const std::string& groupName, const std::string& parent,
                                                      const std::string& parameter, float decibels) {
    auto group = std::make_shared<AudioMixerGroup>();
    group->name = name + "/" + groupName;
    group->groupName = groupName;
    group->parentGroup = parent;
    group->volumeParameter = parameter;
    // A mixer made on the stack (tests) has no owner; its groups then count as gain 1 on sources.
    group->mixer = std::dynamic_pointer_cast<AudioMixer>(weak_from_this().lock());
    // NaN must be caught before std::clamp, which would pass it through. An empty parameter stores
    // nothing, leaving the group a gain of 1 of its own.
    if (!parameter.empty())
        m_parameters[parameter] = std::isnan(decibels) ? 0.0f : std::clamp(decibels, k_MinDecibels, k_MaxDecibels);
    groups.push_back(group);
    return group;
}

// Changes exposed parameters but never creates one: an unknown name or NaN returns false and
// leaves the stored value alone.
bool AudioMixer::SetFloat(const std::string& parameter, float decibels) {
    auto it = m_parameters.find(parameter);
    if (it == m_parameters.end()) return false;
    if (std::isnan(decibels)) {
        Log::Warning("Mixer parameter " + parameter + " cannot be set to NaN");
        return false;
    }
    it->second = std::clamp(decibels, k_MinDecibels, k_MaxDecibels);
    audio::RefreshAllGains();
    return true;
}

bool AudioMixer::GetFloat(const std::string& parameter, float& decibels) const {
    auto it = m_parameters.find(parameter);
    if (it == m_parameters.end()) return false;
    decibels = it->second;
    return true;
}

std::string AudioMixer::GroupPath(const AudioMixerGroup* group) const {
    if (!group) return "";
    std::string path = group->groupName;
    const AudioMixerGroup* at = group;
    // Bounded by the number of groups, so a hand-made cycle cannot hang the game.
    for (std::size_t depth = 0; depth < groups.size() && !at->parentGroup.empty(); ++depth) {
        auto parent = Group(at->parentGroup);
        if (!parent) break;
        path = parent->groupName + "/" + path;
        at = parent.get();
    }
    return path;
}

// Matches any part of the full path, so "Master" finds all three default groups, and an empty text
// finds every group.
std::vector<std::shared_ptr<AudioMixerGroup>> AudioMixer::FindMatchingGroups(const std::string& subPath) const {
    std::vector<std::shared_ptr<AudioMixerGroup>> found;
    for (const auto& g : groups)
        if (GroupPath(g.get()).find(subPath) != std::string::npos) found.push_back(g);
    return found;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::Group(const std::string& groupName) const {
    for (const auto& g : groups)
        if (g->groupName == groupName) return g;
    return nullptr;
}

// Multiplies linear gains, which equals adding decibels: Music and Master both at gain 0.1 give
// 0.01. A null group gives 1, a missing parent ends the walk, and the depth limit ends a cycle.
float AudioMixer::GroupGain(const AudioMixerGroup* group) const {
    float gain = 1.0f;
    const AudioMixerGroup* at = group;
    for (std::size_t depth = 0; at && depth <= groups.size(); ++depth) {
        if (auto it = m_parameters.find(at->volumeParameter); it != m_parameters.end())
            gain *= DecibelsToGain(it->second);
        if (at->parentGroup.empty()) break;
        auto parent = Group(at->parentGroup);
        // The raw pointer stays valid after `parent` goes out of scope because `groups` still owns
        // the object.
        at = parent.get();
    }
    return gain;
}

} // namespace fq
