/*
 * Appends events to one list as records and set-up calls to another as text. The LogEvent and
 * CustomEvent overloads all build the same record shape, so one ToString renders them all. The
 * dependency check also queues a callback that can create the app DefaultApp returns, which is
 * null until then.
 */
#include "platform/analytics/RecordingAnalytics.h"

#include "platform/analytics/AnalyticsJson.h"
#include "platform/core/MainLoopQueue.h"

namespace fq {

std::string ToString(const AnalyticsRecord& record) {
    // Appended piece by piece: GCC 12 warns (-Wrestrict, wrongly) about `"literal" + temporary`.
    std::string text = record.service;
    text += ": ";
    text += record.name;
    if (!record.parameters.empty()) {
        text += ' ';
        text += DumpCompact(ParametersToJson(record.parameters));
    }
    return text;
}

std::vector<std::string> RecordingAnalytics::EventTexts() const {
    std::vector<std::string> out;
    out.reserve(events.size());
    for (const auto& e : events) out.push_back(ToString(e));
    return out;
}

void RecordingAnalytics::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation) {
    calls.push_back("CheckAndFixDependenciesAsync");
    // Captures the shared state and a copy of the status, not `this`: the callback can outlive the
    // recorder, and changing dependencyStatus afterwards does not alter a queued answer.
    MainLoopQueue::Post([shared = m_shared, status = dependencyStatus, continuation = std::move(continuation)] {
        // Set before the continuation runs, so that it can already read DefaultApp; a repeated
        // check keeps the first app.
        if (status == DependencyStatus::Available && !shared->app)
            shared->app = std::make_shared<const AnalyticsApp>(AnalyticsApp{"Recording"});
        // Calling an empty std::function would throw.
        if (continuation) continuation(status);
    });
}

void RecordingAnalytics::SetAnalyticsCollectionEnabled(bool enabled) {
    calls.push_back(std::string("SetAnalyticsCollectionEnabled ") + (enabled ? "true" : "false"));
}

void RecordingAnalytics::SetUserProperty(const std::string& name, const std::string& value) {
    calls.push_back("SetUserProperty " + name + " " + value);
}

void RecordingAnalytics::SetSessionTimeoutDuration(std::chrono::milliseconds timeout) {
    // A caller's std::chrono::minutes(30) converts implicitly and is recorded as 1800000.
    calls.push_back("SetSessionTimeoutDuration " + std::to_string(timeout.count()));
}

void RecordingAnalytics::LogEvent(const std::string& name, const std::string& parameterName, const std::string& value) {
    events.push_back({"event log", name, {{parameterName, value}}});
}

void RecordingAnalytics::LogEvent(const std::string& name, const std::string& parameterName, std::int32_t value) {
    events.push_back({"event log", name, {{parameterName, static_cast<std::int64_t>(value)}}});
}

void RecordingAnalytics::LogEvent(const std::string& name, const AnalyticsParameters& parameters) {
    events.push_back({"event log", name, parameters});
}

// With empty parameters the text ends at the name, without a trailing space or braces.
void RecordingAnalytics::CustomEvent(const std::string& name) { events.push_back({"custom event", name, {}}); }

void RecordingAnalytics::CustomEvent(const std::string& name, const AnalyticsParameters& values) {
    events.push_back({"custom event", name, values});
}

} // namespace fq
