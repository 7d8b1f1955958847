// A repeating background layer that hangs on the camera and scrolls at a fraction of its speed.
#pragma once
#include "platform/core/CachedComponent.h"
#include "platform/core/Component.h"
#include "platform/core/EnabledComponents.h"
#include "platform/core/GameObject.h"   // GetComponent<T>() of components is defined there

namespace fq {

class Camera;
class SpriteRenderer;

/// Needs a SpriteRenderer on the same object (its sprite is the layer's image, e.g.
/// "image:bg_meadow_far"). After the camera moves each late frame, the layer is placed over the
/// whole view, its image scaled to the view's height and repeated sideways, and its texture
/// offset set so that it scrolls by `scrollFactor` of the camera's movement (0: fixed on
/// screen like a far sky, 1: moves with the world).
class ParallaxLayer : public Component {
public:
    float scrollFactor = 0.3f;
    /// The layer's bottom edge, as a fraction of the view height from its bottom.
    float bottom = 0;
    /// Height of the image as a fraction of the view height.
    float heightFraction = 1;
    void Describe(Describer& d) override;
    void OnEnable() override;
    void OnDisable() override;
    /// Places the layer for the camera (called by the camera after it moved).
    void FollowCamera(const Camera& camera);
    /// Output pixels per image pixel of the layer's sprite when the view is `outputHeight` pixels
    /// tall, whatever the camera (0 without a sprite): the scale its draws will have.
    float PixelScale(float outputHeight) const;
    /// Every enabled layer follows `camera`.
    static void FollowAll(const Camera& camera);
    /// Every enabled layer on an active object.
    static EnabledComponents<ParallaxLayer>& Enabled();

private:
    SpriteRenderer* Renderer() const;
    mutable CachedComponent<SpriteRenderer> m_renderer;
};

} // namespace fq
