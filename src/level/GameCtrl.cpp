// The level controller: creation and start steps, the start countdown, the per-frame clock and
// countdown display, score and bones, and the end of the level scene.
#include "level/GameCtrl.h"
#include "level/GameCtrlHelpers.h"

#include <algorithm>
#include <cmath>

#include "analytics/Analytics.h"
#include "data/DataCtrl.h"
#include "data/GameData.h"
#include "data/GameSignal.h"
#include "enemies/StunnableBoss.h"
#include "level/BossArenaEntrance.h"
#include "level/CheckpointCtrl.h"
#include "music/MusicPlayer.h"
#include "platform/audio/Audio.h"
#include "platform/content/Template.h"
#include "platform/core/AppLifecycle.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"

namespace fq {

using namespace level_detail;

FQ_REGISTER_COMPONENT(GameCtrl);


// The strings are names used elsewhere, not just labels: CheckLives reaches RestartLevel,
// GameOverTime and GameOverLives through Invoke with the same spelling, so a method renamed in C++
// must keep its string here or change both places.
void GameCtrl::Describe(Describer& d) {
    // One ordinary death with lives left waits this long twice, first in PauseBeforeReload and
    // then in the delayed RestartLevel: 1.5 gives 3 s before the respawn countdown.
    d.Field("restartDelay", restartDelay, Range(0, 60));
    d.Field("currentState", currentState);
    d.Field("mainCam", mainCam);
    d.Field("bossCamera", bossCamera);
    d.Field("ui", ui);
    d.Field("loadInAnimation", loadInAnimation);
    d.Field("levelCompleteAnimation", levelCompleteAnimation);
    d.ReadOnly("maxHealth", maxHealth);
    d.Field("moveLeft", moveLeft);
    d.Field("player", player);
    d.Field("playerhealthSignal", playerhealthSignal);
    d.Field("smallCoin", smallCoin);
    d.Field("bigCoin", bigCoin);
    d.Field("bigCoinAuto", bigCoinAuto);
    d.Field("BossCoinWithKey", BossCoinWithKey);
    d.Field("enemyValue", enemyValue, Range(0, GameData::k_MaxCount));
    d.Field("countdownText", countdownText);
    d.Field("checkpointCtrl", checkpointCtrl);
    d.Field("gameTheme", gameTheme);
    d.Field("isPaused", isPaused);
    d.ReadOnly("thisScene", thisScene);
    d.Field("invincible", invincible);
    d.ReadOnly("invicibleDelay", invicibleDelay);
    d.Field("enemyName", enemyName);
    d.Field("bossSign", bossSign);
    d.Field("BossTriggered", BossTriggered);
    d.Field("bossType", bossType);
    d.Field("Boss", Boss);
    d.Field("lever", lever);
    d.Field("enemySpawner", enemySpawner);
    d.Field("signPlatform", signPlatform);
    d.Field("maxTime", maxTime, AtLeast(0));
    d.Field("endingTemplate", endingTemplate);
    d.ReadOnly("m_TimeToStart", m_TimeToStart);
    d.ReadOnly("m_CountdownRectTransform", m_CountdownRectTransform);
    d.Field("coinsCollectedOnLevel", coinsCollectedOnLevel);
    d.Field("bonesCollectedOnLevel", bonesCollectedOnLevel);
    d.Field("timeLeft", timeLeft);
    d.ReadOnly("timerOn", timerOn);
    d.ReadOnly("levelCompleteStarted", levelCompleteStarted);
    d.ReadOnly("leverShown", leverShown);
    d.ReadOnly("controlsShownBeforePause", controlsShownBeforePause);

    d.Call("TimeToStart", &GameCtrl::TimeToStart);
    d.Call("SetPanelsFalse", &GameCtrl::SetPanelsFalse);
    d.Call("RefreshUI", &GameCtrl::RefreshUI);
    d.Call("SetTimeScale", &GameCtrl::SetTimeScale);
    d.Call("UpdateScore", &GameCtrl::UpdateScore);
    d.Call("ReduceBones", &GameCtrl::ReduceBones);
    d.Call("GetScore", &GameCtrl::GetScore);
    // Methods that return a Routine are bound through their Run... wrappers, which hand the
    // routine to StartRoutine; a plain call would only return it to a caller that drops it.
    d.Call("WaitToStart", &GameCtrl::RunWaitToStart);
    d.Call("PlayerDamage", &GameCtrl::PlayerDamage);
    d.Call("InvinciblePlayer", &GameCtrl::RunInvinciblePlayer);
    d.Call("UpdateHearts", &GameCtrl::UpdateHearts);
    d.Call("PlayerDiedAnimation", &GameCtrl::PlayerDiedAnimation);
    d.Call("PauseBeforeReload", &GameCtrl::RunPauseBeforeReload);
    d.Call("CheckLives", &GameCtrl::CheckLives);
    d.Call("RestartLevel", &GameCtrl::RestartLevel);
    d.Call("GameOverLives", &GameCtrl::GameOverLives);
    d.Call("GameOverKeys", &GameCtrl::GameOverKeys);
    d.Call("GameOverTime", &GameCtrl::GameOverTime);
    d.Call("PlayerDrowned", &GameCtrl::PlayerDrowned);
    d.Call("ReduceLife", &GameCtrl::ReduceLife);
    d.Call("ResetCharacterAfterAd", &GameCtrl::ResetCharacterAfterAd);
    d.Call("LevelComplete", &GameCtrl::LevelComplete);
    d.Call("LevelCompleteScreen", &GameCtrl::RunLevelCompleteScreen);
    d.Call("SetStarsAwarded", &GameCtrl::SetStarsAwarded);
    d.Call("UnlockLevel", &GameCtrl::UnlockLevel);
    d.Call("UpdateKeyCount", &GameCtrl::UpdateKeyCount);
    d.Call("ShowSignPlatform", &GameCtrl::ShowSignPlatform);
    d.Call("BossSettings", &GameCtrl::BossSettings);
    d.Call("ResetBoss", &GameCtrl::ResetBoss);
    d.Call("StopCameraFollow", &GameCtrl::StopCameraFollow);
    d.Call("ActivateEnemySpawner", &GameCtrl::ActivateEnemySpawner);
    d.Call("DeactivateEnemySpawner", &GameCtrl::DeactivateEnemySpawner);
    d.Call("ShowLever", &GameCtrl::ShowLever);
    d.Call("ShowPausePanel", &GameCtrl::ShowPausePanel);
    d.Call("HidePausePanel", &GameCtrl::HidePausePanel);
    d.Call("SetPause", &GameCtrl::RunSetPause);
    d.Call("PlayerFellOut", &GameCtrl::PlayerFellOut);
}

// Points into the store's own record, so a change made through it is what the next Save() writes.
// Fetch it again after a co_await instead of keeping the pointer.
GameData* GameCtrl::record() {
    DataCtrl* store = DataCtrl::Instance();
    return store ? &store->gameData() : nullptr;
}

// ---- creation and start --------------------------------------------------------------------

void GameCtrl::OnCreate() {
    // The first live controller keeps the slot and a second one only logs. Since the reference
    // tests false after its object is destroyed, the next level's controller can take it over.
    if (!instance) instance = this;
    else Log::Info("no instance set");

    // Loading blocks play until the countdown ends: PlayerDamage acts only in Hurt, a dialogue
    // opens only in Move, and UpdateHearts leaves Loading as it is.
    currentState = GameState::Loading;
    SetActive(loadInAnimation, true);
    if (countdownText) m_CountdownRectTransform = countdownText->gameObject().ref();
    SwitchTheme();
}

void GameCtrl::SwitchTheme() {
    MusicPlayer* music = MusicPlayer::instance();
    if (!music) {
        Log::Warning("Music Player error, start from main scene");
        return;
    }
    // A theme that already plays goes on without a restart.
    if (MusicPlayer::SameClip(music->GetStem(0), gameTheme)) return;
    // The clip goes in before the restart routine is started, so the restart already finds the new
    // theme in stem 0.
    music->SetStem(0, gameTheme);
    StartRoutine(music->RestartAllStems());
}

void GameCtrl::OnEnable() {
    // A reference to this component: the listener goes with OnDisable, before the object does.
    Ref<GameCtrl> self(this);
    // The returned id is the only handle for taking the listener off again, which OnDisable does;
    // a listener that still fires after the object is gone finds an empty reference and does
    // nothing.
    m_SuspendListener = AppLifecycle::AddSuspendListener([self] {
        if (GameCtrl* level = self.Get()) level->OnAppSuspended();
    });
}

// The lookups come first because the steps below use their results: the checkpoint controller
// places the player, and the boss and panel checks expect the level's objects to be known. The
// countdown is started here, but the level does not run until that routine sets Move.
void GameCtrl::OnStart() {
    FindLevelObjects();

    Log::Info("There are " + std::to_string(Engine::Instance().FindGameObjectsWithTag("Coin").size()) +
              " coins this level");

    if (checkpointCtrl) checkpointCtrl->StartCheckPoint();

    if (GameData* g = record()) {
        g->health = maxHealth;
        if (ui.txtLives) ui.txtLives->text = std::to_string(g->lives);
        if (static_cast<int>(g->keyFound.size()) < GameData::k_KeySlots) {
            Log::Warning("GameCtrl: the record's keyFound has " + std::to_string(g->keyFound.size()) +
                         " entries; it gets the 3 of keys 0, 1 and 2");
            // Only a list that is too short changes: the missing slots are added as false, so each
            // of the three writes below has an entry. A longer list keeps its length.
            g->keyFound.resize(GameData::k_KeySlots, false);
        }
        // Keys count for one run, so a reload of the level begins with none found.
        for (int k = 0; k < GameData::k_KeySlots; ++k) SafeSet(g->keyFound, k, false, "keyFound");
        // The score belongs to one run; a killed app must not carry the last run's score in.
        g->score = 0;
    }

    BossTriggered = false;
    timerOn = true;
    coinsCollectedOnLevel = 0;
    bonesCollectedOnLevel = 0;
    timeLeft = maxTime;

    // The state is still Loading and health was just filled, so this call neither starts a death
    // nor sets Move.
    UpdateHearts();
    StartRoutine(WaitToStart());

    SetInteractable(ui.pauseButton, true);
    if (ui.bossHealth) ui.bossHealth->gameObject().SetActive(false);
    SetPanelsFalse();
    RefreshUI();
    CheckKeySlots();
    SetActive(ui.panelPause, false);
    CheckBossLevel();
    if (!ui.panelPause) {
        // A pause button that cannot open anything is hidden rather than dead.
        Log::Error("Level check: the HUD has no pause panel (GameCtrl.ui.panelPause); the game cannot be paused");
        if (ui.pauseButton) ui.pauseButton->gameObject().SetActive(false);
    }

    // Replaces the field's initial 2. InvinciblePlayer counts it in blinks, not seconds: 3 blinks
    // of 0.6 s make 1.8 s without damage.
    invicibleDelay = 3;
    // Must precede SendLevelStart, which reports this name. The build index serves
    // ResetCharacterAfterAd, which reloads the scene by index and falls back to the name when the
    // index is negative.
    if (Scene* scene = Engine::Instance().ActiveScene()) thisScene = {scene->name(), scene->buildIndex()};
    SendLevelStart();
}

// Finds the level's parts by fixed object names and reports each missing one without stopping the
// level. A checkpoint controller or camera already set in the scene stays when no object has the
// name, but an object without the component empties the reference. The player reference is
// replaced in either case.
void GameCtrl::FindLevelObjects() {
    Engine& engine = Engine::Instance();
    // Every level scene carries a save store (the boot scene's, or the level's own copy).
    if (!DataCtrl::Instance())
        Log::Error("Level check: there is no save store (DataCtrl); this level keeps no progress and nothing hurts the player");
    player = engine.FindWithTag("Player");
    if (!player) Log::Error("Level check: there is no object tagged \"Player\"");

    if (GameObject* go = engine.Find("CheckpointCtrl", true)) checkpointCtrl = go->GetComponent<CheckpointCtrl>();
    if (!checkpointCtrl) Log::Error("Level check: no \"CheckpointCtrl\" object with a CheckpointCtrl; the player stays where it is");

    if (GameObject* go = engine.Find("Game Cam", true)) mainCam = go->GetComponent<VirtualCamera>();
    if (!mainCam) Log::Error("Level check: no \"Game Cam\" object with a VirtualCamera; the camera does not follow the player");
    if (GameObject* go = engine.Find("Boss Cam", true)) bossCamera = go->GetComponent<VirtualCamera>();
    if (!bossCamera) Log::Error("Level check: no \"Boss Cam\" object with a VirtualCamera");

    // A missing "Start-Flag" is reported by the respawn registry at its creation.

    if (mainCam) {
        PolygonCollider2D* bounds = nullptr;
        if (GameObject* go = engine.Find("LevelBounds", true)) bounds = go->GetComponent<PolygonCollider2D>();
        if (bounds) mainCam->confiner = bounds;
        else Log::Error("Level check: no \"LevelBounds\" object with a PolygonCollider2D; the camera is not confined");
        mainCam->follow = player;
        mainCam->SetEnabled(true);
    }
    // The level opens on the game camera; RestartLevel and ResetCharacterAfterAd make the same
    // switch back after a boss fight.
    if (bossCamera) bossCamera->SetEnabled(false);
}

void GameCtrl::SendLevelStart() {
    Analytics::LogEvent("Level_Start", "Level_Name", thisScene.name);
    Analytics::CustomEvent("Level_Start", {{"Level_Name", thisScene.name}});
}

// ---- the countdown and the frame -----------------------------------------------------------

Routine GameCtrl::WaitToStart() {
    SetActive(ui.panelMobileUI, false);
    m_TimeToStart = k_CountdownToStartLength;
    // Counts in scaled time, so a pause during the countdown holds it at its value. The wait comes
    // before the subtraction, so 5.0 lasts until the next frame; at 60 frames per second each
    // frame then takes off 0.025, about 200 frames in all.
    while (m_TimeToStart >= 0) {
        co_await NextFrame();
        m_TimeToStart -= Time::deltaTime() * k_CountdownSpeed;
    }
    SetActive(ui.panelMobileUI, true);
    StopHeldMovement();
    // InvinciblePlayer leaves the flag alone if it finishes while the state is Loading, so it is
    // cleared here before the player can be hurt again.
    invincible = false;
    // The loop stops at some small negative value that depends on the frame time, such as -0.01; a
    // fixed -1 gives readers of TimeToStart one value for a running level.
    m_TimeToStart = -1;
    if (bossSign) bossSign->ResetCollider();
    // Set after the controls are back and held movement is stopped, since from here on dialogues
    // may open and UpdateHearts may change the state.
    currentState = GameState::Move;
    // The death sequence made the pause button non-interactive; every countdown's end gives it back.
    SetInteractable(ui.pauseButton, true);
}

void GameCtrl::RunWaitToStart() { StartRoutine(WaitToStart()); }

void GameCtrl::OnFrame() {
    // Read before the time scale is set, so a pause that changes isPaused takes effect on the
    // clock in the same frame.
    if (Input::GetButtonDown("Pause")) PauseFromInput();
    SetTimeScale();
    // Comes after the time scale on purpose: a level without a countdown text must still pause and
    // resume.
    if (!m_CountdownRectTransform) return;
    Transform& t = m_CountdownRectTransform->transform();
    if (m_TimeToStart >= 0) {
        m_CountdownRectTransform->SetActive(true);
        // Each number starts from nothing, also at the very first frame (5.0) and at a whole
        // value; the last one is 1, never 0.
        const float shown = std::max(1.0f, std::ceil(m_TimeToStart));
        if (countdownText) countdownText->text = std::to_string(static_cast<int>(shown));
        // The fraction of the current unit already gone is the scale: at 4.6 the text is 5 at
        // scale 0.4, at 4.0 it is 4 at scale 0, and at 0.3 it is 1 at scale 0.7.
        const float s = std::clamp(shown - m_TimeToStart, 0.0f, 1.0f);
        t.SetLocalScale({s, s, s});
    } else {
        t.SetLocalScale({0, 0, 0});
        // Invisible also where the HUD is drawn without its transforms' scale.
        if (countdownText) countdownText->text.clear();
    }
}

// Runs each frame, so code that wants the clock stopped only sets isPaused, as DialogueCtrl::Open
// does; a time scale set directly elsewhere during the level is overwritten at the next frame.
void GameCtrl::SetTimeScale() { Time::SetTimeScale(isPaused ? 0.0f : 1.0f); }

void GameCtrl::OnDisable() {
    AppLifecycle::RemoveSuspendListener(m_SuspendListener);
    m_SuspendListener = 0;
    Log::Info("GameCtrl: the level scene ends; score back to 0 and the record saved");
    if (DataCtrl* store = DataCtrl::Instance()) {
        // Cleared before Save, so the stored record does not carry this run's score.
        store->gameData().score = 0;
        store->Save();
    }
    // The time scale outlives the scene: a level left while paused would otherwise hand a stopped
    // clock to the next one.
    Time::SetTimeScale(1);
}

// ---- HUD, score and bones ------------------------------------------------------------------

void GameCtrl::RefreshUI() {
    if (const GameData* g = record()) {
        if (ui.txtLives) ui.txtLives->text = std::to_string(g->lives);
        if (ui.txtBones) ui.txtBones->text = std::to_string(g->bones);
    }
    if (!BossTriggered || !ui.bossHealth) return;
    // The orc boss is the level's registered one; the first boss is the enemy on the Boss object.
    const Enemy* boss = nullptr;
    if (bossType == BossType::Boss2) boss = StunnableBoss::instance.Get();
    else if (bossType == BossType::Boss1 && Boss) boss = Boss->GetComponent<Enemy>();
    // With no boss found, for example once its object is destroyed, the bar keeps the last value
    // it was given.
    if (boss) ui.bossHealth->SetValue(boss->health);
}

// Covers the keys and lives panels with their flags; the time panel is hidden separately by
// ResetCharacterAfterAd.
void GameCtrl::SetPanelsFalse() {
    SetActive(ui.panelGOKeys, false);
    SetActive(ui.panelGOLives, false);
    ui.GOKey = false;
    ui.GOLives = false;
}

// Changes the record only, not a HUD text. With enemyValue at 20, three coins, one big coin and
// one enemy add 3 + 10 + 20 = 33.
void GameCtrl::UpdateScore(Item item) {
    GameData* g = record();
    if (!g) return;
    switch (item) {
    case Item::Coin: g->score = AddCapped(g->score, 1); break;
    case Item::BigCoin: g->score = AddCapped(g->score, 10); break;
    case Item::Enemy: g->score = AddCapped(g->score, enemyValue); break;
    }
    Log::Info(std::to_string(g->score));
}

void GameCtrl::ReduceBones(int boneCost) {
    GameData* g = record();
    if (!g || g->UnlimitedBones) return;
    // Widened to 64 bits before the minus sign, because negating the lowest int would overflow.
    // The HUD shows the new count at the next RefreshUI.
    g->bones = AddCapped(g->bones, -static_cast<std::int64_t>(boneCost));
}

int GameCtrl::GetScore() {
    const GameData* g = record();
    return g ? g->score : 0;
}

} // namespace fq
