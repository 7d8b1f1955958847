// The orthographic camera and the virtual cameras that drive it (follow, confiner, target group).
#pragma once
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace fq {

class PolygonCollider2D;

/// The real camera: the enabled virtual camera of highest priority moves it each late frame.
class Camera : public Component {
public:
    /// Half the visible height in world units (11 tiles visible: 5.5).
    float orthographicSize = 5.5f;
    Color backgroundColor{0.55f, 0.8f, 0.95f, 1};
    void Describe(Describer& d) override;
    void OnLateFrame() override;
    /// The main camera (the first enabled one), or nullptr.
    static Camera* Main();
    /// World point to screen pixels for a screen of `screenSize`, and back.
    Vector2 WorldToScreen(Vector3 world, Vector2 screenSize) const;
    Vector3 ScreenToWorld(Vector2 screen, Vector2 screenSize) const;
    /// Aspect ratio (width / height) of the output; 16:9 unless the window says otherwise.
    static float aspect;
};

struct TargetGroupMember {
    Ref<GameObject> target;
    float weight = 1;
    float radius = 1;
    void Describe(Describer& d) {
        d.Field("target", target);
        d.Field("weight", weight);
        d.Field("radius", radius);
    }
};

/// A weighted group of objects; a virtual camera can follow its weighted centre and frame it.
class TargetGroup : public Component {
public:
    std::vector<TargetGroupMember> members;
    void Describe(Describer& d) override;
    Vector3 Centre() const;
    /// Half extents of the box holding every member with its radius.
    Vector2 HalfExtents() const;
};

class VirtualCamera : public Component {
public:
    int priority = 10;
    Ref<GameObject> follow;        // an object, or one carrying a TargetGroup
    float orthographicSize = 5.5f;
    /// Seconds to close most of the distance to the target (0 = at once).
    float damping = 0.25f;
    Vector2 offset{0, 1};
    /// Keeps the view inside this outline's bounds.
    Ref<PolygonCollider2D> confiner;
    /// With a target group: grow the size to frame every member.
    bool frameGroup = true;

    void Describe(Describer& d) override;
    void OnEnable() override;
    void OnLateFrame() override;
    /// Where this virtual camera wants the real camera, and its size.
    Vector3 position() const { return m_position; }
    float size() const { return m_size; }
    /// Jumps to the target without damping.
    void SnapToTarget();
    static VirtualCamera* Live();

private:
    void Track(float dt);
    Vector3 m_position{0, 0, -10};
    float m_size = 5.5f;
    bool m_snapped = false;
};

} // namespace fq
