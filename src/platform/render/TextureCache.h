// Textures of the art images for one SDL renderer, loaded on first use and kept until the
// renderer goes; mirrored copies for flipped draws, and a soft dot for particles.
#pragma once
#include <map>
#include <string>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace fq {

struct Texture {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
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
    /// A white soft-edged disc (alpha falls off at the rim), for particles and slider handles.
    const Texture* Disc();
    /// Frees every texture (they reload on use).
    void Clear();
    std::size_t size() const { return m_textures.size(); }

private:
    SDL_Surface* LoadSurface(const std::string& artPath);
    const Texture* Make(const std::string& key, SDL_Surface* surface);
    SDL_Renderer* m_renderer;
    std::map<std::string, Texture> m_textures;
    std::map<std::string, bool> m_missing;
};

} // namespace fq
