// The crate fragment's jump and timed removal.
#include "objects/FragmentCtrl.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Physics2D.h"

namespace fq {

// Gives the object's body a single push at start and books the object's removal in the same call.
FQ_REGISTER_COMPONENT(FragmentCtrl);

void FragmentCtrl::Describe(Describer& d) {
    d.Field("jumpForce", jumpForce);
    d.Field("destroyAfter", destroyAfter, AtLeast(0));
    d.Field("rb", rb);
}

void FragmentCtrl::OnStart() {
    rb = GetComponent<Rigidbody2D>();
    if (rb) rb->AddForce({jumpForce.x, jumpForce.y}, ForceMode::Force);
    // Outside the body check, so a fragment without a body is still removed.
    Engine::Instance().Destroy(&gameObject(), destroyAfter);
}

} // namespace fq
