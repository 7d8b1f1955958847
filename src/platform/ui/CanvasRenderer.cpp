// Draws the canvases: images (simple, sliced, filled), button looks, sliders and cached text.
#include "platform/ui/CanvasRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/Palette.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextCache.h"
#include "platform/ui/Widgets.h"

namespace fq {

namespace {
// UI art is drawn at 2x: 128 sprite pixels are 64 canvas units, as in the world.
constexpr float k_CanvasUnitsPerWorldUnit = 64;

// Multiplies the colour's own alpha: 0.5 faded by 0.5 gives 0.25.
Color Faded(Color c, float alpha) {
    c.a *= alpha;
    return c;
}
} // namespace

void DrawCanvases(Renderer& renderer, Vector2 output) {
    CanvasRenderer(renderer, output).DrawAll();
}

void CanvasRenderer::DrawAll() {
    Canvas::SetScreenSize(m_output);
    for (Canvas* canvas : Canvas::DrawOrder()) {
        // Pixels per canvas unit, set again for each canvas because reference resolutions can
        // differ.
        m_scale = 1 / Canvas::ScaleFor(m_output, canvas->referenceResolution);
        DrawNode(canvas->gameObject(), canvas->Rect(), 1);
    }
}

// Canvas rects have y going up from the bottom, the output has y going down from the top. With
// scale 2 and an output 1000 high, y 100 and height 50 become top 700 and height 100.
CanvasRenderer::Box CanvasRenderer::ToBox(const glm::vec4& r) const {
    return {r.x * m_scale, m_output.y - (r.y + r.w) * m_scale, r.z * m_scale, r.w * m_scale};
}

// Draws a node, then its children over it, passing down rect, alpha and text scale. A node with
// neither Canvas nor RectTransform hands its parent's rect on unchanged.
void CanvasRenderer::DrawNode(GameObject& node, const glm::vec4& parentRect, float alpha, float textScale) {
    if (!node.activeInHierarchy()) return;
    glm::vec4 rect = parentRect;
    if (const Canvas* c = node.GetComponent<Canvas>()) rect = c->Rect();
    else if (const RectTransform* rt = node.GetComponent<RectTransform>()) {
        rect = rt->RectIn(parentRect);
        // A scaled element (the countdown's pop) grows and shrinks about its pivot.
        const Vector3 s = node.transform().localScale();
        if (s.x != 1 || s.y != 1) {
            if (s.x == 0 || s.y == 0) return;
            // The pivot point stays put: x 100, width 200, pivot 0.5 and scale 1.5 give px 200,
            // width 300 and a new x of 50.
            const float px = rect.x + rect.z * rt->pivot.x, py = rect.y + rect.w * rt->pivot.y;
            // The sign is dropped to keep sizes positive; DrawImage reads a negative x scale
            // itself to mirror the picture.
            const float w = rect.z * std::abs(s.x), h = rect.w * std::abs(s.y);
            rect = {px - w * rt->pivot.x, py - h * rt->pivot.y, w, h};
            textScale *= std::abs(s.y);
        }
    }
    // Nested groups multiply: 0.5 inside 0.5 leaves 0.25. Disabled groups have no effect.
    for (const CanvasGroup* g : node.GetComponents<CanvasGroup>())
        if (g->enabled()) alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
    if (alpha <= 0.002f) return;   // an invisible group hides its whole subtree

    const Box box = ToBox(rect);
    const Slider* slider = node.GetComponent<Slider>();
    // Comes before the Image test because DrawSlider draws the node's Image as its track; handling
    // both here would paint it twice.
    if (slider && slider->enabled()) {
        DrawSlider(*slider, box, alpha);
    } else if (const Image* image = node.GetComponent<Image>(); image && image->enabled()) {
        DrawImage(*image, box, alpha);
    }
    if (const Text* text = node.GetComponent<Text>(); text && text->enabled()) DrawText(*text, box, alpha, textScale);
    for (GameObject* child : node.children()) DrawNode(*child, rect, alpha, textScale);
}

void CanvasRenderer::DrawImage(const Image& image, const Box& boxIn, float alpha) {
    Box box = boxIn;
    const Sprite* sprite = image.activeSprite().get();
    Color color = Faded(image.color, alpha);
    if (const Button* b = image.GetComponent<Button>(); b && b->enabled()) {
        // Tested before the pressed state, so a disabled button never looks pressed.
        if (!b->IsInteractable()) {
            if (b->disabledSprite) {
                sprite = b->disabledSprite.get();
            } else {
                // Weighted brightness, squeezed so that the result stays between 0.15 (black) and
                // 0.85 (white).
                const float grey = 0.3f * color.r + 0.59f * color.g + 0.11f * color.b;
                color = {grey * 0.7f + 0.15f, grey * 0.7f + 0.15f, grey * 0.7f + 0.15f, color.a * 0.7f};
            }
        } else if (b->isPressed()) {
            if (b->pressedSprite) {
                sprite = b->pressedSprite.get();
            } else {
                // The pressed step without its own art: a little smaller and darker.
                color = {color.r * 0.8f, color.g * 0.8f, color.b * 0.8f, color.a};
                // Takes 3% off each side, so the centre does not move: a width of 100 becomes 94,
                // starting 3 further in.
                box = {box.x + box.w * 0.03f, box.y + box.h * 0.03f, box.w * 0.94f, box.h * 0.94f};
            }
        }
    }
    ++m_renderer.m_stats.images;
    // Without a usable sprite the box is filled with plain colour; this also keeps zero sizes out
    // of the preserveAspect divisions below.
    if (!sprite || sprite->w <= 0 || sprite->h <= 0) {
        m_renderer.FillRect(box.x, box.y, box.w, box.h, color);
        return;
    }
    // Output pixels per sprite pixel for the borders: at 128 pixels per unit and m_scale 2, 2 * 64
    // / 128 = 1.
    const float borderScale = m_scale * k_CanvasUnitsPerWorldUnit / sprite->pixelsPerUnit;
    switch (image.type) {
    case ImageType::Sliced:
        m_renderer.DrawSliced(*sprite, box.x, box.y, box.w, box.h, borderScale, color);
        break;
    case ImageType::Filled: {
        const float amount = std::clamp(image.fillAmount, 0.0f, 1.0f);
        if (amount <= 0) break;
        // Source and target are cut by the same share, so the picture is uncovered from the left,
        // not squeezed: at 0.25 a sprite 200 wide shows its first 50 pixels in a quarter of the
        // box.
        m_renderer.DrawSpriteRegion(*sprite, 0, 0, sprite->w * amount, static_cast<float>(sprite->h), box.x, box.y,
                                    box.w * amount, box.h, color);
        break;
    }
    case ImageType::Simple:
    default:
        if (image.preserveAspect) {
            // The smaller ratio makes the whole picture fit: 100x50 in a 200x200 box gives k = 2,
            // so 200x100, centred with 50 above and below.
            const float k = std::min(box.w / sprite->w, box.h / sprite->h);
            const float w = sprite->w * k, h = sprite->h * k;
            box = {box.x + (box.w - w) / 2, box.y + (box.h - h) / 2, w, h};
        }
        // A negative x scale on the element mirrors its picture (a character facing the other way).
        m_renderer.DrawSprite(*sprite, box.x, box.y, box.w, box.h, color, image.transform().localScale().x < 0, false);
        break;
    }
}

// Paints track, fill and handle in that order, each over the last; the fade for a slider that is
// not interactable covers all three.
void CanvasRenderer::DrawSlider(const Slider& slider, const Box& box, float alpha) {
    if (!slider.IsInteractable()) alpha *= 0.6f;
    const float t = slider.normalizedValue();
    // DrawImage counts this image itself, so only the other branches raise the counter.
    if (const Image* bg = slider.GetComponent<Image>(); bg && bg->enabled()) {
        DrawImage(*bg, box, alpha);
    } else if (const Sprite* s = slider.backgroundSprite.get()) {
        ++m_renderer.m_stats.images;
        m_renderer.DrawSliced(*s, box.x, box.y, box.w, box.h, m_scale * k_CanvasUnitsPerWorldUnit / s->pixelsPerUnit,
                              Faded({1, 1, 1, 1}, alpha));
    } else {
        ++m_renderer.m_stats.images;
        m_renderer.FillRect(box.x, box.y, box.w, box.h, Faded(slider.backgroundColor, alpha));
    }
    if (t > 0) {
        ++m_renderer.m_stats.images;
        if (const Sprite* s = slider.fillSprite.get())
            m_renderer.DrawSliced(*s, box.x, box.y, box.w * t, box.h, m_scale * k_CanvasUnitsPerWorldUnit / s->pixelsPerUnit,
                                  Faded({1, 1, 1, 1}, alpha));
        else
            m_renderer.FillRect(box.x, box.y, box.w * t, box.h, Faded(slider.fillColor, alpha));
    }
    // Without a set size the handle is 1.5 times the box height: 30 for a box 20 high.
    const float d = slider.handleSize > 0 ? slider.handleSize * m_scale : box.h * 1.5f;
    // The handle is centred on the end of the fill, so at t = 0 half of it lies left of the box.
    const float cx = box.x + box.w * t, cy = box.y + box.h / 2;
    ++m_renderer.m_stats.images;
    if (const Sprite* s = slider.handleSprite.get(); s && s->h > 0) {
        const float w = d * static_cast<float>(s->w) / static_cast<float>(s->h);
        m_renderer.DrawSprite(*s, cx - w / 2, cy - d / 2, w, d, Faded(slider.handleColor, alpha), false, false);
    } else {
        // The rim is 8% of the diameter but at least 2 pixels: 50 gives a rim of 4 and an inner
        // disc of 42, while 20 gives 2 and 16.
        const float rim = std::max(2.0f, d * 0.08f);
        m_renderer.DrawDisc(cx, cy, d, Faded(palette::k_Outline, alpha));
        m_renderer.DrawDisc(cx, cy, d - 2 * rim, Faded(slider.handleColor, alpha));
    }
}

void CanvasRenderer::DrawText(const Text& text, const Box& box, float alpha, float textScale) {
    if (text.text.empty() || textScale <= 0.01f) return;
    const int pixelSize = std::max(1, static_cast<int>(std::lround(text.fontSize * m_scale * textScale)));
    Color opaque = text.color;
    // Text is requested at full opacity and faded at draw time, so a fade keeps asking the cache
    // for the same entry.
    opaque.a = 1;
    const auto align = text.alignment == TextAlignment::Left    ? TextCache::Align::Left
                       : text.alignment == TextAlignment::Right ? TextCache::Align::Right
                                                                : TextCache::Align::Center;
    const TextCache::Entry* e = m_renderer.texts().Get(text.text, text.font, pixelSize, opaque, text.outline,
                                                       static_cast<int>(std::lround(box.w)), align);
    // The placeholder appears only when the font has no path; with a path known, nothing is drawn.
    if (!e) {
        if (TextCache::FontPath(text.font).empty()) m_renderer.DrawPlaceholder(box.x, box.y, box.w, box.h);
        return;
    }
    float x = box.x;
    // Text wider than the box makes this offset negative and sticks out equally on both sides.
    if (text.alignment == TextAlignment::Center) x += (box.w - e->w) / 2;
    else if (text.alignment == TextAlignment::Right) x += box.w - e->w;
    const float y = box.y + (box.h - e->h) / 2;
    // SDL keeps these modulations on the texture, so both are set before each draw. White leaves
    // the colour requested from the cache unchanged.
    SDL_SetTextureColorMod(e->texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(e->texture, static_cast<Uint8>(std::clamp(text.color.a * alpha, 0.0f, 1.0f) * 255.0f + 0.5f));
    // Whole-pixel position and the texture's own size, so the glyphs are not resampled.
    const SDL_FRect dst{std::round(x), std::round(y), static_cast<float>(e->w), static_cast<float>(e->h)};
    SDL_RenderCopyF(m_renderer.target(), e->texture, nullptr, &dst);
    ++m_renderer.m_stats.texts;
}

} // namespace fq
