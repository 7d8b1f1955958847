// Position, rotation and scale of a GameObject, local to its parent, with derived world values.
#pragma once
#include <cstdint>

#include "platform/core/Math.h"

namespace fq {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : m_owner(owner) {}

    GameObject& gameObject() const { return m_owner; }

    const Vector3& localPosition() const { return m_localPosition; }
    void SetLocalPosition(const Vector3& p);
    const Quaternion& localRotation() const { return m_localRotation; }
    void SetLocalRotation(const Quaternion& q);
    const Vector3& localScale() const { return m_localScale; }
    void SetLocalScale(const Vector3& s);

    /// World position; setting it moves the object (and its body on the next physics sync).
    Vector3 position() const;
    void SetPosition(const Vector3& p);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& q);
    /// World scale, assuming no shear (as for every 2D game object).
    Vector3 lossyScale() const;

    /// Maps a local point to world space and back.
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    void Translate(const Vector3& delta) { SetPosition(position() + delta); }

    Transform* parent() const;

    /// Bumped on every change of this transform or an ancestor's, so bodies and renderers can
    /// tell whether they must re-read the world pose.
    std::uint64_t Version() const;

private:
    GameObject& m_owner;
    Vector3 m_localPosition{0, 0, 0};
    Quaternion m_localRotation{1, 0, 0, 0};
    Vector3 m_localScale{1, 1, 1};
    std::uint64_t m_version = 1;
    void Touch();
};

} // namespace fq
