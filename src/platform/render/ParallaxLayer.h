// A repeating background layer that hangs on the camera: it always covers the view, and its
// pattern moves by a texture offset that the game scrolls (and, if asked, by the camera's travel).
#pragma once
#include <string>

#include "platform/core/CachedComponent.h"
#include "platform/core/Component.h"
#include "platform/core/EnabledComponents.h"
#include "platform/core/GameObject.h"   // GetComponent<T>() of components is defined there

namespace fq {

class Camera;
class SpriteRenderer;

/// Needs a SpriteRenderer on the same object (its sprite is the layer's image, e.g.
/// "image:bg_meadow_far"). The layer is placed over the whole view, its image scaled to the
/// view's height and repeated sideways. Its pattern is shifted by `mainTextureOffset` (in repeats
/// of the image, as a game's scrolling sets it) times `offsetScale`, plus `scrollFactor` of the
/// camera's travel (0: none, 1: moves with the world). The camera places it after it moves each
/// late frame; drawing places it again for the view it draws, so it never leaves a gap.
class ParallaxLayer : public Component {
public:
    /// How much of the camera's travel the pattern follows (0 for a layer scrolled by the game).
    float scrollFactor = 0.3f;
    /// The layer's bottom edge, as a fraction of the view height from its bottom.
    float bottom = 0;
    /// Height of the image as a fraction of the view height.
    float heightFraction = 1;
    /// The texture offset the game scrolls, in repeats of the image (wraps around).
    Vector2 mainTextureOffset{0, 0};
    /// Repeats the pattern moves per unit of `mainTextureOffset`: the layer's depth, so that
    /// layers scrolled by one offset still move at their own speeds (a far layer moves less).
    float offsetScale = 1;
    /// The layer is fitted to a view at least this high (half height, world units; 0: the view as
    /// it is), so that it can be drawn larger for a wider view such as a boss arena's.
    float minViewSize = 0;
    /// The image for the map's world, as image:NAME names it: "bg_{world}_far" shows
    /// "image:bg_forest_far" in a scene whose map property `world` is "forest". Empty, or in a
    /// scene without that property, the renderer's sprite stays.
    std::string imageForMap;

    /// Where a layer goes for one view.
    struct Placement {
        Vector3 position{0, 0, 0};   // of the layer's object (its sprite's pivot)
        float scale = 1;             // the object's scale, the same both ways
        Vector2 size{1, 1};          // the tiled area (before the scale)
        Vector2 textureOffset{0, 0}; // the pattern's shift, in repeats
    };

    void Describe(Describer& d) override;
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    /// Places the layer for the camera (called by the camera after it moved).
    void FollowCamera(const Camera& camera);
    /// Where the layer goes for a view centred on `centre`, `orthographicSize` high (half), with
    /// its texture offset at `textureOffset`. False without a usable sprite.
    bool PlaceFor(Vector2 centre, float orthographicSize, Vector2 textureOffset, Placement& out) const;
    /// Output pixels per image pixel of the layer's sprite when the view is `outputHeight` pixels
    /// tall, whatever the camera (0 without a sprite): the scale its draws will have.
    float PixelScale(float outputHeight) const;
    /// Every enabled layer follows `camera`.
    static void FollowAll(const Camera& camera);
    /// Every enabled layer on an active object.
    static EnabledComponents<ParallaxLayer>& Enabled();

private:
    SpriteRenderer* Renderer() const;
    /// Puts the map's world into `imageForMap` and loads that image, when the scene says a world.
    void UseImageForMap();
    mutable CachedComponent<SpriteRenderer> m_renderer;
};

} // namespace fq
