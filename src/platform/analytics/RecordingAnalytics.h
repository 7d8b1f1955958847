// A test double of both analytics services: every call is recorded in order, events as records
// a test can compare against a table; the dependency check answers with a status the test sets,
// through the main loop's queue as the real service does (run a frame to deliver it).
#pragma once
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/analytics/AnalyticsServices.h"

namespace fq {

struct AnalyticsRecord {
    /// "event log" or "custom event".
    std::string service;
    std::string name;
    AnalyticsParameters parameters;
};

/// `event log: Level_Start {"Level_Name":"1"}`, or `custom event: LEVEL_COMPLETE:3` without
/// parameters.
std::string ToString(const AnalyticsRecord& record);

/// Made with std::make_shared and put in place with AnalyticsServices::Use.
class RecordingAnalytics : public EventLogService, public CustomEventService {
public:
    /// What the next dependency checks report.
    DependencyStatus dependencyStatus = DependencyStatus::Available;
    /// Every event, both services, oldest first.
    std::vector<AnalyticsRecord> events;
    /// The set-up calls, oldest first: "CheckAndFixDependenciesAsync",
    /// "SetAnalyticsCollectionEnabled true", "SetUserProperty sign_up_method Google",
    /// "SetSessionTimeoutDuration 1800000" (milliseconds).
    std::vector<std::string> calls;

    /// The events as ToString shows them.
    std::vector<std::string> EventTexts() const;

    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation) override;
    std::shared_ptr<const AnalyticsApp> DefaultApp() const override { return m_shared->app; }
    void SetAnalyticsCollectionEnabled(bool enabled) override;
    void SetUserProperty(const std::string& name, const std::string& value) override;
    void SetSessionTimeoutDuration(std::chrono::milliseconds timeout) override;
    void LogEvent(const std::string& name, const std::string& parameterName, const std::string& value) override;
    void LogEvent(const std::string& name, const std::string& parameterName, std::int32_t value) override;
    void LogEvent(const std::string& name, const AnalyticsParameters& parameters) override;
    void CustomEvent(const std::string& name) override;
    void CustomEvent(const std::string& name, const AnalyticsParameters& values) override;

private:
    struct Shared {
        std::shared_ptr<const AnalyticsApp> app;
    };
    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
};

} // namespace fq
