// Bodies: a Box2D body for each enabled Rigidbody2D, its settings, mass and kinematic moves.
#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsWorld.h"

namespace fq {

using namespace physics;

// Gives a Rigidbody2D its Box2D body and keeps type, damping and mass in line with the component's
// fields. AddBody creates the body, applies the settings, takes over the colliders it is now
// nearest to and only then spreads the mass over their fixtures. RemoveBody undoes this but leaves
// the velocity in the record, where the next AddBody picks it up. MoveBody turns a target into a
// velocity, and its moving and arrived flags tell the other methods that an earlier velocity is
// still set aside. Adding, removing and applying do nothing while the Box2D world is locked.
void PhysicsWorld::AddBody(Rigidbody2D& rb) {
    if (!rb.m_impl) rb.m_impl = new Rigidbody2D::Impl(rb);
    Rigidbody2D::Impl& b = *rb.m_impl;
    if (b.body || m_world.IsLocked()) return;
    const Transform& t = rb.transform();
    b2BodyDef def;
    if (!PoseOf(t, def.position, def.angle)) {
        Log::Warning("The position of " + rb.gameObject().name + " is not a number; its body starts at the origin");
        def.position.SetZero();
        def.angle = 0;
    }
    const Rigidbody2D::Impl::Settings s = ReadSettings(rb);
    def.type = ToB2(s.type);
    def.linearVelocity = s.type == BodyType::Static ? b2Vec2(0, 0) : b.keptVelocity;
    def.angularVelocity = s.type == BodyType::Static ? 0.0f : b.keptAngularVelocity;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&b);
    b.body = m_world.CreateBody(&def);
    b.applied = Rigidbody2D::Impl::Settings{};
    b.applied.type = s.type;
    b.applied.mass = -1;   // differs from anything: ApplySettings sets every value below
    // This and the next line match the state of a new Box2D body, so ApplySettings calls
    // SetEnabled or SetFixedRotation only where the fields ask for something else.
    b.applied.simulated = true;
    b.applied.freezeRotation = false;
    b.listIndex = static_cast<int>(m_bodies.size());
    m_bodies.push_back(&b);
    ApplySettings(b);
    b.syncedVersion = t.Version();
    b.syncedScale = t.lossyScale();
    b.syncedPosition = b.body->GetPosition();
    b.syncedAngle = b.body->GetAngle();
    UpdateDepthsBelow(rb.gameObject());

    // Colliders here and below whose nearest body is now this one move onto it.
    for (Collider2D* c : rb.gameObject().GetComponentsInChildren<Collider2D>()) {
        Collider2D::Impl* ci = c->m_impl;
        // Skips colliders already on this body and those with a nearer body of their own further
        // down.
        if (!ci || !ci->live || ci->home == &b || FindHome(*c) != &b) continue;
        Detach(*ci);
        Attach(*ci);
    }
    // The mass set by ApplySettings above had no fixtures to spread over yet.
    ApplyMass(b);
}

void PhysicsWorld::RemoveBody(Rigidbody2D& rb, bool rehome) {
    Rigidbody2D::Impl* bp = rb.m_impl;
    if (!bp || !bp->body || m_world.IsLocked()) return;
    Rigidbody2D::Impl& b = *bp;
    b.keptVelocity = b.body->GetLinearVelocity();
    b.keptAngularVelocity = b.body->GetAngularVelocity();
    // During a move the body carries its travel speed, which must not be what it resumes with
    // later.
    if (b.moving || b.arrived) b.keptVelocity = b.velocityBeforeMove;
    b.moving = false;
    b.arrived = false;
    std::vector<Collider2D::Impl*> colliders = std::move(b.colliders);
    b.colliders.clear();
    // Fixtures go before the body: DestroyBody frees any that remain, which would leave the
    // colliders with dangling pointers.
    for (Collider2D::Impl* c : colliders) {
        DestroyFixtures(*c);
        RemoveFromList(*c);
        c->body = nullptr;
        c->home = nullptr;
    }
    m_world.DestroyBody(b.body);
    b.body = nullptr;
    if (b.listIndex >= 0) {
        const auto i = static_cast<std::size_t>(b.listIndex);
        // The last record fills the gap: removing index 1 of 4 moves record 3 to index 1. The
        // removed record's index is cleared last, so this also works when it is itself the last.
        m_bodies[i] = m_bodies.back();
        m_bodies[i]->listIndex = b.listIndex;
        m_bodies.pop_back();
        b.listIndex = -1;
    }
    b.depth = 0;
    if (!rehome) return;
    UpdateDepthsBelow(rb.gameObject());
    for (Collider2D::Impl* c : colliders)
        if (c->live && c->owner->gameObject().activeInHierarchy()) Attach(*c);
}

