// The coin magnet pickup.
#include "objects/Magnet.h"

#include "data/DataCtrl.h"
#include "data/GameData.h"
#include "level/LevelState.h"
#include "objects/AudioCtrl.h"
#include "objects/GFXCtrl.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Physics2D.h"
#include "player/PlayerCtrl.h"

namespace fq {

// Turns one touch by the player's body into a running magnet, a sparkle, a sound, the signal and a
// label. ClaimOnce comes first and switches off the collider found in OnStart, so a later contact
// gets no further. The saved magnetTime only picks the label here; the magnet itself is started
// through MagnetCollector on the player.
FQ_REGISTER_COMPONENT(Magnet);

void Magnet::Describe(Describer& d) {
    PowerUp::Describe(d);
    d.Field("magnet", magnet);
    d.Field("Seconds10", Seconds10);
    d.Field("Seconds15", Seconds15);
    d.Field("Seconds20", Seconds20);
    d.Field("Seconds25", Seconds25);
}

void Magnet::OnStart() { Col = gameObject().GetComponent<Collider2D>(); }

void Magnet::OnTriggerBegin(Collider2D& other) {
    if (!ClaimOnce(other, Col)) return;
    LevelState* level = LevelState::Current();
    // Without a current level, the object that touched the pickup stands in as the player.
    GameObject* player = level ? level->player.Get() : &other.gameObject();
    if (player)
        if (PlayerCtrl* pc = player->GetComponent<PlayerCtrl>()) pc->MagnetCollector();
    if (GFXCtrl::instance) GFXCtrl::instance->ShowBulletSparkle(transform().position());
    if (AudioCtrl::instance) AudioCtrl::instance->Magnet(other.gameObject().transform().position());
    RaiseSignal();

    const float time = DataCtrl::Instance() ? DataCtrl::Instance()->gameData().magnetTime : 0.0f;
    const Ref<GameObject>* label = nullptr;
    // Exact comparison is enough because 10, 15, 20 and 25 have exact float values. A time of 12,
    // or the 0 used when there is no DataCtrl, leaves the label null.
    if (time == 10.0f) label = &Seconds10;
    else if (time == 15.0f) label = &Seconds15;
    else if (time == 20.0f) label = &Seconds20;
    else if (time == 25.0f) label = &Seconds25;
    if (label) {
        ShowLabelAndLeave(magnet, *label);
        return;
    }
    // Any other magnet time shows no label, and the pickup stays hidden and inert.
    if (magnet) magnet->SetActive(false);
}

} // namespace fq
