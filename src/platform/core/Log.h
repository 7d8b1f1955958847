// The engine's log: one line per message, to stderr, to an in-memory capture that tests and
// scripts read back, and to a log file when one is open. A line may name what it is about (a
// scene object or a component).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fq {

class GameObject;
class Component;

enum class LogLevel { Info, Warning, Error };

/// What a line is about, kept as text when the line is written (the object may be gone later):
/// an object's path ("HUD/EventSystem"), or for a component its object's path and its type
/// ("HUD/EventSystem (PhysicalDragThreshold)").
class LogContext {
public:
    LogContext() = default;
    LogContext(std::nullptr_t) {}
    LogContext(const GameObject& object);
    LogContext(const GameObject* object);
    LogContext(const Component& component);
    LogContext(const Component* component);

    const std::string& name() const { return m_name; }
    bool empty() const { return m_name.empty(); }

private:
    std::string m_name;
};

struct LogLine {
    LogLevel level;
    /// The message alone, word for word as the caller wrote it.
    std::string text;
    /// LogContext::name() of the line's context; empty when it has none.
    std::string context;
};

class Log {
public:
    static void Info(std::string_view text, const LogContext& context = {}) { Write(LogLevel::Info, text, context); }
    static void Warning(std::string_view text, const LogContext& context = {}) {
        Write(LogLevel::Warning, text, context);
    }
    static void Error(std::string_view text, const LogContext& context = {}) { Write(LogLevel::Error, text, context); }
    /// Writes one line; embedded line breaks are replaced so a message stays one line. Main loop only.
    static void Write(LogLevel level, std::string_view text, const LogContext& context = {});

    /// Every line captured since the last ClearCapture (the oldest are dropped past a large cap),
    /// whatever the echo level.
    static const std::vector<LogLine>& Lines();
    /// True when a captured line's text contains `text`.
    static bool Contains(std::string_view text);
    /// Number of captured lines whose text contains `text`.
    static std::size_t Count(std::string_view text);
    static void ClearCapture();
    /// Whether lines also go to stderr (on by default; tests may turn it off to stay quiet).
    static void SetEchoToStderr(bool echo);
    /// Lowest level echoed to stderr; everything is captured regardless. The program echoes
    /// warnings and errors unless it runs with --verbose.
    static void SetEchoLevel(LogLevel level);
    static LogLevel EchoLevel();
    /// Writes every line from now on, whatever the echo level, also to the file at `path`, each
    /// with its time (UTC), flushed at once and kept to about `maxBytes` plus one older file
    /// (LogFile). False, with one warning, when it cannot be opened; the log goes on without it.
    static bool OpenFile(const std::string& path, std::uintmax_t maxBytes = 1024 * 1024);
    static void CloseFile();
    /// The open log file's path, or empty.
    static std::string FilePath();
};

const char* ToString(LogLevel level);

/// A line as the console and scripts show it: "[warning] HUD/EventSystem: text", or
/// "[info] text" without a context.
std::string FormatLine(const LogLine& line);

} // namespace fq
