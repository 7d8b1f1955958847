// CircleCollider2D: a circle whose radius follows the larger of the object's scales.
#include "platform/core/TypeRegistry.h"
#include "platform/physics/PhysicsWorld.h"

namespace fq {

FQ_REGISTER_COMPONENT(CircleCollider2D);

void CircleCollider2D::Describe(Describer& d) {
    Collider2D::Describe(d);
    d.Field("radius", radius, AtLeast(0));
}

void CircleCollider2D::BuildShapes(ShapeBuilder& out) const {
    if (!Finite(offset)) {
        out.Problem("its offset is not a number");
        return;
    }
    out.AddCircle(offset, radius);
}

void CircleCollider2D::ShapeKey(float key[3]) const {
    key[0] = radius;
    key[1] = 0;
    key[2] = 0;
}

} // namespace fq
