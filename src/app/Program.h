// The program: command line, window or headless loop, scripts and replays.
#pragma once

namespace fq {

/// The desktop game's log file, in its data folder (every line; see Log::OpenFile).
inline constexpr const char* k_LogFileName = "fetchquest.log";

/// Runs the whole program; returns the process exit code.
int RunProgram(int argc, char** argv);

} // namespace fq
