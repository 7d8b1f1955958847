// The program: command line, window or headless loop, scripts and replays.
#pragma once

namespace fq {

/// Runs the whole program; returns the process exit code.
int RunProgram(int argc, char** argv);

} // namespace fq
