// The local event log behind both analytics services: each event becomes one JSON line in
// analytics.jsonl in the data folder, and nothing ever leaves the machine.
//
//   {"time":"2025-06-01T12:34:56.789Z","service":"event log","name":"Level_Start",
//    "parameters":{"Level_Name":"1"},"session":1748781296}
//
// "service" is "event log" or "custom event"; "session" is the second its session began (a gap
// longer than the session timeout starts a new one); "userProperties" is there once any is set.
// The file is rotated at 1 MB: the full one becomes analytics.jsonl.1 (replacing the one before),
// so the last two files are kept. Write failures are logged once and the events dropped.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "platform/analytics/AnalyticsJson.h"
#include "platform/analytics/AnalyticsServices.h"

namespace fq {

class KeyValueStore;

class LocalAnalytics : public EventLogService, public CustomEventService {
public:
    static constexpr const char* k_FileName = "analytics.jsonl";
    static constexpr std::uint64_t k_DefaultMaxFileBytes = 1024 * 1024;
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    LocalAnalytics();
    /// Waits for a dependency check still running (it takes a moment).
    ~LocalAnalytics() override;
    LocalAnalytics(const LocalAnalytics&) = delete;
    LocalAnalytics& operator=(const LocalAnalytics&) = delete;

    /// The player's switch ("keep play statistics"): while off, events are dropped, not written.
    void SetWritingEnabled(bool enabled) { m_writingEnabled = enabled; }
    /// The prefs.json entry of that switch: "true" (the default) or "false".
    static constexpr const char* k_KeepStatisticsPrefsKey = "analytics.keepStatistics";
    /// The player's choice kept in `prefs` (on unless it says "false").
    static bool KeepStatisticsPreferred(const KeyValueStore& prefs);
    /// Keeps the choice in `prefs` and applies it to the local event log when it serves now;
    /// false when it could not be kept (logged by the store).
    static bool SetKeepStatistics(bool keep, KeyValueStore& prefs);
    bool writingEnabled() const { return m_writingEnabled; }
    bool collectionEnabled() const { return m_collectionEnabled; }
    std::chrono::milliseconds sessionTimeout() const { return m_sessionTimeout; }
    const std::map<std::string, std::string>& userProperties() const { return m_userProperties; }
    /// The wall clock (tests set their own).
    void SetClock(Clock clock) { m_clock = std::move(clock); }
    /// The size at which the file is rotated (tests use a small one).
    void SetMaxFileBytes(std::uint64_t bytes) { m_maxFileBytes = bytes; }
    /// analytics.jsonl in the current data folder.
    static std::string FilePath();

    // ---- EventLogService ---------------------------------------------------------------------
    /// Off the main loop: the data folder must be a folder the log can live in (else
    /// UnavailableMissing).
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation) override;
    std::shared_ptr<const AnalyticsApp> DefaultApp() const override { return m_shared->app; }
    void SetAnalyticsCollectionEnabled(bool enabled) override { m_collectionEnabled = enabled; }
    void SetUserProperty(const std::string& name, const std::string& value) override;
    void SetSessionTimeoutDuration(std::chrono::milliseconds timeout) override;
    void LogEvent(const std::string& name, const std::string& parameterName, const std::string& value) override;
    void LogEvent(const std::string& name, const std::string& parameterName, std::int32_t value) override;
    void LogEvent(const std::string& name, const AnalyticsParameters& parameters) override;

    // ---- CustomEventService ------------------------------------------------------------------
    void CustomEvent(const std::string& name) override;
    void CustomEvent(const std::string& name, const AnalyticsParameters& values) override;

private:
    /// What the check's main-loop step writes; shared so it outlives nothing it needs.
    struct Shared {
        std::shared_ptr<const AnalyticsApp> app;
    };
    void Write(const char* service, const std::string& name, const AnalyticsParameters& parameters);
    bool Append(const std::string& line);

    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
    std::thread m_check;
    Clock m_clock;
    bool m_writingEnabled = true;
    bool m_collectionEnabled = true;
    bool m_failureLogged = false;
    std::uint64_t m_maxFileBytes = k_DefaultMaxFileBytes;
    std::chrono::milliseconds m_sessionTimeout{std::chrono::minutes(30)};
    std::map<std::string, std::string> m_userProperties;
    bool m_inSession = false;
    std::chrono::system_clock::time_point m_sessionStart{}, m_lastEvent{};
};

} // namespace fq
