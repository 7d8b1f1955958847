// Loads art images into textures once per renderer; mirrored and half-size copies are made from
// the decoded pixels so that flipped and reference-size draws are plain copies.
#include "platform/render/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/BackgroundJobs.h"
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
    for (auto& [path, image] : m_decoded) SDL_FreeSurface(image.surface);
    m_decoded.clear();
    m_missing.clear();
    m_scaleRequests.clear();
}

namespace {
/// The image at `path` decoded into ARGB8888 (the caller frees it), or nullptr and the reason in
/// `error`. Safe on any thread.
SDL_Surface* DecodeImage(const std::string& path, std::string& error) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        error = "Image not found: " + path + " (drawn as a placeholder)";
        return nullptr;
    }
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!converted) error = "Image " + path + " could not be converted: " + SDL_GetError();
    return converted;
}

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
} // namespace

/// An image decoded ahead of its first use.
struct TextureCache::DecodedAhead {
    std::unique_ptr<SDL_Surface, SurfaceFree> surface;
    std::string error;
};

BackgroundJobs<TextureCache::DecodedAhead>& TextureCache::Ahead() {
    // Pixels belong to no renderer, so one queue serves them all, and the program's first scene
    // can start decoding before its window exists. Never destroyed at exit; SDL keeps error texts
    // per thread, freed as the worker ends.
    static auto* jobs = [] {
        // The PNG decoder is set up here, once, rather than lazily by whichever thread is first.
        IMG_Init(IMG_INIT_PNG);
        return new BackgroundJobs<DecodedAhead>(&SDL_TLSCleanup);
    }();
    return *jobs;
}

SDL_Surface* TextureCache::Decoded(const std::string& artPath) {
    const std::string path = FullPath(artPath);
    if (auto it = m_decoded.find(path); it != m_decoded.end()) {
        it->second.lastUsedFrame = m_frame;
        return it->second.surface;
    }
    if (m_missing.count(path)) return nullptr;
    SDL_Surface* converted = nullptr;
    std::string error;
    if (std::optional<DecodedAhead> ahead = Ahead().Take(path)) {
        converted = ahead->surface.release();
        error = std::move(ahead->error);
    } else {
        converted = DecodeImage(path, error);
    }
    if (!converted) {
        Log::Error(error);
        m_missing[path] = true;
        return nullptr;
    }
    if (m_keepDecoded) m_decoded[path] = {converted, m_frame};
    return converted;
}

void TextureCache::DecodeInBackground(const std::string& artPath) {
    const std::string path = FullPath(artPath);
    if (m_decoded.count(path) || m_missing.count(path)) return;
    // Some texture of the image is made already: its pixels are not needed again soon.
    const std::string prefix = path + "#";
    if (auto it = m_textures.lower_bound(prefix); it != m_textures.end() && it->first.starts_with(prefix)) return;
    DecodeAhead(artPath);
}

void TextureCache::DecodeAhead(const std::string& artPath) {
    const std::string path = FullPath(artPath);
    Ahead().Add(path, [path] {
        DecodedAhead image;
        image.surface.reset(DecodeImage(path, image.error));
        return image;
    });
}

void TextureCache::StopDecodingAhead() { Ahead().Stop(); }

bool TextureCache::IsDecodingInBackground(const std::string& artPath) { return Ahead().Busy(FullPath(artPath)); }

void TextureCache::HoldDecodingAhead(bool held) { Ahead().Hold(held); }

