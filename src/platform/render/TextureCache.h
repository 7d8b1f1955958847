// Textures of the art images for one SDL renderer, loaded on first use and kept until the
// renderer goes; mirrored copies for flipped draws, and a soft dot for particles.
#pragma once
#include <cstdint>
#include <map>
#include <string>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace fq {

struct Texture {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    /// Texture pixels per image pixel (1, or the scale of a scaled copy).
    float scale = 1;
    /// Every pixel opaque: drawn without blending when not faded.
    bool opaque = false;
    /// The smallest rectangle holding every pixel that is not fully transparent (texture pixels);
    /// draws skip what lies outside it.
    int contentX = 0, contentY = 0, contentW = 0, contentH = 0;
    /// Every row from here to the bottom is fully opaque (h when the last row is not).
    int opaqueFromY = 0;
    std::uint64_t lastUsedFrame = 0;
};

class TextureCache {
public:
    enum Flip : int { k_NoFlip = 0, k_FlipX = 1, k_FlipY = 2 };

    explicit TextureCache(SDL_Renderer* renderer);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    /// The texture of content/art/`artPath` (mirrored as `flip` asks), or nullptr when the image
    /// cannot be had (logged once per image).
    const Texture* Get(const std::string& artPath, int flip = k_NoFlip);
    /// The same image scaled by exactly one half, made once with a 2x2 box filter: drawing the
    /// 2x art at the reference size then needs no scaling per draw (null when unavailable).
    const Texture* GetHalf(const std::string& artPath, int flip = k_NoFlip);
    /// For software drawing: a copy of the image scaled by `scale` (0.5 exactly: GetHalf), so that
    /// draws at that scale are plain copies. Made only once the same scale has been asked for in
    /// k_FramesBeforeScaling frames (a zooming camera never pays for copies it would drop);
    /// until then, and when the image is missing, nullptr.
    const Texture* GetScaled(const std::string& artPath, int flip, float scale);
    /// Starts a frame: scaled copies unused for a while are dropped, beyond a few.
    void BeginFrame();
    /// A white soft-edged disc (alpha falls off at the rim), for particles and slider handles.
    const Texture* Disc();
    /// Frees every texture (they reload on use).
    void Clear();
    std::size_t size() const { return m_textures.size(); }

private:
    SDL_Surface* LoadSurface(const std::string& artPath);
    /// The image mirrored as `flip` asks (the caller frees it), or nullptr, marked missing.
    SDL_Surface* LoadFlipped(const std::string& artPath, int flip);
    const Texture* Make(const std::string& key, SDL_Surface* surface);
    SDL_Renderer* m_renderer;
    std::map<std::string, Texture> m_textures;
    std::map<std::string, bool> m_missing;
    struct ScaleRequest {
        std::uint64_t lastFrame = 0;
        int frames = 0;
    };
    std::map<std::string, ScaleRequest> m_scaleRequests;
    std::uint64_t m_frame = 1;

public:
    static constexpr int k_FramesBeforeScaling = 3;
    static constexpr std::size_t k_MaxScaledCopies = 24;
};

} // namespace fq
