// Registers the UI tests' probe component.
#include "UiTestSupport.h"

#include "platform/core/TypeRegistry.h"

namespace fq::test {
FQ_REGISTER_COMPONENT(ResponseProbe);
} // namespace fq::test
