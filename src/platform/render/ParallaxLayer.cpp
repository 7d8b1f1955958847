// ParallaxLayer: covers the view with a repeating image that scrolls slower than the world.
#include "platform/render/ParallaxLayer.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

namespace fq {

FQ_REGISTER_COMPONENT(ParallaxLayer);

void ParallaxLayer::Describe(Describer& d) {
    d.Field("scrollFactor", scrollFactor);
    d.Field("bottom", bottom);
    d.Field("heightFraction", heightFraction);
}

EnabledComponents<ParallaxLayer>& ParallaxLayer::Enabled() {
    static EnabledComponents<ParallaxLayer> layers;
    return layers;
}

void ParallaxLayer::OnEnable() { Enabled().Add(*this); }

void ParallaxLayer::OnDisable() { Enabled().Remove(*this); }

SpriteRenderer* ParallaxLayer::Renderer() const { return m_renderer.Of(&gameObject()); }

void ParallaxLayer::FollowCamera(const Camera& camera) {
    SpriteRenderer* r = Renderer();
    if (!r || !r->sprite || r->sprite->w <= 0 || r->sprite->h <= 0) return;
    const Vector3 cam = camera.transform().position();
    const float viewH = 2 * camera.orthographicSize;
    const float viewW = viewH * Camera::aspect;
    const Vector2 spriteSize = r->sprite->size();
    const float scale = viewH * heightFraction / spriteSize.y;
    const float tileW = spriteSize.x * scale;
    r->drawMode = SpriteDrawMode::Tiled;
    // One extra repeat of width, so that rounding never shows a gap at the view's edges.
    r->size = {(viewW + tileW) / scale, spriteSize.y};
    const Vector2 pivot = r->sprite->pivot;
    const float left = cam.x - viewW / 2 - tileW / 2;
    const float bottomY = cam.y - viewH / 2 + bottom * viewH;
    transform().SetPosition({left + pivot.x * r->size.x * scale, bottomY + pivot.y * spriteSize.y * scale,
                             transform().position().z});
    transform().SetLocalScale({scale, scale, 1});
    // The pattern drifts by scrollFactor of the camera's travel; the extra half repeat on the
    // left is part of the offset.
    r->textureOffset = {(cam.x * scrollFactor - tileW / 2) / tileW, 0};
}

float ParallaxLayer::PixelScale(float outputHeight) const {
    const SpriteRenderer* r = Renderer();
    if (!r || !r->sprite || r->sprite->h <= 0) return 0;
    // The image spans heightFraction of the view, and the view spans the output.
    return outputHeight * heightFraction / static_cast<float>(r->sprite->h);
}

void ParallaxLayer::FollowAll(const Camera& camera) {
    // By index: a layer's placing never enables or disables layers, but the list stays safe if it did.
    const std::vector<ParallaxLayer*>& layers = Enabled().InOrder();
    for (std::size_t i = 0; i < layers.size(); ++i) layers[i]->FollowCamera(camera);
}

} // namespace fq
