// The level controller: finds the level's player, cameras and respawn registry, runs the start
// countdown, keeps the level state, counts the run's score, coins and bones, refreshes the HUD,
// holds the game clock's time scale and saves the record when the level scene ends.
#pragma once
#include <memory>
#include <string>

#include "level/LevelState.h"
#include "level/SceneHandle.h"
#include "platform/core/Routine.h"

namespace fq {

class CheckpointCtrl;
class GameSignal;
class Template;
class BossArenaEntrance;
class EndingCtrl;
struct GameData;

/// The fields and operations that the level's objects use are those of LevelState.
class GameCtrl : public LevelState {
public:
    enum class BossType : std::int32_t { NoBoss = 0, Boss1 = 1, Boss2 = 2 };

    /// The level controller of the running level (tests false once its object is destroyed).
    static inline Ref<GameCtrl> instance;

    float restartDelay = 1.5f;
    Ref<GameObject> loadInAnimation;
    Ref<GameObject> levelCompleteAnimation;
    std::shared_ptr<GameSignal> playerhealthSignal;
    std::shared_ptr<Template> smallCoin;
    std::shared_ptr<Template> bigCoin;
    std::shared_ptr<Template> bigCoinAuto;
    std::shared_ptr<Template> BossCoinWithKey;
    std::int32_t enemyValue = 20;
    Ref<Text> countdownText;
    Ref<CheckpointCtrl> checkpointCtrl;
    /// The boss arena's entrance trigger (a SignCtrl), if the level has one.
    Ref<BossArenaEntrance> bossSign;
    BossType bossType = BossType::NoBoss;
    Ref<GameObject> Boss;
    Ref<GameObject> lever;
    Ref<GameObject> enemySpawner;
    Ref<GameObject> signPlatform;
    /// Seconds given to the level.
    float maxTime = 0;
    /// The template of the game's ending, copied in when the last level is finished for the first
    /// time, before its complete screen (read only then, so no other level loads its art).
    std::string endingTemplate = "Ending";

    static constexpr float k_CountdownToStartLength = 5.0f;
    /// Countdown units per second of game time: the countdown lasts 5 / 1.5 s.
    static constexpr float k_CountdownSpeed = 1.5f;

    float timeLeft = 0;

    void Describe(Describer& d) override;
    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;
    void OnFrame() override;
    void OnDisable() override;

    /// The countdown value; -1 once the level runs.
    float TimeToStart() { return m_TimeToStart; }

    void RefreshUI() override;
    /// Adds the score of one event to the record's score: 1, 10 or enemyValue.
    void UpdateScore(Item item) override;
    void ReduceBones(int boneCost) override;
    int GetScore();

    // Damage, death, lives and game over.
    void PlayerDamage(int damage) override;
    void PlayerDiedAnimation();
    void PlayerDrowned(Ref<GameObject> player) override;
    /// The player fell into the fall-out strip: one life, then the death without the tumble;
    /// the dog waits at its respawn point, blinking, for the whole respawn delay.
    void PlayerFellOut();
    void ReduceLife(int lifeCost) override;
    void ResetCharacterAfterAd() override;

    // Completion, keys, bosses, pause.
    void LevelComplete();
    void SetStarsAwarded(int levelNumber, int numOfStars);
    void UnlockLevel(int levelNumber);
    /// Records key `keyNumber` (0..2), shows it in its HUD slot and applies the key rules:
    /// the last key on a level without a sign platform wins it (the screen 1.5 s later), key 2
    /// before keys 0 and 1 fails it (the keys panel 1.5 s later), keys 0 and 1 raise the sign
    /// platform.
    void UpdateKeyCount(int keyNumber);
    void BossSettings();
    void StopCameraFollow();
    void ActivateEnemySpawner();
    void DeactivateEnemySpawner();
    void ShowLever() override;
    /// Opens the pause panel, stops the clock and saves; nothing on the complete screen, while
    /// the panel is open, or without a panel.
    void ShowPausePanel();
    /// Closes the pause panel and lets the clock run; the on-screen controls come back only if
    /// they were showing when it opened.
    void HidePausePanel();
    /// The pause panel is open.
    bool PausePanelOpen() const;

    /// Seconds from the deciding key to the complete screen or the keys panel.
    static constexpr float k_KeyEndingDelay = 1.5f;

protected:
    float m_TimeToStart = k_CountdownToStartLength;
    /// The countdown text's object, scaled for the pop of each number.
    Ref<GameObject> m_CountdownRectTransform;

private:
    /// The record of the save store, fetched each time because Read() replaces it; nullptr
    /// without a save store (the record's steps are then skipped).
    GameData* record();
    void SetPanelsFalse();
    void SetTimeScale();
    Routine WaitToStart();
    Routine InvinciblePlayer();
    void UpdateHearts();
    /// Raises the health signal; without one, starts the death itself when health is gone.
    void RaiseHealthSignal();
    /// The steps shared by the three game-over panels.
    void OpenGameOverPanel(const Ref<GameObject>& panel, const char* what);
    Routine PauseBeforeReload(Ref<GameObject> player);
    void CheckLives();
    void RestartLevel();
    void GameOverLives();
    void GameOverKeys();
    void GameOverTime();
    Routine LevelCompleteScreen();
    /// This run finishes the last level, and the record shows no finish of it before: the ending
    /// plays before the complete screen.
    bool FinishesTheGame();
    /// Copies the ending in and starts it; false (one log line) when it cannot be shown.
    bool PlayEnding();
    void ShowSignPlatform();
    void ResetBoss();
    /// Logs each designer fault of a boss level that would make its fight unwinnable.
    void CheckBossLevel();
    Routine SetPause();
    /// Escape or the gamepad's Start in a level: opens the panel where the pause button could,
    /// closes it when open.
    void PauseFromInput();
    /// The app goes to the background: saves, and holds a running level behind the pause panel.
    void OnAppSuspended();
    /// Hides the HUD key slots of keys the level does not have; checks the slots and pictures.
    void CheckKeySlots();
    void ShowKeySlot(int keyNumber);
    /// Closes every open dialogue box without its effects (the death sequence).
    void DismissDialogues();
    /// The dog blinks at its respawn point for the respawn delay.
    Routine BlinkAtRespawnPoint();
    /// The death sequence; `fellOut`: the dog left the level through a pit and waits at its
    /// respawn point instead of tumbling.
    void StartDeath(bool fellOut);
    void FindLevelObjects();
    void SwitchTheme();
    void SendLevelStart();
    // Routines started by name (delayed calls, scripts, designer-bound responses).
    void RunWaitToStart();
    void RunInvinciblePlayer();
    void RunPauseBeforeReload(Ref<GameObject> player);
    void RunLevelCompleteScreen();
    void RunSetPause();

    std::int32_t maxHealth = 3;
    SceneHandle thisScene;
    float invicibleDelay = 2;
    bool timerOn = false;
    /// The level complete screen is on its way (LevelComplete ran); it opens once.
    bool levelCompleteStarted = false;
    /// The lever has been shown (once per level load).
    bool leverShown = false;
    /// The on-screen controls were showing when the pause panel opened.
    bool controlsShownBeforePause = false;
    int m_SuspendListener = 0;
    /// The ending while it plays over the level (FinishesTheGame).
    Ref<EndingCtrl> m_ending;
};

} // namespace fq

FQ_ENUM_NAMES(fq::GameCtrl::BossType, "NoBoss", "Boss1", "Boss2");
