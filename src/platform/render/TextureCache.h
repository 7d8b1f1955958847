// Textures of the art images for one SDL renderer, loaded on first use and kept until the
// renderer goes; mirrored copies for flipped draws, and a soft dot for particles.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace fq {

template <class Result>
class BackgroundJobs;

/// A rectangle of image pixels (x, y from the top-left); w == 0 means the whole image.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool whole() const { return w <= 0 || h <= 0; }
};

struct Texture {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    /// Texture pixels per image pixel (1, or the scale of a scaled copy).
    float scale = 1;
    /// The image pixel at the texture's top-left corner: a scaled copy may hold one sprite's
    /// rectangle of its sheet only.
    int originX = 0, originY = 0;
    /// Every pixel opaque: drawn without blending when not faded.
    bool opaque = false;
    /// The smallest rectangle holding every pixel that is not fully transparent (texture pixels);
    /// draws skip what lies outside it.
    int contentX = 0, contentY = 0, contentW = 0, contentH = 0;
    /// Every row from here to the bottom is fully opaque (h when the last row is not).
    int opaqueFromY = 0;
    std::uint64_t lastUsedFrame = 0;
    /// Made ahead of its first draw (PrepareScaled), which has not come yet.
    bool awaitingFirstDraw = false;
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
    /// For software drawing: a copy of the `region` of the image (the whole image when empty)
    /// scaled by `scale` (0.5 exactly: GetHalf, 1: Get), so that draws at that scale are plain
    /// copies. Only the region is scaled: one icon of a large sheet costs an icon's work. Made
    /// only once the same copy has been asked for in k_FramesBeforeScaling frames (a zooming
    /// camera never pays for copies it would drop); until then, and when the image is missing,
    /// nullptr.
    const Texture* GetScaled(const std::string& artPath, int flip, float scale, PixelRect region = {});
    /// Makes the copy of GetScaled now, without waiting for draws to ask for it: for art whose
    /// scale is known before its first draw (a level's backgrounds during its loading screen).
    /// The copy is kept for a while even before it is first drawn.
    const Texture* PrepareScaled(const std::string& artPath, int flip, float scale, PixelRect region = {});
    /// Starts a frame: scaled copies unused for a while are dropped beyond a budget of pixels,
    /// or after k_UnusedKeepFrames within it, and kept decoded images after k_DecodedKeepFrames.
    void BeginFrame();
    /// A white soft-edged disc (alpha falls off at the rim), for particles and slider handles.
    const Texture* Disc();
    /// Keeps decoded images in memory for a while (within a budget), so that the copies of a
    /// sheet made as a scene starts (scaled regions for a software renderer) need one decode; a
    /// copy wanted after its image went waits for a decode on the worker. Off by default: a GPU
    /// renderer makes every texture once and needs no pixels afterwards.
    void SetKeepDecodedImages(bool keep) { m_keepDecoded = keep; }
    /// Starts decoding the image on a worker thread, so that its textures are made later without
    /// decoding then (a level's art during its loading screen). Nothing when the image is decoded,
    /// missing, or has a texture already.
    void DecodeInBackground(const std::string& artPath);
    /// The same without looking at a cache: for art wanted before any renderer exists. One queue
    /// serves every cache (pixels belong to no renderer); the first cache to need the image
    /// takes its decode.
    static void DecodeAhead(const std::string& artPath);
    /// Drops queued decodes and waits for a running one: before the program ends, so that no
    /// decoder runs while the libraries shut down.
    static void StopDecodingAhead();
    /// A background decode of the image was asked for and has not finished.
    static bool IsDecodingInBackground(const std::string& artPath);
    /// While held, the worker starts no queued decode (tests see a request before its result).
    static void HoldDecodingAhead(bool held);
    /// Frees every texture (they reload on use).
    void Clear();
    std::size_t size() const { return m_textures.size(); }
    /// Scaled copies held now.
    std::size_t scaledCopies() const;
    /// Half-size textures held now.
    std::size_t halfCopies() const;

    static constexpr int k_FramesBeforeScaling = 3;
    /// Texture pixels of scaled copies kept beyond their last use (about 64 MB).
    static constexpr std::size_t k_ScaledPixelBudget = 16u << 20;
    /// Decoded image pixels kept (about 128 MB: a level's sheets and backgrounds).
    static constexpr std::size_t k_DecodedPixelBudget = 32u << 20;
    /// Frames a copy made ahead is kept while it waits for its first draw (a loading screen's
    /// hold is a few seconds).
    static constexpr std::uint64_t k_PreparedKeepFrames = 900;
    /// Frames a scaled copy nothing draws is kept even within the budget (about 10 s of pictures).
    static constexpr std::uint64_t k_UnusedKeepFrames = 600;
    /// Frames a kept decoded image stays after its last use (about 3 s of pictures).
    static constexpr std::uint64_t k_DecodedKeepFrames = 180;

private:
    /// The decoded image in ARGB8888, owned by the cache until EndUse (nullptr, marked missing
    /// and logged once, when it cannot be had).
    SDL_Surface* Decoded(const std::string& artPath);
    /// Frees a decoded image unless it is being kept.
    void EndUse(const std::string& artPath, SDL_Surface* decoded);
    const Texture* Make(const std::string& key, SDL_Surface* surface);
    /// The key of a scaled copy, or empty when `scale` is not one worth a copy; `quantized` is
    /// the scale in 1024ths.
    static std::string ScaledKey(const std::string& artPath, int flip, float scale, const PixelRect& region,
                                 int& quantized);
    /// GetScaled (`ahead` false) and PrepareScaled (true).
    const Texture* Scaled(const std::string& artPath, int flip, float scale, const PixelRect& region, bool ahead);
    const Texture* MakeScaled(const std::string& key, const std::string& artPath, int flip, int quantized,
                              const PixelRect& region);

    struct DecodedAhead;
    static BackgroundJobs<DecodedAhead>& Ahead();

    SDL_Renderer* m_renderer;
    std::map<std::string, Texture> m_textures;
    std::map<std::string, bool> m_missing;
    struct ScaleRequest {
        std::uint64_t lastFrame = 0;
        int frames = 0;
    };
    std::map<std::string, ScaleRequest> m_scaleRequests;
    struct DecodedImage {
        SDL_Surface* surface = nullptr;
        std::uint64_t lastUsedFrame = 0;
    };
    std::map<std::string, DecodedImage> m_decoded;
    bool m_keepDecoded = false;
    std::uint64_t m_frame = 1;
};

} // namespace fq
