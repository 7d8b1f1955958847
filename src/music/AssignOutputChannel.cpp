// Output routing of one sound source to a mixer group found by name.
#include "music/AssignOutputChannel.h"

#include "music/MusicPlayer.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

namespace fq {

FQ_REGISTER_COMPONENT(AssignOutputChannel);

void AssignOutputChannel::Describe(Describer& d) { d.Field("mixerGroup", mixerGroup); }

void AssignOutputChannel::OnCreate() {
    AudioSource* source = GetComponent<AudioSource>();
    if (!source) {
        Log::Error("That object don't have any audio source, can't change it's output");
        Engine::Instance().Destroy(this);
        return;
    }
    // Without a music player (a scene opened on its own) the game's main mixer is the same one.
    MusicPlayer* player = MusicPlayer::instance();
    AudioMixer& mixer = player ? player->Mixer() : *AudioMixer::Main();
    const auto groups = mixer.FindMatchingGroups(mixerGroup);
    if (groups.empty()) Log::Error("Could not find any group called " + mixerGroup);
    for (const auto& group : groups)
        if (group && group->groupName == mixerGroup) {
            source->outputAudioMixerGroup = group;
            break;
        }
}

} // namespace fq
