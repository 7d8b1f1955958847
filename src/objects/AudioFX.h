// A record beside the level's clips for further sound effects; it holds none yet.
#pragma once
#include "platform/core/Describe.h"

namespace fq {

struct AudioFX {
    void Describe(Describer&) {}
};

} // namespace fq
