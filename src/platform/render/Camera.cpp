// The camera rig: the live virtual camera follows its target (or a target group), frames it,
// stays inside its confiner, and moves the real camera after every other update of the frame.
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/ParallaxLayer.h"

namespace fq {

// Turns the enabled virtual cameras into one view per frame. Each virtual camera works out a
// position and size from its target, weighted group and confiner and damps towards them. In its
// late hook the real camera picks the live one, has it track first, then copies or blends its
// result into its own transform and size. Tracking is guarded by the frame number, so the order in
// which the late hooks run does not matter. Parallax layers follow last, because they need the
// camera's final position.
FQ_REGISTER_COMPONENT(Camera);
FQ_REGISTER_COMPONENT(TargetGroup);
FQ_REGISTER_COMPONENT(VirtualCamera);

// Width over height, shared by every camera: a view's half width is its size times this.
float Camera::aspect = 16.0f / 9.0f;

namespace {
// ln(100): damping is the time to close 99% of the gap.
constexpr float k_LogResidual = 4.605170186f;
// Depth of a virtual camera's own position only; the real camera keeps its own z.
constexpr float k_CameraZ = -10;

// Decides membership for the centre and both extents alike, so a vanished, inactive or weightless
// target affects none of them.
bool Counts(const TargetGroupMember& m) {
    const GameObject* go = m.target.Get();
    return go && go->activeInHierarchy() && m.weight > 0;
}
} // namespace

// ---- Camera --------------------------------------------------------------------------------

void Camera::Describe(Describer& d) {
    d.Field("orthographicSize", orthographicSize, Range(0.01, 10000));
    d.Field("backgroundColor", backgroundColor);
    d.Field("blendSeconds", blendSeconds);
    d.ReadOnly("blending", m_blending);
}

// Built on first use, so it does not depend on the order in which static objects are initialised.
EnabledComponents<Camera>& Camera::Enabled() {
    static EnabledComponents<Camera> cameras;
    return cameras;
}

void Camera::OnEnable() { Enabled().Add(*this); }

void Camera::OnDisable() { Enabled().Remove(*this); }

Camera* Camera::Main() { return Enabled().First(); }

void Camera::OnLateFrame() {
    if (VirtualCamera* live = VirtualCamera::Live()) {
        // The live camera's own late hook may not have run yet; without this the view could lag a
        // frame behind.
        live->TrackOncePerFrame();
        const Vector3 here = transform().position();
        if (live != m_lastLive.Get()) {
            // Another virtual camera took over: ease from the view shown now instead of cutting.
            m_blending = m_hadLive && blendSeconds > 0;
            // A switch in the middle of a blend restarts from the half-blended view, so the
            // picture does not jump.
            m_blendElapsed = 0;
            m_blendFrom = here;
            m_blendFromSize = orthographicSize;
            m_lastLive.Reset(live);
            m_hadLive = true;
        }
        Vector3 goal{live->position().x, live->position().y, here.z};
        float goalSize = live->size();
        if (m_blending) {
            m_blendElapsed += Time::deltaTime();
            const float t = std::clamp(m_blendElapsed / blendSeconds, 0.0f, 1.0f);
            // Smoothstep: no speed at either end. With blendSeconds 2 and 0.5 s elapsed, t is 0.25
            // and eased is 0.15625.
            const float eased = t * t * (3 - 2 * t);
            goal = m_blendFrom + (goal - m_blendFrom) * eased;
            goal.z = here.z;
            goalSize = m_blendFromSize + (goalSize - m_blendFromSize) * eased;
            if (t >= 1) m_blending = false;
        }
        transform().SetPosition(goal);
        orthographicSize = goalSize;
    }
    // Background layers hang on the camera: they move after it, in the same frame.
    if (Main() == this) ParallaxLayer::FollowAll(*this);
}

// The camera's position lands on the middle of the screen and y grows upwards in both spaces. At
// 100 pixels per unit on a 1920 wide screen, a point 2 units to the right lands at x = 1160.
Vector2 Camera::WorldToScreen(Vector3 world, Vector2 screenSize) const {
    const float ppu = PixelsPerUnit(screenSize.y);
    const Vector3 cam = transform().position();
    return {(world.x - cam.x) * ppu + screenSize.x / 2, (world.y - cam.y) * ppu + screenSize.y / 2};
}

// The inverse of WorldToScreen, except that depth is lost: the result lies on the plane z = 0.
Vector3 Camera::ScreenToWorld(Vector2 screen, Vector2 screenSize) const {
    const float ppu = PixelsPerUnit(screenSize.y);
    const Vector3 cam = transform().position();
    return {(screen.x - screenSize.x / 2) / ppu + cam.x, (screen.y - screenSize.y / 2) / ppu + cam.y, 0};
}

// ---- TargetGroup ---------------------------------------------------------------------------

void TargetGroup::Describe(Describer& d) { d.Field("members", members); }

// Duplicates are not filtered: a target added twice pulls the centre with both weights.
void TargetGroup::AddMember(GameObject* target, float weight, float radius) {
    TargetGroupMember m;
    m.target.Reset(target);
    m.weight = weight;
    m.radius = radius;
    members.push_back(std::move(m));
}

// Weighted mean: x = 0 with weight 1 and x = 10 with weight 3 give 7.5. With no counting member it
// falls back to the group's own position, which also avoids dividing by zero.
Vector3 TargetGroup::Centre() const {
    Vector3 sum{0, 0, 0};
    float total = 0;
    for (const TargetGroupMember& m : members) {
        if (!Counts(m)) continue;
        sum += m.target->transform().position() * m.weight;
        total += m.weight;
    }
    return total > 0 ? sum / total : transform().position();
}

// Half the box around all members, measured from the box's middle and not from Centre(). Members
// at x = 0 and 10 with radius 1 give 6.
Vector2 TargetGroup::HalfExtents() const {
    Vector2 lo{std::numeric_limits<float>::max()}, hi{std::numeric_limits<float>::lowest()};
    bool any = false;
    for (const TargetGroupMember& m : members) {
        if (!Counts(m)) continue;
        const Vector3 p = m.target->transform().position();
        lo = glm::min(lo, Vector2(p.x - m.radius, p.y - m.radius));
        hi = glm::max(hi, Vector2(p.x + m.radius, p.y + m.radius));
        any = true;
    }
    return any ? (hi - lo) * 0.5f : Vector2{0, 0};
}

// Reach needed on both sides of a given centre, so it can exceed HalfExtents(): for members at 0
// and 10 with radius 1 around 7.5, it is 8.5.
Vector2 TargetGroup::HalfExtentsAround(Vector3 centre) const {
    Vector2 ext{0, 0};
    for (const TargetGroupMember& m : members) {
        if (!Counts(m)) continue;
        const Vector3 p = m.target->transform().position();
        ext.x = std::max(ext.x, std::abs(p.x - centre.x) + m.radius);
        ext.y = std::max(ext.y, std::abs(p.y - centre.y) + m.radius);
    }
    return ext;
}

// ---- VirtualCamera -------------------------------------------------------------------------

void VirtualCamera::Describe(Describer& d) {
    d.Field("priority", priority);
    d.Field("follow", follow);
    d.Field("orthographicSize", orthographicSize, Range(0.01, 10000));
    d.Field("damping", damping, AtLeast(0));
    d.Field("offset", offset);
    d.Field("confiner", confiner);
    d.Field("frameGroup", frameGroup);
    d.Field("framePadding", framePadding, AtLeast(0));
    d.Call("SnapToTarget", &VirtualCamera::SnapToTarget);
}

EnabledComponents<VirtualCamera>& VirtualCamera::Enabled() {
    static EnabledComponents<VirtualCamera> cameras;
    return cameras;
}

void VirtualCamera::OnEnable() {
    // A camera that goes live cuts to its target instead of sweeping in from where it was.
    m_snapped = false;
    // Matches no real frame number, so a camera enabled again tracks even if it already did so
    // this frame.
    m_trackedFrame = ~0ull;
    Enabled().Add(*this);
}

void VirtualCamera::OnDisable() { Enabled().Remove(*this); }

// Cameras that are not live track too, so one that takes over is already following its target.
void VirtualCamera::OnLateFrame() { TrackOncePerFrame(); }

// Called from here and from the real camera; a second damping step in one frame would close the
// gap too fast.
void VirtualCamera::TrackOncePerFrame() {
    if (m_trackedFrame == Time::frameCount()) return;
    m_trackedFrame = Time::frameCount();
    Track(Time::deltaTime());
}

// Clearing the flag makes Track cut, so the zero time step is never used. Marking the frame
// afterwards keeps the late hook from tracking again.
void VirtualCamera::SnapToTarget() {
    m_snapped = false;
    Track(0);
    m_trackedFrame = Time::frameCount();
}

VirtualCamera* VirtualCamera::Live() {
    VirtualCamera* best = nullptr;
    // The strict comparison leaves a tie with the earlier camera in the list; null when none is
    // enabled.
    for (VirtualCamera* v : Enabled().InOrder())
        if (!best || v->priority > best->priority) best = v;
    return best;
}

// Gives the axis-aligned box around the outline, not its shape. On false the outputs must not be
// read.
bool VirtualCamera::ConfinerBounds(Vector2& min, Vector2& max) const {
    const PolygonCollider2D* c = confiner.Get();
    if (!c) return false;
    if (c->points.empty()) {
        // An outline built elsewhere: the collider's own world bounds.
        const Vector2 centre = c->boundsCentre(), size = c->boundsSize();
        if (size.x <= 0 || size.y <= 0) return false;
        min = centre - size * 0.5f;
        max = centre + size * 0.5f;
        return true;
    }
    const Transform& t = c->gameObject().transform();
    min = Vector2{std::numeric_limits<float>::max()};
    max = Vector2{std::numeric_limits<float>::lowest()};
    for (const Vector2& p : c->points) {
        // The collider's offset is in local space, so it is added before the transform.
        const Vector3 w = t.TransformPoint({p.x + c->offset.x, p.y + c->offset.y, 0});
        min = glm::min(min, Vector2(w.x, w.y));
        max = glm::max(max, Vector2(w.x, w.y));
    }
    return true;
}

Vector3 VirtualCamera::Confine(Vector3 p, float size) const {
    Vector2 lo, hi;
    if (!ConfinerBounds(lo, hi)) return p;
    const Vector2 half{size * Camera::aspect, size};
    auto axis = [](float v, float min, float max, float h) {
        // A view wider than the bounds is centred on them: no side is favoured.
        if (max - min <= 2 * h) return (min + max) / 2;
        // The test above guarantees min + h < max - h, which std::clamp needs. Size 5 at 16:9 in
        // bounds 0 to 40 keeps x between about 8.89 and 31.11.
        return std::clamp(v, min + h, max - h);
    };
    p.x = axis(p.x, lo.x, hi.x, half.x);
    p.y = axis(p.y, lo.y, hi.y, half.y);
    return p;
}

// Without a target, the goal is the camera's own transform and size, still confined.
void VirtualCamera::Track(float dt) {
    Vector3 desired = transform().position();
    float desiredSize = orthographicSize;
    if (GameObject* target = follow.Get()) {
        Vector3 point = target->transform().position();
        if (const TargetGroup* group = m_group.Of(target)) {
            point = group->Centre();
            if (frameGroup) {
                const Vector2 ext = group->HalfExtentsAround(point);
                if (ext.x > 0 || ext.y > 0)
                    desiredSize = std::max(desiredSize,
                                           std::max(ext.y + framePadding, (ext.x + framePadding) / Camera::aspect));
                // Framing never shows more than the confiner holds: beyond it lies what is not
                // drawn (below the map, past its walls). A member outside that stays off screen.
                if (Vector2 lo, hi; desiredSize > orthographicSize && ConfinerBounds(lo, hi)) {
                    // The largest size that fits both ways. With base size 5, extents (12, 3),
                    // padding 1 and 16:9, framing asks for 7.3125; a confiner 20 by 12 allows
                    // 5.625.
                    const float fits = std::min((hi.y - lo.y) / 2, (hi.x - lo.x) / 2 / Camera::aspect);
                    // The cap never goes below the camera's own size, even in a smaller confiner.
                    desiredSize = std::min(desiredSize, std::max(orthographicSize, fits));
                }
            }
        }
        desired = {point.x + offset.x, point.y + offset.y, 0};
    }
    desired.z = k_CameraZ;
    desired = Confine(desired, desiredSize);
    // Zero damping must leave here, as it is a divisor below.
    if (!m_snapped || damping <= 0) {
        m_position = desired;
        m_size = desiredSize;
        m_snapped = true;
        return;
    }
    // The exponential makes the motion independent of the frame rate: two half steps leave the
    // same gap as one whole step. A step as long as the damping closes 99%.
    const float k = 1 - std::exp(-k_LogResidual * dt / damping);
    m_position += (desired - m_position) * k;
    m_size += (desiredSize - m_size) * k;
    // A size still growing towards its goal can push the view out; keep it inside.
    m_position = Confine(m_position, m_size);
}

} // namespace fq
