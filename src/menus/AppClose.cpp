// Ending the application from a quit button.
#include "menus/AppClose.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

namespace fq {

FQ_REGISTER_COMPONENT(AppClose);

void AppClose::Describe(Describer& d) { d.Call("CloseApp", &AppClose::CloseApp); }

void AppClose::CloseApp() {
    Log::Info("QUIT GAME!");
    Engine::Instance().Quit();
}

} // namespace fq
