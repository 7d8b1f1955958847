// The enemy value data component.
#include "enemies/EnemyValue.h"

#include "platform/core/TypeRegistry.h"

namespace fq {

FQ_REGISTER_COMPONENT(EnemyValue);

void EnemyValue::Describe(Describer& d) { d.Field("coinType", coinType); }

} // namespace fq
