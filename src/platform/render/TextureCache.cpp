// Loads art images into textures once per renderer; mirrored and half-size copies are made from
// the decoded pixels so that flipped and reference-size draws are plain copies.
#include "platform/render/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/core/Asset.h"
#include "platform/core/Log.h"

namespace fq {

namespace {

std::string FullPath(const std::string& artPath) { return AssetDatabase::ContentRoot() + "/art/" + artPath; }

void MirrorX(SDL_Surface* s) {
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
        std::reverse(row, row + s->w);
    }
}

void MirrorY(SDL_Surface* s) {
    std::vector<std::uint8_t> tmp(static_cast<std::size_t>(s->pitch));
    auto* px = static_cast<std::uint8_t*>(s->pixels);
    for (int y = 0; y < s->h / 2; ++y) {
        std::uint8_t* a = px + y * s->pitch;
        std::uint8_t* b = px + (s->h - 1 - y) * s->pitch;
        std::memcpy(tmp.data(), a, tmp.size());
        std::memcpy(a, b, tmp.size());
        std::memcpy(b, tmp.data(), tmp.size());
    }
}

/// Half size with a 2x2 box filter weighted by alpha, so transparent neighbours leave no dark rim.
SDL_Surface* Halve(SDL_Surface* src) {
    const int w = std::max(1, src->w / 2), h = std::max(1, src->h / 2);
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!dst) return nullptr;
    for (int y = 0; y < h; ++y) {
        auto* out = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(dst->pixels) + y * dst->pitch);
        const int y0 = std::min(2 * y, src->h - 1), y1 = std::min(2 * y + 1, src->h - 1);
        const auto* r0 = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(src->pixels) + y0 * src->pitch);
        const auto* r1 = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(src->pixels) + y1 * src->pitch);
        for (int x = 0; x < w; ++x) {
            const int x0 = std::min(2 * x, src->w - 1), x1 = std::min(2 * x + 1, src->w - 1);
            const std::uint32_t p[4] = {r0[x0], r0[x1], r1[x0], r1[x1]};
            std::uint32_t a = 0, r = 0, g = 0, b = 0;
            for (std::uint32_t c : p) {
                const std::uint32_t ca = c >> 24;
                a += ca;
                r += ((c >> 16) & 0xFF) * ca;
                g += ((c >> 8) & 0xFF) * ca;
                b += (c & 0xFF) * ca;
            }
            if (a == 0) {
                out[x] = 0;
                continue;
            }
            out[x] = ((a / 4) << 24) | ((r / a) << 16) | ((g / a) << 8) | (b / a);
        }
    }
    return dst;
}

} // namespace

TextureCache::TextureCache(SDL_Renderer* renderer) : m_renderer(renderer) {}

TextureCache::~TextureCache() { Clear(); }

void TextureCache::Clear() {
    for (auto& [key, t] : m_textures)
        if (t.texture) SDL_DestroyTexture(t.texture);
    m_textures.clear();
    m_missing.clear();
}

SDL_Surface* TextureCache::LoadSurface(const std::string& artPath) {
    const std::string path = FullPath(artPath);
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        Log::Error("Image not found: " + path + " (drawn as a placeholder)");
        return nullptr;
    }
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!converted) Log::Error("Image " + path + " could not be converted: " + SDL_GetError());
    return converted;
}

namespace {
/// Whether every pixel is opaque, and the box of the pixels that are not fully transparent.
bool Inspect(SDL_Surface* s, Texture& t) {
    bool opaque = true;
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    t.opaqueFromY = s->h;
    bool solidRun = true;   // every row from the bottom up to here is opaque
    for (int y = s->h - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch);
        bool rowSolid = true;
        for (int x = 0; x < s->w; ++x) {
            const std::uint32_t a = row[x] >> 24;
            if (a != 0xFF) opaque = rowSolid = false;
            if (a == 0) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
        solidRun = solidRun && rowSolid;
        if (solidRun) t.opaqueFromY = y;
    }
    if (x1 < 0) x0 = y0 = 0, x1 = y1 = -1;
    t.contentX = x0;
    t.contentY = y0;
    t.contentW = x1 - x0 + 1;
    t.contentH = y1 - y0 + 1;
    return opaque;
}
} // namespace

const Texture* TextureCache::Make(const std::string& key, SDL_Surface* surface) {
    Texture t;
    t.texture = SDL_CreateTextureFromSurface(m_renderer, surface);
    t.w = surface->w;
    t.h = surface->h;
    t.opaque = Inspect(surface, t);
    t.lastUsedFrame = m_frame;
    if (!t.texture) {
        Log::Error("Texture for " + key + " could not be made: " + SDL_GetError());
        m_missing[key] = true;
        return nullptr;
    }
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
    return &(m_textures[key] = t);
}

SDL_Surface* TextureCache::LoadFlipped(const std::string& artPath, int flip) {
    SDL_Surface* s = LoadSurface(artPath);
    if (!s) {
        m_missing[FullPath(artPath)] = true;
        return nullptr;
    }
    if (flip & k_FlipX) MirrorX(s);
    if (flip & k_FlipY) MirrorY(s);
    return s;
}

