// The engine's log: one line per message, to stderr and to an in-memory capture that tests and
// scripts read back.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace fq {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    /// Writes one line; embedded line breaks are replaced so a message stays one line.
    static void Write(LogLevel level, std::string_view text);

    /// Every line captured since the last ClearCapture (the oldest are dropped past a large cap).
    static const std::vector<LogLine>& Lines();
    /// True when a captured line contains `text`.
    static bool Contains(std::string_view text);
    /// Number of captured lines containing `text`.
    static std::size_t Count(std::string_view text);
    static void ClearCapture();
    /// Whether lines also go to stderr (on by default; tests may turn it off to stay quiet).
    static void SetEchoToStderr(bool echo);
    /// Lowest level echoed to stderr; everything is captured regardless.
    static void SetEchoLevel(LogLevel level);
};

const char* ToString(LogLevel level);

} // namespace fq
