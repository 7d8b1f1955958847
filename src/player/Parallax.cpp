// The scrolling background: one step of texture offset per frame of held direction.
#include "player/Parallax.h"

#include "level/LevelState.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/ParallaxLayer.h"
#include "player/PlayerCtrl.h"

namespace fq {

FQ_REGISTER_COMPONENT(Parallax);

void Parallax::Describe(Describer& d) {
    d.ReadOnly("player", player);
    d.ReadOnly("speed", speed);
    d.ReadOnly("offsetX", offsetX);
    d.ReadOnly("mat", mat);
    d.ReadOnly("playerCtrl", playerCtrl);
    d.ReadOnly("scaleOffset", scaleOffset);
    d.Call("UpdateImageSize", &Parallax::UpdateImageSize);
}

void Parallax::OnStart() {
    mat = GetComponent<ParallaxLayer>();
    if (GameObject* found = Engine::Instance().FindWithTag("Player")) {
        player = found->ref();
        playerCtrl = found->GetComponent<PlayerCtrl>();
    }
}

void Parallax::OnLateFrame() {
    if (scaleOffset > 0) RestoreImageSize();
    Scroll();
    // The camera may have placed the layer before this update ran: place it again for what changed.
    if (mat && mat->isActiveAndEnabled())
        if (const Camera* camera = Camera::Main()) mat->FollowCamera(*camera);
}

void Parallax::Scroll() {
    if (!player || !player->activeInHierarchy() || !playerCtrl || playerCtrl->isStuck) return;
    // A frozen game (pause, an open dialogue box) shows a frozen picture, held keys or not.
    if (Time::timeScale() <= 0) return;
    // Per frame, not per second: the keyboard and an on-screen button held together scroll twice.
    offsetX += Input::GetAxisRaw("Horizontal") * speed;
    if (playerCtrl->leftPressed) offsetX -= speed;
    else if (playerCtrl->rightPressed) offsetX += speed;
    if (mat) mat->mainTextureOffset = {offsetX, 0};
}

void Parallax::UpdateImageSize() {
    LevelState* level = LevelState::Current();
    const VirtualCamera* boss = level ? level->bossCamera.Get() : nullptr;
    if (!boss) return;
    // The size for the boss view, not a growth on top of the last one: a fight entered again
    // after a death draws the layer as large as the first time.
    scaleOffset = boss->orthographicSize + 1;
    if (mat) mat->minViewSize = scaleOffset;
}

void Parallax::RestoreImageSize() {
    LevelState* level = LevelState::Current();
    const VirtualCamera* boss = level ? level->bossCamera.Get() : nullptr;
    if (boss && boss->isActiveAndEnabled()) return;
    scaleOffset = 0;
    if (mat) mat->minViewSize = 0;
}

} // namespace fq
