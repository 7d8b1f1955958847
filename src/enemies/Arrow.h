// An archer's arrow: a fixed ballistic path (constant acceleration) from the archer's hand, the
// arrow turned along its velocity; it removes itself after 10 s.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

namespace fq {

class Rigidbody2D;

class Arrow : public Component {
public:
    /// Velocity in units per second for a shot to the right.
    Vector3 v{5, 5, 0};
    /// Constant acceleration in units per second squared. Its z of 90 only moves the arrow in
    /// depth, which nothing draws or collides by.
    Vector3 a{0, -10, 90};
    /// The arrow flies to the right; false mirrors v.x (a stays as it is).
    bool right = true;

    static constexpr float k_LifetimeSeconds = 10.0f;

    void Describe(Describer& d) override;
    void OnStart() override;
    void OnPhysicsStep() override;
    void OnFrame() override;

    /// The rotation whose forward (z) axis is `forward` and whose up (y) axis is as close to `up`
    /// as it can be; `fallback` when `forward` has no length or lies along `up`. Seen in 2D, an
    /// arrow turned so with up (0, 0, -1) has its own y axis along the velocity, so its art
    /// points up.
    static Quaternion LookRotation(Vector3 forward, Vector3 up, Quaternion fallback);

private:
    /// One step of the path: position += v dt (through the body when there is one), then v += a dt.
    void Advance(float dt);
    void Face();

    Ref<Rigidbody2D> m_Body;
    bool m_Flying = false;
};

} // namespace fq