const Texture* TextureCache::Get(const std::string& artPath, int flip) {
    const std::string key = FullPath(artPath) + "#" + std::to_string(flip);
    if (auto it = m_textures.find(key); it != m_textures.end()) return &it->second;
    if (m_missing.count(key) || m_missing.count(FullPath(artPath))) return nullptr;
    SDL_Surface* s = LoadFlipped(artPath, flip);
    if (!s) return nullptr;
    const Texture* t = Make(key, s);
    SDL_FreeSurface(s);
    return t;
}

const Texture* TextureCache::GetHalf(const std::string& artPath, int flip) {
    const std::string key = FullPath(artPath) + "#" + std::to_string(flip) + "@half";
    if (auto it = m_textures.find(key); it != m_textures.end()) return &it->second;
    if (m_missing.count(key) || m_missing.count(FullPath(artPath))) return nullptr;
    SDL_Surface* s = LoadFlipped(artPath, flip);
    if (!s) return nullptr;
    SDL_Surface* half = Halve(s);
    SDL_FreeSurface(s);
    if (!half) {
        m_missing[key] = true;
        return nullptr;
    }
    const Texture* t = Make(key, half);
    SDL_FreeSurface(half);
    if (t) m_textures[key].scale = 0.5f;
    return t ? &m_textures[key] : nullptr;
}

void TextureCache::BeginFrame() {
    ++m_frame;
    std::size_t scaled = 0;
    for (const auto& [key, t] : m_textures) scaled += key.find("@x") != std::string::npos;
    if (scaled <= k_MaxScaledCopies) return;
    // Drop the scaled copies unused for longest; they come back if their scale returns.
    for (auto it = m_textures.begin(); it != m_textures.end() && scaled > k_MaxScaledCopies;) {
        if (it->first.find("@x") != std::string::npos && m_frame - it->second.lastUsedFrame > 60) {
            SDL_DestroyTexture(it->second.texture);
            m_scaleRequests.erase(it->first);
            it = m_textures.erase(it);
            --scaled;
        } else {
            ++it;
        }
    }
}

const Texture* TextureCache::GetScaled(const std::string& artPath, int flip, float scale) {
    if (scale <= 0) return nullptr;
    if (std::abs(scale - 0.5f) < 0.004f) return GetHalf(artPath, flip);
    if (std::abs(scale - 1.0f) < 0.004f) return Get(artPath, flip);
    const int quantized = static_cast<int>(std::lround(scale * 1024));
    if (quantized <= 0 || quantized > 8 * 1024) return nullptr;
    const std::string key = FullPath(artPath) + "#" + std::to_string(flip) + "@x" + std::to_string(quantized);
    if (auto it = m_textures.find(key); it != m_textures.end()) {
        it->second.lastUsedFrame = m_frame;
        return &it->second;
    }
    if (m_missing.count(key) || m_missing.count(FullPath(artPath))) return nullptr;
    ScaleRequest& request = m_scaleRequests[key];
    if (request.lastFrame != m_frame) {
        request.lastFrame = m_frame;
        ++request.frames;
    }
    if (request.frames < k_FramesBeforeScaling) return nullptr;
    SDL_Surface* s = LoadFlipped(artPath, flip);
    if (!s) return nullptr;
    const float q = static_cast<float>(quantized) / 1024.0f;
    const int w = std::max(1, static_cast<int>(std::lround(s->w * q))), h = std::max(1, static_cast<int>(std::lround(s->h * q)));
    SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (scaled && SDL_SoftStretchLinear(s, nullptr, scaled, nullptr) != 0) {
        SDL_FreeSurface(scaled);
        scaled = nullptr;
    }
    SDL_FreeSurface(s);
    if (!scaled) {
        m_missing[key] = true;
        return nullptr;
    }
    const Texture* t = Make(key, scaled);
    SDL_FreeSurface(scaled);
    if (!t) return nullptr;
    m_textures[key].scale = q;
    return &m_textures[key];
}

const Texture* TextureCache::Disc() {
    static const std::string key = "#disc";
    if (auto it = m_textures.find(key); it != m_textures.end()) return &it->second;
    constexpr int k_Size = 64;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, k_Size, k_Size, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    for (int y = 0; y < k_Size; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < k_Size; ++x) {
            const float dx = (x + 0.5f) / k_Size * 2 - 1, dy = (y + 0.5f) / k_Size * 2 - 1;
            const float d = std::sqrt(dx * dx + dy * dy);
            // Solid inside, a two-pixel soft rim: reads as a round dot at any size.
            const float a = std::clamp((1.0f - d) * k_Size / 4.0f, 0.0f, 1.0f);
            row[x] = (static_cast<std::uint32_t>(a * 255.0f + 0.5f) << 24) | 0xFFFFFFu;
        }
    }
    const Texture* t = Make(key, s);
    SDL_FreeSurface(s);
    return t;
}

} // namespace fq
