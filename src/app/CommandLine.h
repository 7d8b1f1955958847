// The program's command line.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fq {

struct CommandLine {
    bool headless = false;
    bool help = false;
    /// Echo info lines of the log to stderr too (headless runs echo warnings and errors only).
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

    /// Parses argv; false with `error` on an unknown option or a missing or bad value.
    bool Parse(int argc, const char* const* argv, std::string& error);
    static const char* Usage();
};

} // namespace fq
