// The steps both boss arenas' entrances share: the boss camera takes over framing the player and
// the boss together, the background layers fit the wider view, and the boss theme starts.
#pragma once
#include <memory>
#include <vector>

#include "platform/core/GameObject.h"

namespace fq {

class AudioClip;
class Collider2D;
class Component;
class LevelState;
class ParallaxBackground;
class TargetGroup;

namespace boss_arena {

/// The object whose target group the boss camera frames.
inline constexpr const char* k_TargetGroupName = "TargetGroup1";

/// True for the player's solid body (not its sensors) while the level runs (Move or Hurt): the
/// only contact that opens an arena.
bool PlayerEnters(const Collider2D& other, const LevelState& level);

/// The game camera off and the boss camera on, following the target group.
void SwitchToBossCamera(LevelState& level, const Ref<TargetGroup>& group);
/// The game camera on and the boss camera off.
void SwitchToGameCamera(LevelState& level);

/// The target group on "TargetGroup1", given the player (weight 2) and the boss (weight 1) the
/// first time; nullptr (logged) when the object or its group is missing.
TargetGroup* FillTargetGroup();

/// Every background layer of the scene.
std::vector<Ref<ParallaxBackground>> FindBackgrounds();
/// Each layer fits the boss camera's view.
void FitBackgrounds(const std::vector<Ref<ParallaxBackground>>& layers);

/// Puts `theme` on the music player's stem 0 and restarts the stems (on `runner`), unless it
/// plays already; logs when there is no music player.
void PlayBossTheme(Component& runner, const std::shared_ptr<AudioClip>& theme);

} // namespace boss_arena
} // namespace fq
