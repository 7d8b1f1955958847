// A background layer of a level: its texture scrolls with the player's input (not with the
// player's real movement), stands still while the player is stuck against something, and is
// drawn larger for the wider boss view.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "player/ParallaxBackground.h"

namespace fq {

class ParallaxLayer;
class PlayerCtrl;

/// On a background object with a SpriteRenderer and a ParallaxLayer (the layer's repeating
/// "material": its texture offset is what scrolls).
class Parallax : public ParallaxBackground {
public:
    /// Texture offset per frame of input, in repeats of the image.
    static constexpr float k_Speed = 0.001f;

    void Describe(Describer& d) override;
    void OnStart() override;
    void OnLateFrame() override;
    /// Fits the layer to the boss camera's view with room to spare: `scaleOffset` = the boss
    /// camera's size + 1. Calling it again changes nothing; once the boss camera is no longer
    /// live the layer goes back to its own size.
    void UpdateImageSize() override;

private:
    /// One frame's step of texture offset for the held direction.
    void Scroll();
    /// The boss view is over: the layer's own size again.
    void RestoreImageSize();

    Ref<GameObject> player;
    float speed = k_Speed;
    float offsetX = 0;
    Ref<ParallaxLayer> mat;
    Ref<PlayerCtrl> playerCtrl;
    float scaleOffset = 0;
};

} // namespace fq
