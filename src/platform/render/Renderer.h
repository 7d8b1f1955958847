// Draws one frame of the loaded scenes through an SDL renderer: the camera's background, the
// world (tile layers, sprites and particle bursts by sorting order) and then every canvas.
// Also the headless screenshot, drawn by SDL's software renderer onto a surface.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_set>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/MotionBlend.h"
#include "platform/render/TextCache.h"
#include "platform/render/TextureCache.h"

struct SDL_Renderer;
struct SDL_Rect;
struct SDL_FRect;

namespace fq {

class ParallaxLayer;

class Camera;
class Sprite;
class SpriteRenderer;
class TilemapRenderer;
class ParticleBurst;
class Component;

/// What the last frame drew (for tests and benchmarks).
struct RenderStats {
    int sprites = 0;     // world sprite draws (each repeat of a tiled sprite counts)
    int tiles = 0;
    int particles = 0;
    int images = 0;      // UI images, buttons and slider parts
    int texts = 0;
    int culled = 0;      // world items skipped as off-screen
    int hidden = 0;      // background layers drawn only above a later layer's solid rows, or not at all
    int placeholders = 0;
};

/// A view of the world: camera position, half height, and the output it maps to.
struct WorldView {
    Vector2 centre{0, 0};
    float orthographicSize = 5.625f;
    Vector2 output{1280, 720};
    float PixelsPerUnit() const { return output.y / (2 * orthographicSize); }
    /// World point to output pixels (origin top-left, y down, as SDL draws).
    Vector2 ToPixels(Vector2 world) const {
        const float ppu = PixelsPerUnit();
        return {(world.x - centre.x) * ppu + output.x / 2, output.y / 2 - (world.y - centre.y) * ppu};
    }
    /// The visible world rectangle: min and max corners.
    Vector2 Min() const { return centre - Vector2{orthographicSize * output.x / output.y, orthographicSize}; }
    Vector2 Max() const { return centre + Vector2{orthographicSize * output.x / output.y, orthographicSize}; }
};

class Renderer {
public:
    /// Draws into `target` (not owned; it must outlive this renderer). `softwareTarget` turns on
    /// the half-size copies of the 2x art, which spare the software renderer a scaling per draw.
    explicit Renderer(SDL_Renderer* target, bool softwareTarget = false);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Draws the whole frame into the target (its logical size when one is set); the caller
    /// presents it. Never fails: missing images draw as placeholders, missing fonts draw nothing.
    void DrawFrame();
    /// Gets the images ready that objects of the loaded scenes will draw (counting scenes still
    /// being built in the background) and sprites loaded with templates: each is decoded on a
    /// worker thread, then up to `maxImages` whose decoding has finished become textures (the
    /// half-size or scaled copies a software target draws from). DrawFrame calls it now and
    /// then, so a level held on its loading screen draws its first frame without decoding its
    /// art then, and the loading screen does not stutter while the art decodes.
    void WarmTextures(int maxImages);
    /// Starts decoding, on the worker thread, every image that WarmTextures would look at: for the
    /// program's first scene, before there is a window (and so a renderer) to draw it.
    static void DecodeArtAhead();
    /// Images looked at per WarmTextures call.
    static constexpr std::size_t k_MaxImagesLookedAt = 64;
    /// Pixels of the output (the logical size when set).
    Vector2 OutputSize() const;
    /// Device pixels per output pixel (2 for a 2560x1440 window drawing the 1280x720 logical
    /// size), as of the last DrawFrame.
    float devicePixelRatio() const { return m_devicePixelRatio; }
    const RenderStats& stats() const { return m_stats; }
    TextureCache& textures() { return m_textures; }
    TextCache& texts() { return m_texts; }
    /// The poses between logic frames that drawing blends (recorded by the window loop after each
    /// logic frame; never recorded, it draws where everything is).
    MotionBlend& motion() { return m_motion; }
    SDL_Renderer* target() const { return m_target; }

