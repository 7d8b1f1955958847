// Timed removal of an object.
#include "objects/DestroyWithDelay.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"

namespace fq {

FQ_REGISTER_COMPONENT(DestroyWithDelay);

void DestroyWithDelay::Describe(Describer& d) { d.Field("delay", delay, AtLeast(0)); }

void DestroyWithDelay::OnStart() { Engine::Instance().Destroy(&gameObject(), delay); }

} // namespace fq
