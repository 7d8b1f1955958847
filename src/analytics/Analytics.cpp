// Writes each analytics event as one log line, "Analytics <service>: <event> {name=value, ...}",
// and hands it to the analytics service in place (the local event log, which honours the
// player's "keep play statistics" switch).
#include "analytics/Analytics.h"

#include "platform/analytics/AnalyticsServices.h"
#include "platform/core/Log.h"

namespace fq {

namespace {
// Puts each event into the log first and only then hands it to a service, so the log line exists
// whatever the service does with the event. The single-parameter forms wrap their pair in a
// one-element list just for Line and pass the original value on. The list forms go through Typed,
// which copies the pairs in order into the service's own parameter type. Nothing is kept between
// calls.
AnalyticsParameters Typed(const Analytics::Parameters& parameters) {
    AnalyticsParameters typed;
    typed.reserve(parameters.size());
    for (const auto& [name, value] : parameters) typed.push_back({name, value});
    return typed;
}

// The pair level=3 on an event "death" of the "event log" gives "Analytics event log: death
// {level=3}"; with no pairs the line stops after the event name, without braces.
std::string Line(const char* service, const std::string& eventName, const Analytics::Parameters& parameters) {
    std::string line = std::string("Analytics ") + service + ": " + eventName;
    if (parameters.empty()) return line;
    line += " {";
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (i) line += ", ";
        line += parameters[i].first + "=" + parameters[i].second;
    }
    return line + "}";
}
} // namespace

void Analytics::LogEvent(const std::string& eventName, const std::string& parameterName, const std::string& value) {
    Log::Info(Line("event log", eventName, {{parameterName, value}}));
    AnalyticsServices::EventLog().LogEvent(eventName, parameterName, value);
}

void Analytics::LogEvent(const std::string& eventName, const std::string& parameterName, int value) {
    Log::Info(Line("event log", eventName, {{parameterName, std::to_string(value)}}));
    // The log gets the number as text, but the service still receives an integer.
    AnalyticsServices::EventLog().LogEvent(eventName, parameterName, static_cast<std::int32_t>(value));
}

void Analytics::LogEvent(const std::string& eventName, const Parameters& parameters) {
    Log::Info(Line("event log", eventName, parameters));
    AnalyticsServices::EventLog().LogEvent(eventName, Typed(parameters));
}

void Analytics::CustomEvent(const std::string& eventName, const Parameters& values) {
    Log::Info(Line("custom event", eventName, values));
    if (values.empty()) AnalyticsServices::CustomEvents().CustomEvent(eventName);
    else AnalyticsServices::CustomEvents().CustomEvent(eventName, Typed(values));
}

} // namespace fq
