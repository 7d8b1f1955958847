// ParallaxLayer: covers the view with a repeating image whose pattern the game scrolls.
#include "platform/render/ParallaxLayer.h"

#include <algorithm>

#include "platform/content/MapProperties.h"
#include "platform/core/Asset.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

namespace fq {

FQ_REGISTER_COMPONENT(ParallaxLayer);

void ParallaxLayer::Describe(Describer& d) {
    d.Field("scrollFactor", scrollFactor);
    d.Field("bottom", bottom);
    d.Field("heightFraction", heightFraction, AtLeast(0));
    d.Field("mainTextureOffset", mainTextureOffset);
    d.Field("offsetScale", offsetScale);
    d.Field("minViewSize", minViewSize, Range(0, 1000));
    d.Field("imageForMap", imageForMap);
}

EnabledComponents<ParallaxLayer>& ParallaxLayer::Enabled() {
    static EnabledComponents<ParallaxLayer> layers;
    return layers;
}

void ParallaxLayer::OnCreate() { UseImageForMap(); }

void ParallaxLayer::OnEnable() { Enabled().Add(*this); }

void ParallaxLayer::OnDisable() { Enabled().Remove(*this); }

SpriteRenderer* ParallaxLayer::Renderer() const { return m_renderer.Of(&gameObject()); }

void ParallaxLayer::UseImageForMap() {
    static const std::string k_Key = "{world}";
    const std::size_t at = imageForMap.find(k_Key);
    if (at == std::string::npos || !gameObject().scene()) return;
    // The map's settings are the first object a map's scene makes, so they are there already.
    std::string world;
    for (GameObject* root : gameObject().scene()->Roots()) {
        const MapProperties* map = root->GetComponent<MapProperties>();
        if (!map || !map->Has("world")) continue;
        const Json value = map->Get("world");
        if (value.is_string()) world = value.get<std::string>();
        break;
    }
    if (world.empty()) return;
    const std::string name = "image:" + std::string(imageForMap).replace(at, k_Key.size(), world);
    SpriteRenderer* r = Renderer();
    if (!r) return;
    if (auto sprite = AssetDatabase::Instance().Load<Sprite>(name)) r->sprite = std::move(sprite);
    else Log::Warning("Background " + gameObject().name + ": no image " + name + " for the world " + world +
                      "; it shows its own image");
}

bool ParallaxLayer::PlaceFor(Vector2 centre, float orthographicSize, Vector2 textureOffset, Placement& out) const {
    const SpriteRenderer* r = Renderer();
    if (!r || !r->sprite || r->sprite->w <= 0 || r->sprite->h <= 0 || orthographicSize <= 0) return false;
    const float viewH = 2 * orthographicSize;
    const float viewW = viewH * Camera::aspect;
    const float fitH = 2 * std::max(orthographicSize, minViewSize);
    const Vector2 spriteSize = r->sprite->size();
    const float scale = fitH * heightFraction / spriteSize.y;
    const float tileW = spriteSize.x * scale;
    if (!(scale > 0) || !(tileW > 0)) return false;
    // One extra repeat of width, so that rounding never shows a gap at the view's edges.
    out.size = {(viewW + tileW) / scale, spriteSize.y};
    const Vector2 pivot = r->sprite->pivot;
    const float left = centre.x - viewW / 2 - tileW / 2;
    const float bottomY = centre.y - viewH / 2 + bottom * viewH;
    out.position = {left + pivot.x * out.size.x * scale, bottomY + pivot.y * spriteSize.y * scale,
                    transform().position().z};
    out.scale = scale;
    // The pattern drifts by scrollFactor of the camera's travel and by the game's offset; the
    // extra half repeat on the left is part of the shift.
    out.textureOffset = {(centre.x * scrollFactor - tileW / 2) / tileW + textureOffset.x * offsetScale,
                         textureOffset.y * offsetScale};
    return true;
}

void ParallaxLayer::FollowCamera(const Camera& camera) {
    SpriteRenderer* r = Renderer();
    const Vector3 cam = camera.transform().position();
    Placement p;
    if (!PlaceFor({cam.x, cam.y}, camera.orthographicSize, mainTextureOffset, p)) return;
    r->drawMode = SpriteDrawMode::Tiled;
    r->size = p.size;
    r->textureOffset = p.textureOffset;
    transform().SetPosition(p.position);
    transform().SetLocalScale({p.scale, p.scale, 1});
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