void PhysicsWorld::ApplySettings(Rigidbody2D::Impl& b) {
    if (!b.body || m_world.IsLocked()) return;
    b2Body& body = *b.body;
    Rigidbody2D& rb = *b.owner;
    Rigidbody2D::Impl::Settings s = ReadSettings(rb);
    const Rigidbody2D::Impl::Settings was = b.applied;
    // Stores the raw fields, not the fallbacks, so an unusable value that stays the same does not
    // count as a new change.
    b.applied = s;

    bool bad = false;
    auto usable = [&](float v, float fallback, bool positive) {
        if (Finite(v) && (positive ? v > 0 : v >= 0)) return v;
        bad = true;
        return fallback;
    };
    const float gravityScale = Finite(s.gravityScale) ? s.gravityScale : (bad = true, 1.0f);
    const float linearDrag = usable(s.linearDrag, 0, false);
    const float angularDrag = usable(s.angularDrag, 0, false);
    // Called only to set the bad flag; ApplyMass picks its own fallback for the mass.
    usable(s.mass, 1, true);
    if (bad && !b.warnedSettings) {
        b.warnedSettings = true;
        Log::Warning("Rigidbody2D on " + rb.gameObject().name + " has a mass, drag or gravity scale that is not usable; defaults are used");
    }

    if (s.type != was.type) {
        body.SetType(ToB2(s.type));
        if (s.type == BodyType::Kinematic) {
            // A kinematic body keeps its velocity forever: it would fly off with the fall speed it had.
            body.SetLinearVelocity(b2Vec2(0, 0));
            body.SetAngularVelocity(0);
        }
        // A type change cancels a pending move, so the velocity saved for it is not put back.
        b.moving = false;
        b.arrived = false;
    }
    body.SetGravityScale(gravityScale);
    body.SetLinearDamping(linearDrag);
    body.SetAngularDamping(angularDrag);
    if (s.freezeRotation != was.freezeRotation) body.SetFixedRotation(s.freezeRotation);
    body.SetBullet(s.detection == CollisionDetection::Continuous && s.type == BodyType::Dynamic);
    if (s.simulated != was.simulated) body.SetEnabled(s.simulated);
    // SetType and SetFixedRotation make Box2D recompute mass from the densities, losing a mass
    // that was set directly, so both call for ApplyMass again.
    if (s.type != was.type || !SameFloat(s.mass, was.mass) || s.freezeRotation != was.freezeRotation) ApplyMass(b);
}

void PhysicsWorld::ApplyMass(Rigidbody2D::Impl& b) {
    if (!b.body || m_world.IsLocked()) return;
    const float mass = Finite(b.owner->mass) && b.owner->mass > 0 ? std::max(b.owner->mass, 1e-4f) : 1.0f;
    float solidArea = 0, sensorArea = 0;
    for (b2Fixture* f = b.body->GetFixtureList(); f; f = f->GetNext()) {
        b2MassData md;
        // With density 1 the computed mass is the shape's area.
        f->GetShape()->ComputeMass(&md, 1.0f);
        (f->IsSensor() ? sensorArea : solidArea) += md.mass;
    }
    // Triggers weigh nothing unless they are all the body has.
    const bool solids = solidArea > 1e-9f;
    // Mass 6 over solid areas 2 and 1 gives density 2, so the fixtures weigh 4 and 2.
    const float density = solids ? mass / solidArea : (sensorArea > 1e-9f ? mass / sensorArea : 0.0f);
    for (b2Fixture* f = b.body->GetFixtureList(); f; f = f->GetNext())
        f->SetDensity(f->IsSensor() == !solids ? density : 0.0f);
    // SetDensity alone leaves the body's mass as it was.
    b.body->ResetMassData();
    // With no usable area the mass is set directly, without rotational inertia.
    if (density == 0 && b.body->GetType() == b2_dynamicBody) {
        b2MassData md;
        md.mass = mass;
        md.center.SetZero();
        md.I = 0;
        b.body->SetMassData(&md);
    }
}

void PhysicsWorld::MoveBody(Rigidbody2D::Impl& b, b2Vec2 target) {
    if (!b.body) return;
    const float dt = Time::fixedDeltaTime() > 0 ? Time::fixedDeltaTime() : 0.02f;
    // A second move before the first is settled keeps the velocity saved at the first, not the
    // travel speed.
    if (!b.moving && !b.arrived) b.velocityBeforeMove = b.body->GetLinearVelocity();
    b.moving = true;
    b.arrived = false;
    // A target 0.1 away with a step of 0.02 gives speed 5, which covers 0.1 in that step.
    b.body->SetLinearVelocity((1.0f / dt) * (target - b.body->GetPosition()));
    // A target at the current position gives zero velocity, which would not wake a sleeping body
    // by itself.
    b.body->SetAwake(true);
}

} // namespace fq
