// The boss arenas' shared entrance steps.
#include "level/BossArenaSteps.h"

#include "level/LevelState.h"
#include "music/MusicPlayer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "player/ParallaxBackground.h"

namespace fq::boss_arena {

// Supplies the separate steps an arena entrance puts together: a test of who enters, the camera
// swap, the background fit and the theme. The steps keep no state of their own; what they change
// lives in the level, the cameras, the target group and the music player. FillTargetGroup yields
// the group that SwitchToBossCamera follows, and FindBackgrounds yields the layers that
// FitBackgrounds resizes.
bool PlayerEnters(const Collider2D& other, const LevelState& level) {
    if (other.isTrigger || !other.gameObject().CompareTag("Player")) return false;
    return level.currentState == GameState::Move || level.currentState == GameState::Hurt;
}

void SwitchToBossCamera(LevelState& level, const Ref<TargetGroup>& group) {
    if (level.mainCam) level.mainCam->SetEnabled(false);
    if (VirtualCamera* boss = level.bossCamera.Get()) {
        // Without a group the boss camera keeps its previous follow target but is still switched
        // on.
        if (group) boss->follow = group->gameObject().ref();
        boss->SetEnabled(true);
    }
}

void SwitchToGameCamera(LevelState& level) {
    if (level.mainCam) level.mainCam->SetEnabled(true);
    if (level.bossCamera) level.bossCamera->SetEnabled(false);
}

TargetGroup* FillTargetGroup() {
    Engine& engine = Engine::Instance();
    GameObject* holder = engine.Find(k_TargetGroupName, true);
    TargetGroup* group = holder ? holder->GetComponent<TargetGroup>() : nullptr;
    if (!group) {
        Log::Error(std::string("Level check: no \"") + k_TargetGroupName +
                   "\" object with a TargetGroup; the boss camera frames nothing");
        return nullptr;
    }
    // Filled only when empty, so a second call after a respawn adds no duplicates and members
    // already set are kept.
    if (group->members.empty()) {
        if (GameObject* player = engine.FindWithTag("Player")) group->AddMember(player, 2, 0);
        if (GameObject* boss = engine.FindWithTag("Boss")) group->AddMember(boss, 1, 0);
        else Log::Error("Level check: no object tagged \"Boss\"; the boss camera frames the player alone");
    }
    return group;
}

// The layers are held as Refs, so FitBackgrounds can skip one that has been destroyed since.
std::vector<Ref<ParallaxBackground>> FindBackgrounds() {
    std::vector<Ref<ParallaxBackground>> layers;
    for (ParallaxBackground* layer : Engine::Instance().FindObjectsOfType<ParallaxBackground>(true))
        layers.emplace_back(layer);
    return layers;
}

void FitBackgrounds(const std::vector<Ref<ParallaxBackground>>& layers) {
    for (const Ref<ParallaxBackground>& layer : layers)
        if (layer) layer->UpdateImageSize();
}

void PlayBossTheme(Component& runner, const std::shared_ptr<AudioClip>& theme) {
    MusicPlayer* music = MusicPlayer::instance();
    if (!music) {
        Log::Warning("Music Player error, start from main scene");
        return;
    }
    // Entering again while the theme is already on stem 0 must not start it over; with no theme
    // given, the current music stays.
    if (!theme || MusicPlayer::SameClip(music->GetStem(0), theme)) return;
    music->SetStem(0, theme);
    runner.StartRoutine(music->RestartAllStems());
}

} // namespace fq::boss_arena
