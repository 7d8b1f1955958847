// Headless screenshots: the frame drawn by SDL's software renderer onto a surface, saved as PNG.
// The renderer and its textures are kept between screenshots of the same size.
#include <SDL.h>
#include <SDL_image.h>

#include <memory>

#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Widgets.h"

namespace fq {

namespace {

struct ScreenshotTarget {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<Renderer> renderer;
    ~ScreenshotTarget() {
        renderer.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
    }
};

std::unique_ptr<ScreenshotTarget>& Target() {
    static std::unique_ptr<ScreenshotTarget> target;
    return target;
}

} // namespace

void ReleaseScreenshotRenderer() { Target().reset(); }

bool SaveScreenshot(const std::string& pngPath, int width, int height) {
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        Log::Error("Screenshot size " + std::to_string(width) + "x" + std::to_string(height) + " is not usable");
        return false;
    }
    auto& target = Target();
    if (!target || target->surface->w != width || target->surface->h != height) {
        target.reset();
        auto made = std::make_unique<ScreenshotTarget>();
        made->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (made->surface) made->sdl = SDL_CreateSoftwareRenderer(made->surface);
        if (!made->sdl) {
            Log::Error(std::string("Screenshot renderer cannot be made: ") + SDL_GetError());
            return false;
        }
        made->renderer = std::make_unique<Renderer>(made->sdl, true);
        target = std::move(made);
    }
    // A screenshot at another size must not change the layout the game and its pointers use.
    const Vector2 screen = Canvas::ScreenSize();
    target->renderer->DrawFrame();
    SDL_RenderFlush(target->sdl);
    Canvas::SetScreenSize(screen);
    if (IMG_SavePNG(target->surface, pngPath.c_str()) != 0) {
        Log::Error("Screenshot " + pngPath + " cannot be written: " + IMG_GetError());
        return false;
    }
    return true;
}

} // namespace fq
