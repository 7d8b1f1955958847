/*
 * Sends each message to as many as three places: stderr, a log file and a list in memory that can
 * be searched afterwards. Write flattens the text to one line, attaches the name of the object or
 * component concerned, and then serves the three in turn. They share one state, created on first
 * use.
 */
#include "platform/core/Log.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/LogFile.h"

namespace fq {
namespace {
constexpr std::size_t k_MaxCapturedLines = 200000;

struct LogState {
    std::vector<LogLine> lines;
    LogFile file;
    bool echo = true;
    LogLevel echoLevel = LogLevel::Info;
};

LogState& State() {
    static LogState state;
    return state;
}

/// "2026-12-25T23:20:01.123Z ": when a line of the file was written.
std::string TimeStamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // The remainder leaves the milliseconds within the current second: 5123 ms since the epoch
    // gives 123.
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    // Fills our own struct in UTC, which the "Z" in the format promises.
    gmtime_r(&seconds, &utc);
    char text[128];   // room for any int the compiler can imagine in each field
    std::snprintf(text, sizeof(text), "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    return text;
}

// Replaces each line break byte with a space, so "a\r\nb" keeps its length and gets two spaces.
std::string OneLine(std::string_view text) {
    std::string line(text);
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    return line;
}
} // namespace

LogContext::LogContext(const GameObject& object) : m_name(OneLine(object.Path())) {}

LogContext::LogContext(const GameObject* object) {
    if (object) m_name = OneLine(object->Path());
}

LogContext::LogContext(const Component& component) : LogContext(&component) {}

LogContext::LogContext(const Component* component) {
    if (!component) return;
    // A component is named by its object and its type; one not yet on an object by its type.
    const std::string& type = component->TypeName();
    // Gives, for example, "Root/Gun (Weapon)".
    if (component->isOnObject()) m_name = OneLine(component->gameObject().Path()) + " (" + type + ")";
    else m_name = type;
}

const char* ToString(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    // Reached only by a value outside the named levels.
    return "info";
}

// With a context the result looks like "[warning] Root/Gun: text"; without one the name and colon
// are left out.
std::string FormatLine(const LogLine& line) {
    std::string out = std::string("[") + ToString(line.level) + "] ";
    if (!line.context.empty()) out += line.context + ": ";
    return out + line.text;
}

void Log::Write(LogLevel level, std::string_view text, const LogContext& context) {
    auto& state = State();
    LogLine line{level, OneLine(text), context.name()};
    // The echo level filters stderr alone; the file and the captured list get the line whatever
    // its level.
    if (state.echo && level >= state.echoLevel) std::fprintf(stderr, "%s\n", FormatLine(line).c_str());
    if (state.file.isOpen()) state.file.WriteLine(TimeStamp() + FormatLine(line));
    // At 200000 lines the oldest 100000 go in one erase, so the costly shift happens once per
    // 100000 messages rather than on each one.
    if (state.lines.size() >= k_MaxCapturedLines)
        state.lines.erase(state.lines.begin(), state.lines.begin() + k_MaxCapturedLines / 2);
    state.lines.push_back(std::move(line));
}

// Refers to the live list, so a later Write or ClearCapture can invalidate iterators into it.
const std::vector<LogLine>& Log::Lines() { return State().lines; }

bool Log::Contains(std::string_view text) { return Count(text) > 0; }

// Counts matching lines, not occurrences, and looks at the text without its level or context.
std::size_t Log::Count(std::string_view text) {
    std::size_t n = 0;
    for (const auto& line : State().lines)
        if (line.text.find(text) != std::string::npos) ++n;
    return n;
}

void Log::ClearCapture() { State().lines.clear(); }
void Log::SetEchoToStderr(bool echo) { State().echo = echo; }
void Log::SetEchoLevel(LogLevel level) { State().echoLevel = level; }
LogLevel Log::EchoLevel() { return State().echoLevel; }

bool Log::OpenFile(const std::string& path, std::uintmax_t maxBytes) {
    std::string error;
    if (!State().file.Open(path, error, maxBytes)) {
        // Reported through the log itself, so the failure also lands in the captured lines.
        Warning("The log file is not written: " + error);
        return false;
    }
    return true;
}

void Log::CloseFile() { State().file.Close(); }

std::string Log::FilePath() { return State().file.isOpen() ? State().file.path() : std::string(); }

} // namespace fq
