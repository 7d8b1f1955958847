// The arrow's ballistic flight.
#include "enemies/Arrow.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Physics2D.h"

namespace fq {

FQ_REGISTER_COMPONENT(Arrow);

void Arrow::Describe(Describer& d) {
    d.Field("v", v);
    d.Field("a", a);
    d.Field("right", right);
}

Quaternion Arrow::LookRotation(Vector3 forward, Vector3 up, Quaternion fallback) {
    const float length = glm::length(forward);
    if (!(length > 0) || !std::isfinite(length)) return fallback;
    const Vector3 z = forward / length;
    const Vector3 side = glm::cross(up, z);
    const float sideLength = glm::length(side);
    if (!(sideLength > 1e-6f)) return fallback;
    const Vector3 x = side / sideLength;
    const Vector3 y = glm::cross(z, x);
    return glm::quat_cast(glm::mat3(x, y, z));
}

void Arrow::OnStart() {
    Engine::Instance().Destroy(&gameObject(), k_LifetimeSeconds);
    if (!right) v.x = -v.x;
    m_Body = GetComponent<Rigidbody2D>();
    // The path is the arrow's own: world gravity would bend it a second time.
    if (m_Body) m_Body->SetGravityScale(0);
    m_Flying = true;
    Face();
}

void Arrow::OnPhysicsStep() {
    // With a body the physics moves the arrow, so a fast arrow cannot pass through what it hits
    // between two frames; the path is the same, in the physics' steps.
    if (m_Flying && m_Body) Advance(Time::fixedDeltaTime());
}

void Arrow::OnFrame() {
    if (m_Flying && !m_Body) Advance(Time::deltaTime());
}

void Arrow::Advance(float dt) {
    Vector3 p = transform().position();
    if (m_Body) {
        m_Body->SetVelocity({v.x, v.y});
        p.z += v.z * dt;
    } else {
        p += v * dt;
    }
    transform().SetPosition(p);
    v += a * dt;
    Face();
}

void Arrow::Face() { transform().SetRotation(LookRotation(v, {0, 0, -1}, transform().rotation())); }

} // namespace fq
