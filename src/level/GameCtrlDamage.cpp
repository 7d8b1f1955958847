// The level controller's handling of harm: damage with its blinking invincibility, the death
// sequence, the choice between a respawn and a game-over panel, and the restart after a reward.
#include "level/GameCtrl.h"
#include "level/GameCtrlHelpers.h"

#include <algorithm>

#include "analytics/Analytics.h"
#include "data/DataCtrl.h"
#include "data/GameData.h"
#include "data/GameSignal.h"
#include "level/CheckpointCtrl.h"
#include "level/DialogueCtrl.h"
#include "objects/AudioCtrl.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "platform/render/ParallaxLayer.h"
#include "platform/render/SpriteRenderer.h"
#include "player/ParallaxBackground.h"
#include "player/PlayerCtrl.h"

namespace fq {

using namespace level_detail;

namespace {

constexpr float k_BlinkSeconds = 0.3f;
/// The dog's opacity in the dim half of a respawn blink.
constexpr float k_RespawnBlinkAlpha = 0.35f;
constexpr float k_DeathTilt = 45.0f;
constexpr Vector2 k_DeathForce{100, 400};
constexpr float k_RespawnBonusSeconds = 10.0f;
constexpr int k_LivesAfterReward = 3;

/// The background layers of the objects tagged "Parallax": the game's scrolling layers and the
/// engine's camera-bound ones.
void SetParallaxEnabled(bool enabled) {
    for (GameObject* go : Engine::Instance().FindGameObjectsWithTag("Parallax")) {
        for (ParallaxBackground* layer : go->GetComponents<ParallaxBackground>()) layer->SetEnabled(enabled);
        for (ParallaxLayer* layer : go->GetComponents<ParallaxLayer>()) layer->SetEnabled(enabled);
    }
}

/// Colliders on the player and its children back on, rotation upright, every direct child active.
void RestorePlayer(GameObject& player) {
    if (auto* ctrl = player.GetComponent<PlayerCtrl>()) ctrl->SetEnabled(true);
    player.transform().SetRotation(Quaternion{1, 0, 0, 0});
    for (Collider2D* c : player.GetComponents<Collider2D>()) c->SetEnabled(true);
    for (GameObject* child : player.children()) child->SetActive(true);
}

} // namespace

// ---- damage --------------------------------------------------------------------------------

void GameCtrl::PlayerDamage(int damage) {
    if (currentState != GameState::Hurt) return;
    // A bump while blinking must not stop a held run, so invincibility is tested first.
    if (invincible) return;
    GameData* g = record();
    if (!g) return;
    StopHeldMovement();
    // Never below 0 (the hearts show none), and no overflow whatever the damage.
    g->health = AddCapped(g->health, -static_cast<std::int64_t>(damage));
    RaiseHealthSignal();
    if (currentState != GameState::Loading) StartRoutine(InvinciblePlayer());
}

void GameCtrl::RaiseHealthSignal() {
    if (playerhealthSignal) {
        playerhealthSignal->Raise();
        return;
    }
    // Without the heart row's signal the death still has to start when health is gone.
    const GameData* g = record();
    if (!g || g->health > 0) return;
    Log::Warning("GameCtrl: no health signal set; the death starts without the heart row");
    if (currentState == GameState::Loading || currentState == GameState::Win) return;
    currentState = GameState::Dead;
    PlayerDiedAnimation();
    ReduceLife(1);
}

Routine GameCtrl::InvinciblePlayer() {
    invincible = true;
    SpriteRenderer* sprite = player ? player->GetComponentInChildren<SpriteRenderer>(true) : nullptr;
    Ref<SpriteRenderer> sr(sprite);
    // The counter counts blinks: each is 0.6 s of game time.
    for (int i = 0; i < invicibleDelay; ++i) {
        if (sr) sr->color = Color{1, 1, 0, 1};
        co_await Seconds(k_BlinkSeconds);
        if (sr) sr->color = Color{1, 1, 1, 1};
        co_await Seconds(k_BlinkSeconds);
    }
    if (currentState != GameState::Loading) invincible = false;
}

void GameCtrl::RunInvinciblePlayer() { StartRoutine(InvinciblePlayer()); }

void GameCtrl::UpdateHearts() {
    const GameData* g = record();
    if (!g) return;
    if (g->health <= 0) {
        if (currentState == GameState::Loading || currentState == GameState::Win) return;
        currentState = GameState::Dead;
        PlayerDiedAnimation();
    } else if (currentState != GameState::Loading && currentState != GameState::Win) {
        currentState = GameState::Move;
    }
}

// ---- death ---------------------------------------------------------------------------------

void GameCtrl::PlayerDiedAnimation() { StartDeath(false); }

void GameCtrl::PlayerFellOut() {
    // A fall during the death sequence, behind a panel or after the finish costs nothing more.
    if (currentState == GameState::Loading || currentState == GameState::Win) return;
    currentState = GameState::Dead;
    ReduceLife(1);
    StartDeath(true);
}

void GameCtrl::DismissDialogues() {
    for (DialogueCtrl* box : Engine::Instance().FindObjectsOfType<DialogueCtrl>(true)) box->Dismiss();
}

void GameCtrl::StartDeath(bool fellOut) {
    if (currentState != GameState::Dead) return;
    invincible = false;
    currentState = GameState::Loading;
    // A dialogue box opened in the step of the lethal hit must not hold the clock behind the
    // death, where no jump can close it.
    isPaused = false;
    DismissDialogues();

    GameObject* who = player.Get();
    if (AudioCtrl::instance) AudioCtrl::instance->PlayerDied(who ? who->transform().position() : Vector3{0, 0, 0});
    SetInteractable(ui.pauseButton, false);
    // A held move button must not carry into the respawn countdown.
    StopHeldMovement();
    SetActive(ui.panelMobileUI, false);

    if (who && fellOut) {
        // Below the level there is nothing to watch: the dog waits at its respawn point, still
        // and blinking, and the camera shows it there for the whole respawn delay.
        if (checkpointCtrl) checkpointCtrl->LastCheckPoint();
        who->transform().SetRotation(Quaternion{1, 0, 0, 0});
        if (auto* body = who->GetComponent<Rigidbody2D>()) body->SetVelocity({0, 0});
        if (PlayerCtrl* ctrl = who->GetComponent<PlayerCtrl>()) {
            if (ctrl->magnetArea) ctrl->magnetArea->SetActive(false);
            ctrl->knockbackCount = 0;
        }
        StartRoutine(BlinkAtRespawnPoint());
    } else if (who) {
        PlayerCtrl* ctrl = who->GetComponent<PlayerCtrl>();
        const bool facingLeft = ctrl && ctrl->sr && ctrl->sr->flipX;
        who->transform().SetRotation(RotationZ(facingLeft ? -k_DeathTilt : k_DeathTilt));
        Rigidbody2D* body = who->GetComponent<Rigidbody2D>();
        if (body) {
            body->SetVelocity({0, 0});
            body->AddForce(facingLeft ? k_DeathForce : Vector2{-k_DeathForce.x, k_DeathForce.y}, ForceMode::Force);
        }
        if (ctrl) {
            if (ctrl->magnetArea) ctrl->magnetArea->SetActive(false);
            if (ctrl->triggerCollider) ctrl->triggerCollider->SetEnabled(false);
            ctrl->knockbackCount = 0;
        }
        // The force added above still acts at the next physics step.
        if (body) body->SetVelocity({0, 0});
    } else {
        Log::Warning("GameCtrl: the death sequence has no player");
    }
    if (mainCam) {
        if (fellOut && who) {
            mainCam->follow = player;
            mainCam->SnapToTarget();
        } else {
            // The view holds where the dog fell; without a target the camera would glide to
            // its own place (the start flag).
            const Vector3 view = mainCam->position();
            mainCam->transform().SetPosition({view.x, view.y, mainCam->transform().position().z});
            mainCam->follow.Reset();
        }
    }
    SetParallaxEnabled(false);

    // Without a record there are no lives to run out of: the player respawns.
    const GameData* g = record();
    if (!g || g->lives != 0) StartRoutine(PauseBeforeReload(player));
    else CheckLives();
}

Routine GameCtrl::PauseBeforeReload(Ref<GameObject> who) {
    if (currentState != GameState::Loading) co_return;
    co_await Seconds(restartDelay);
    if (who) RestorePlayer(*who);
    CheckLives();
}

void GameCtrl::RunPauseBeforeReload(Ref<GameObject> who) { StartRoutine(PauseBeforeReload(std::move(who))); }

void GameCtrl::CheckLives() {
    const GameData* g = record();
    if (!g) {
        Invoke("RestartLevel", restartDelay);
    } else if (timeLeft <= 0 && g->health == 0) {
        Log::Info("no lives and time left");
        ui.GOTime = true;
        Invoke("GameOverTime", restartDelay);
    } else if (g->lives > 0) {
        if (BossTriggered && bossType != BossType::NoBoss) ResetBoss();
        Invoke("RestartLevel", restartDelay);
    } else {
        ui.GOLives = true;
        Invoke("GameOverLives", restartDelay);
    }
}

void GameCtrl::RestartLevel() {
    Analytics::LogEvent("Player_Died", Analytics::Parameters{{"Level_Name", thisScene.name}, {"Enemy_Name", enemyName}});
    Analytics::CustomEvent("Player_Died", {{"Level_Name", thisScene.name}, {"Enemy_Name", enemyName}});

    if (checkpointCtrl) checkpointCtrl->LastCheckPoint();
    SetActive(player, true);
    RefreshUI();
    timeLeft += k_RespawnBonusSeconds;
    if (mainCam) mainCam->follow = player;
    SetParallaxEnabled(true);

    if (GameData* g = record()) g->health = maxHealth;
    RaiseHealthSignal();

    StartRoutine(WaitToStart());
    if (mainCam) mainCam->SetEnabled(true);
    if (bossCamera) bossCamera->SetEnabled(false);
}

void GameCtrl::PlayerDrowned(Ref<GameObject>) {
    StopHeldMovement();
    Analytics::LogEvent("Player_Drowned", "Level_Name", thisScene.name);
    Analytics::CustomEvent("Player_Drowned", {{"Level_Name", thisScene.name}});
    UpdateHearts();
    // The hearts show the empty row; the death already runs, so the heart row takes no life.
    if (currentState == GameState::Loading && playerhealthSignal) playerhealthSignal->Raise();
}

void GameCtrl::ReduceLife(int lifeCost) {
    // A saved record never holds negative lives.
    GameData* g = record();
    if (!g) return;
    g->lives = AddCapped(g->lives, -static_cast<std::int64_t>(lifeCost));
    // The HUD says so at the death, not only at the respawn (or never, behind a game-over panel).
    if (ui.txtLives) ui.txtLives->text = std::to_string(g->lives);
}

Routine GameCtrl::BlinkAtRespawnPoint() {
    SpriteRenderer* sprite = player ? player->GetComponentInChildren<SpriteRenderer>(true) : nullptr;
    Ref<SpriteRenderer> sr(sprite);
    // The whole wait: the delay before the respawn check and the one before the respawn.
    const float wait = 2 * restartDelay;
    for (float t = 0; t < wait; t += 2 * k_BlinkSeconds) {
        if (sr) sr->color = Color{1, 1, 1, k_RespawnBlinkAlpha};
        co_await Seconds(k_BlinkSeconds);
        if (sr) sr->color = Color{1, 1, 1, 1};
        co_await Seconds(k_BlinkSeconds);
    }
}

// ---- game over -----------------------------------------------------------------------------

void GameCtrl::OpenGameOverPanel(const Ref<GameObject>& panel, const char* what) {
    if (panel && panel->activeSelf()) return;
    if (!panel) Log::Warning(std::string("GameCtrl: there is no game-over panel for ") + what);
    SetInteractable(ui.pauseButton, false);
    SetActive(panel, true);
    timerOn = false;
    // Nothing may hurt the player behind an open panel.
    currentState = GameState::Loading;
    if (ui.panelMobileUI && ui.panelMobileUI->activeSelf()) {
        StopHeldMovement();
        ui.panelMobileUI->SetActive(false);
    }
    if (DataCtrl* store = DataCtrl::Instance()) store->Save();
}

void GameCtrl::GameOverLives() {
    if (ui.panelGOLives && ui.panelGOLives->activeSelf()) return;
    OpenGameOverPanel(ui.panelGOLives, "lives");
    Analytics::LogEvent("Game_Over", "Level_Name", thisScene.name);
    Analytics::CustomEvent("Game_Over", {{"Level_Name", thisScene.name}});
}

void GameCtrl::GameOverKeys() { OpenGameOverPanel(ui.panelGOKeys, "keys"); }

void GameCtrl::GameOverTime() {
    if (ui.panelGOTime && ui.panelGOTime->activeSelf()) return;
    OpenGameOverPanel(ui.panelGOTime, "time");
    Analytics::LogEvent("Ran_out_of_time", "Level_Name", thisScene.name);
}

void GameCtrl::ResetCharacterAfterAd() {
    if (checkpointCtrl) checkpointCtrl->StartCheckPoint();
    StopHeldMovement();
    SetActive(player, true);

    if (GameData* g = record()) {
        // Lives bought above three are kept.
        g->lives = std::max(g->lives, k_LivesAfterReward);
        if (ui.txtLives) ui.txtLives->text = std::to_string(g->lives);
        g->health = maxHealth;
    }
    RaiseHealthSignal();

    if (player) {
        RestorePlayer(*player);
        if (auto* body = player->GetComponent<Rigidbody2D>()) body->SetVelocity({0, 0});
    }

    isPaused = false;
    SetActive(ui.panelMobileUI, true);
    SetInteractable(ui.pauseButton, true);
    SetTimeScale();
    SetPanelsFalse();
    SetActive(ui.panelGOTime, false);

    if (signPlatform) ShowSignPlatform();
    ResetBoss();
    if (mainCam) mainCam->SetEnabled(true);
    if (bossCamera) bossCamera->SetEnabled(false);
    StartRoutine(WaitToStart());
    if (mainCam) mainCam->follow = player;
    SetParallaxEnabled(true);

    if (DataCtrl* store = DataCtrl::Instance()) store->Save();
    if (thisScene.buildIndex >= 0) SceneManager::LoadScene(thisScene.buildIndex);
    else if (!thisScene.name.empty()) SceneManager::LoadScene(thisScene.name);
    else Log::Warning("GameCtrl: the level scene is unknown; it is not reloaded");
}

} // namespace fq
