// The event-log service's start-up, run once when the component first becomes active: the
// service checks its dependencies off the main loop; the continuation comes back on the main
// loop and, when they are available, keeps the service's application object and starts data
// collection and the session timeout. Events sent before that are handed to the service anyway.
//
// No identifiers are set: the local event log carries no user, device or sign-up property.
#pragma once
#include <chrono>
#include <memory>

#include "platform/analytics/AnalyticsServices.h"
#include "platform/core/Component.h"

namespace fq {

class AnalyticsController : public Component {
public:
    static constexpr std::chrono::minutes k_SessionTimeout{30};

    void Describe(Describer& d) override;
    void OnStart() override;

    /// The start-up steps: data collection on, the session timeout; analyticsInitialized.
    void InitializeAnalytics();

    bool initialized() const { return analyticsInitialized; }
    bool hasApp() const { return app != nullptr; }

protected:
    bool analyticsInitialized = false;

private:
    void DependenciesChecked(DependencyStatus status);
    std::shared_ptr<const AnalyticsApp> app;
    bool m_checkStarted = false;
};

} // namespace fq
