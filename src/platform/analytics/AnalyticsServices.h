// The two analytics services the game reports play events to: an event-log service with a
// start-up step (a dependency check whose continuation comes back on the main loop) and a
// custom-event service that needs none. Both are served locally (LocalAnalytics) unless a test
// or a port puts others in place. Nothing the game calls here returns a result it must check.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace fq {

/// What the event-log service's dependency check finds.
enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdaterequired,
    UnavailableOther,
};

/// The status's name as the services print it ("Available", "UnavailableMissing").
const char* ToString(DependencyStatus status);

/// A parameter's value: text, a whole number, a number or a flag.
using AnalyticsValue = std::variant<std::string, std::int64_t, double, bool>;

struct AnalyticsParameter {
    std::string name;
    AnalyticsValue value;
};
using AnalyticsParameters = std::vector<AnalyticsParameter>;

/// The event-log service's application object, kept by the game once the check found it usable.
struct AnalyticsApp {
    std::string name;
};

class EventLogService {
public:
    /// The user property that names how the player signed up.
    static constexpr const char* k_UserPropertySignUpMethod = "sign_up_method";

    virtual ~EventLogService() = default;

    /// Checks (and where it can, repairs) what the service needs, off the main loop; then
    /// `continuation` runs on the main loop (at the start of a frame) with the status.
    virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation) = 0;
    /// The default application object; nullptr until a check found the service available.
    virtual std::shared_ptr<const AnalyticsApp> DefaultApp() const = 0;
    /// Whether events are collected at all (on until switched off).
    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
    virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
    /// A pause longer than this between two events starts a new session.
    virtual void SetSessionTimeoutDuration(std::chrono::milliseconds timeout) = 0;

    virtual void LogEvent(const std::string& name, const std::string& parameterName, const std::string& value) = 0;
    virtual void LogEvent(const std::string& name, const std::string& parameterName, std::int32_t value) = 0;
    /// An event with a list of named parameters, kept in their order.
    virtual void LogEvent(const std::string& name, const AnalyticsParameters& parameters) = 0;
};

class CustomEventService {
public:
    virtual ~CustomEventService() = default;
    virtual void CustomEvent(const std::string& name) = 0;
    /// An event with a dictionary of named values, kept in the order given.
    virtual void CustomEvent(const std::string& name, const AnalyticsParameters& values) = 0;
};

class LocalAnalytics;

/// Where the game finds the two services.
class AnalyticsServices {
public:
    /// The event-log service (made on first use: the local event log).
    static EventLogService& EventLog();
    /// The custom-event service (made on first use: the same local event log).
    static CustomEventService& CustomEvents();

    /// Puts `services` behind both (a test double, a real SDK's adapter).
    template <class Services>
    static void Use(const std::shared_ptr<Services>& services) {
        Use(std::static_pointer_cast<EventLogService>(services), std::static_pointer_cast<CustomEventService>(services));
    }
    static void Use(std::shared_ptr<EventLogService> eventLog, std::shared_ptr<CustomEventService> customEvents);
    /// A fresh local event log behind both (the default).
    static LocalAnalytics& UseLocal();
    /// The local event log when it serves either service now, else nullptr (its switch lives there).
    static LocalAnalytics* local();
    /// Drops the services; the next use makes a fresh local event log.
    static void Reset();
};

} // namespace fq
