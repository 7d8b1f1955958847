// Which scene a level controller runs in: its name (the analytics level name) and build index
// (what a restart reloads). Kept by value, so it stays readable after the scene is gone.
#pragma once
#include <string>

#include "platform/core/Describe.h"

namespace fq {

struct SceneHandle {
    std::string name;
    int buildIndex = -1;

    void Describe(Describer& d) {
        d.Field("name", name);
        d.Field("buildIndex", buildIndex);
    }
};

} // namespace fq
