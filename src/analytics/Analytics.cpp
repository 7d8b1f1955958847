// Writes each analytics event as one log line: "Analytics <service>: <event> {name=value, ...}".
#include "analytics/Analytics.h"

#include "platform/core/Log.h"

namespace fq {

namespace {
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
    LogEvent(eventName, Parameters{{parameterName, value}});
}

void Analytics::LogEvent(const std::string& eventName, const std::string& parameterName, int value) {
    LogEvent(eventName, Parameters{{parameterName, std::to_string(value)}});
}

void Analytics::LogEvent(const std::string& eventName, const Parameters& parameters) {
    Log::Info(Line("event log", eventName, parameters));
}

void Analytics::CustomEvent(const std::string& eventName, const Parameters& values) {
    Log::Info(Line("custom event", eventName, values));
}

} // namespace fq
