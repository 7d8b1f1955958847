// Screen-space UI: canvas, rectangles, text, images, buttons, sliders and pointer events.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/EnabledComponents.h"
#include "platform/core/GameObject.h"   // GetComponent<T>() of components is defined there
#include "platform/core/Math.h"
#include "platform/core/Response.h"
#include "platform/render/Sprite.h"

namespace fq {

/// The root of a UI tree: reference resolution 1280x720, scaled to the screen keeping aspect
/// (matching height, so a wider screen shows a wider canvas). Higher sorting orders draw above.
/// Canvas units have their origin at the bottom-left, y up.
class Canvas : public Component {
public:
    Vector2 referenceResolution{1280, 720};
    int sortingOrder = 0;
    void Describe(Describer& d) override;
    void OnEnable() override;
    void OnDisable() override;
    /// Every enabled canvas on an active object (root or not).
    static EnabledComponents<Canvas>& Enabled();
    /// Canvas units per screen pixel for a screen of that size.
    static float ScaleFor(Vector2 screenSize, Vector2 reference);
    /// The canvas size in canvas units on the current screen: the reference height, and the
    /// width the screen's aspect gives.
    Vector2 CanvasSize() const;
    /// The whole canvas as a rectangle: 0, 0, width, height.
    glm::vec4 Rect() const;
    /// A screen point (pixels, bottom-left origin) in canvas units, and back.
    Vector2 ScreenToCanvas(Vector2 screen) const;
    Vector2 CanvasToScreen(Vector2 canvasPoint) const;

    /// The screen size (pixels) layouts are made for; the renderer and the event system set it
    /// to what they draw on or receive from. 1280x720 until then.
    static Vector2 ScreenSize() { return s_screenSize; }
    static void SetScreenSize(Vector2 size);
    /// Root canvases (enabled, on active objects, not inside another canvas) in drawing order:
    /// by sortingOrder, then creation order. The last one is on top.
    static std::vector<Canvas*> DrawOrder();

private:
    static inline Vector2 s_screenSize{1280, 720};
};

/// A UI rectangle, relative to its parent's rectangle (anchors as fractions of the parent).
/// The anchors span a part of the parent; sizeDelta is added to that span; the pivot (a fraction
/// of this rectangle) sits at the anchors' point of the same fraction plus anchoredPosition.
class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};
    void Describe(Describer& d) override;
    /// The rectangle in canvas units (bottom-left origin): x, y, width, height.
    glm::vec4 CanvasRect() const;
    /// This rectangle inside a given parent rectangle (x, y, width, height).
    glm::vec4 RectIn(const glm::vec4& parentRect) const;
    /// The parent's rectangle: the nearest ancestor's RectTransform, or the canvas.
    glm::vec4 ParentRect() const;
    /// True when the canvas point lies inside, with `margin` extra on each side.
    bool Contains(Vector2 canvasPoint, float margin = 0) const;
    Vector2 CanvasCentre() const;
};

/// Hides or dims a UI subtree and blocks or passes pointer events.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    /// False: buttons, sliders and event triggers below ignore pointers (they still block them).
    bool interactable = true;
    /// False: pointers pass through the subtree to what lies beneath.
    bool blocksRaycasts = true;
    void Describe(Describer& d) override;
};

enum class TextAlignment { Left, Center, Right };

class Text : public Component {
public:
    std::string text;
    /// In canvas units (reference pixels).
    int fontSize = 32;
    Color color{1, 1, 1, 1};
    TextAlignment alignment = TextAlignment::Center;
    /// "title" (rounded display font) or "body".
    std::string font = "body";
    /// A dark outline (#2b2140) around the letters, for text over busy backgrounds.
    bool outline = true;
    void Describe(Describer& d) override;
};

enum class ImageType { Simple, Sliced, Filled };

class Image : public Component {
public:
    std::shared_ptr<Sprite> sprite;
    /// Drawn instead of `sprite` when set.
    std::shared_ptr<Sprite> overrideSprite;
    /// Multiplies the sprite; without a sprite the rectangle is filled with it.
    Color color{1, 1, 1, 1};
    ImageType type = ImageType::Simple;
    /// For Filled: 0..1 of the width shown from the left.
    float fillAmount = 1;
    bool preserveAspect = false;
    /// Whether pointer events stop here.
    bool raycastTarget = true;
    void Describe(Describer& d) override;
    const std::shared_ptr<Sprite>& activeSprite() const { return overrideSprite ? overrideSprite : sprite; }
};

/// Pointer responses of any UI object: down, up, enter, exit (used by the hold-to-move controls).
class EventTrigger : public Component {
public:
    ResponseList pointerDown;
    ResponseList pointerUp;
    ResponseList pointerEnter;
    ResponseList pointerExit;
    void Describe(Describer& d) override;
};

/// A tappable button. Its look is the Image on the same object: pressedSprite while pressed,
/// disabledSprite (or a greyed look) while not interactable.
class Button : public Component {
public:
    bool interactable = true;
    ResponseList onClick;
    std::shared_ptr<Sprite> pressedSprite;
    std::shared_ptr<Sprite> disabledSprite;
    /// Extra hit area around the drawn rectangle, in canvas units (touch targets).
    float hitMargin = 0;
    void Describe(Describer& d) override;
    /// Runs onClick if interactable (as a completed tap does).
    void Click();
    bool isPressed() const { return m_pressed; }
    void SetPressed(bool pressed) { m_pressed = pressed; }
    /// Interactable, and not inside a non-interactable CanvasGroup.
    bool IsInteractable() const;

private:
    bool m_pressed = false;
};

/// A horizontal slider: background bar, fill from the left up to the value, and a handle.
class Slider : public Component {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = true;
    ResponseList onValueChanged;   // passValue responses get the new value
    std::shared_ptr<Sprite> backgroundSprite;
    std::shared_ptr<Sprite> fillSprite;
    std::shared_ptr<Sprite> handleSprite;
    Color backgroundColor{0.17f, 0.13f, 0.25f, 0.6f};
    Color fillColor{1.0f, 0.81f, 0.25f, 1};
    Color handleColor{1, 1, 1, 1};
    /// Handle diameter in canvas units; 0: 1.5 times the slider's height.
    float handleSize = 0;
    void Describe(Describer& d) override;
    void OnEnable() override;
    float value() const { return m_value; }
    /// Clamps (and rounds with wholeNumbers), then runs onValueChanged when the value changed.
    void SetValue(float v);
    /// Sets the value without running onValueChanged.
    void SetValueWithoutNotify(float v);
    /// 0..1 along the range.
    float normalizedValue() const;
    /// Sets the value from a canvas x inside the slider's rectangle (as a drag does).
    void SetValueFromCanvasX(float canvasX);
    bool IsInteractable() const;

private:
    float Clamp(float v) const;
    float m_value = 0;
};

/// True when no CanvasGroup above (or on) `go` makes it non-interactable.
bool GroupsAllowInteraction(const GameObject& go);
/// The product of every CanvasGroup alpha above (and on) `go`.
float GroupAlpha(const GameObject& go);

} // namespace fq

FQ_ENUM_NAMES(fq::TextAlignment, "Left", "Center", "Right");
FQ_ENUM_NAMES(fq::ImageType, "Simple", "Sliced", "Filled");
