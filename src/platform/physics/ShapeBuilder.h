// ShapeBuilder: collects a collider's shapes for Box2D, in its body's space. Internal to
// platform/physics.
#pragma once
#include <box2d/box2d.h>

#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace fq {

/// One shape ready for Box2D, in body space.
struct BuiltShape {
    b2Shape::Type type = b2Shape::e_polygon;
    b2PolygonShape polygon;
    b2CircleShape circle;
    b2EdgeShape edge;
    const b2Shape& shape() const;
};

/// Collects a collider's shapes: maps points of its object's local space into its body's space
/// and checks every shape against Box2D's limits, so that nothing Box2D would reject reaches it.
class ShapeBuilder {
public:
    /// body point = origin + x * axisX + y * axisY for a local point (x, y).
    ShapeBuilder(std::vector<BuiltShape>& out, b2Vec2 origin, b2Vec2 axisX, b2Vec2 axisY);
    b2Vec2 ToBody(Vector2 local) const;
    /// A local length (a radius) in body space, scaled by the larger axis.
    float ScaleLength(float length) const;
    /// A convex polygon of at most 8 local points in any order; `skin` is Box2D's rounding radius.
    bool AddPolygon(const Vector2* localPoints, int count, float skin);
    bool AddCircle(Vector2 localCentre, float localRadius);
    /// A two-sided segment; segments too short to matter are skipped without a problem.
    bool AddSegment(Vector2 a, Vector2 b);
    /// Notes why (part of) the shape was skipped; the world logs it once.
    void Problem(std::string text);
    const std::string& problem() const { return m_problem; }
    std::size_t count() const { return m_out.size(); }

private:
    std::vector<BuiltShape>& m_out;
    b2Vec2 m_origin, m_axisX, m_axisY;
    std::string m_problem;
};

} // namespace fq
