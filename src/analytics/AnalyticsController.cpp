#include "analytics/AnalyticsController.h"

#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

namespace fq {

FQ_REGISTER_COMPONENT(AnalyticsController);

void AnalyticsController::Describe(Describer& d) {
    d.ReadOnly("analyticsInitialized", analyticsInitialized);
    d.Computed<&AnalyticsController::hasApp>("app", *this);
}

void AnalyticsController::OnStart() {
    if (m_checkStarted) return;
    m_checkStarted = true;
    // The service runs the continuation on the main loop; the component may be gone by then.
    Ref<AnalyticsController> self(this);
    AnalyticsServices::EventLog().CheckAndFixDependenciesAsync([self](DependencyStatus status) {
        if (self) self->DependenciesChecked(status);
    });
}

void AnalyticsController::DependenciesChecked(DependencyStatus status) {
    if (status != DependencyStatus::Available) {
        Log::Error(std::string("Could not resolve all event log dependencies: ") + ToString(status));
        return;
    }
    app = AnalyticsServices::EventLog().DefaultApp();
    InitializeAnalytics();
}

void AnalyticsController::InitializeAnalytics() {
    EventLogService& service = AnalyticsServices::EventLog();
    Log::Info("Enabling data collection.");
    // Collection here means the local event log; the player's statistics switch still decides
    // whether anything is written.
    service.SetAnalyticsCollectionEnabled(true);
    service.SetSessionTimeoutDuration(k_SessionTimeout);
    analyticsInitialized = true;
}

} // namespace fq
