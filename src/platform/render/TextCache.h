// Rendered text for one SDL renderer: fonts by file and pixel size, and text textures cached by
// (text, font, size, colour, outline, wrap width) until they go unused for a while.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include "platform/core/Math.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace fq {

class TextCache {
public:
    struct Entry {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        std::uint64_t lastUsedFrame = 0;
    };
    enum class Align { Left, Center, Right };

    explicit TextCache(SDL_Renderer* renderer);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    /// The texture of `text` in `font` ("title", "body", or a font file path) at `pixelSize`,
    /// wrapped at `wrapWidth` pixels (0: only at line breaks); nullptr for empty text or when no
    /// font can be opened (logged once).
    const Entry* Get(const std::string& text, const std::string& font, int pixelSize, Color color, bool outline,
                     int wrapWidth, Align align);
    /// Ends a frame: forgets text textures that went unused for `k_KeepFrames` frames.
    void EndFrame();
    std::size_t size() const { return m_entries.size(); }
    /// The font file used for a font name ("title": a rounded font when installed, else DejaVu
    /// Sans Bold; "body": DejaVu Sans); empty when none is installed.
    static std::string FontPath(const std::string& font);
    /// Outline thickness in pixels for a font pixel size.
    static int OutlinePixels(int pixelSize);

    static constexpr std::uint64_t k_KeepFrames = 180;

private:
    TTF_Font* Font(const std::string& path, int pixelSize, int outline);
    using Key = std::tuple<std::string, std::string, int, std::uint32_t, bool, int, int>;
    SDL_Renderer* m_renderer;
    std::map<std::tuple<std::string, int, int>, TTF_Font*> m_fonts;
    std::map<Key, Entry> m_entries;
    std::map<std::string, bool> m_missingFonts;
    std::uint64_t m_frame = 1;
    bool m_ttfReady = false;
};

} // namespace fq
