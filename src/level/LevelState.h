// The running level as its objects see it: the level state, the flags, references and run
// counters that the player, pickups, mechanics, enemies, bosses, menus and music read and write,
// and the level controller's operations they call. The level controller (GameCtrl) is the one
// implementation; everything outside the level folder includes this header instead of its own.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "level/GameState.h"
#include "level/UI.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Watched.h"

namespace fq {

class AudioClip;
class VirtualCamera;

class LevelState : public Component {
public:
    /// The kinds of score events.
    enum class Item : std::int32_t { Coin = 0, BigCoin = 1, Enemy = 2 };

    /// The level controller of the running level; nullptr outside a level and once it is gone.
    static LevelState* Current();

    /// The level state. Every write can be watched (Watched::Watch), even one that a later
    /// statement of the same call overwrites.
    Watched<GameState> currentState = GameState::Loading;
    /// The camera that follows the player ("Game Cam") and the boss arena's camera ("Boss Cam").
    Ref<VirtualCamera> mainCam;
    Ref<VirtualCamera> bossCamera;
    /// The head-up display's widgets and panels.
    UI ui;
    /// The player faces left at the start.
    bool moveLeft = false;
    /// The object tagged "Player", found at the start.
    Ref<GameObject> player;
    /// The level's music on stem 0 of the music player.
    std::shared_ptr<AudioClip> gameTheme;
    /// While set, the game clock stands still (the controller applies it every frame).
    bool isPaused = false;
    /// While set, damage is ignored.
    bool invincible = false;
    /// The last enemy that touched the player, sent with the death event.
    std::string enemyName;
    /// The boss fight has begun.
    bool BossTriggered = false;
    /// Coins and bones collected in this run.
    std::int32_t coinsCollectedOnLevel = 0;
    std::int32_t bonesCollectedOnLevel = 0;

    /// Acts only in state Hurt (the caller sets it first): lowers the record's health by
    /// `damage` and starts the blinking invincibility; nothing while already invincible.
    virtual void PlayerDamage(int damage) = 0;
    /// The player fell into water: the death starts without the heart row taking a life.
    virtual void PlayerDrowned(Ref<GameObject> player) = 0;
    /// Takes `lifeCost` lives from the record, never below 0.
    virtual void ReduceLife(int lifeCost) = 0;
    /// Adds the score of one event to the record's score.
    virtual void UpdateScore(Item item) = 0;
    /// Takes `boneCost` bones from the record unless bones are unlimited; never below 0.
    virtual void ReduceBones(int boneCost) = 0;
    /// Shows the record's lives and bones, and the boss's health while a boss fight runs.
    virtual void RefreshUI() = 0;
    /// Shows the lever that opens the first boss's cage.
    virtual void ShowLever() = 0;
    /// Restarts the level with at least three lives after a reward or purchase (reloads the scene).
    virtual void ResetCharacterAfterAd() = 0;
};

} // namespace fq

FQ_ENUM_NAMES(fq::LevelState::Item, "Coin", "BigCoin", "Enemy");
