// The UI components' values and layout: canvas scaling, rectangles, buttons and sliders.
#include "platform/ui/Widgets.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace fq {

FQ_REGISTER_COMPONENT(Canvas);
FQ_REGISTER_COMPONENT(RectTransform);
FQ_REGISTER_COMPONENT(CanvasGroup);
FQ_REGISTER_COMPONENT(Text);
FQ_REGISTER_COMPONENT(Image);
FQ_REGISTER_COMPONENT(EventTrigger);
FQ_REGISTER_COMPONENT(Button);
FQ_REGISTER_COMPONENT(Slider);

// ---- Canvas --------------------------------------------------------------------------------

void Canvas::Describe(Describer& d) {
    // The lower bound matters: a reference height of 0 would make ScaleFor return 0, and
    // CanvasToScreen divides by it.
    d.Field("referenceResolution", referenceResolution, Range(1, 16384));
    d.Field("sortingOrder", sortingOrder);
}

// Only the heights count. With a 720 high reference, a 1080 high screen gives 2/3, so 1920 pixels
// span 1280 units and 2400 pixels span 1600. A screen without height gives 1 instead of a division
// by zero.
float Canvas::ScaleFor(Vector2 screenSize, Vector2 reference) {
    if (screenSize.y <= 0) return 1;
    return reference.y / screenSize.y;
}

void Canvas::SetScreenSize(Vector2 size) {
    // An empty size is ignored, so layouts keep the last usable one.
    if (size.x > 0 && size.y > 0) s_screenSize = size;
}

EnabledComponents<Canvas>& Canvas::Enabled() {
    // Created on first use, so it exists whenever the first canvas is enabled, whatever the order
    // of static initialisation.
    static EnabledComponents<Canvas> canvases;
    return canvases;
}

void Canvas::OnEnable() { Enabled().Add(*this); }

void Canvas::OnDisable() { Enabled().Remove(*this); }

