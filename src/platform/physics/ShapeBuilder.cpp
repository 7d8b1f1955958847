// ShapeBuilder: a collider's shapes in its body's space, checked against Box2D's limits.
#include "platform/physics/ShapeBuilder.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsWorld.h"

namespace fq {

// Turns a collider's local points into Box2D shapes in body space and keeps only those that pass
// its checks. Each Add call maps its points, tests the result and appends to the caller's list
// only when the tests pass, so a refused shape leaves no entry behind. The stored type decides
// which member is handed out here, so the type and its matching member must be set together.
const b2Shape& BuiltShape::shape() const {
    switch (type) {
    case b2Shape::e_circle: return circle;
    case b2Shape::e_edge: return edge;
    default: return polygon;
    }
}

ShapeBuilder::ShapeBuilder(std::vector<BuiltShape>& out, b2Vec2 origin, b2Vec2 axisX, b2Vec2 axisY)
    : m_out(out), m_origin(origin), m_axisX(axisX), m_axisY(axisY) {}

// With origin (1, 2), axisX (2, 0) and axisY (0, 3), local (1, 1) becomes (3, 5).
b2Vec2 ShapeBuilder::ToBody(Vector2 local) const { return m_origin + local.x * m_axisX + local.y * m_axisY; }

// Axes of lengths 2 and 3 turn a radius of 0.5 into 1.5, so a circle under uneven scale stays a
// circle.
float ShapeBuilder::ScaleLength(float length) const { return length * std::max(m_axisX.Length(), m_axisY.Length()); }

// The first problem is kept; later ones are dropped.
void ShapeBuilder::Problem(std::string text) {
    if (m_problem.empty()) m_problem = std::move(text);
}

namespace {
/// Box2D's own welding and hull steps, so that b2PolygonShape::Set never meets a polygon it rejects.
bool UsablePolygon(const b2Vec2* vertices, int count) {
    if (count < 3 || count > b2_maxPolygonVertices) return false;
    b2Vec2 ps[b2_maxPolygonVertices];
    int n = 0;
    for (int i = 0; i < count; ++i) {
        if (!Finite(vertices[i].x) || !Finite(vertices[i].y)) return false;
        bool unique = true;
        // A point closer than half the linear slop to one already kept is welded into it.
        for (int j = 0; j < n; ++j)
            if (b2DistanceSquared(vertices[i], ps[j]) < (0.5f * b2_linearSlop) * (0.5f * b2_linearSlop)) {
                unique = false;
                break;
            }
        if (unique) ps[n++] = vertices[i];
    }
    if (n < 3) return false;
    // The rightmost point, the lowest on a tie, is a hull corner, so the wrapping can start there.
    int i0 = 0;
    float x0 = ps[0].x;
    for (int i = 1; i < n; ++i) {
        const float x = ps[i].x;
        if (x > x0 || (x == x0 && ps[i].y < ps[i0].y)) {
            i0 = i;
            x0 = x;
        }
    }
    int hull[b2_maxPolygonVertices];
    int m = 0, ih = i0;
    for (;;) {
        // Stops the walk before it overruns hull, should rounding keep it from returning to i0.
        if (m >= b2_maxPolygonVertices) return false;
        hull[m] = ih;
        int ie = 0;
        for (int j = 1; j < n; ++j) {
            // While ie is the current corner itself it gives no direction, so the next point takes
            // its place.
            if (ie == ih) {
                ie = j;
                continue;
            }
            const b2Vec2 r = ps[ie] - ps[hull[m]];
            const b2Vec2 v = ps[j] - ps[hull[m]];
            const float c = b2Cross(r, v);
            // A point to the right of the candidate edge replaces the candidate; on a tie the
            // farther one wins, so mid-edge points drop out.
            if (c < 0.0f) ie = j;
            if (c == 0.0f && v.LengthSquared() > r.LengthSquared()) ie = j;
        }
        ++m;
        ih = ie;
        if (ie == i0) break;
    }
    if (m < 3) return false;
    float area = 0;
    for (int i = 1; i + 1 < m; ++i) area += 0.5f * b2Cross(ps[hull[i]] - ps[hull[0]], ps[hull[i + 1]] - ps[hull[0]]);
    return area > 100.0f * b2_epsilon;
}
} // namespace

bool ShapeBuilder::AddPolygon(const Vector2* localPoints, int count, float skin) {
    if (count < 3 || count > b2_maxPolygonVertices) {
        Problem("a piece has " + std::to_string(count) + " corners");
        return false;
    }
    b2Vec2 v[b2_maxPolygonVertices];
    for (int i = 0; i < count; ++i) v[i] = ToBody(localPoints[i]);
    if (!UsablePolygon(v, count)) {
        Problem("a shape is too small or flat for the physics");
        return false;
    }
    BuiltShape& s = m_out.emplace_back();
    s.type = b2Shape::e_polygon;
    s.polygon.Set(v, count);
    const float r = ScaleLength(Finite(skin) && skin > 0 ? skin : 0.0f);
    // A skin that is negative or not finite counts as 0, and the radius never falls below
    // b2_polygonRadius.
    s.polygon.m_radius = std::max(b2_polygonRadius, r);
    return true;
}

bool ShapeBuilder::AddCircle(Vector2 localCentre, float localRadius) {
    const b2Vec2 c = ToBody(localCentre);
    const float r = ScaleLength(localRadius);
    if (!Finite(c.x) || !Finite(c.y) || !Finite(r) || !(r > 0.5f * b2_linearSlop)) {
        Problem("its radius is zero, negative or not a number");
        return false;
    }
    BuiltShape& s = m_out.emplace_back();
    s.type = b2Shape::e_circle;
    s.circle.m_p = c;
    s.circle.m_radius = r;
    return true;
}

bool ShapeBuilder::AddSegment(Vector2 a, Vector2 b) {
    const b2Vec2 v1 = ToBody(a), v2 = ToBody(b);
    if (!Finite(v1.x) || !Finite(v1.y) || !Finite(v2.x) || !Finite(v2.y)) {
        Problem("a point is not a number");
        return false;
    }
    // Returns false without noting a problem, so false alone does not mean there is a text to log.
    if (b2DistanceSquared(v1, v2) <= b2_linearSlop * b2_linearSlop) return false;
    BuiltShape& s = m_out.emplace_back();
    s.type = b2Shape::e_edge;
    s.edge.SetTwoSided(v1, v2);
    return true;
}

} // namespace fq
