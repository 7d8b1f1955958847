// Parsing of the program's options ("--name value" or "--name=value").
#include "app/CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace fq {

namespace {

// Turns the argument list into option fields in one pass from left to right. Parse splits off an
// inline value, picks the option by name and fetches its value through takeValue or flag, which
// set the error text themselves. ParseUnsigned and ParseNumber only report failure, so Parse words
// those messages. The first problem ends the pass with false, and options read before it stay set.
// A repeated option keeps its last value, except --scene-dir, which collects them.
bool ParseUnsigned(const std::string& text, std::uint64_t& out) {
    // The sign is refused by hand because strtoull accepts "-1" and wraps it to
    // 18446744073709551615 without an error.
    if (text.empty() || text[0] == '-' || text[0] == '+') return false;
    // A successful strtoull leaves errno alone, so an old error would otherwise be taken for an
    // overflow here.
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    // For "12x" the end pointer stops at the x, so trailing text fails; a number beyond 64 bits
    // fails through errno.
    if (errno != 0 || !end || *end != 0) return false;
    out = v;
    return true;
}

/// A finite decimal number from `low` to `high`, all of `text`.
bool ParseNumber(const std::string& text, double low, double high, double& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // strtod also reads "nan" and "inf". A NaN would pass both range comparisons, since each is
    // false for it, so the isfinite test is what stops it.
    if (errno != 0 || !end || *end != 0 || !std::isfinite(v) || v < low || v > high) return false;
    out = v;
    return true;
}

} // namespace

// The ranges given here are repeated by hand in Parse, in its checks and its error texts, so a
// changed limit has to be changed in all of them.
const char* CommandLine::Usage() {
    return "usage: fetchquest [--headless] [--data-dir DIR] [--scene NAME] [--script FILE] [--seed N]\n"
           "                  [--record FILE] [--replay FILE] [--content DIR] [--scene-dir DIR]...\n"
           "                  [--frames N] [--verbose] [--ad-loading-delay S] [--ad-failure-rate R]\n"
           "                  [--smooth-motion on|off]\n"
           "  --headless       no window and no audio device; runs frames as fast as it can\n"
           "  --data-dir DIR   the folder of the saved game and settings\n"
           "  --scene NAME     start at this scene (default: build index 0)\n"
           "  --script FILE    run a script (exit code 0: every expect held, 1: one failed, 2: script error)\n"
           "  --seed N         seed of the game's random numbers\n"
           "  --record FILE    write the run's input to a replay file\n"
           "  --replay FILE    play a replay file back and compare its checksums (a script runs after it)\n"
           "  --content DIR    use another content folder\n"
           "  --scene-dir DIR  also load JSON scenes from DIR (added to the end of the build list)\n"
           "  --frames N       headless without script or replay: stop after N frames\n"
           "  --verbose        the console shows every log line, not only warnings and errors\n"
           "  --ad-loading-delay S  house videos take S seconds (0 to 600) to load\n"
           "  --ad-failure-rate R   a house video fails to load with chance R (0 to 1)\n"
           "  --smooth-motion on|off   in a window, draw at the display's rate between game steps, for this run\n"
           "                           (default: the settings' choice, on for a desktop)\n";
}

bool CommandLine::Parse(int argc, const char* const* argv, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i] ? argv[i] : "";
        std::string value;
        bool hasInlineValue = false;
        // Only the first "=" splits, so "--scene=a=b" gives the value "a=b". Arguments without the
        // leading "--" are left whole.
        if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasInlineValue = true;
        }
        auto takeValue = [&](std::string& out) {
            if (hasInlineValue) {
                out = value;
            } else if (i + 1 < argc && argv[i + 1]) {
                // Advancing i here keeps the loop from reading the value as an option of its own.
                // The next argument is taken whatever it starts with, so "--seed -1" reaches
                // ParseUnsigned and gets its message.
                out = argv[++i];
            } else {
                error = arg + " needs a value";
                return false;
            }
            // Catches "--scene=" as well as an empty argument after the name.
            if (out.empty()) {
                error = arg + " needs a value";
                return false;
            }
            return true;
        };
        auto flag = [&](bool& out) {
            // "--headless=off" is an error, because otherwise it would switch the flag on.
            if (hasInlineValue) {
                error = arg + " takes no value";
                return false;
            }
            out = true;
            return true;
        };
        bool ok = true;
        if (arg == "--headless") ok = flag(headless);
        else if (arg == "--help" || arg == "-h") ok = flag(help);
        else if (arg == "--verbose") ok = flag(verbose);
        else if (arg == "--data-dir") ok = takeValue(dataDir);
        else if (arg == "--content") ok = takeValue(contentDir);
        else if (arg == "--scene-dir") {
            std::string dir;
            ok = takeValue(dir);
            if (ok) sceneDirs.push_back(dir);
        } else if (arg == "--scene") ok = takeValue(scene);
        else if (arg == "--script") ok = takeValue(script);
        else if (arg == "--record") ok = takeValue(record);
        else if (arg == "--replay") ok = takeValue(replay);
        else if (arg == "--seed" || arg == "--frames") {
            std::string text;
            std::uint64_t n = 0;
            ok = takeValue(text);
            if (ok && !ParseUnsigned(text, n)) {
                error = arg + " needs a whole number of 0 or more, got " + text;
                ok = false;
            }
            // The fields are written only after the text has passed, so a bad number leaves the
            // earlier setting as it was.
            if (ok && arg == "--seed") seed = n;
            else if (ok) frames = n;
        } else if (arg == "--ad-loading-delay" || arg == "--ad-failure-rate") {
            const bool delay = arg == "--ad-loading-delay";
            std::string text;
            double v = 0;
            ok = takeValue(text);
            // Both ends are allowed: a delay of 600 passes and 600.5 does not, while a rate may be
            // exactly 0 or 1.
            if (ok && !ParseNumber(text, 0, delay ? 600 : 1, v)) {
                error = arg + (delay ? " needs a number of seconds from 0 to 600, got " : " needs a number from 0 to 1, got ") + text;
                ok = false;
            }
            // The conditional yields the field itself, not a copy, so the assignment reaches the
            // option that was named; the two fields must keep the same type for that.
            if (ok) (delay ? adLoadingDelay : adFailureRate) = v;
        } else if (arg == "--smooth-motion") {
            std::string text;
            ok = takeValue(text);
            if (ok && text != "on" && text != "off") {
                error = "--smooth-motion needs on or off, got " + text;
                ok = false;
            }
            // Only "on" and "off" get this far, so anything other than "on" means off.
            if (ok) smoothMotion = text == "on";
        } else {
            error = "unknown option " + arg;
            ok = false;
        }
        // Stopping here keeps the first message from being overwritten by a later one.
        if (!ok) return false;
    }
    return true;
}

} // namespace fq
