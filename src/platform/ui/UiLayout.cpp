/*
 * Walks the tree of each root canvas and records every showing widget whose rectangle crosses the
 * canvas edge. WidgetsOutsideCanvas starts Visit at each canvas; Visit filters with Shows, tests
 * with Inside and then descends, so a parent is listed before its children. Rectangles follow the
 * screen size last given to Canvas::SetScreenSize, so set that before checking a particular
 * screen.
 */
#include "platform/ui/UiLayout.h"

#include <sstream>

#include "platform/core/GameObject.h"
#include "platform/ui/Widgets.h"

namespace fq {

namespace {

bool Shows(const GameObject& go) {
    for (const Component* c : {static_cast<const Component*>(go.GetComponent<Image>()),
                               static_cast<const Component*>(go.GetComponent<Text>()),
                               static_cast<const Component*>(go.GetComponent<Button>()),
                               static_cast<const Component*>(go.GetComponent<Slider>())})
        if (c && c->enabled()) return true;
    return false;
}

// With tolerance 0.5 on a canvas 1280 wide, a right edge at 1280.5 passes and one at 1281 does
// not.
bool Inside(const glm::vec4& r, const glm::vec4& canvas, float tolerance) {
    return r.x >= canvas.x - tolerance && r.y >= canvas.y - tolerance && r.x + r.z <= canvas.x + canvas.z + tolerance &&
           r.y + r.w <= canvas.y + canvas.w + tolerance;
}

void Visit(const GameObject& go, const glm::vec4& canvas, float tolerance, std::vector<WidgetOutsideCanvas>& out) {
    if (!go.activeInHierarchy()) return;
    // A canvas object is not measured, as its rectangle is the canvas itself. Its children are
    // still visited, as are those of objects that show nothing.
    if (const RectTransform* rt = go.GetComponent<RectTransform>(); rt && !go.GetComponent<Canvas>() && Shows(go)) {
        const glm::vec4 r = rt->CanvasRect();
        if (!Inside(r, canvas, tolerance)) out.push_back({go.Path(), r, canvas});
    }
    for (const GameObject* child : go.children()) Visit(*child, canvas, tolerance, out);
}

std::string Span(float from, float size) {
    std::ostringstream s;
    s << from << ".." << from + size;
    return s.str();
}

} // namespace

std::string WidgetOutsideCanvas::Describe() const {
    return path + ": x " + Span(rect.x, rect.z) + ", y " + Span(rect.y, rect.w) + " leaves the canvas " +
           Span(canvas.x, canvas.z) + " x " + Span(canvas.y, canvas.w);
}

std::vector<WidgetOutsideCanvas> UiLayout::WidgetsOutsideCanvas(float tolerance) {
    std::vector<WidgetOutsideCanvas> out;
    for (const Canvas* canvas : Canvas::DrawOrder()) Visit(canvas->gameObject(), canvas->Rect(), tolerance, out);
    return out;
}

} // namespace fq
