// The dropping platform: feet contact, a delay, a fall, and the return to its place.
#include "objects/DroppingPlatform.h"

#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Physics2D.h"

namespace fq {

// Runs one cycle from two chained Invoke calls: a contact tagged PlayerFeet schedules
// StartDropping, which frees the body and schedules ResetPos. With the default delay of 0.5 s, the
// platform drops 0.5 s after the contact and is back at 5.5 s.
FQ_REGISTER_COMPONENT(DroppingPlatform);

void DroppingPlatform::Describe(Describer& d) {
    d.ReadOnly("rb", rb);
    d.Field("droppingDelay", droppingDelay, AtLeast(0));
    d.ReadOnly("originalPos", originalPos);
    d.Call("StartDropping", &DroppingPlatform::StartDropping);
    d.Call("ResetPos", &DroppingPlatform::ResetPos);
}

void DroppingPlatform::OnStart() {
    rb = GetComponent<Rigidbody2D>();
    if (!rb) Log::Warning("DroppingPlatform " + gameObject().name + " has no Rigidbody2D; it never drops");
    // Stored at start, before a drop can move the platform, so repeated drops return to the same
    // place.
    originalPos = transform().position();
}

void DroppingPlatform::OnTriggerBegin(Collider2D& other) {
    if (other.gameObject().CompareTag("PlayerFeet")) Invoke("StartDropping", droppingDelay);
}

void DroppingPlatform::StartDropping() {
    if (!rb) return;
    rb->SetKinematic(false);
    Invoke("ResetPos", k_ResetDelay);
}

void DroppingPlatform::ResetPos() {
    if (!rb) return;
    // Clears the speed gained in the fall, so it is not carried into the next drop.
    rb->SetVelocity({0, 0});
    rb->SetKinematic(true);
    transform().SetPosition(originalPos);
}

} // namespace fq