    // ---- drawing helpers, shared by the world and the UI passes --------------------------
    /// Draws a sprite's frame into an output rectangle (pixels, top-left origin), tinted, with
    /// optional flips and rotation (degrees clockwise on screen about `pivotPixels`, relative to
    /// the rectangle's corner). `pixelScale` is output pixels per sprite pixel.
    void DrawSprite(const Sprite& sprite, float x, float y, float w, float h, Color color, bool flipX, bool flipY,
                    float angleDegrees = 0, Vector2 pivotPixels = {0, 0});
    /// Draws part of a sprite (`sx`, `sy`, `sw`, `sh` in sprite pixels from its top-left).
    void DrawSpriteRegion(const Sprite& sprite, float sx, float sy, float sw, float sh, float x, float y, float w,
                          float h, Color color);
    /// Nine-slices a sprite over a rectangle; borders are `borderScale` output pixels per sprite
    /// pixel, shrunk when the rectangle is smaller than them.
    void DrawSliced(const Sprite& sprite, float x, float y, float w, float h, float borderScale, Color color);
    void FillRect(float x, float y, float w, float h, Color color);
    void DrawDisc(float cx, float cy, float diameter, Color color);
    /// A missing image: a pink box with a dark frame.
    void DrawPlaceholder(float x, float y, float w, float h);

private:
    struct Item;
    /// An image something will draw: a sprite of an object (with its background layer, if any),
    /// a tile layer's sheet, or (`loadedOnly`) a loaded sprite no object draws yet.
    struct ArtUse {
        const std::string& sheet;
        const Sprite* sprite;
        const ParallaxLayer* layer;
        bool loadedOnly;
    };
    /// Every image of the loaded scenes' objects, then of the loaded sprites; stops when `visit`
    /// returns false.
    static void ForEachArt(const std::function<bool(const ArtUse&)>& visit);
    void DrawWorld(const WorldView& view);
    /// `coveredBelow`: world height below which later layers hide this one (it is not drawn there).
    void DrawSpriteRenderer(const SpriteRenderer& r, const WorldView& view, float coveredBelow);
    /// The world height up to which a background layer is solid across the whole view (its
    /// opaque bottom rows), or minus infinity when it hides nothing.
    float SolidTop(const SpriteRenderer& r, const ParallaxLayer& layer, const WorldView& view);
    /// The enabled background layer on the renderer's object, if any.
    const ParallaxLayer* LayerOf(const SpriteRenderer& r) const;
    void DrawTilemap(const TilemapRenderer& map, const WorldView& view);
    void DrawParticles(const ParticleBurst& burst, const WorldView& view);
    /// The texture to draw a sprite from at output pixels per sprite pixel `scaleX`, `scaleY`;
    /// `texelScale` tells its pixels per sprite pixel.
    /// A scaled copy holds just the sprite's rectangle, unless `wholeSheet` (a tile layer draws
    /// every tile of its sheet from one texture).
    const Texture* TextureFor(const Sprite& sprite, int flip, float scaleX, float scaleY, float& texelScale,
                              bool wholeSheet = false);
    /// Copies a texture region (already tinted) to the output, skipping transparent margins.
    void Copy(const Texture& t, SDL_Rect src, SDL_FRect dst, Color color);

    SDL_Renderer* m_target;
    bool m_software;
    float m_devicePixelRatio = 1;
    TextureCache m_textures;
    TextCache m_texts;
    RenderStats m_stats;
    MotionBlend m_motion;
    std::vector<Item> m_items;
    std::vector<ParallaxLayer*> m_layers;   // enabled background layers of the frame being drawn
    std::unordered_set<std::string> m_warmed;
    std::unordered_set<std::string> m_scaledSheets;   // warmed as scaled copies (backgrounds)
    int m_framesToWarm = 0;
    std::uint64_t m_lastFrameDrawn = ~std::uint64_t{0};
    friend class CanvasRenderer;
};

/// Draws every canvas of the loaded scenes (see ui/CanvasRenderer.cpp).
void DrawCanvases(Renderer& renderer, Vector2 output);

/// Renders the current frame at width x height through SDL's software renderer and writes it to
/// `pngPath`. Needs no window (works with SDL_VIDEODRIVER=dummy). False, with one log line,
/// when the file cannot be written.
bool SaveScreenshot(const std::string& pngPath, int width = 1280, int height = 720);
/// Frees the screenshot renderer and its cached textures (they come back on the next screenshot).
void ReleaseScreenshotRenderer();

} // namespace fq
