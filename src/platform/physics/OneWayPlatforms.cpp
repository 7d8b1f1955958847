// One-way platforms: a body passes through from below (or while it rises) and lands from above.
#include <algorithm>

#include "platform/physics/PhysicsWorld.h"

namespace fq {

namespace {

/// A one-way platform lets a body through when it rises faster than this relative to it (m/s)...
constexpr float k_OneWayRisingSpeed = 0.5f;
/// ...or when its lowest point is further than this below the platform's top (m), plus what the
/// approach speed covers in one step.
constexpr float k_OneWaySlack = 0.05f;

/// The extent of a fixture's shape along `dir` (world), skin included.
void Project(const b2Fixture* f, int child, const b2Transform& xf, b2Vec2 dir, float& lo, float& hi) {
    lo = 1e30f;
    hi = -1e30f;
    auto take = [&](b2Vec2 local) {
        const float s = b2Dot(b2Mul(xf, local), dir);
        lo = std::min(lo, s);
        hi = std::max(hi, s);
    };
    const b2Shape* shape = f->GetShape();
    switch (shape->GetType()) {
    case b2Shape::e_polygon: {
        const auto* p = static_cast<const b2PolygonShape*>(shape);
        for (int i = 0; i < p->m_count; ++i) take(p->m_vertices[i]);
        break;
    }
    case b2Shape::e_circle: take(static_cast<const b2CircleShape*>(shape)->m_p); break;
    case b2Shape::e_edge: {
        const auto* e = static_cast<const b2EdgeShape*>(shape);
        take(e->m_vertex1);
        take(e->m_vertex2);
        break;
    }
    case b2Shape::e_chain: {
        b2EdgeShape e;
        static_cast<const b2ChainShape*>(shape)->GetChildEdge(&e, child);
        take(e.m_vertex1);
        take(e.m_vertex2);
        break;
    }
    default: take(b2Vec2(0, 0)); break;
    }
    lo -= shape->m_radius;
    hi += shape->m_radius;
}

} // namespace

bool PhysicsWorld::PassesThroughOneWay(b2Contact* contact, b2Fixture* platform, int platformChild, b2Fixture* other,
                                       int otherChild) const {
    const b2Body* bp = platform->GetBody();
    const b2Body* bo = other->GetBody();
    const b2Vec2 up = b2Mul(bp->GetTransform().q, Tag(platform)->upBody);
    b2Vec2 point = bo->GetWorldCenter();
    const int n = contact->GetManifold()->pointCount;
    if (n > 0) {
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        point.SetZero();
        for (int i = 0; i < n; ++i) point += wm.points[i];
        point *= 1.0f / static_cast<float>(n);
    }
    const b2Vec2 relative = bo->GetLinearVelocityFromWorldPoint(point) - bp->GetLinearVelocityFromWorldPoint(point);
    const float risingSpeed = b2Dot(relative, up);
    if (risingSpeed > k_OneWayRisingSpeed) return true;
    float platformLo, platformTop, otherBottom, otherHi;
    Project(platform, platformChild, bp->GetTransform(), up, platformLo, platformTop);
    Project(other, otherChild, bo->GetTransform(), up, otherBottom, otherHi);
    const float slack = k_OneWaySlack + std::max(0.0f, -risingSpeed) * m_stepSeconds;
    return otherBottom < platformTop - slack;
}

} // namespace fq
