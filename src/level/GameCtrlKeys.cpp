// The level controller's keys: the HUD key slots, the four key rules and the sign platform.
#include "level/GameCtrl.h"
#include "level/GameCtrlHelpers.h"

#include <string>

#include "data/GameData.h"
#include "level/KeyCtrl.h"
#include "objects/GFXCtrl.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace fq {

using namespace level_detail;

namespace {

const char* YesNo(bool b) { return b ? "true" : "false"; }

} // namespace

void GameCtrl::CheckKeySlots() {
    bool present[GameData::k_KeySlots] = {};
    for (KeyCtrl* key : Engine::Instance().FindObjectsOfType<KeyCtrl>(true))
        if (key->keyNumber >= 0 && key->keyNumber < GameData::k_KeySlots) present[key->keyNumber] = true;
    const Ref<Image>* slots[] = {&ui.Key0, &ui.Key1, &ui.Key2};
    const std::shared_ptr<Sprite>* pictures[] = {&ui.Key0Full, &ui.Key1Full, &ui.Key2Full};
    for (int k = 0; k < GameData::k_KeySlots; ++k) {
        // A level without this key shows no empty slot that nothing can fill.
        if (Image* slot = slots[k]->Get()) slot->gameObject().SetActive(present[k]);
        if (present[k] && (!*slots[k] || !*pictures[k]))
            Log::Error("Level check: the HUD has no " + std::string(!*slots[k] ? "slot" : "picture") + " for key " +
                       std::to_string(k) + " (GameCtrl.ui.Key" + std::to_string(k) + (!*slots[k] ? "" : "Full") +
                       "); the key is taken without showing");
    }
}

void GameCtrl::ShowKeySlot(int keyNumber) {
    const Ref<Image>* slots[] = {&ui.Key0, &ui.Key1, &ui.Key2};
    const std::shared_ptr<Sprite>* pictures[] = {&ui.Key0Full, &ui.Key1Full, &ui.Key2Full};
    Image* slot = slots[keyNumber]->Get();
    if (!slot || !*pictures[keyNumber]) return;
    slot->gameObject().SetActive(true);
    slot->sprite = *pictures[keyNumber];
    // The empty slot may be the key's own picture as a shadow; a found key shows in full colour.
    slot->color = Color{1, 1, 1, 1};
}

void GameCtrl::UpdateKeyCount(int keyNumber) {
    if (keyNumber < 0 || keyNumber >= GameData::k_KeySlots) {
        Log::Warning("GameCtrl.UpdateKeyCount: there is no key " + std::to_string(keyNumber) + " (keys are 0, 1 and 2)");
        return;
    }
    GameData* g = record();
    if (!g) return;
    if (static_cast<int>(g->keyFound.size()) < GameData::k_KeySlots) g->keyFound.resize(GameData::k_KeySlots, false);
    g->keyFound[keyNumber] = true;
    ShowKeySlot(keyNumber);

    const bool k0 = g->keyFound[0], k1 = g->keyFound[1], k2 = g->keyFound[2];
    // Repeats on every later pickup once keys 0 and 1 are found, as the level plan expects.
    if (signPlatform && k0 && k1) ShowSignPlatform();

    // The ending is decided at the key: from here nothing hurts, kills or pays the player, and
    // the delayed call only opens what was decided.
    const bool running = currentState == GameState::Move || currentState == GameState::Hurt;
    if (k0 && k1 && k2 && !signPlatform && running) {
        currentState = GameState::Win;
        Invoke("LevelComplete", k_KeyEndingDelay);
    }
    if (k2 && !(k0 && k1)) {
        Log::Info(std::string("Key 2 found: ") + YesNo(k2));
        Log::Info(std::string("Key 1 found: ") + YesNo(k1));
        Log::Info(std::string("Key 0 found: ") + YesNo(k0));
        if (running) {
            currentState = GameState::Loading;
            ui.GOKey = true;
            StopHeldMovement();
            Invoke("GameOverKeys", k_KeyEndingDelay);
        }
    }
}

void GameCtrl::ShowSignPlatform() {
    if (signPlatform) {
        signPlatform->SetActive(true);
        if (GFXCtrl::instance) GFXCtrl::instance->ShowPlayerLanding(signPlatform->transform().position());
    }
    timerOn = false;
    if (ui.bossHealth) ui.bossHealth->gameObject().SetActive(true);
}

void GameCtrl::BossSettings() { timerOn = false; }

} // namespace fq
