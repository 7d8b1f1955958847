// The on-screen controls' entry point: the HUD buttons call these operations, which forward to
// the player controller found when the controls first become active.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace fq {

class PlayerCtrl;

class MobileUICtrl : public Component {
public:
    /// The single instance; a later one logs "no instance set" and stays unregistered.
    static inline Ref<MobileUICtrl> instance;

    /// The object tagged "Player", found when first active.
    Ref<GameObject> player;

    void Describe(Describer& d) override;
    void OnStart() override;

    void MobileMoveLeft();
    void MobileMoveRight();
    /// Clears both held move buttons and stops the player; safe when nothing was held.
    void MobileMoveStop();
    void MobileFireBullets();
    void MobileJump();

private:
    PlayerCtrl* Player();
    Ref<PlayerCtrl> playerCtrl;
};

} // namespace fq
