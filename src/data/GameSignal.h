// A one-to-many notice without arguments: raising it runs every enabled listener's responses,
// the last registered first.
#pragma once
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/Response.h"

namespace fq {

class SignalListener;

class GameSignal : public Asset {
public:
    /// The current listeners, in registration order; starts empty.
    std::vector<Ref<SignalListener>> listeners;

    /// Calls OnSignalRaised on every listener from the last registered to the first, so a
    /// response may deregister its own listener without another one missing the notice.
    void Raise();
    void RegisterListener(SignalListener* listener);
    /// Removes the first occurrence of `listener`.
    void DeRegisterListener(SignalListener* listener);
};

class SignalListener : public Component {
public:
    std::shared_ptr<GameSignal> signal;
    ResponseList signalEvent;

    void Describe(Describer& d) override;
    void OnEnable() override;
    void OnDisable() override;
    /// Runs `signalEvent`.
    void OnSignalRaised();
};

} // namespace fq
