#include "app/Program.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace fq {

int RunProgram(int, char**) {
    Log::Info("Fetch Quest");
    Engine::Instance().Reset();
    return 0;
}

} // namespace fq
