// A music player built as the boot scene holds it: four looping stem sources under the player,
// routed to the music group, each stem following the theme of stem 0.
#pragma once
#include <string>

#include "music/MusicPlayer.h"
#include "platform/core/Asset.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace fq::test {

inline const char* const k_StemNames[] = {"drums", "bass", "harmony", "melody"};

/// The player and its stems, in `scene` (the active scene when null); creation runs at once
/// unless `place` is false.
inline MusicPlayer* MakeMusicPlayer(Scene* scene = nullptr, bool place = true) {
    Engine& e = Engine::Instance();
    GameObject* root = e.CreateUnplacedObject("MusicPlayer", scene, nullptr);
    auto* player = root->AddComponent<MusicPlayer>();
    player->mixer = AudioMixer::Main();
    for (const char* name : k_StemNames) {
        GameObject* go = e.CreateUnplacedObject(name, nullptr, root);
        auto* source = go->AddComponent<AudioSource>();
        source->loop = true;
        source->volume = 0;
        source->outputAudioMixerGroup = AudioMixer::Main()->Group("Music");
        MusicPlayer::Stem stem;
        stem.source = source;
        stem.stemName = name;
        player->stems.push_back(stem);
    }
    if (place) e.Place(*root);
    return player;
}

inline std::shared_ptr<AudioClip> Clip(const std::string& name) {
    return AssetDatabase::Instance().Load<AudioClip>(name);
}

} // namespace fq::test
