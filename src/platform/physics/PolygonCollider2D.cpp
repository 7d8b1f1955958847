// PolygonCollider2D: any simple outline, split into convex pieces for Box2D.
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PolygonSplit.h"

namespace fq {

FQ_REGISTER_COMPONENT(PolygonCollider2D);

void PolygonCollider2D::Describe(Describer& d) {
    Collider2D::Describe(d);
    d.Field("points", points);
}

void PolygonCollider2D::BuildShapes(ShapeBuilder& out) const {
    if (!Finite(offset)) {
        out.Problem("its offset is not a number");
        return;
    }
    std::string problem;
    const auto pieces = SplitIntoConvexPieces(points, b2_maxPolygonVertices, problem);
    if (!problem.empty()) out.Problem(problem);
    std::vector<Vector2> moved;
    for (const auto& piece : pieces) {
        moved.clear();
        for (const Vector2& p : piece) moved.push_back(p + offset);
        out.AddPolygon(moved.data(), static_cast<int>(moved.size()), 0);
    }
}

void PolygonCollider2D::ShapeKey(float key[3]) const {
    key[0] = static_cast<float>(points.size());
    // A cheap look at the ends; other moved points need Refresh().
    key[1] = points.empty() ? 0 : points.front().x + 3 * points.front().y;
    key[2] = points.empty() ? 0 : points.back().x + 3 * points.back().y;
}

bool PolygonCollider2D::OverlapPoint(Vector2 worldPoint) const {
    if (!Finite(worldPoint)) return false;
    // The outline itself decides, whatever the pieces: also right for an outline used as bounds.
    const Vector3 local = transform().InverseTransformPoint({worldPoint.x, worldPoint.y, 0});
    return PointInOutline(points, Vector2(local.x, local.y) - offset);
}

} // namespace fq
