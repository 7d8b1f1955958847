// The orthographic camera and the virtual cameras that drive it (follow, confiner, target group).
#pragma once
#include <memory>
#include <vector>

#include "platform/core/CachedComponent.h"
#include "platform/core/Component.h"
#include "platform/core/EnabledComponents.h"
#include "platform/core/GameObject.h"   // GetComponent<T>() of components is defined there
#include "platform/core/Math.h"

namespace fq {

class PolygonCollider2D;
class VirtualCamera;

/// The real camera: the enabled virtual camera of highest priority moves it each late frame.
class Camera : public Component {
public:
    /// Half the visible height in world units (5.625: 11.25 tiles high, 20 wide at 16:9, so one
    /// tile is 64 px on the 1280x720 reference screen).
    float orthographicSize = 5.625f;
    Color backgroundColor{0.55f, 0.8f, 0.95f, 1};
    /// Seconds of game time over which the view eases from one live virtual camera to the next
    /// (0: a cut). The very first live camera is always cut to.
    float blendSeconds = 0;
    void Describe(Describer& d) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnLateFrame() override;
    /// The main camera (the first enabled one on an active object), or nullptr.
    static Camera* Main();
    /// Every enabled camera on an active object.
    static EnabledComponents<Camera>& Enabled();
    /// World point to screen pixels (origin bottom-left, y up) for a screen of `screenSize`, and
    /// back (z of the result is 0).
    Vector2 WorldToScreen(Vector3 world, Vector2 screenSize) const;
    Vector3 ScreenToWorld(Vector2 screen, Vector2 screenSize) const;
    /// Screen pixels per world unit on a screen `screenHeight` pixels high.
    float PixelsPerUnit(float screenHeight) const { return screenHeight / (2 * orthographicSize); }
    /// The visible world rectangle for an aspect ratio: centre and half extents.
    Vector2 HalfExtents(float aspectRatio) const { return {orthographicSize * aspectRatio, orthographicSize}; }
    /// Aspect ratio (width / height) the game logic frames for; 16:9 unless the window says
    /// otherwise (it letterboxes to 1280x720, so it stays 16:9 there too).
    static float aspect;
    /// A blend between two virtual cameras is under way.
    bool Blending() const { return m_blending; }

private:
    Ref<VirtualCamera> m_lastLive;
    bool m_hadLive = false;
    bool m_blending = false;
    float m_blendElapsed = 0;
    Vector3 m_blendFrom{0, 0, 0};
    float m_blendFromSize = 5.625f;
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
/// Members whose object is gone or inactive, or whose weight is not positive, do not count.
class TargetGroup : public Component {
public:
    std::vector<TargetGroupMember> members;
    void Describe(Describer& d) override;
    /// The weighted centre of the members (this object's position when none counts).
    Vector3 Centre() const;
    /// Half extents of the box holding every member with its radius (zero when none counts).
    Vector2 HalfExtents() const;
    /// Half extents of the smallest box centred on `centre` that holds every member with its radius.
    Vector2 HalfExtentsAround(Vector3 centre) const;
    void AddMember(GameObject* target, float weight = 1, float radius = 1);
};

/// Where the camera should be: follows an object or a target group's centre with damping and an
/// offset, frames a group, and keeps the view inside a confiner outline.
class VirtualCamera : public Component {
public:
    int priority = 10;
    Ref<GameObject> follow;        // an object, or one carrying a TargetGroup
    float orthographicSize = 5.625f;
    /// Seconds to close 99% of the distance to the target (0 = at once).
    float damping = 0.25f;
    Vector2 offset{0, 1};
    /// Keeps the view inside this outline's world bounds.
    Ref<PolygonCollider2D> confiner;
    /// With a target group: grow the size to frame every member.
    bool frameGroup = true;
    /// Extra world units kept around a framed group.
    float framePadding = 1;

    void Describe(Describer& d) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnLateFrame() override;
    /// Where this virtual camera wants the real camera, and its size.
    Vector3 position() const { return m_position; }
    float size() const { return m_size; }
    /// Jumps to the target without damping.
    void SnapToTarget();
    /// The enabled virtual camera of highest priority (the first created among equals), or nullptr.
    /// Priorities are read on every call: scripts and game code may change them at any time.
    static VirtualCamera* Live();
    /// Every enabled virtual camera on an active object.
    static EnabledComponents<VirtualCamera>& Enabled();
    /// The confiner's world bounds (min, max); false when there is no confiner.
    bool ConfinerBounds(Vector2& min, Vector2& max) const;

private:
    friend class Camera;
    void Track(float dt);
    /// Runs Track once per frame, whoever asks first (the camera or this late-frame hook).
    void TrackOncePerFrame();
    Vector3 Confine(Vector3 p, float size) const;
    Vector3 m_position{0, 0, -10};
    float m_size = 5.625f;
    bool m_snapped = false;
    std::uint64_t m_trackedFrame = ~0ull;
    CachedComponent<TargetGroup> m_group;   // on the followed object
};

} // namespace fq
