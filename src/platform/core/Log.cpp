#include "platform/core/Log.h"

#include <cstdio>

namespace fq {
namespace {
constexpr std::size_t k_MaxCapturedLines = 200000;

struct LogState {
    std::vector<LogLine> lines;
    bool echo = true;
    LogLevel echoLevel = LogLevel::Info;
};

LogState& State() {
    static LogState state;
    return state;
}
} // namespace

const char* ToString(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "info";
}

void Log::Write(LogLevel level, std::string_view text) {
    std::string line(text);
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    auto& state = State();
    if (state.echo && level >= state.echoLevel)
        std::fprintf(stderr, "[%s] %s\n", ToString(level), line.c_str());
    if (state.lines.size() >= k_MaxCapturedLines)
        state.lines.erase(state.lines.begin(), state.lines.begin() + k_MaxCapturedLines / 2);
    state.lines.push_back({level, std::move(line)});
}

const std::vector<LogLine>& Log::Lines() { return State().lines; }

bool Log::Contains(std::string_view text) { return Count(text) > 0; }

std::size_t Log::Count(std::string_view text) {
    std::size_t n = 0;
    for (const auto& line : State().lines)
        if (line.text.find(text) != std::string::npos) ++n;
    return n;
}

void Log::ClearCapture() { State().lines.clear(); }
void Log::SetEchoToStderr(bool echo) { State().echo = echo; }
void Log::SetEchoLevel(LogLevel level) { State().echoLevel = level; }

} // namespace fq
