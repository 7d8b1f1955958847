// The level controller's pause: the pause panel, Escape and the gamepad's Start, and holding the
// level when the app goes to the background.
#include "level/GameCtrl.h"
#include "level/GameCtrlHelpers.h"

#include "data/DataCtrl.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"

namespace fq {

using namespace level_detail;

namespace {

constexpr float k_SetPauseDelay = 0.8f;

void SaveGame() {
    if (DataCtrl* store = DataCtrl::Instance()) store->Save();
}

} // namespace

bool GameCtrl::PausePanelOpen() const { return ui.panelPause && ui.panelPause->activeSelf(); }

void GameCtrl::ShowPausePanel() {
    if (ui.PanelLevelCompleteMenu && ui.PanelLevelCompleteMenu->activeSelf()) return;
    // Without a panel there would be no way back to the game.
    if (!ui.panelPause || PausePanelOpen()) return;
    SetInteractable(ui.pauseButton, false);
    controlsShownBeforePause = ui.panelMobileUI && ui.panelMobileUI->activeSelf();
    if (controlsShownBeforePause) {
        StopHeldMovement();
        ui.panelMobileUI->SetActive(false);
    }
    ui.panelPause->SetActive(true);
    isPaused = true;
    SetTimeScale();
    // The system may end a paused app without notice: what was won since the last save is kept.
    SaveGame();
}

void GameCtrl::HidePausePanel() {
    // Only the panel's own pause is lifted; an open dialogue box keeps holding the clock.
    if (!PausePanelOpen()) return;
    SetInteractable(ui.pauseButton, true);
    isPaused = false;
    // During a countdown the controls were hidden; its end shows them.
    if (controlsShownBeforePause && ui.panelMobileUI && !ui.panelMobileUI->activeSelf()) ui.panelMobileUI->SetActive(true);
    controlsShownBeforePause = false;
    ui.panelPause->SetActive(false);
    SetTimeScale();
}

Routine GameCtrl::SetPause() {
    co_await Seconds(k_SetPauseDelay);
    // With the panel, so that the player always has a way back.
    ShowPausePanel();
}

void GameCtrl::RunSetPause() { StartRoutine(SetPause()); }

void GameCtrl::PauseFromInput() {
    if (PausePanelOpen()) {
        HidePausePanel();
        return;
    }
    // Where the pause button could not pause (a dialogue, the death sequence, a game-over panel),
    // neither can a key.
    if (ui.pauseButton && !ui.pauseButton->interactable) return;
    ShowPausePanel();
}

void GameCtrl::OnAppSuspended() {
    Log::Info("GameCtrl: the app goes to the background; the record is saved");
    const bool wasOpen = PausePanelOpen();
    const bool canPause = !ui.pauseButton || ui.pauseButton->interactable;
    // Opening the panel saves; otherwise (a dialogue, a panel, the complete screen) save here.
    if (!wasOpen && canPause) ShowPausePanel();
    if (wasOpen || !PausePanelOpen()) SaveGame();
}

} // namespace fq
