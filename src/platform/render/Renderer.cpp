// The frame renderer: gathers the world's drawables in sorting order, culls what the camera
// cannot see, and draws sprites, tile layers and particles; then hands over to the UI pass.
#include "platform/render/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Asset.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Effects.h"
#include "platform/render/Palette.h"
#include "platform/render/ParallaxLayer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Tilemap.h"
#include "platform/ui/Widgets.h"

namespace fq {

namespace {

Uint8 Byte(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

void Tint(const Texture& t, Color c) {
    SDL_SetTextureColorMod(t.texture, Byte(c.r), Byte(c.g), Byte(c.b));
    SDL_SetTextureAlphaMod(t.texture, Byte(c.a));
    // Opaque images (skies) skip blending: a plain copy is several times cheaper in software.
    SDL_SetTextureBlendMode(t.texture, t.opaque && Byte(c.a) == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

/// Trims a draw to the part of the texture that has any pixels: transparent margins of large
/// images (the sky above a row of hills) cost a software renderer as much as their hills.
/// False when nothing visible is left.
bool ClipToContent(const Texture& t, SDL_Rect& src, SDL_FRect& dst) {
    const int cx0 = std::max(src.x, t.contentX), cy0 = std::max(src.y, t.contentY);
    const int cx1 = std::min(src.x + src.w, t.contentX + t.contentW), cy1 = std::min(src.y + src.h, t.contentY + t.contentH);
    if (cx1 <= cx0 || cy1 <= cy0) return false;
    if (cx0 == src.x && cy0 == src.y && cx1 == src.x + src.w && cy1 == src.y + src.h) return true;
    // Whole-pixel edges: software renderers truncate fractions, which would open one-pixel
    // gaps between neighbouring pieces (nine-slices, tiles).
    const float kx = dst.w / static_cast<float>(src.w), ky = dst.h / static_cast<float>(src.h);
    const float x0 = std::round(dst.x + (cx0 - src.x) * kx), x1 = std::round(dst.x + (cx1 - src.x) * kx);
    const float y0 = std::round(dst.y + (cy0 - src.y) * ky), y1 = std::round(dst.y + (cy1 - src.y) * ky);
    if (x1 <= x0 || y1 <= y0) return false;
    dst = {x0, y0, x1 - x0, y1 - y0};
    src = {cx0, cy0, cx1 - cx0, cy1 - cy0};
    return true;
}

/// Snaps a destination extent to the source's when they differ by rounding only, so that a
/// draw of a pre-scaled copy stays an unscaled copy.
float Snap(float dst, int src) { return std::abs(dst - static_cast<float>(src)) <= 1.01f ? static_cast<float>(src) : dst; }

float Frac(float v) { return v - std::floor(v); }

} // namespace

struct Renderer::Item {
    int order;
    int kind;   // 0 sprite, 1 tile layer, 2 particles
    const Component* component;
    EnabledComponents<SpriteRenderer>::Key walk;   // ties keep the order of the scene
    float coveredBelow = -std::numeric_limits<float>::infinity();   // world y below which later layers hide it
};

Renderer::Renderer(SDL_Renderer* target, bool softwareTarget)
    : m_target(target), m_software(softwareTarget), m_textures(target), m_texts(target) {
    InstallRenderLoaders();
    // Software drawing makes scaled copies of regions of the sheets as scales appear.
    m_textures.SetKeepDecodedImages(softwareTarget);
}

Renderer::~Renderer() = default;

Vector2 Renderer::OutputSize() const {
    int w = 0, h = 0;
    SDL_RenderGetLogicalSize(m_target, &w, &h);
    if (w <= 0 || h <= 0) SDL_GetRendererOutputSize(m_target, &w, &h);
    return {static_cast<float>(std::max(1, w)), static_cast<float>(std::max(1, h))};
}

namespace {
/// Device pixels per output pixel of `target`: above 1 when a logical size is scaled up.
float DevicePixelRatio(SDL_Renderer* target, float outputHeight) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(target, &w, &h) != 0 || h <= 0) return 1;
    return static_cast<float>(h) / outputHeight;
}

/// 2x art drawn at half its size or less on the device: a half-size texture holds every pixel
/// that can show (and a box-filtered one aliases less than the original minified).
constexpr float k_HalfSizeLimit = 0.5f + 0.004f;
} // namespace

// ---- primitives ----------------------------------------------------------------------------

const Texture* Renderer::TextureFor(const Sprite& sprite, int flip, float scaleX, float scaleY, float& texelScale,
                                    bool wholeSheet) {
    // At the reference size the 2x art is drawn at exactly half, and backgrounds at one steady
    // scale: pre-scaled copies turn each software draw into a plain copy instead of a filtered
    // scale. (A GPU scales for free, so it draws from the originals.)
    if (m_software) {
        const Texture* scaled = nullptr;
        if (std::abs(scaleX - scaleY) < 0.004f)
            scaled = m_textures.GetScaled(sprite.sheet, flip, scaleX,
                                          wholeSheet ? PixelRect{} : PixelRect{sprite.x, sprite.y, sprite.w, sprite.h});
        // Stretched one way (the edges of a nine-slice): a copy at a scale that will never be
        // drawn unscaled is not worth making, but the half-size art is there anyway.
        else if (std::abs(std::min(scaleX, scaleY) - 0.5f) < 0.004f) scaled = m_textures.GetHalf(sprite.sheet, flip);
        // Until its copy is made, a software target draws from the half-size art (drawn at the
        // reference size): a full-size texture of a sheet is made only for art drawn at full size.
        if (!scaled && std::max(scaleX, scaleY) < 0.75f) scaled = m_textures.GetHalf(sprite.sheet, flip);
        if (scaled) {
            texelScale = scaled->scale;
            return scaled;
        }
    } else if (std::max(scaleX, scaleY) * m_devicePixelRatio <= k_HalfSizeLimit) {
        // A GPU keeps its textures in memory too (all of it, under a software GL): art drawn at
        // half size uploads a quarter of the pixels.
        if (const Texture* half = m_textures.GetHalf(sprite.sheet, flip)) {
            texelScale = half->scale;
            return half;
        }
    }
    texelScale = 1;
    return m_textures.Get(sprite.sheet, flip);
}

void Renderer::DrawPlaceholder(float x, float y, float w, float h) {
    ++m_stats.placeholders;
    FillRect(x, y, w, h, palette::k_Placeholder);
    const Color o = palette::k_Outline;
    SDL_SetRenderDrawColor(m_target, Byte(o.r), Byte(o.g), Byte(o.b), 255);
    const SDL_FRect frame{x, y, w, h};
    SDL_RenderDrawRectF(m_target, &frame);
}

void Renderer::FillRect(float x, float y, float w, float h, Color c) {
    if (w <= 0 || h <= 0 || c.a <= 0) return;
    SDL_SetRenderDrawBlendMode(m_target, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(m_target, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
    const SDL_FRect r{x, y, w, h};
    SDL_RenderFillRectF(m_target, &r);
}

void Renderer::DrawDisc(float cx, float cy, float d, Color c) {
    if (d <= 0 || c.a <= 0) return;
    const Texture* t = m_textures.Disc();
    if (!t) return FillRect(cx - d / 2, cy - d / 2, d, d, c);
    Tint(*t, c);
    const SDL_FRect dst{cx - d / 2, cy - d / 2, d, d};
    SDL_RenderCopyF(m_target, t->texture, nullptr, &dst);
}

void Renderer::Copy(const Texture& t, SDL_Rect src, SDL_FRect dst, Color color) {
    if (!ClipToContent(t, src, dst)) return;
    // An unscaled copy of a faded-in-from-the-top image (hills): the solid rows below need no
    // blending, which a software renderer does several times faster.
    const bool unscaled = dst.w == static_cast<float>(src.w) && dst.h == static_cast<float>(src.h);
    const int solidFrom = std::max(src.y, t.opaqueFromY);
    if (m_software && unscaled && !t.opaque && Byte(color.a) == 255 && solidFrom < src.y + src.h) {
        if (solidFrom > src.y) {
            const SDL_Rect top{src.x, src.y, src.w, solidFrom - src.y};
            const SDL_FRect topDst{dst.x, dst.y, dst.w, static_cast<float>(top.h)};
            SDL_RenderCopyF(m_target, t.texture, &top, &topDst);
        }
        const SDL_Rect bottom{src.x, solidFrom, src.w, src.y + src.h - solidFrom};
        const SDL_FRect bottomDst{dst.x, dst.y + static_cast<float>(solidFrom - src.y), dst.w, static_cast<float>(bottom.h)};
        SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_NONE);
        SDL_RenderCopyF(m_target, t.texture, &bottom, &bottomDst);
        SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
        return;
    }
    SDL_RenderCopyF(m_target, t.texture, &src, &dst);
}

void Renderer::DrawSprite(const Sprite& sprite, float x, float y, float w, float h, Color color, bool flipX, bool flipY,
                          float angle, Vector2 pivot) {
    if (w <= 0 || h <= 0 || color.a <= 0 || sprite.w <= 0 || sprite.h <= 0) return;
    const bool rotated = std::abs(angle) > 0.01f;
    // Unrotated flips use mirrored copies, so the draw stays a plain copy.
    const int flip = rotated ? 0 : (flipX ? TextureCache::k_FlipX : 0) | (flipY ? TextureCache::k_FlipY : 0);
    float ts = 1;
    const Texture* t = TextureFor(sprite, flip, w / static_cast<float>(sprite.w), h / static_cast<float>(sprite.h), ts);
    if (!t) return DrawPlaceholder(x, y, w, h);
    float tx = static_cast<float>(sprite.x - t->originX) * ts, ty = static_cast<float>(sprite.y - t->originY) * ts;
    const float tw = sprite.w * ts, th = sprite.h * ts;
    if (flip & TextureCache::k_FlipX) tx = t->w - tx - tw;
    if (flip & TextureCache::k_FlipY) ty = t->h - ty - th;
    const SDL_Rect src{static_cast<int>(std::lround(tx)), static_cast<int>(std::lround(ty)),
                       static_cast<int>(std::lround(tw)), static_cast<int>(std::lround(th))};
    Tint(*t, color);
    if (!rotated) {
        SDL_FRect dst{x, y, w, h};
        if (ts != 1) dst = {std::round(x), std::round(y), Snap(w, src.w), Snap(h, src.h)};
        Copy(*t, src, dst, color);
        return;
    }
    const SDL_FRect dst{x, y, w, h};
    const SDL_FPoint centre{pivot.x, pivot.y};
    const int sdlFlip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    SDL_RenderCopyExF(m_target, t->texture, &src, &dst, angle, &centre, static_cast<SDL_RendererFlip>(sdlFlip));
}

void Renderer::DrawSpriteRegion(const Sprite& sprite, float sx, float sy, float sw, float sh, float x, float y, float w,
                                float h, Color color) {
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0 || color.a <= 0) return;
    float ts = 1;
    const Texture* t = TextureFor(sprite, 0, w / sw, h / sh, ts);
    if (!t) return DrawPlaceholder(x, y, w, h);
    const float ox = static_cast<float>(sprite.x - t->originX), oy = static_cast<float>(sprite.y - t->originY);
    const int x0 = static_cast<int>(std::lround((ox + sx) * ts)), y0 = static_cast<int>(std::lround((oy + sy) * ts));
    const int x1 = static_cast<int>(std::lround((ox + sx + sw) * ts)), y1 = static_cast<int>(std::lround((oy + sy + sh) * ts));
    if (x1 <= x0 || y1 <= y0) return;
    const SDL_Rect src{x0, y0, x1 - x0, y1 - y0};
    Tint(*t, color);
    SDL_FRect dst{x, y, w, h};
    if (ts != 1) dst = {std::round(x), std::round(y), Snap(w, src.w), Snap(h, src.h)};
    Copy(*t, src, dst, color);
}

void Renderer::DrawSliced(const Sprite& s, float x, float y, float w, float h, float borderScale, Color color) {
    if (!s.hasSlice()) return DrawSprite(s, x, y, w, h, color, false, false);
    float l = s.slice[0] * borderScale, t = s.slice[1] * borderScale;
    float r = s.slice[2] * borderScale, b = s.slice[3] * borderScale;
    if (l + r > w && l + r > 0) {
        const float k = w / (l + r);
        l *= k;
        r *= k;
    }
    if (t + b > h && t + b > 0) {
        const float k = h / (t + b);
        t *= k;
        b *= k;
    }
    // Whole-pixel edges shared by neighbouring patches: no seams between them.
    const float xs[4] = {std::round(x), std::round(x + l), std::round(x + w - r), std::round(x + w)};
    const float ys[4] = {std::round(y), std::round(y + t), std::round(y + h - b), std::round(y + h)};
    const float us[4] = {0, static_cast<float>(s.slice[0]), static_cast<float>(s.w - s.slice[2]), static_cast<float>(s.w)};
    const float vs[4] = {0, static_cast<float>(s.slice[1]), static_cast<float>(s.h - s.slice[3]), static_cast<float>(s.h)};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            DrawSpriteRegion(s, us[col], vs[row], us[col + 1] - us[col], vs[row + 1] - vs[row], xs[col], ys[row],
                             xs[col + 1] - xs[col], ys[row + 1] - ys[row], color);
}

// ---- the world -----------------------------------------------------------------------------

void Renderer::DrawFrame() {
    m_stats = {};
    m_textures.BeginFrame();
    const Vector2 output = OutputSize();
    m_devicePixelRatio = DevicePixelRatio(m_target, output.y);
    WorldView view;
    view.output = output;
    Color clear = palette::k_Sky;
    if (const Camera* cam = Camera::Main()) {
        const Vector3 p = m_motion.Position(*cam);
        view.centre = {p.x, p.y};
        view.orthographicSize = cam->orthographicSize > 0 ? cam->orthographicSize : 5.625f;
        clear = cam->backgroundColor;
    }
    SDL_SetRenderDrawBlendMode(m_target, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_target, Byte(clear.r), Byte(clear.g), Byte(clear.b), 255);
    SDL_RenderClear(m_target);
    // A look every few frames is enough: art arrives with whole scenes. Before drawing, so that
    // the images of a scene's first frame decode on the worker and here at the same time.
    // Counted in logic frames: a display drawing twice per step looks no more often.
    if (Time::frameCount() != m_lastFrameDrawn || m_framesToWarm <= 0) {
        m_lastFrameDrawn = Time::frameCount();
        if (--m_framesToWarm <= 0) {
            m_framesToWarm = 5;
            WarmTextures(2);
        }
    }
    DrawWorld(view);
    DrawCanvases(*this, output);
    m_texts.EndFrame();
}

void Renderer::ForEachArt(const std::function<bool(const ArtUse&)>& visit) {
    bool going = true;
    Engine::Instance().ForEachObject([&](GameObject& go) {
        for (const auto& c : go.components()) {
            if (auto* s = dynamic_cast<const SpriteRenderer*>(c.get())) {
                if (s->sprite) going = visit({s->sprite->sheet, s->sprite.get(), go.GetComponent<ParallaxLayer>(), false});
            } else if (auto* t = dynamic_cast<const TilemapRenderer*>(c.get())) {
                going = visit({t->tilesetImage, nullptr, nullptr, false});
            } else if (auto* i = dynamic_cast<const Image*>(c.get())) {
                if (i->activeSprite()) going = visit({i->activeSprite()->sheet, i->activeSprite().get(), nullptr, false});
            }
            if (!going) return false;
        }
        return true;
    });
    if (!going) return;
    AssetDatabase::Instance().ForEachLoaded([&](const Asset& asset) {
        if (!going) return;
        if (auto* sprite = dynamic_cast<const Sprite*>(&asset)) going = visit({sprite->sheet, sprite, nullptr, true});
    });
}

void Renderer::DecodeArtAhead() {
    ForEachArt([](const ArtUse& use) {
        if (!use.sheet.empty()) TextureCache::DecodeAhead(use.sheet);
        return true;
    });
}

void Renderer::WarmTextures(int maxImages) {
    struct Wanted {
        std::string key, sheet;
        float scale;         // 0: the art as drawn at the reference size
        PixelRect region;    // of a scaled copy
    };
    std::vector<Wanted> wanted;
    const float outputHeight = OutputSize().y;
    auto want = [&](const std::string& sheet, float scale = 0, PixelRect region = {}) {
        if (sheet.empty()) return;
        std::string key = sheet;
        if (scale > 0)
            key.append("@").append(std::to_string(std::lround(scale * 1024))).append(":").append(std::to_string(region.x))
                .append(",").append(std::to_string(region.y));
        if (m_warmed.count(key)) return;
        for (const Wanted& w : wanted)
            if (w.key == key) return;
        wanted.push_back({std::move(key), sheet, scale, region});
    };
    ForEachArt([&](const ArtUse& use) {
        // A background layer's scale is known before it is drawn: a software renderer gets its
        // scaled copy now rather than in the level's first frames.
        if (use.layer && use.sprite && m_software) {
            const Sprite& sp = *use.sprite;
            want(use.sheet, use.layer->PixelScale(outputHeight), {sp.x, sp.y, sp.w, sp.h});
        } else if (!use.loadedOnly || !m_scaledSheets.count(use.sheet)) {
            // (Sprites loaded with templates, effects and bullets copied during play, come last;
            // background images are drawn from their scaled copies only.)
            want(use.sheet);
        }
        return wanted.size() < k_MaxImagesLookedAt;
    });
    int made = 0;
    for (const Wanted& w : wanted) {
        // Decoding is most of the work: the worker thread does it, and the texture is made here
        // once it is done.
        m_textures.DecodeInBackground(w.sheet);
        if (made >= maxImages || m_textures.IsDecodingInBackground(w.sheet)) continue;
        ++made;
        m_warmed.insert(w.key);
        // 2x art is drawn from its half-size copy on a software target, and on a GPU whose
        // device pixels are the reference size's (a larger window draws the originals).
        if (w.scale > 0) {
            m_scaledSheets.insert(w.sheet);
            m_textures.PrepareScaled(w.sheet, TextureCache::k_NoFlip, w.scale, w.region);
        }
        else if (m_software || 0.5f * m_devicePixelRatio <= k_HalfSizeLimit) m_textures.GetHalf(w.sheet);
        else m_textures.Get(w.sheet);
    }
}

const ParallaxLayer* Renderer::LayerOf(const SpriteRenderer& r) const {
    for (const ParallaxLayer* layer : m_layers)
        if (&layer->gameObject() == &r.gameObject()) return layer;
    return nullptr;
}

void Renderer::DrawWorld(const WorldView& view) {
    // What draws is kept in lists by the renderers themselves: no walk of the scene. Equal
    // orders draw in the order of the scene, as they always did.
    m_layers = ParallaxLayer::Enabled().InOrder();
    m_items.clear();
    using Keys = EnabledComponents<SpriteRenderer>;
    for (const SpriteRenderer* s : SpriteRenderer::Enabled().InOrder())
        if (s->sprite) m_items.push_back({s->sortingOrder, 0, s, Keys::KeyOf(*s)});
    for (const TilemapRenderer* t : TilemapRenderer::Enabled().InOrder())
        m_items.push_back({t->sortingOrder, 1, t, Keys::KeyOf(*t)});
    for (const ParticleBurst* p : ParticleBurst::Enabled().InOrder())
        if (p->isPlaying()) m_items.push_back({p->sortingOrder, 2, p, Keys::KeyOf(*p)});
    std::sort(m_items.begin(), m_items.end(),
              [](const Item& a, const Item& b) { return a.order != b.order ? a.order < b.order : a.walk < b.walk; });
    // Background layers drawn later hide the earlier ones where their solid bottom rows lie (near
    // hills over the far ones and the sky): those parts of the earlier layers are not drawn at all.
    float covered = -std::numeric_limits<float>::infinity();
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
        if (it->kind != 0) continue;
        auto* sprite = static_cast<const SpriteRenderer*>(it->component);
        const ParallaxLayer* layer = LayerOf(*sprite);
        if (!layer) continue;
        it->coveredBelow = covered;
        covered = std::max(covered, SolidTop(*sprite, *layer, view));
    }
    for (const Item& item : m_items) {
        switch (item.kind) {
        case 0: DrawSpriteRenderer(*static_cast<const SpriteRenderer*>(item.component), view, item.coveredBelow); break;
        case 1: DrawTilemap(*static_cast<const TilemapRenderer*>(item.component), view); break;
        case 2: DrawParticles(*static_cast<const ParticleBurst*>(item.component), view); break;
        }
    }
}

float Renderer::SolidTop(const SpriteRenderer& r, const ParallaxLayer& layer, const WorldView& view) {
    constexpr float k_None = -std::numeric_limits<float>::infinity();
    const Sprite& s = *r.sprite;
    ParallaxLayer::Placement p;
    if (r.drawMode != SpriteDrawMode::Tiled || Byte(r.color.a) != 255 || s.w <= 0 || s.h <= 0 || s.pixelsPerUnit <= 0 ||
        !layer.PlaceFor(view.centre, view.orthographicSize, m_motion.TextureOffset(layer), p))
        return k_None;
    const float ah = p.size.y * p.scale;
    const float bottom = p.position.y - s.pivot.y * ah;
    // One repeat high, unshifted, standing on the view's bottom: its solid rows form one band.
    if (Frac(p.textureOffset.y) != 0 || std::abs(p.size.y - s.size().y) > 1e-4f || bottom > view.Min().y) return k_None;
    const float scale = p.scale * view.PixelsPerUnit() / s.pixelsPerUnit;   // output pixels per sprite pixel
    float ts = 1;
    const Texture* t = TextureFor(s, 0, scale, scale, ts);
    if (!t || t->w <= 0) return k_None;
    const float solidFromTop = (static_cast<float>(t->opaqueFromY) - static_cast<float>(s.y - t->originY) * ts) / (s.h * ts);
    if (!(solidFromTop < 1)) return k_None;
    // Two output pixels short of the band's edge: filtering blends its first solid row with the one above.
    return bottom + ah * (1 - std::max(0.0f, solidFromTop)) - 2 / view.PixelsPerUnit();
}

void Renderer::DrawSpriteRenderer(const SpriteRenderer& r, const WorldView& view, float coveredBelow) {
    const Sprite& s = *r.sprite;
    if (s.w <= 0 || s.h <= 0 || s.pixelsPerUnit <= 0) return;
    const Transform& t = r.transform();
    Vector3 pos = m_motion.Position(r);
    Vector3 scale = t.lossyScale();
    Vector2 areaSize = r.size;
    Vector2 textureOffset = r.textureOffset;
    // A background layer is placed for the view being drawn, so it covers it whatever the camera did.
    if (const ParallaxLayer* layer = LayerOf(r)) {
        ParallaxLayer::Placement p;
        if (layer->PlaceFor(view.centre, view.orthographicSize, m_motion.TextureOffset(*layer), p)) {
            pos = p.position;
            scale = {p.scale, p.scale, 1};
            areaSize = p.size;
            textureOffset = p.textureOffset;
        }
    }
    const float ppu = view.PixelsPerUnit();
    const Vector2 vmin = view.Min(), vmax = view.Max();
    const float sx = std::abs(scale.x), sy = std::abs(scale.y);
    if (sx <= 0 || sy <= 0) return;

    if (r.drawMode == SpriteDrawMode::Simple) {
        const float w = s.size().x * sx, h = s.size().y * sy;
        const bool fx = r.flipX != (scale.x < 0), fy = r.flipY != (scale.y < 0);
        const float px = fx ? 1 - s.pivot.x : s.pivot.x, py = fy ? 1 - s.pivot.y : s.pivot.y;
        const float reach = w + h;   // covers any rotation about the pivot
        if (pos.x + reach < vmin.x || pos.x - reach > vmax.x || pos.y + reach < vmin.y || pos.y - reach > vmax.y) {
            ++m_stats.culled;
            return;
        }
        const Vector2 p = view.ToPixels({pos.x, pos.y});
        const float pw = w * ppu, ph = h * ppu;
        ++m_stats.sprites;
        DrawSprite(s, p.x - px * pw, p.y - (1 - py) * ph, pw, ph, r.color, fx, fy, -AngleZ(t.rotation()),
                   {px * pw, (1 - py) * ph});
        return;
    }

    // Sliced and tiled areas: `size` scaled, placed by the sprite's pivot, not rotated.
    const float aw = areaSize.x * sx, ah = areaSize.y * sy;
    const float left = pos.x - s.pivot.x * aw, bottom = pos.y - s.pivot.y * ah;
    const float right = left + aw, top = bottom + ah;
    if (right < vmin.x || left > vmax.x || top < vmin.y || bottom > vmax.y || aw <= 0 || ah <= 0) {
        ++m_stats.culled;
        return;
    }
    if (r.drawMode == SpriteDrawMode::Sliced) {
        const Vector2 tl = view.ToPixels({left, top});
        ++m_stats.sprites;
        DrawSliced(s, tl.x, tl.y, aw * ppu, ah * ppu, ppu * sx / s.pixelsPerUnit, r.color);
        return;
    }
    // Tiled: repeats of the sprite at its own size, shifted by the texture offset, clipped to
    // the area and to the view.
    const float tileW = s.size().x * sx, tileH = s.size().y * sy;
    const float startX = left - Frac(textureOffset.x) * tileW, startY = bottom - Frac(textureOffset.y) * tileH;
    const float visL = std::max(left, vmin.x), visR = std::min(right, vmax.x);
    const float visB = std::max({bottom, vmin.y, coveredBelow}), visT = std::min(top, vmax.y);
    if (coveredBelow > std::max(bottom, vmin.y)) ++m_stats.hidden;
    if (visT <= visB) return;
    // Hidden below by later layers: the output is clipped there rather than the repeats cut, so
    // each repeat keeps its exact scale (and a software target its pre-scaled copy).
    const bool clipped = coveredBelow > bottom;
    if (clipped) {
        const SDL_Rect above{0, 0, static_cast<int>(view.output.x), static_cast<int>(std::round(view.ToPixels({0, coveredBelow}).y))};
        if (above.h <= 0) return;
        SDL_RenderSetClipRect(m_target, &above);
    }
    const int i0 = static_cast<int>(std::floor((visL - startX) / tileW)), i1 = static_cast<int>(std::floor((visR - startX) / tileW));
    const int j0 = static_cast<int>(std::floor((visB - startY) / tileH)), j1 = static_cast<int>(std::floor((visT - startY) / tileH));
    if (i1 - i0 > 4096 || j1 - j0 > 4096) return;   // a degenerate size: not worth a frozen frame
    for (int j = j0; j <= j1; ++j) {
        const float ty = startY + j * tileH;
        const float y0 = std::max(ty, bottom), y1 = std::min(ty + tileH, top);
        if (y1 <= y0) continue;
        for (int i = i0; i <= i1; ++i) {
            const float tx = startX + i * tileW;
            const float x0 = std::max(tx, left), x1 = std::min(tx + tileW, right);
            if (x1 <= x0) continue;
            const float u0 = (x0 - tx) / tileW * s.w, u1 = (x1 - tx) / tileW * s.w;
            const float v0 = (ty + tileH - y1) / tileH * s.h, v1 = (ty + tileH - y0) / tileH * s.h;
            const Vector2 a = view.ToPixels({x0, y1}), b = view.ToPixels({x1, y0});
            const float ax = std::round(a.x), ay = std::round(a.y), bx = std::round(b.x), by = std::round(b.y);
            ++m_stats.sprites;
            DrawSpriteRegion(s, u0, v0, u1 - u0, v1 - v0, ax, ay, bx - ax, by - ay, r.color);
        }
    }
    if (clipped) SDL_RenderSetClipRect(m_target, nullptr);
}

void Renderer::DrawTilemap(const TilemapRenderer& map, const WorldView& view) {
    if (map.width <= 0 || map.height <= 0 || map.tileSizePixels <= 0 || map.tilesetColumns <= 0) return;
    const Transform& t = map.transform();
    const Vector3 pos = m_motion.Position(map);
    const Vector3 scale = t.lossyScale();
    const float sx = std::abs(scale.x), sy = std::abs(scale.y);
    if (sx <= 0 || sy <= 0) return;
    const float ppu = view.PixelsPerUnit();
    const Vector2 vmin = view.Min(), vmax = view.Max();
    // Only the cells the view touches.
    const int c0 = std::max(0, static_cast<int>(std::floor((vmin.x - pos.x) / sx)));
    const int c1 = std::min(map.width - 1, static_cast<int>(std::floor((vmax.x - pos.x) / sx)));
    const int up0 = std::max(0, static_cast<int>(std::floor((vmin.y - pos.y) / sy)));   // rows counted from the bottom
    const int up1 = std::min(map.height - 1, static_cast<int>(std::floor((vmax.y - pos.y) / sy)));
    if (c0 > c1 || up0 > up1) {
        ++m_stats.culled;
        return;
    }
    const float tilePixels = ppu * sx;
    float ts = 1;
    const Sprite probe = [&] {
        Sprite p;
        p.sheet = map.tilesetImage;
        p.w = p.h = map.tileSizePixels;
        return p;
    }();
    const Texture* textures[4] = {nullptr, nullptr, nullptr, nullptr};   // by flip mask
    bool loaded[4] = {false, false, false, false};
    auto texture = [&](int flip) {
        if (!loaded[flip]) {
            loaded[flip] = true;
            const float scale = tilePixels / static_cast<float>(map.tileSizePixels);
            textures[flip] = TextureFor(probe, flip, scale, scale, ts, true);
            if (textures[flip]) Tint(*textures[flip], map.color);
        }
        return textures[flip];
    };
    const double now = Time::time();
    const int size = map.tileSizePixels;
    for (int up = up0; up <= up1; ++up) {
        const int row = map.height - 1 - up;
        const float yTop = std::round(view.ToPixels({0, pos.y + (up + 1) * sy}).y);
        const float yBottom = std::round(view.ToPixels({0, pos.y + up * sy}).y);
        for (int col = c0; col <= c1; ++col) {
            const std::uint32_t gid = map.GidAt(col, row);
            const std::uint32_t id = gid & TilemapRenderer::k_IdMask;
            if (id == 0 || static_cast<int>(id) < map.firstGid) continue;
            const int local = map.AnimatedTile(static_cast<int>(id) - map.firstGid, now);
            const float xLeft = std::round(view.ToPixels({pos.x + col * sx, 0}).x);
            const float xRight = std::round(view.ToPixels({pos.x + (col + 1) * sx, 0}).x);
            const bool h = gid & TilemapRenderer::k_FlipHorizontal, v = gid & TilemapRenderer::k_FlipVertical;
            const bool d = gid & TilemapRenderer::k_FlipDiagonal;
            const SDL_FRect dst{xLeft, yTop, xRight - xLeft, yBottom - yTop};
            ++m_stats.tiles;
            if (!d) {
                const int flip = (h ? TextureCache::k_FlipX : 0) | (v ? TextureCache::k_FlipY : 0);
                const Texture* tex = texture(flip);
                if (!tex) {
                    DrawPlaceholder(dst.x, dst.y, dst.w, dst.h);
                    continue;
                }
                const float cell = size * ts;
                float x = (local % map.tilesetColumns) * cell, y = static_cast<float>(local / map.tilesetColumns) * cell;
                if (h) x = tex->w - x - cell;
                if (v) y = tex->h - y - cell;
                const SDL_Rect src{static_cast<int>(x), static_cast<int>(y), static_cast<int>(cell), static_cast<int>(cell)};
                SDL_RenderCopyF(m_target, tex->texture, &src, &dst);
                continue;
            }
            // Tiled's diagonal flip swaps x and y before the other flips; as a turn plus a flip:
            // D = vertical flip + 90°, D+H = 90°, D+V = 270°, D+H+V = horizontal flip + 90°.
            const Texture* tex = texture(0);
            if (!tex) {
                DrawPlaceholder(dst.x, dst.y, dst.w, dst.h);
                continue;
            }
            double angle = 90;
            int sdlFlip = SDL_FLIP_NONE;
            if (h && v) sdlFlip = SDL_FLIP_HORIZONTAL;
            else if (h) sdlFlip = SDL_FLIP_NONE;
            else if (v) angle = 270;
            else sdlFlip = SDL_FLIP_VERTICAL;
            const float cell = size * ts;
            const SDL_Rect src{static_cast<int>((local % map.tilesetColumns) * cell),
                               static_cast<int>(static_cast<float>(local / map.tilesetColumns) * cell),
                               static_cast<int>(cell), static_cast<int>(cell)};
            SDL_RenderCopyExF(m_target, tex->texture, &src, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(sdlFlip));
        }
    }
}

void Renderer::DrawParticles(const ParticleBurst& burst, const WorldView& view) {
    const float ppu = view.PixelsPerUnit();
    const Vector2 vmin = view.Min(), vmax = view.Max();
    // Between logic frames a particle is drawn back along its last step (it flies straight).
    const float back = (1 - m_motion.alpha()) * Time::deltaTime();
    for (const ParticleBurst::Particle& particle : burst.particles()) {
        ParticleBurst::Particle p = particle;
        p.position -= particle.velocity * back;
        const float size = burst.SizeAt(p);
        if (p.position.x + size < vmin.x || p.position.x - size > vmax.x || p.position.y + size < vmin.y ||
            p.position.y - size > vmax.y) {
            ++m_stats.culled;
            continue;
        }
        Color c = burst.color;
        c.a *= burst.AlphaAt(p);
        const Vector2 at = view.ToPixels(p.position);
        const float d = size * ppu;
        ++m_stats.particles;
        if (const Sprite* s = burst.sprite.get(); s && s->h > 0) {
            const float w = d * static_cast<float>(s->w) / static_cast<float>(s->h);
            DrawSprite(*s, at.x - w / 2, at.y - d / 2, w, d, c, false, false);
        } else {
            DrawDisc(at.x, at.y, d, c);
        }
    }
}

} // namespace fq