std::vector<Canvas*> Canvas::DrawOrder() {
    std::vector<Canvas*> out;
    const GameObject* last = nullptr;
    for (Canvas* c : Enabled().InOrder()) {
        // The first canvas of an object stands for it, as a look for "the canvas" would find.
        const GameObject& go = c->gameObject();
        if (&go == last || go.GetComponent<Canvas>() != c) continue;
        last = &go;
        bool nested = false;
        // The climb does not ask whether the outer canvas is enabled: a canvas below a disabled
        // one still counts as nested and is left out.
        for (const GameObject* p = go.parent(); p && !nested; p = p->parent()) nested = p->GetComponent<Canvas>() != nullptr;
        if (!nested) out.push_back(c);
    }
    // The sort must be stable: canvases with equal sortingOrder keep the order InOrder gave them,
    // which decides what is on top and gets pointers first.
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

Vector2 Canvas::CanvasSize() const {
    const float scale = ScaleFor(s_screenSize, referenceResolution);
    return {s_screenSize.x * scale, referenceResolution.y};
}

glm::vec4 Canvas::Rect() const {
    const Vector2 size = CanvasSize();
    return {0, 0, size.x, size.y};
}

Vector2 Canvas::ScreenToCanvas(Vector2 screen) const { return screen * ScaleFor(s_screenSize, referenceResolution); }

Vector2 Canvas::CanvasToScreen(Vector2 canvasPoint) const {
    return canvasPoint / ScaleFor(s_screenSize, referenceResolution);
}

// ---- RectTransform -------------------------------------------------------------------------

void RectTransform::Describe(Describer& d) {
    d.Field("anchorMin", anchorMin, Range(0, 1));
    d.Field("anchorMax", anchorMax, Range(0, 1));
    d.Field("pivot", pivot);
    d.Field("anchoredPosition", anchoredPosition);
    d.Field("sizeDelta", sizeDelta);
}

// Example in a parent of 0, 0, 1280, 720: anchors and pivot at 0.5, anchoredPosition (100, 0) and
// sizeDelta (200, 80) put the pivot at (740, 360) and give 640, 320, 200, 80. With x anchors 0 and
// 1, sizeDelta.x of -40 and no offset, the width is 1240 and x is 20, a margin of 20 on both
// sides.
glm::vec4 RectTransform::RectIn(const glm::vec4& parent) const {
    const float ax0 = parent.x + parent.z * anchorMin.x, ax1 = parent.x + parent.z * anchorMax.x;
    const float ay0 = parent.y + parent.w * anchorMin.y, ay1 = parent.y + parent.w * anchorMax.y;
    const float w = (ax1 - ax0) + sizeDelta.x;
    const float h = (ay1 - ay0) + sizeDelta.y;
    const float px = ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x;
    const float py = ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y;
    return {px - w * pivot.x, py - h * pivot.y, w, h};
}

// Works together with CanvasRect, each call climbing one step until a canvas ends it. Ancestors
// with neither component are passed over. Nothing is cached, so a change to any ancestor shows in
// the next call.
glm::vec4 RectTransform::ParentRect() const {
    for (const GameObject* p = gameObject().parent(); p; p = p->parent()) {
        // The canvas is tested before the RectTransform, so an object carrying both counts as the
        // canvas.
        if (const Canvas* c = p->GetComponent<Canvas>()) return c->Rect();
        if (const RectTransform* r = p->GetComponent<RectTransform>()) return r->CanvasRect();
    }
    // Outside any canvas: a canvas of the reference 1280x720 on the current screen.
    const Vector2 screen = Canvas::ScreenSize();
    return {0, 0, screen.x * Canvas::ScaleFor(screen, {1280, 720}), 720};
}

glm::vec4 RectTransform::CanvasRect() const {
    // A canvas root always covers the whole screen, whatever its own rectangle says.
    if (const Canvas* c = gameObject().GetComponent<Canvas>()) return c->Rect();
    return RectIn(ParentRect());
}

bool RectTransform::Contains(Vector2 p, float margin) const {
    const glm::vec4 r = CanvasRect();
    // The edges belong to the rectangle, so a point on the border shared by two neighbours lies in
    // both. The margin is in canvas units, not pixels.
    return p.x >= r.x - margin && p.x <= r.x + r.z + margin && p.y >= r.y - margin && p.y <= r.y + r.w + margin;
}

Vector2 RectTransform::CanvasCentre() const {
    const glm::vec4 r = CanvasRect();
    return {r.x + r.z / 2, r.y + r.w / 2};
}

// ---- groups --------------------------------------------------------------------------------

void CanvasGroup::Describe(Describer& d) {
    d.Field("alpha", alpha, Range(0, 1));
    d.Field("interactable", interactable);
    d.Field("blocksRaycasts", blocksRaycasts);
}

// One enabled group that forbids interaction is enough; a group further down cannot allow it
// again.
bool GroupsAllowInteraction(const GameObject& go) {
    for (const GameObject* o = &go; o; o = o->parent())
        for (const CanvasGroup* g : o->GetComponents<CanvasGroup>())
            if (g->enabled() && !g->interactable) return false;
    return true;
}

float GroupAlpha(const GameObject& go) {
    float a = 1;
    // Factors multiply up the tree: a group at 0.5 inside another at 0.5 gives 0.25. Each alpha is
    // clamped first, so a value set outside 0..1 cannot brighten the result or turn it negative.
    for (const GameObject* o = &go; o; o = o->parent())
        for (const CanvasGroup* g : o->GetComponents<CanvasGroup>())
            if (g->enabled()) a *= std::clamp(g->alpha, 0.0f, 1.0f);
    return a;
}

// ---- text, image, triggers -----------------------------------------------------------------

void Text::Describe(Describer& d) {
    d.Field("text", text);
    d.Field("fontSize", fontSize, Range(1, 1000));
    d.Field("color", color);
    d.Field("alignment", alignment);
    d.Field("font", font);
    d.Field("outline", outline);
}

void Image::Describe(Describer& d) {
    d.Field("sprite", sprite);
    d.Field("overrideSprite", overrideSprite);
    d.Field("color", color);
    d.Field("type", type);
    d.Field("fillAmount", fillAmount, Range(0, 1));
    d.Field("preserveAspect", preserveAspect);
    d.Field("raycastTarget", raycastTarget);
}

void EventTrigger::Describe(Describer& d) {
    d.Field("pointerDown", pointerDown);
    d.Field("pointerUp", pointerUp);
    d.Field("pointerEnter", pointerEnter);
    d.Field("pointerExit", pointerExit);
}

// ---- Button --------------------------------------------------------------------------------

void Button::Describe(Describer& d) {
    d.Field("interactable", interactable);
    d.Field("onClick", onClick);
    d.Field("pressedSprite", pressedSprite);
    d.Field("disabledSprite", disabledSprite);
    d.Field("hitMargin", hitMargin, AtLeast(0));
    d.Call("Click", &Button::Click);
}

bool Button::IsInteractable() const { return interactable && GroupsAllowInteraction(gameObject()); }

void Button::Click() {
    // Checked here so that pointer releases, scripts and designer calls all obey the same rule.
    if (!IsInteractable()) return;
    onClick.Invoke();
}

// ---- Slider --------------------------------------------------------------------------------

void Slider::Describe(Describer& d) {
    d.Field("minValue", minValue);
    d.Field("maxValue", maxValue);
    d.Field("wholeNumbers", wholeNumbers);
    d.Field("interactable", interactable);
    // This exposes m_value directly, past Clamp and onValueChanged; OnEnable brings a value set
    // this way into range.
    d.Field("value", m_value);
    d.Field("onValueChanged", onValueChanged);
    d.Field("backgroundSprite", backgroundSprite);
    d.Field("fillSprite", fillSprite);
    d.Field("handleSprite", handleSprite);
    d.Field("backgroundColor", backgroundColor);
    d.Field("fillColor", fillColor);
    d.Field("handleColor", handleColor);
    d.Field("handleSize", handleSize, AtLeast(0));
    d.Call("SetValue", &Slider::SetValue);
}

// Assigns directly instead of using SetValue, so enabling a slider does not run onValueChanged
// even when the value had to be corrected.
void Slider::OnEnable() { m_value = Clamp(m_value); }

bool Slider::IsInteractable() const { return interactable && GroupsAllowInteraction(gameObject()); }

float Slider::Clamp(float v) const {
    // Sorted because std::clamp needs its lower bound first, while minValue may be the larger one.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // std::clamp would let a NaN through, and a NaN never equals itself, so SetValue would report
    // a change on every call.
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    // Rounding can leave the range, hence the second clamp: in 0.5 to 3.5, the value 3.5 rounds to
    // 4 and is brought back to 3.
    if (wholeNumbers) v = std::clamp(std::round(v), std::ceil(lo), std::floor(hi));
    return v;
}

void Slider::SetValueWithoutNotify(float v) { m_value = Clamp(v); }

void Slider::SetValue(float v) {
    const float before = m_value;
    m_value = Clamp(v);
    // Compares the clamped values, so pushing past an end that is already reached runs nothing.
    // The new value is stored first, so a response that reads value() sees it.
    if (m_value != before) onValueChanged.Invoke(m_value);
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero. A reversed range works, as both signs cancel: from 10
    // to 0, the value 2.5 gives 0.75.
    if (maxValue == minValue) return 0;
    return std::clamp((m_value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetValueFromCanvasX(float canvasX) {
    const RectTransform* rt = GetComponent<RectTransform>();
    if (!rt) return;
    const glm::vec4 r = rt->CanvasRect();
    // For a slider at x 100 with width 200, canvas x 150 gives 0.25, which is 2.5 in a range of 0
    // to 10, or 3 with wholeNumbers. Points beyond the ends give the end values, and a slider
    // without width gives minValue.
    const float t = r.z > 0 ? std::clamp((canvasX - r.x) / r.z, 0.0f, 1.0f) : 0.0f;
    SetValue(minValue + (maxValue - minValue) * t);
}

} // namespace fq
