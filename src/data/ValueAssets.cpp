// Registers the shared value assets so asset files can name their types.
#include "data/ValueAssets.h"

#include "platform/core/TypeRegistry.h"

namespace fq {
FQ_REGISTER_ASSET(FloatValue);
FQ_REGISTER_ASSET(BoolValue);
FQ_REGISTER_ASSET(VectorValue);
FQ_REGISTER_ASSET(Item);
} // namespace fq
