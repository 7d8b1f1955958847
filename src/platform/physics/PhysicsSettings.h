// What the world last applied to a body or collider, read from the component's fields, and the
// small conversions every part of the world shares. Internal to platform/physics.
#pragma once
#include <box2d/box2d.h>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"

namespace fq::physics {

// Turns component fields into plain snapshots that can be compared, and into values Box2D accepts.
// ReadSettings copies a body's or collider's fields as they are, bad numbers included, and Same
// tells whether two snapshots differ. The float comparisons go through SameFloat, which counts NaN
// as equal to NaN; with a plain == a field holding NaN would look changed at every check.
inline bool SameFloat(float a, float b) { return a == b || (a != a && b != b); }

inline b2BodyType ToB2(BodyType t) {
    switch (t) {
    case BodyType::Kinematic: return b2_kinematicBody;
    case BodyType::Static: return b2_staticBody;
    default: return b2_dynamicBody;
    }
}

inline Rigidbody2D::Impl::Settings ReadSettings(const Rigidbody2D& rb) {
    Rigidbody2D::Impl::Settings s;
    s.type = rb.bodyType;
    s.mass = rb.mass;
    s.gravityScale = rb.gravityScale;
    s.linearDrag = rb.linearDrag;
    s.angularDrag = rb.angularDrag;
    s.freezeRotation = rb.freezeRotation;
    s.simulated = rb.simulated;
    s.detection = rb.collisionDetection;
    return s;
}

inline bool Same(const Rigidbody2D::Impl::Settings& a, const Rigidbody2D::Impl::Settings& b) {
    return a.type == b.type && SameFloat(a.mass, b.mass) && SameFloat(a.gravityScale, b.gravityScale) &&
           SameFloat(a.linearDrag, b.linearDrag) && SameFloat(a.angularDrag, b.angularDrag) &&
           a.freezeRotation == b.freezeRotation && a.simulated == b.simulated && a.detection == b.detection;
}

// The layer comes from the game object, not the collider. The shape array starts as zeros, so
// slots that ShapeKey leaves alone compare equal.
inline Collider2D::Impl::Settings ReadSettings(const Collider2D& c) {
    Collider2D::Impl::Settings s;
    s.isTrigger = c.isTrigger;
    s.oneWay = c.oneWay;
    s.offset = c.offset;
    s.friction = c.friction;
    s.bounciness = c.bounciness;
    s.layer = c.gameObject().layer;
    c.ShapeKey(s.shape);
    return s;
}

// The offset counts as geometry here. Being separate from Same, this lets a caller tell a changed
// outline from a changed material, layer or flag.
inline bool SameShape(const Collider2D::Impl::Settings& a, const Collider2D::Impl::Settings& b) {
    return SameFloat(a.offset.x, b.offset.x) && SameFloat(a.offset.y, b.offset.y) &&
           SameFloat(a.shape[0], b.shape[0]) && SameFloat(a.shape[1], b.shape[1]) && SameFloat(a.shape[2], b.shape[2]);
}

inline bool Same(const Collider2D::Impl::Settings& a, const Collider2D::Impl::Settings& b) {
    return a.isTrigger == b.isTrigger && a.oneWay == b.oneWay && a.layer == b.layer && SameFloat(a.friction, b.friction) &&
           SameFloat(a.bounciness, b.bounciness) && SameShape(a, b);
}

/// World pose of a transform for Box2D; false when it is not a usable number.
inline bool PoseOf(const Transform& t, b2Vec2& position, float& angle) {
    const Vector3 p = t.position();
    const float a = glm::radians(AngleZ(t.rotation()));
    // Checked before either output is written, so on false the caller's values are untouched.
    // Depth is not checked, as the 2D pose drops it.
    if (!Finite(p.x) || !Finite(p.y) || !Finite(a)) return false;
    position = {p.x, p.y};
    angle = a;
    return true;
}

// Zero is kept; negative, NaN and infinite values give the fallback.
inline float NonNegative(float v, float fallback) { return Finite(v) && v >= 0 ? v : fallback; }

} // namespace fq::physics
