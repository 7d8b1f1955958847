/*
 * Keeps one process-wide pair of services and hands out references to them, filling it with a
 * LocalAnalytics when an access finds a slot empty. Use is where a pair is installed, and it also
 * notes whether a LocalAnalytics is among the two. There is no lock here, and a reference obtained
 * earlier does not keep its service alive across a later Use or Reset.
 */
#include "platform/analytics/AnalyticsServices.h"

#include "platform/analytics/LocalAnalytics.h"
#include "platform/storage/KeyValueStore.h"

namespace fq {
namespace {

struct Installed {
    std::shared_ptr<EventLogService> eventLog;
    std::shared_ptr<CustomEventService> customEvents;
    std::shared_ptr<LocalAnalytics> local;   // set when the local event log serves either
};

Installed& State() {
    static Installed installed;
    return installed;
}

void EnsureServices() {
    // One empty slot replaces both: after Use with a log and a null custom-event service, the next
    // access puts a local log behind the two.
    if (!State().eventLog || !State().customEvents) AnalyticsServices::UseLocal();
}

} // namespace

const char* ToString(DependencyStatus status) {
    switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    return "UnavailableOther";
}

EventLogService& AnalyticsServices::EventLog() {
    EnsureServices();
    return *State().eventLog;
}

CustomEventService& AnalyticsServices::CustomEvents() {
    EnsureServices();
    return *State().customEvents;
}

void AnalyticsServices::Use(std::shared_ptr<EventLogService> eventLog, std::shared_ptr<CustomEventService> customEvents) {
    Installed& s = State();
    s.eventLog = std::move(eventLog);
    s.customEvents = std::move(customEvents);
    // The interfaces hide the concrete type, so it is found by a cast; if both services are
    // LocalAnalytics objects, the event log's is kept.
    s.local = std::dynamic_pointer_cast<LocalAnalytics>(s.eventLog);
    if (!s.local) s.local = std::dynamic_pointer_cast<LocalAnalytics>(s.customEvents);
}

LocalAnalytics& AnalyticsServices::UseLocal() {
    auto local = std::make_shared<LocalAnalytics>();
    // The player may have switched the statistics off in an earlier session.
    local->SetWritingEnabled(LocalAnalytics::KeepStatisticsPreferred(KeyValueStore::Shared()));
    Use(local);
    return *local;
}

LocalAnalytics* AnalyticsServices::local() {
    // Because of this, a call after Reset makes a new local log instead of returning nullptr.
    EnsureServices();
    return State().local.get();
}

void AnalyticsServices::Reset() { State() = Installed{}; }

} // namespace fq
