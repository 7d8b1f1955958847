// The UI pass of a frame: every canvas in sorting order, each subtree in hierarchy order (parents
// under children, earlier siblings under later ones), with group alpha, button looks and sliders.
#pragma once
#include "platform/core/Math.h"

namespace fq {

class GameObject;
class Renderer;
class Image;
class Slider;
class Text;

class CanvasRenderer {
public:
    CanvasRenderer(Renderer& renderer, Vector2 output) : m_renderer(renderer), m_output(output) {}
    void DrawAll();

private:
    struct Box {
        float x, y, w, h;   // output pixels, top-left origin
    };
    void DrawNode(GameObject& node, const glm::vec4& parentRect, float alpha, float textScale = 1);
    void DrawImage(const Image& image, const Box& box, float alpha);
    void DrawSlider(const Slider& slider, const Box& box, float alpha);
    void DrawText(const Text& text, const Box& box, float alpha, float textScale = 1);
    Box ToBox(const glm::vec4& canvasRect) const;
    Renderer& m_renderer;
    Vector2 m_output;
    float m_scale = 1;   // output pixels per canvas unit
};

} // namespace fq
