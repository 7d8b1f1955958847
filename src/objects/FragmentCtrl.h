// A crate fragment: jumps away once and removes itself after a while.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace fq {

class Rigidbody2D;

class FragmentCtrl : public Component {
public:
    /// The force added once, in newtons (x and y are used).
    Vector3 jumpForce{0, 0, 0};
    /// Seconds until the fragment is removed.
    float destroyAfter = 1;

    void Describe(Describer& d) override;
    void OnStart() override;

private:
    Ref<Rigidbody2D> rb;
};

} // namespace fq
