// EdgeCollider2D: a line of two-sided segments through its points (ground outlines, slopes).
#include "platform/core/TypeRegistry.h"
#include "platform/physics/PhysicsWorld.h"

namespace fq {

FQ_REGISTER_COMPONENT(EdgeCollider2D);

void EdgeCollider2D::Describe(Describer& d) {
    Collider2D::Describe(d);
    d.Field("points", points);
}

void EdgeCollider2D::BuildShapes(ShapeBuilder& out) const {
    if (points.size() < 2) {
        out.Problem("it needs at least two points");
        return;
    }
    if (!Finite(offset)) {
        out.Problem("its offset is not a number");
        return;
    }
    for (std::size_t i = 0; i + 1 < points.size(); ++i) out.AddSegment(points[i] + offset, points[i + 1] + offset);
    if (out.count() == 0) out.Problem("its points are all in one place");
}

void EdgeCollider2D::ShapeKey(float key[3]) const {
    key[0] = static_cast<float>(points.size());
    // A cheap look at the ends; other moved points need Refresh().
    key[1] = points.empty() ? 0 : points.front().x + 3 * points.front().y;
    key[2] = points.empty() ? 0 : points.back().x + 3 * points.back().y;
}

} // namespace fq
