// Rigidbody2D: a component's view of its Box2D body; the world keeps the body in step with it.
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/PhysicsWorld.h"

namespace fq {

// Lets a component's settings and movement calls work with or without a Box2D body. The body is
// added through the world on enable and removed on disable, so the calls check for one first.
// Without a body, velocities are kept in m_impl, which the setters create on demand, and positions
// go to the transform. Changed settings are written to the field first and then applied to the
// body if there is one.
FQ_REGISTER_COMPONENT(Rigidbody2D);

namespace {
// A refused vector leaves the body and the kept values as they were; the text in what completes
// the warning.
bool Usable(Vector2 v, const Rigidbody2D& rb, const char* what) {
    if (Finite(v)) return true;
    Log::Warning(std::string("Rigidbody2D on ") + rb.gameObject().name + ": a " + what + " that is not a number is ignored");
    return false;
}
} // namespace

void Rigidbody2D::Describe(Describer& d) {
    d.Field("bodyType", bodyType);
    d.Field("mass", mass, AtLeast(0));
    d.Field("gravityScale", gravityScale);
    d.Field("linearDrag", linearDrag, AtLeast(0));
    d.Field("angularDrag", angularDrag, AtLeast(0));
    d.Field("freezeRotation", freezeRotation);
    d.Field("simulated", simulated);
    d.Field("collisionDetection", collisionDetection);
    d.Call("SetVelocity", &Rigidbody2D::SetVelocity);
    d.Call("SetKinematic", &Rigidbody2D::SetKinematic);
    d.Call("SetGravityScale", &Rigidbody2D::SetGravityScale);
    d.Call("WakeUp", &Rigidbody2D::WakeUp);
}

void Rigidbody2D::OnEnable() {
    PhysicsWorld& world = PhysicsWorld::Get();
    world.AddBody(*this);
    world.FlushEvents();
}

void Rigidbody2D::OnDisable() {
    if (PhysicsWorld* world = PhysicsWorld::Current()) {
        world->RemoveBody(*this);
        world->FlushEvents();
    }
}

// Unlike OnDisable, this passes false and flushes no events.
void Rigidbody2D::OnDestroy() {
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->RemoveBody(*this, false);
}

// Covers a component that still has its body at destruction. m_impl is deleted last, because the
// check reads it and RemoveBody is called while the body is still held.
Rigidbody2D::~Rigidbody2D() {
    if (m_impl && m_impl->body)
        if (PhysicsWorld* world = PhysicsWorld::Current()) world->RemoveBody(*this, false);
    delete m_impl;
}

// Prefers the live body, then the kept value; with no Impl yet the answer is zero.
Vector2 Rigidbody2D::velocity() const {
    if (!m_impl) return {0, 0};
    if (!m_impl->body) return FromB2(m_impl->keptVelocity);
    return FromB2(m_impl->body->GetLinearVelocity());
}

void Rigidbody2D::SetVelocity(Vector2 v) {
    if (!Usable(v, *this, "velocity")) return;
    if (!m_impl) m_impl = new Impl(*this);
    if (!m_impl->body) {
        m_impl->keptVelocity = ToB2(v);
        return;
    }
    if (m_impl->body->GetType() == b2_staticBody) return;
    m_impl->moving = false;
    m_impl->arrived = false;
    m_impl->body->SetLinearVelocity(ToB2(v));
    // Setting zero does not wake a sleeping body.
    if (v != Vector2(0, 0)) m_impl->body->SetAwake(true);
}

float Rigidbody2D::angularVelocity() const {
    if (!m_impl) return 0;
    return glm::degrees(m_impl->body ? m_impl->body->GetAngularVelocity() : m_impl->keptAngularVelocity);
}

// Takes degrees and stores radians, so 180 becomes about 3.14; angularVelocity turns it back. A
// static body or one of fixed rotation ignores the call.
void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (!Finite(degreesPerSecond)) {
        Log::Warning("Rigidbody2D on " + gameObject().name + ": an angular velocity that is not a number is ignored");
        return;
    }
    if (!m_impl) m_impl = new Impl(*this);
    const float w = glm::radians(degreesPerSecond);
    if (!m_impl->body) m_impl->keptAngularVelocity = w;
    else if (m_impl->body->GetType() != b2_staticBody && !m_impl->body->IsFixedRotation()) {
        // Box2D would still turn a body of fixed rotation by its angular velocity.
        m_impl->body->SetAngularVelocity(w);
        m_impl->body->SetAwake(true);
    }
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode mode) {
    if (!Usable(force, *this, "force")) return;
    if (!m_impl || !m_impl->body) {
        // Without a body an impulse still changes the velocity it will start with.
        if (mode == ForceMode::Impulse) {
            if (!m_impl) m_impl = new Impl(*this);
            // A mass that is zero, negative or not finite counts as 1. With mass 2, an impulse of
            // (6, 0) adds (3, 0).
            const float m = mass > 0 && Finite(mass) ? mass : 1.0f;
            m_impl->keptVelocity += (1.0f / m) * ToB2(force);
        }
        // A plain force acts over a simulation step, so without a body it is dropped.
        return;
    }
    b2Body* body = m_impl->body;
    if (body->GetType() != b2_dynamicBody) return;
    if (mode == ForceMode::Impulse) body->ApplyLinearImpulseToCenter(ToB2(force), true);
    else body->ApplyForceToCenter(ToB2(force), true);
}

// Passing false gives Dynamic even when the type was static before.
void Rigidbody2D::SetKinematic(bool kinematic) { SetBodyType(kinematic ? BodyType::Kinematic : BodyType::Dynamic); }

void Rigidbody2D::SetBodyType(BodyType type) {
    // Stored first, because ApplySettings is not handed the new type; without a body the field is
    // all that changes.
    bodyType = type;
    if (m_impl && m_impl->body)
        if (PhysicsWorld* world = PhysicsWorld::Current()) {
            world->ApplySettings(*m_impl);
            world->FlushEvents();
        }
}

void Rigidbody2D::SetGravityScale(float scale) {
    gravityScale = scale;
    if (m_impl && m_impl->body)
        if (PhysicsWorld* world = PhysicsWorld::Current()) world->ApplySettings(*m_impl);
}

void Rigidbody2D::SetMass(float kilograms) {
    mass = kilograms;
    if (m_impl && m_impl->body)
        if (PhysicsWorld* world = PhysicsWorld::Current()) world->ApplySettings(*m_impl);
}

// Without a body, or with a static one, the transform jumps at once and keeps its z. Otherwise the
// world is asked to move the body, and with no current world nothing happens.
void Rigidbody2D::MovePosition(Vector2 target) {
    if (!Usable(target, *this, "position")) return;
    if (!m_impl || !m_impl->body || m_impl->body->GetType() == b2_staticBody) {
        const Vector3 p = transform().position();
        transform().SetPosition({target.x, target.y, p.z});
        return;
    }
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->MoveBody(*m_impl, ToB2(target));
}

Vector2 Rigidbody2D::position() const {
    if (m_impl && m_impl->body) return FromB2(m_impl->body->GetPosition());
    const Vector3 p = transform().position();
    return {p.x, p.y};
}

void Rigidbody2D::WakeUp() {
    if (m_impl && m_impl->body) m_impl->body->SetAwake(true);
}

} // namespace fq