void TextureCache::EndUse(const std::string& artPath, SDL_Surface* decoded) {
    auto it = m_decoded.find(FullPath(artPath));
    if (it == m_decoded.end() || it->second.surface != decoded) SDL_FreeSurface(decoded);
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

namespace {
/// A mirrored copy of `s` (the caller frees it), or nullptr.
SDL_Surface* Mirrored(SDL_Surface* s, int flip) {
    SDL_Surface* copy = SDL_DuplicateSurface(s);
    if (!copy) return nullptr;
    if (flip & TextureCache::k_FlipX) MirrorX(copy);
    if (flip & TextureCache::k_FlipY) MirrorY(copy);
    return copy;
}
} // namespace

const Texture* TextureCache::Get(const std::string& artPath, int flip) {
    const std::string key = FullPath(artPath) + "#" + std::to_string(flip);
    if (auto it = m_textures.find(key); it != m_textures.end()) {
        it->second.lastUsedFrame = m_frame;
        return &it->second;
    }
    if (m_missing.count(key) || m_missing.count(FullPath(artPath))) return nullptr;
    SDL_Surface* decoded = Decoded(artPath);
    if (!decoded) return nullptr;
    SDL_Surface* flipped = flip ? Mirrored(decoded, flip) : decoded;
    const Texture* t = flipped ? Make(key, flipped) : nullptr;
    if (!flipped) m_missing[key] = true;
    if (flipped && flipped != decoded) SDL_FreeSurface(flipped);
    EndUse(artPath, decoded);
    return t;
}

const Texture* TextureCache::GetHalf(const std::string& artPath, int flip) {
    const std::string key = FullPath(artPath) + "#" + std::to_string(flip) + "@half";
    if (auto it = m_textures.find(key); it != m_textures.end()) {
        it->second.lastUsedFrame = m_frame;
        return &it->second;
    }
    if (m_missing.count(key) || m_missing.count(FullPath(artPath))) return nullptr;
    SDL_Surface* decoded = Decoded(artPath);
    if (!decoded) return nullptr;
    // Mirrored before halving, so the 2x2 blocks of a flipped draw are those of the original.
    SDL_Surface* flipped = flip ? Mirrored(decoded, flip) : decoded;
    SDL_Surface* half = flipped ? Halve(flipped) : nullptr;
    if (flipped && flipped != decoded) SDL_FreeSurface(flipped);
    EndUse(artPath, decoded);
    if (!half) {
        m_missing[key] = true;
        return nullptr;
    }
    const Texture* t = Make(key, half);
    SDL_FreeSurface(half);
    if (t) m_textures[key].scale = 0.5f;
    return t ? &m_textures[key] : nullptr;
}

std::size_t TextureCache::scaledCopies() const {
    std::size_t n = 0;
    for (const auto& [key, t] : m_textures) n += key.find("@x") != std::string::npos;
    return n;
}

std::size_t TextureCache::halfCopies() const {
    std::size_t n = 0;
    for (const auto& [key, t] : m_textures) n += key.ends_with("@half");
    return n;
}

void TextureCache::BeginFrame() {
    ++m_frame;
    // Scaled copies beyond the budget: the least recently drawn go first, once unused for a
    // while (they come back if their scale returns).
    std::size_t scaledPixels = 0;
    std::vector<std::map<std::string, Texture>::iterator> scaled;
    for (auto it = m_textures.begin(); it != m_textures.end(); ++it) {
        if (it->first.find("@x") == std::string::npos) continue;
        scaledPixels += static_cast<std::size_t>(it->second.w) * static_cast<std::size_t>(it->second.h);
        scaled.push_back(it);
    }
    // Within it, copies nothing drew for k_UnusedKeepFrames go too: a world's backgrounds once
    // the next scene draws others.
    const bool sweep = m_frame % 64 == 0;
    if (scaledPixels > k_ScaledPixelBudget || sweep) {
        std::sort(scaled.begin(), scaled.end(),
                  [](const auto& a, const auto& b) { return a->second.lastUsedFrame < b->second.lastUsedFrame; });
        for (auto it : scaled) {
            const bool overBudget = scaledPixels > k_ScaledPixelBudget;
            if (!overBudget && !sweep) break;
            const std::uint64_t keep = it->second.awaitingFirstDraw ? k_PreparedKeepFrames
                                       : overBudget                 ? 60
                                                                    : k_UnusedKeepFrames;
            if (m_frame - it->second.lastUsedFrame <= keep) continue;
            scaledPixels -= static_cast<std::size_t>(it->second.w) * static_cast<std::size_t>(it->second.h);
            SDL_DestroyTexture(it->second.texture);
            m_scaleRequests.erase(it->first);
            m_textures.erase(it);
        }
    }
    // Requests for copies never made (a scale that passed by) are forgotten now and then.
    if (m_frame % 64 == 0) {
        for (auto it = m_scaleRequests.begin(); it != m_scaleRequests.end();)
            it = m_frame - it->second.lastFrame > 64 ? m_scaleRequests.erase(it) : std::next(it);
    }
    // Decoded images are kept while copies are being made from them (a level's first seconds),
    // not for the whole level: one unused for k_DecodedKeepFrames goes, and beyond the budget the
    // least recently used go first. A copy wanted later decodes its image again in the background.
    std::size_t decodedPixels = 0;
    for (auto it = m_decoded.begin(); it != m_decoded.end();) {
        if (m_frame - it->second.lastUsedFrame > k_DecodedKeepFrames) {
            SDL_FreeSurface(it->second.surface);
            it = m_decoded.erase(it);
            continue;
        }
        decodedPixels += static_cast<std::size_t>(it->second.surface->w) * static_cast<std::size_t>(it->second.surface->h);
        ++it;
    }
    while (decodedPixels > k_DecodedPixelBudget && !m_decoded.empty()) {
        auto oldest = std::min_element(m_decoded.begin(), m_decoded.end(), [](const auto& a, const auto& b) {
            return a.second.lastUsedFrame < b.second.lastUsedFrame;
        });
        decodedPixels -= static_cast<std::size_t>(oldest->second.surface->w) * static_cast<std::size_t>(oldest->second.surface->h);
        SDL_FreeSurface(oldest->second.surface);
        m_decoded.erase(oldest);
    }
}

std::string TextureCache::ScaledKey(const std::string& artPath, int flip, float scale, const PixelRect& region,
                                    int& quantized) {
    quantized = static_cast<int>(std::lround(scale * 1024));
    if (quantized <= 0 || quantized > 8 * 1024) return {};
    std::string key = FullPath(artPath);
    key.append("#").append(std::to_string(flip)).append("@x").append(std::to_string(quantized));
    if (!region.whole())
        key.append(":").append(std::to_string(region.x)).append(",").append(std::to_string(region.y))
            .append(",").append(std::to_string(region.w)).append(",").append(std::to_string(region.h));
    return key;
}

const Texture* TextureCache::GetScaled(const std::string& artPath, int flip, float scale, PixelRect region) {
    return Scaled(artPath, flip, scale, region, false);
}

const Texture* TextureCache::PrepareScaled(const std::string& artPath, int flip, float scale, PixelRect region) {
    return Scaled(artPath, flip, scale, region, true);
}

const Texture* TextureCache::Scaled(const std::string& artPath, int flip, float scale, const PixelRect& region,
                                    bool ahead) {
    if (scale <= 0) return nullptr;
    if (std::abs(scale - 0.5f) < 0.004f) return GetHalf(artPath, flip);
    if (std::abs(scale - 1.0f) < 0.004f) return Get(artPath, flip);
    int quantized = 0;
    const std::string key = ScaledKey(artPath, flip, scale, region, quantized);
    if (key.empty()) return nullptr;
    if (auto it = m_textures.find(key); it != m_textures.end()) {
        if (!ahead) {
            it->second.lastUsedFrame = m_frame;
            it->second.awaitingFirstDraw = false;
        }
        return &it->second;
    }
    if (m_missing.count(key) || m_missing.count(FullPath(artPath))) return nullptr;
    if (!ahead) {
        ScaleRequest& request = m_scaleRequests[key];
        if (request.lastFrame != m_frame) {
            request.lastFrame = m_frame;
            ++request.frames;
        }
        if (request.frames < k_FramesBeforeScaling) return nullptr;
        // Its image no longer decoded: decoded again on the worker, the draws meanwhile made from
        // what there is, rather than a stall of the frame.
        if (m_keepDecoded && !m_decoded.count(FullPath(artPath))) {
            const std::string path = FullPath(artPath);
            if (!Ahead().Has(path)) {
                DecodeAhead(artPath);
                return nullptr;
            }
            if (Ahead().Busy(path)) return nullptr;
        }
    }
    const Texture* t = MakeScaled(key, artPath, flip, quantized, region);
    if (t && ahead) m_textures[key].awaitingFirstDraw = true;
    return t;
}

const Texture* TextureCache::MakeScaled(const std::string& key, const std::string& artPath, int flip, int quantized,
                                        const PixelRect& region) {
    SDL_Surface* decoded = Decoded(artPath);
    if (!decoded) return nullptr;
    SDL_Rect src{0, 0, decoded->w, decoded->h};
    if (!region.whole()) {
        const int x0 = std::clamp(region.x, 0, decoded->w), y0 = std::clamp(region.y, 0, decoded->h);
        const int x1 = std::clamp(region.x + region.w, 0, decoded->w), y1 = std::clamp(region.y + region.h, 0, decoded->h);
        src = {x0, y0, x1 - x0, y1 - y0};
    }
    const float q = static_cast<float>(quantized) / 1024.0f;
    SDL_Surface* scaled = nullptr;
    if (src.w > 0 && src.h > 0) {
        const int w = std::max(1, static_cast<int>(std::lround(src.w * q)));
        const int h = std::max(1, static_cast<int>(std::lround(src.h * q)));
        scaled = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (scaled && SDL_SoftStretchLinear(decoded, &src, scaled, nullptr) != 0) {
            SDL_FreeSurface(scaled);
            scaled = nullptr;
        }
    }
    EndUse(artPath, decoded);
    if (!scaled) {
        Log::Warning("No scaled copy of " + key + " could be made; drawn scaled instead");
        m_missing[key] = true;
        return nullptr;
    }
    // Mirroring the small copy costs less than mirroring the sheet, and gives the same pixels.
    if (flip & k_FlipX) MirrorX(scaled);
    if (flip & k_FlipY) MirrorY(scaled);
    const Texture* t = Make(key, scaled);
    SDL_FreeSurface(scaled);
    if (!t) return nullptr;
    Texture& made = m_textures[key];
    made.scale = q;
    made.originX = src.x;
    made.originY = src.y;
    return &made;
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
