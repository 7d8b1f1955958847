// Play events of the game (level start, deaths, completion, purchases) for the two analytics
// services: each event goes to the service in place (AnalyticsServices) and to the log as one line.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace fq {

class Analytics {
public:
    using Parameters = std::vector<std::pair<std::string, std::string>>;

    /// The event-log service: an event with one named text parameter.
    static void LogEvent(const std::string& eventName, const std::string& parameterName, const std::string& value);
    /// The event-log service: an event with one named whole-number parameter.
    static void LogEvent(const std::string& eventName, const std::string& parameterName, int value);
    /// The event-log service: an event with a list of named text parameters.
    static void LogEvent(const std::string& eventName, const Parameters& parameters);
    /// The custom-event service: an event with an optional dictionary of named values.
    static void CustomEvent(const std::string& eventName, const Parameters& values = {});
};

} // namespace fq
