// The pause panel's forwarding component.
#include "level/Router.h"

#include "data/DataCtrl.h"
#include "data/GameData.h"
#include "level/GameCtrl.h"
#include "music/MusicPlayer.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

namespace fq {

FQ_REGISTER_COMPONENT(Router);

void Router::Describe(Describer& d) {
    d.Call("ShowPausePanel", &Router::ShowPausePanel);
    d.Call("HidePausePanel", &Router::HidePausePanel);
    d.Call("ToggleMusic", &Router::ToggleMusic);
    d.Call("ToggleSound", &Router::ToggleSound);
}

void Router::ShowPausePanel() {
    if (GameCtrl* level = GameCtrl::instance.Get()) level->ShowPausePanel();
}

void Router::HidePausePanel() {
    if (GameCtrl* level = GameCtrl::instance.Get()) level->HidePausePanel();
}

namespace {

/// Flips one of the record's audio switches and saves it; false without a save store.
bool FlipAndSave(bool GameData::*sw) {
    DataCtrl* store = DataCtrl::Instance();
    if (!store) {
        Log::Warning("Router: there is no save store; the switch stays as it is");
        return false;
    }
    GameData& g = store->gameData();
    g.*sw = !(g.*sw);
    store->Save();
    return true;
}

} // namespace

// The music player only applies the saved switch; without the flip here its buttons would
// change nothing.
void Router::ToggleMusic() {
    if (!FlipAndSave(&GameData::playMusic)) return;
    if (MusicPlayer* music = MusicPlayer::instance()) music->ToggleMusic();
    else Log::Warning("Music Player error, start from main scene");
}

void Router::ToggleSound() {
    if (!FlipAndSave(&GameData::playSound)) return;
    if (MusicPlayer* music = MusicPlayer::instance()) music->ToggleSound();
    else Log::Warning("Music Player error, start from main scene");
}

} // namespace fq
