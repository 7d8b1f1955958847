// Text with SDL_ttf: the letters in their colour over a dark outline, made once per distinct
// text and kept while it is drawn.
#include "platform/render/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <sys/stat.h>

#include "platform/core/Log.h"
#include "platform/render/Palette.h"

namespace fq {

namespace {

// Turns a text request into a texture. Get looks the request up by its full key; on a miss it
// picks a font file, opens it through Font, renders the letters, lays them over an outline when
// asked and stores the result. Entries are stamped with m_frame, which EndFrame compares and then
// advances, so it belongs once at the end of a frame. The cache owns its fonts and textures, and
// the SDL renderer must outlive it.
bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Clamps each channel to 0..1 and rounds it to a byte: 0.5 gives 127.5 + 0.5 = 128. Colours that
// round to the same bytes share a cache entry.
std::uint32_t PackColor(Color c) {
    auto b = [](float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return (b(c.r) << 24) | (b(c.g) << 16) | (b(c.b) << 8) | b(c.a);
}

// Alpha is fixed at 255, so letters and outline are rendered opaque whatever the colour's own
// alpha.
SDL_Color ToSdl(Color c) {
    const std::uint32_t p = PackColor(c);
    return {static_cast<Uint8>(p >> 24), static_cast<Uint8>(p >> 16), static_cast<Uint8>(p >> 8), 255};
}

} // namespace

// A name with a slash is taken as a path and has no fallback. Any name other than "title" means
// the body list, then the title list; an empty result means no file was found.
std::string TextCache::FontPath(const std::string& font) {
    static const char* const k_Title[] = {
        "/usr/share/fonts/truetype/dosis/Dosis-Bold.ttf",
        "/usr/share/fonts/opentype/dosis/Dosis-Bold.otf",
        "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    };
    static const char* const k_Body[] = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    };
    if (font.find('/') != std::string::npos) return FileExists(font) ? font : "";
    auto first = [](const auto& list) -> std::string {
        for (const char* p : list)
            if (FileExists(p)) return p;
        return "";
    };
    if (font == "title") return first(k_Title);
    std::string body = first(k_Body);
    return body.empty() ? first(k_Title) : body;
}

// The rim is 8% of the letter size but at least one pixel: size 32 gives 2.56, so 3; size 6 gives
// 0.48, raised to 1.
int TextCache::OutlinePixels(int pixelSize) { return std::max(1, static_cast<int>(std::lround(pixelSize * 0.08))); }

TextCache::TextCache(SDL_Renderer* renderer) : m_renderer(renderer) {
    m_ttfReady = TTF_Init() == 0;
    if (!m_ttfReady) Log::Error(std::string("Text cannot be drawn: ") + TTF_GetError());
}

TextCache::~TextCache() {
    for (auto& [key, e] : m_entries)
        if (e.texture) SDL_DestroyTexture(e.texture);
    // Fonts must be closed before TTF_Quit shuts the library down.
    for (auto& [key, f] : m_fonts)
        if (f) TTF_CloseFont(f);
    if (m_ttfReady) TTF_Quit();
}

// The outline width is a setting of the opened font, so fill and rim use separate handles. A
// failed open is stored as null and logged once.
TTF_Font* TextCache::Font(const std::string& path, int pixelSize, int outline) {
    const auto key = std::make_tuple(path, pixelSize, outline);
    if (auto it = m_fonts.find(key); it != m_fonts.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
    if (!f) {
        Log::Error("Font " + path + " cannot be opened: " + TTF_GetError());
    } else if (outline > 0) {
        TTF_SetFontOutline(f, outline);
    }
    return m_fonts[key] = f;
}

const TextCache::Entry* TextCache::Get(const std::string& text, const std::string& font, int pixelSize, Color color,
                                       bool outline, int wrapWidth, Align align) {
    if (text.empty() || pixelSize <= 0 || !m_ttfReady) return nullptr;
    const Key key{text, font, pixelSize, PackColor(color), outline, std::max(0, wrapWidth), static_cast<int>(align)};
    if (auto it = m_entries.find(key); it != m_entries.end()) {
        it->second.lastUsedFrame = m_frame;
        // A null texture marks a rendering that failed earlier; it is not retried while the entry
        // lives.
        return it->second.texture ? &it->second : nullptr;
    }
    const std::string path = FontPath(font);
    if (path.empty()) {
        if (!m_missingFonts[font]) Log::Error("No font file for \"" + font + "\" (install fonts-dejavu-core)");
        m_missingFonts[font] = true;
        return nullptr;
    }
    TTF_Font* fill = Font(path, pixelSize, 0);
    if (!fill) return nullptr;
    const int ttfAlign = align == Align::Left ? TTF_WRAPPED_ALIGN_LEFT
                         : align == Align::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                 : TTF_WRAPPED_ALIGN_CENTER;
    const auto wrap = static_cast<Uint32>(std::max(0, wrapWidth));
    TTF_SetFontWrappedAlign(fill, ttfAlign);
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(fill, text.c_str(), ToSdl(color), wrap);
    if (surface && outline) {
        const int o = OutlinePixels(pixelSize);
        TTF_Font* rim = Font(path, pixelSize, o);
        SDL_Surface* back = rim ? (TTF_SetFontWrappedAlign(rim, ttfAlign),
                                   TTF_RenderUTF8_Blended_Wrapped(rim, text.c_str(), ToSdl(palette::k_Outline), wrap))
                                : nullptr;
        if (back) {
            SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND);
            // The rim adds o pixels on every side, so shifting the letters by o centres them in
            // it. Without a rim surface the plain letters are kept.
            SDL_Rect at{o, o, surface->w, surface->h};
            SDL_BlitSurface(surface, nullptr, back, &at);
            SDL_FreeSurface(surface);
            surface = back;
        }
    }
    Entry e;
    e.lastUsedFrame = m_frame;
    if (surface) {
        e.texture = SDL_CreateTextureFromSurface(m_renderer, surface);
        e.w = surface->w;
        e.h = surface->h;
        SDL_FreeSurface(surface);
        if (e.texture) SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
    } else {
        Log::Error(std::string("Text could not be drawn: ") + TTF_GetError());
    }
    // Failures are stored too, which keeps the error from being logged every frame. The returned
    // pointer is good only until EndFrame erases the entry.
    auto& stored = m_entries[key] = e;
    return stored.texture ? &stored : nullptr;
}

void TextCache::EndFrame() {
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (m_frame - it->second.lastUsedFrame > k_KeepFrames) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
    ++m_frame;
}

} // namespace fq
