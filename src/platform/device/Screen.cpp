#include "platform/device/Screen.h"

#include <SDL.h>

#include <cmath>

#include "platform/input/Input.h"

namespace fq {
namespace {

std::shared_ptr<ScreenInfo>& Installed() {
    static std::shared_ptr<ScreenInfo> info;
    return info;
}

/// The display's own density, or 0 when SDL cannot tell.
float DisplayDpi(int display) {
    float diagonal = 0;
    if (display < 0 || SDL_GetDisplayDPI(display, &diagonal, nullptr, nullptr) != 0) return 0;
    return std::isfinite(diagonal) && diagonal > 0 ? diagonal : 0;
}

} // namespace

float Screen::dpi() {
    const auto& info = Installed();
    if (!info) return 0;
    const float d = info->Dpi();
    return std::isfinite(d) && d > 0 ? d : 0;
}

int Screen::touchCount() {
    int down = 0;
    for (const Touch& t : Input::touches())
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) ++down;
    return down;
}

void Screen::Use(std::shared_ptr<ScreenInfo> info) { Installed() = std::move(info); }

float SdlScreenInfo::Dpi() const {
    if (!m_window) return 0;
    float dpi = DisplayDpi(SDL_GetWindowDisplayIndex(m_window));
    if (dpi <= 0) dpi = DisplayDpi(0);
    if (dpi <= 0) return 0;
    // SDL letterboxes the logical 1280x720 into the window: one logical pixel covers `scale`
    // pixels of the display.
    float scaleX = 1, scaleY = 1;
    if (m_renderer) SDL_RenderGetScale(m_renderer, &scaleX, &scaleY);
    const float scale = std::fmin(scaleX, scaleY);
    return scale > 0 && std::isfinite(scale) ? dpi / scale : dpi;
}

} // namespace fq
