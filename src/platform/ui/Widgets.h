// Screen-space UI: canvas, rectangles, text, images, buttons, sliders and pointer events.
#pragma once
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Response.h"
#include "platform/render/Sprite.h"

namespace fq {

/// The root of a UI tree: reference resolution 1280x720, scaled to the screen keeping aspect
/// (matching height). Higher sorting orders draw above.
class Canvas : public Component {
public:
    Vector2 referenceResolution{1280, 720};
    int sortingOrder = 0;
    void Describe(Describer& d) override;
    /// Canvas units per screen pixel for a screen of that size.
    static float ScaleFor(Vector2 screenSize, Vector2 reference);
};

/// A UI rectangle, relative to its parent's rectangle (anchors as fractions of the parent).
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
    /// True when the canvas point lies inside, with `margin` extra on each side.
    bool Contains(Vector2 canvasPoint, float margin = 0) const;
};

/// Hides or dims a UI subtree and blocks or passes pointer events.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    void Describe(Describer& d) override;
};

enum class TextAlignment { Left, Center, Right };

class Text : public Component {
public:
    std::string text;
    int fontSize = 32;
    Color color{1, 1, 1, 1};
    TextAlignment alignment = TextAlignment::Center;
    /// "title" (rounded display font) or "body".
    std::string font = "body";
    bool outline = true;
    void Describe(Describer& d) override;
};

enum class ImageType { Simple, Sliced, Filled };

class Image : public Component {
public:
    std::shared_ptr<Sprite> sprite;
    /// Drawn instead of `sprite` when set.
    std::shared_ptr<Sprite> overrideSprite;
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

private:
    bool m_pressed = false;
};

class Slider : public Component {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = true;
    ResponseList onValueChanged;   // passValue responses get the new value
    void Describe(Describer& d) override;
    float value() const { return m_value; }
    /// Clamps, then runs onValueChanged when the value changed.
    void SetValue(float v);
    /// Sets the value without running onValueChanged.
    void SetValueWithoutNotify(float v);

private:
    float m_value = 0;
};

} // namespace fq
