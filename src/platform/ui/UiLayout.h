// A layout check for screens: every widget that shows (an enabled image, text, button or slider
// on an active object) must lie inside its canvas, so nothing of a panel is cut off by the edge
// of the 1280x720 reference frame (or of a wider screen's canvas).
#pragma once
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace fq {

struct WidgetOutsideCanvas {
    /// The widget's object path.
    std::string path;
    /// Its rectangle and its canvas's, in canvas units: x, y, width, height.
    glm::vec4 rect{0};
    glm::vec4 canvas{0};
    /// "Panel/btn_x: x 100..300, y -15..75 leaves the canvas 0..1280 x 0..720"
    std::string Describe() const;
};

class UiLayout {
public:
    /// Canvas units a widget may stick out before it counts (rounding of layouts).
    static constexpr float k_Tolerance = 0.5f;
    /// The showing widgets of every enabled canvas that leave it, in drawing order.
    static std::vector<WidgetOutsideCanvas> WidgetsOutsideCanvas(float tolerance = k_Tolerance);
};

} // namespace fq
