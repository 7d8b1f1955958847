/*
 * Stores only local values and derives world values on demand by walking up the parents, so no
 * cached world pose can go stale. World setters convert into the parent's space, then use the
 * local setters. Those end in Touch, whose stamp Version compares along the path to the root.
 */
#include "platform/core/Transform.h"

#include "platform/core/GameObject.h"
#include "platform/core/MoveWatch.h"

namespace fq {

namespace {
std::uint64_t g_transformClock = 1;
}

void Transform::Touch() {
    // Stamps come from one shared clock, so the latest change has the highest stamp: with a parent
    // at 7 and its child at 9, moving the parent stamps it 10 and the child's Version rises from 9
    // to 10.
    m_version = ++g_transformClock;
    if (m_owner.m_watchedBelow > 0) MoveWatch::Moved(m_owner);
}

std::uint64_t Transform::Version() const {
    std::uint64_t v = m_version;
    for (Transform* p = parent(); p; p = p->parent())
        if (p->m_version > v) v = p->m_version;
    return v;
}

void Transform::SetLocalPosition(const Vector3& p) {
    m_localPosition = p;
    Touch();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    m_localRotation = q;
    Touch();
}
void Transform::SetLocalScale(const Vector3& s) {
    m_localScale = s;
    Touch();
}

Transform* Transform::parent() const {
    GameObject* p = m_owner.parent();
    return p ? &p->transform() : nullptr;
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    Vector3 p = m_localRotation * (local * m_localScale) + m_localPosition;
    return parent() ? parent()->TransformPoint(p) : p;
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    Vector3 p = parent() ? parent()->InverseTransformPoint(world) : world;
    p = glm::inverse(m_localRotation) * (p - m_localPosition);
    const Vector3 s = m_localScale;
    // A zero scale has no inverse, so that axis gives 0 instead of dividing by zero.
    return {s.x != 0 ? p.x / s.x : 0, s.y != 0 ? p.y / s.y : 0, s.z != 0 ? p.z / s.z : 0};
}

Vector3 Transform::position() const {
    return parent() ? parent()->TransformPoint(m_localPosition) : m_localPosition;
}

void Transform::SetPosition(const Vector3& p) {
    SetLocalPosition(parent() ? parent()->InverseTransformPoint(p) : p);
}

Quaternion Transform::rotation() const {
    return parent() ? parent()->rotation() * m_localRotation : m_localRotation;
}

void Transform::SetRotation(const Quaternion& q) {
    SetLocalRotation(parent() ? glm::inverse(parent()->rotation()) * q : q);
}

Vector3 Transform::lossyScale() const {
    return parent() ? parent()->lossyScale() * m_localScale : m_localScale;
}

} // namespace fq
