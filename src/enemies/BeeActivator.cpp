// The bee's zone.
#include "enemies/BeeActivator.h"

#include "enemies/BomberBeeAI.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Physics2D.h"

namespace fq {

FQ_REGISTER_COMPONENT(BeeActivator);

void BeeActivator::Describe(Describer& d) {
    d.Field("bee", bee);
    d.ReadOnly("bbai", bbai);
}

void BeeActivator::OnStart() {
    if (bee) bbai = bee->GetComponent<BomberBeeAI>();
    if (!bee) Log::Error("Level check: BeeActivator on " + gameObject().Path() + " has no bee; the zone does nothing");
    else if (!bbai)
        Log::Error("Level check: BeeActivator on " + gameObject().Path() + ": its bee " + bee->name +
                   " has no BomberBeeAI; the zone does nothing");
}

void BeeActivator::Report(Collider2D& other) {
    // The bee may be gone (the fall-out strip removes enemies that fall into it).
    if (!bbai || !other.gameObject().CompareTag("Player")) return;
    // The bee flies at the dog's body: the dog's origin is at its feet, on the ground.
    const Vector2 body = other.boundsCentre();
    bbai->playerPos = Vector3{body.x, body.y, other.gameObject().transform().position().z};
}

void BeeActivator::OnTriggerBegin(Collider2D& other) { Report(other); }
void BeeActivator::OnTriggerStay(Collider2D& other) { Report(other); }

void BeeActivator::OnTriggerEnd(Collider2D& other) {
    if (!bbai || !other.gameObject().CompareTag("Player")) return;
    bbai->playerPos = Vector3{0, 0, 0};
}

} // namespace fq
