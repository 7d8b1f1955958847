// The program's command line.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace fq {

struct CommandLine {
    bool headless = false;
    bool help = false;
    /// The console shows every log line, not only warnings and errors (the capture that scripts
    /// read keeps every line either way).
    bool verbose = false;
    std::string dataDir;
    /// Another content folder (scenes/, templates/, assets/, levels/, art/, sound/, music/).
    std::string contentDir;
    /// Extra folders of JSON scenes (test scenes); their scenes join the end of the build list.
    std::vector<std::string> sceneDirs;
    std::string scene;
    std::string script;
    std::optional<std::uint64_t> seed;
    std::string record;
    std::string replay;
    /// Headless without a script or replay: run this many frames, then stop (0: until the game quits).
    std::uint64_t frames = 0;

    /// The house videos' loading time in seconds and failure rate (0..1), when given.
    std::optional<double> adLoadingDelay;
    std::optional<double> adFailureRate;
    /// In a window: pictures at the display's rate, poses blended between the game's steps; off,
    /// one picture per game step. Given, it holds for this run only; else the player's setting.
    std::optional<bool> smoothMotion;

    /// The lowest level the console shows: info with --verbose, else warning.
    LogLevel ConsoleLogLevel() const { return verbose ? LogLevel::Info : LogLevel::Warning; }

    /// Parses argv; false with `error` on an unknown option or a missing or bad value.
    bool Parse(int argc, const char* const* argv, std::string& error);
    static const char* Usage();
};

} // namespace fq
