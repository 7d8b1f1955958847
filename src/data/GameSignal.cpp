/*
 * Lets one raised signal reach many components: a listener joins its signal's list when enabled,
 * leaves it when disabled, and answers a raise by invoking its own event.
 */
#include "data/GameSignal.h"

#include "platform/core/TypeRegistry.h"

namespace fq {

FQ_REGISTER_ASSET(GameSignal);
FQ_REGISTER_COMPONENT(SignalListener);

void GameSignal::Raise() {
    // Runs from the last listener down, so one that removes itself while responding shifts only
    // entries already visited.
    for (std::size_t i = listeners.size(); i-- > 0;) {
        if (i >= listeners.size()) continue;   // a response removed several listeners
        SignalListener* listener = listeners[i].Get();
        if (listener) listener->OnSignalRaised();
    }
}

void GameSignal::RegisterListener(SignalListener* listener) { listeners.emplace_back(listener); }

void GameSignal::DeRegisterListener(SignalListener* listener) {
    // Removes the first match only; a listener registered twice stays in once.
    for (auto it = listeners.begin(); it != listeners.end(); ++it)
        if (it->Get() == listener) {
            listeners.erase(it);
            return;
        }
}

void SignalListener::Describe(Describer& d) {
    d.Field("signal", signal);
    d.Field("signalEvent", signalEvent);
    d.Call("OnSignalRaised", &SignalListener::OnSignalRaised);
}

void SignalListener::OnEnable() {
    if (signal) signal->RegisterListener(this);
}

void SignalListener::OnDisable() {
    if (signal) signal->DeRegisterListener(this);
}

void SignalListener::OnSignalRaised() { signalEvent.Invoke(); }

} // namespace fq
