// Physics2D: world settings and queries, forwarded to the installed world.
#include "platform/physics/Physics2D.h"

#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"

namespace fq {

namespace {
// Checks the arguments of the static physics calls, turns them into Box2D shapes, transforms and
// end points, and passes them to the current PhysicsWorld. Queries find nothing when there is no
// world or a value is not finite. SetGravity and Install go through Get, which makes sure a world
// is there, while the rest ask Current and cope with null. The layer masks are reached without a
// world, so layer pairs can be set before one exists.
bool ValidLayer(int layer) { return layer >= 0 && layer < 32; }

bool ValidBox(Vector2 centre, Vector2 size, float angleDegrees, b2PolygonShape& shape, b2Transform& xf) {
    if (!Finite(centre) || !Finite(size) || !Finite(angleDegrees)) {
        Log::Warning("Physics2D: a box query with a value that is not a number finds nothing");
        return false;
    }
    // A query box of no size still tests its centre line or point.
    const float hx = std::max(std::fabs(size.x) * 0.5f, b2_linearSlop);
    // Halved because SetAsBox takes half extents: size (2, 1) becomes 1 and 0.5. A negative size
    // counts by its magnitude.
    const float hy = std::max(std::fabs(size.y) * 0.5f, b2_linearSlop);
    shape.SetAsBox(hx, hy);
    xf.Set(ToB2(centre), glm::radians(angleDegrees));
    return true;
}
} // namespace

Vector2 Physics2D::gravity() {
    PhysicsWorld* w = PhysicsWorld::Current();
    // With no world yet, this is the documented default.
    return w ? FromB2(w->world().GetGravity()) : Vector2(0.0f, -9.81f);
}

void Physics2D::SetGravity(Vector2 g) {
    if (!Finite(g)) {
        Log::Warning("Physics2D: a gravity that is not a number is ignored");
        return;
    }
    b2World& world = PhysicsWorld::Get().world();
    world.SetGravity(ToB2(g));
    // Box2D leaves sleeping bodies out of the step, so one at rest would hang where it is under
    // the new gravity until something else woke it.
    for (b2Body* b = world.GetBodyList(); b; b = b->GetNext())
        if (b->GetType() == b2_dynamicBody) b->SetAwake(true);
}

void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!ValidLayer(a) || !ValidLayer(b)) {
        Log::Warning("Physics2D: layers " + std::to_string(a) + " and " + std::to_string(b) + " are not both 0..31");
        return;
    }
    std::uint32_t* masks = PhysicsWorld::LayerMasks();
    if (ignore) {
        // Both masks change together, so the answer does not depend on which layer is asked first.
        // Ignoring 3 and 5 clears bit 5 of masks[3] and bit 3 of masks[5].
        masks[a] &= ~(1u << b);
        masks[b] &= ~(1u << a);
    } else {
        masks[a] |= 1u << b;
        masks[b] |= 1u << a;
    }
    // Box2D filters a pair when the two first come close; existing pairs are looked at again.
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->LayerMatrixChanged();
}

bool Physics2D::GetIgnoreLayerCollision(int a, int b) {
    // A layer outside 0..31 is reported as not ignored, without a log line.
    if (!ValidLayer(a) || !ValidLayer(b)) return false;
    return !PhysicsWorld::LayersCollide(a, b);
}

Collider2D* Physics2D::OverlapBox(Vector2 centre, Vector2 size, float angleDegrees, std::uint32_t layerMask,
                                  bool includeTriggers) {
    b2PolygonShape shape;
    b2Transform xf;
    PhysicsWorld* w = PhysicsWorld::Current();
    if (!w || !ValidBox(centre, size, angleDegrees, shape, xf)) return nullptr;
    std::vector<Collider2D*> found;
    w->Overlap(shape, xf, layerMask, includeTriggers, found, false);
    // When several colliders overlap, this is the first one the world put in the list, not
    // necessarily the nearest.
    return found.empty() ? nullptr : found.front();
}

std::vector<Collider2D*> Physics2D::OverlapBoxAll(Vector2 centre, Vector2 size, float angleDegrees,
                                                  std::uint32_t layerMask, bool includeTriggers) {
    std::vector<Collider2D*> found;
    b2PolygonShape shape;
    b2Transform xf;
    PhysicsWorld* w = PhysicsWorld::Current();
    if (w && ValidBox(centre, size, angleDegrees, shape, xf))
        w->Overlap(shape, xf, layerMask, includeTriggers, found, true);
    return found;
}

Collider2D* Physics2D::OverlapCircle(Vector2 centre, float radius, std::uint32_t layerMask, bool includeTriggers) {
    PhysicsWorld* w = PhysicsWorld::Current();
    if (!w) return nullptr;
    if (!Finite(centre) || !Finite(radius)) {
        Log::Warning("Physics2D: a circle query with a value that is not a number finds nothing");
        return nullptr;
    }
    b2CircleShape shape;
    // Same lower limit as for boxes: radius 0 becomes a tiny circle that tests the centre point,
    // and a negative radius counts by its magnitude.
    shape.m_radius = std::max(std::fabs(radius), b2_linearSlop);
    b2Transform xf;
    xf.Set(ToB2(centre), 0);
    std::vector<Collider2D*> found;
    w->Overlap(shape, xf, layerMask, includeTriggers, found, false);
    return found.empty() ? nullptr : found.front();
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, std::uint32_t layerMask, bool includeTriggers) {
    PhysicsWorld* w = PhysicsWorld::Current();
    // Unlike the box, circle and ray queries, a point that is not finite gives null without a
    // warning.
    if (!w || !Finite(point)) return nullptr;
    return w->OverlapPoint(ToB2(point), layerMask, includeTriggers);
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, std::uint32_t layerMask,
                                bool includeTriggers) {
    PhysicsWorld* w = PhysicsWorld::Current();
    if (!w) return {};
    if (!Finite(origin) || !Finite(direction) || !Finite(distance)) {
        Log::Warning("Physics2D: a ray with a value that is not a number finds nothing");
        return {};
    }
    const float length = glm::length(direction);
    // Box2D rejects rays of no length; so do we, quietly: nothing lies along them.
    if (!(length > 1e-9f) || !(distance > 0)) return {};
    // Dividing by the length makes `distance` count in metres whatever the length of `direction`:
    // (3, 4) with distance 10 ends at origin + (6, 8).
    const Vector2 to = origin + direction * (distance / length);
    return w->Raycast(ToB2(origin), ToB2(to), distance, layerMask, includeTriggers);
}

void Physics2D::Install() { PhysicsWorld::Get(); }

double Physics2D::LastStepSeconds() {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w ? w->lastStepSeconds() : 0.0;
}

} // namespace fq
