// The key pickup: one key per touch of the player's solid body, only while the level runs.
#include "level/KeyCtrl.h"

#include <string>

#include "data/GameData.h"
#include "level/GameCtrl.h"
#include "objects/AudioCtrl.h"
#include "objects/GFXCtrl.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Physics2D.h"

namespace fq {

FQ_REGISTER_COMPONENT(KeyCtrl);

void KeyCtrl::Describe(Describer& d) {
    d.Field("keyNumber", keyNumber, Range(0, GameData::k_KeySlots - 1));
    d.ReadOnly("taken", taken);
}

void KeyCtrl::OnStart() {
    if (keyNumber < 0 || keyNumber >= GameData::k_KeySlots)
        Log::Error("Level check: the key " + gameObject().name + " has keyNumber " + std::to_string(keyNumber) +
                   " (keys are 0, 1 and 2); it cannot be taken");
}

void KeyCtrl::OnTriggerBegin(Collider2D& other) { Take(other); }
void KeyCtrl::OnTriggerStay(Collider2D& other) { Take(other); }

void KeyCtrl::Take(Collider2D& other) {
    if (taken || keyNumber < 0 || keyNumber >= GameData::k_KeySlots) return;
    // The player's sensors (feet, head, magnet) are triggers: only the solid body takes a key, so
    // one touch counts once.
    if (other.isTrigger || !other.gameObject().CompareTag("Player")) return;
    GameCtrl* level = GameCtrl::instance.Get();
    if (!level) return;
    // Not during a countdown, the death sequence, behind a panel or after the finish.
    const GameState state = level->currentState;
    if (state != GameState::Move && state != GameState::Hurt) return;

    taken = true;
    for (Collider2D* c : gameObject().GetComponents<Collider2D>()) c->SetEnabled(false);
    level->UpdateKeyCount(keyNumber);
    if (AudioCtrl::instance) AudioCtrl::instance->KeyFound(other.gameObject().transform().position());
    if (GFXCtrl::instance) GFXCtrl::instance->ShowKeySparkle(transform().position());
    Engine::Instance().Destroy(&gameObject());
}

} // namespace fq
