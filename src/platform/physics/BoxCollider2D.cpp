// BoxCollider2D: a rectangle, optionally with rounded corners.
#include "platform/core/TypeRegistry.h"
#include "platform/physics/PhysicsWorld.h"

namespace fq {

// Gives the world a four-cornered polygon centred on the offset, and a key of size and edge radius
// by which a changed shape can be noticed.
FQ_REGISTER_COMPONENT(BoxCollider2D);

void BoxCollider2D::Describe(Describer& d) {
    Collider2D::Describe(d);
    d.Field("size", size, AtLeast(0));
    d.Field("edgeRadius", edgeRadius, AtLeast(0));
}

void BoxCollider2D::BuildShapes(ShapeBuilder& out) const {
    // Written as a negated test so that NaN fails it too, since comparisons with NaN are false.
    if (!(size.x > 0 && size.y > 0) || !Finite(size) || !Finite(offset)) {
        out.Problem("its size is zero, negative or not a number");
        return;
    }
    const Vector2 h = 0.5f * size;
    // Counter-clockwise from the lower left: size (2, 1) without offset starts at (-1, -0.5).
    const Vector2 corners[4] = {offset + Vector2(-h.x, -h.y), offset + Vector2(h.x, -h.y), offset + Vector2(h.x, h.y),
                                offset + Vector2(-h.x, h.y)};
    out.AddPolygon(corners, 4, edgeRadius);
}

void BoxCollider2D::ShapeKey(float key[3]) const {
    key[0] = size.x;
    key[1] = size.y;
    key[2] = edgeRadius;
}

} // namespace fq
