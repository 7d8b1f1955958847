// Draws a sprite at its object's transform: flip, colour, order; optionally sliced or repeating.
#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/EnabledComponents.h"
#include "platform/core/GameObject.h"   // GetComponent<T>() of components is defined there
#include "platform/render/Sprite.h"

namespace fq {

/// Simple: the sprite at its own size. Sliced: nine-sliced to `size`. Tiled: the sprite repeated
/// over `size` (repeating backgrounds), shifted by `textureOffset`.
enum class SpriteDrawMode { Simple, Sliced, Tiled };

class SpriteRenderer : public Component {
public:
    std::shared_ptr<Sprite> sprite;
    /// Multiplies the sprite's pixels; alpha fades it.
    Color color{1, 1, 1, 1};
    bool flipX = false;
    bool flipY = false;
    /// Higher orders draw on top; ties keep creation order.
    int sortingOrder = 0;
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;
    /// World size for Sliced and Tiled modes (before the transform's scale).
    Vector2 size{1, 1};
    /// Texture offset of a repeating background, in fractions of the sprite (wraps around).
    Vector2 textureOffset{0, 0};

    void Describe(Describer& d) override;
    void OnEnable() override;
    void OnDisable() override;
    /// Every enabled renderer on an active object, for drawing without a walk of the scene.
    static EnabledComponents<SpriteRenderer>& Enabled();
};

} // namespace fq

FQ_ENUM_NAMES(fq::SpriteDrawMode, "Simple", "Sliced", "Tiled");
