// Box2D's contact callbacks: they record what happened for the dispatch and never touch bodies
// or call hooks (Box2D is in the middle of its step).
#include "platform/physics/PhysicsWorld.h"

namespace fq {

bool PhysicsWorld::ShouldCollide(b2Fixture* a, b2Fixture* b) {
    const FixtureTag* ta = Tag(a);
    const FixtureTag* tb = Tag(b);
    if (!ta || !tb) return true;
    return LayersCollide(ta->collider->gameObject().layer, tb->collider->gameObject().layer);
}

void PhysicsWorld::BeginContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    FixtureTag* ta = Tag(fa);
    FixtureTag* tb = Tag(fb);
    if (!ta || !tb) return;
    const bool sensor = fa->IsSensor() || fb->IsSensor();
    if (!sensor && (ta->oneWay || tb->oneWay)) {
        const bool pass = ta->oneWay ? PassesThroughOneWay(contact, fa, contact->GetChildIndexA(), fb,
                                                            contact->GetChildIndexB())
                                     : PassesThroughOneWay(contact, fb, contact->GetChildIndexB(), fa,
                                                            contact->GetChildIndexA());
        if (pass) {
            // Not a collision at all for as long as this contact lasts: PreSolve keeps it off.
            m_passing.insert(contact);
            return;
        }
    }
    ContactEvent& e = m_events.emplace_back();
    e.begin = true;
    e.sensor = sensor;
    e.a.Reset(ta->collider);
    e.b.Reset(tb->collider);
    e.serialA = ta->serial;
    e.serialB = tb->serial;
    e.relativeVelocity = fb->GetBody()->GetLinearVelocity() - fa->GetBody()->GetLinearVelocity();
    const int n = sensor ? 0 : contact->GetManifold()->pointCount;
    if (n > 0) {
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        e.normal = wm.normal;
        e.pointCount = n;
        for (int i = 0; i < n; ++i) e.points[i] = wm.points[i];
    }
}

void PhysicsWorld::EndContact(b2Contact* contact) {
    if (!m_passing.empty() && m_passing.erase(contact)) return;
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    FixtureTag* ta = Tag(fa);
    FixtureTag* tb = Tag(fb);
    if (!ta || !tb) return;
    const bool held = m_holdingEndsOf && (ta == m_holdingEndsOf || tb == m_holdingEndsOf);
    if (held) {
        // A sleeping body's contacts are not looked at: awake, it finds the rebuilt one again.
        b2Body* other = (ta == m_holdingEndsOf ? fb : fa)->GetBody();
        if (other->GetType() != b2_staticBody) other->SetAwake(true);
    }
    ContactEvent& e = (held ? m_heldEnds : m_events).emplace_back();
    e.begin = false;
    e.sensor = fa->IsSensor() || fb->IsSensor();
    e.a.Reset(ta->collider);
    e.b.Reset(tb->collider);
    e.serialA = ta->serial;
    e.serialB = tb->serial;
    e.relativeVelocity = fb->GetBody()->GetLinearVelocity() - fa->GetBody()->GetLinearVelocity();
}

void PhysicsWorld::PreSolve(b2Contact* contact, const b2Manifold*) {
    // Box2D enables every contact again before each solve: a body passing through a one-way
    // platform is let through on every step until the contact ends.
    if (!m_passing.empty() && m_passing.count(contact)) contact->SetEnabled(false);
}

} // namespace fq
