// Collider2D: what every collider shares (trigger flag, material, one-way, contacts and bounds).
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/PhysicsWorld.h"

namespace fq {

// Registered so that "Collider2D" finds any collider by its base name; it cannot be created.
FQ_REGISTER_COMPONENT(Collider2D);

void Collider2D::Describe(Describer& d) {
    d.Field("isTrigger", isTrigger);
    d.Field("offset", offset);
    d.Field("friction", friction, AtLeast(0));
    d.Field("bounciness", bounciness, Range(0, 1));
    d.Field("oneWay", oneWay);
    d.Call("Refresh", &Collider2D::Refresh);
}

void Collider2D::OnEnable() {
    PhysicsWorld& world = PhysicsWorld::Get();
    world.AddCollider(*this);
    world.FlushEvents();
}

void Collider2D::OnDisable() {
    // Current may give null, for instance with no world installed, and then there is nothing to
    // leave; OnEnable uses Get because it needs one.
    if (PhysicsWorld* world = PhysicsWorld::Current()) {
        world->RemoveCollider(*this);
        world->FlushEvents();
    }
}

void Collider2D::OnDestroy() {
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->RemoveCollider(*this);
}

Collider2D::~Collider2D() {
    // Covers a collider that is deleted while it still has a body. The world has to let go of it
    // before m_impl is freed below.
    if (m_impl && m_impl->body)
        if (PhysicsWorld* world = PhysicsWorld::Current()) world->RemoveCollider(*this);
    delete m_impl;
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    // Once there is a body, `home` decides, and a null home means static. Without a body the
    // answer comes from searching this object and its parents.
    if (m_impl && m_impl->body) return m_impl->home ? m_impl->home->owner : nullptr;
    return gameObject().GetComponentInParent<Rigidbody2D>();
}

namespace {
/// The exact world box of a collider's fixtures (Box2D's own boxes are padded).
bool Bounds(const Collider2D::Impl* c, b2Vec2& lo, b2Vec2& hi) {
    // Callers use false to choose their own fallback, so lo and hi are left unset here.
    if (!c || !c->body || c->fixtures.empty()) return false;
    const b2Transform& xf = c->body->GetTransform();
    // The box starts inside out, so the first point taken sets both corners.
    lo.Set(1e30f, 1e30f);
    hi.Set(-1e30f, -1e30f);
    auto take = [&](b2Vec2 local, float r) {
        const b2Vec2 p = b2Mul(xf, local);
        lo = b2Min(lo, p - b2Vec2(r, r));
        hi = b2Max(hi, p + b2Vec2(r, r));
    };
    for (const b2Fixture* f : c->fixtures) {
        const b2Shape* s = f->GetShape();
        switch (s->GetType()) {
        case b2Shape::e_polygon: {
            const auto* p = static_cast<const b2PolygonShape*>(s);
            // Box2D gives polygons a thin skin as part of their radius. Taking it off leaves the
            // rounding alone, so a plain box of size 2 measures 2.
            for (int i = 0; i < p->m_count; ++i) take(p->m_vertices[i], p->m_radius - b2_polygonRadius);
            break;
        }
        // The radius is added along the world axes after the centre is transformed, so turning the
        // body does not change a circle's bounds.
        case b2Shape::e_circle: take(static_cast<const b2CircleShape*>(s)->m_p, s->m_radius); break;
        case b2Shape::e_edge:
            take(static_cast<const b2EdgeShape*>(s)->m_vertex1, 0);
            take(static_cast<const b2EdgeShape*>(s)->m_vertex2, 0);
            break;
        default: break;
        }
    }
    return true;
}
} // namespace

Vector2 Collider2D::boundsCentre() const {
    b2Vec2 lo, hi;
    if (Bounds(m_impl, lo, hi)) return FromB2(0.5f * (lo + hi));
    // Without fixtures the offset point stands in for the centre, and boundsSize reports zero.
    const Vector3 p = transform().TransformPoint({offset.x, offset.y, 0});
    return {p.x, p.y};
}

Vector2 Collider2D::boundsSize() const {
    b2Vec2 lo, hi;
    if (Bounds(m_impl, lo, hi)) return FromB2(hi - lo);
    return {0, 0};
}

bool Collider2D::IsTouching(const Collider2D& other) const {
    if (!m_impl || !m_impl->body || !other.m_impl || !other.m_impl->body) return false;
    if (m_impl->shared && other.m_impl->shared) return false;   // two static colliders never touch
    // Tags are compared by address because one collider can own several fixtures and a body can
    // carry several colliders. Any touching pair of their fixtures is enough.
    const FixtureTag* mine = &m_impl->tag;
    const FixtureTag* theirs = &other.m_impl->tag;
    // The shared static body lists the contacts of every static collider; the other's is short.
    const b2Body* listed = m_impl->shared ? other.m_impl->body : m_impl->body;
    for (const b2ContactEdge* ce = listed->GetContactList(); ce; ce = ce->next) {
        const b2Contact* c = ce->contact;
        // Overlapping boxes alone create a contact, so IsTouching is needed as well; a contact
        // disabled for the step does not count.
        if (!c->IsTouching() || !c->IsEnabled()) continue;
        const FixtureTag* ta = PhysicsWorld::Tag(c->GetFixtureA());
        const FixtureTag* tb = PhysicsWorld::Tag(c->GetFixtureB());
        if ((ta == mine && tb == theirs) || (ta == theirs && tb == mine)) return true;
    }
    return false;
}

bool Collider2D::IsTouchingLayers(std::uint32_t layerMask) const {
    if (!m_impl || !m_impl->body) return false;
    const FixtureTag* mine = &m_impl->tag;
    for (const b2ContactEdge* ce = m_impl->body->GetContactList(); ce; ce = ce->next) {
        const b2Contact* c = ce->contact;
        if (!c->IsTouching() || !c->IsEnabled()) continue;
        const FixtureTag* ta = PhysicsWorld::Tag(c->GetFixtureA());
        const FixtureTag* tb = PhysicsWorld::Tag(c->GetFixtureB());
        // A shared static body also lists its other colliders' contacts. Those have neither tag
        // equal to `mine`, give null and are skipped.
        const FixtureTag* other = ta == mine ? tb : tb == mine ? ta : nullptr;
        if (!other || !other->collider) continue;
        const int layer = other->collider->gameObject().layer;
        // A layer outside 0..31 has no bit in the mask and matches whatever the mask is; testing
        // the range first also keeps the shift defined. Layer 2 matches mask 4.
        if (layer < 0 || layer >= 32 || ((layerMask >> layer) & 1u)) return true;
    }
    return false;
}

bool Collider2D::OverlapPoint(Vector2 worldPoint) const {
    if (!m_impl || !Finite(worldPoint)) return false;
    // Edge shapes contain no points in Box2D, so only polygon and circle fixtures can match.
    for (const b2Fixture* f : m_impl->fixtures)
        if (f->TestPoint(ToB2(worldPoint))) return true;
    return false;
}

void Collider2D::Refresh() {
    // A collider without a body has no shape to rebuild, so the call does nothing.
    if (m_impl && m_impl->body)
        if (PhysicsWorld* world = PhysicsWorld::Current()) {
            world->RefreshCollider(*m_impl);
            world->FlushEvents();
        }
}

} // namespace fq
