// Script files: one command a line, '#' starts a comment. Parsing checks every line (command
// names, operand counts, expression syntax) before anything runs.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/Expression.h"

namespace fq {

struct ScriptCommand {
    enum class Kind {
        Scene, Frames, Seconds, Press, Hold, Release, Key, Get, Set, Call, Spawn,
        Expect, ExpectLog, ExpectNoLog, ExpectLayout, Log, Screenshot, Quit, Echo, Touch, Suspend,
    };
    Kind kind = Kind::Quit;
    int line = 0;
    /// The line without its comment, trimmed (printed with failures).
    std::string text;

    /// Scene, Press/Hold/Release target, Key name, Spawn template, Screenshot file, log text, Echo text.
    std::string name;
    bool down = false;        // Key
    std::string phase;        // Touch: down, move or up
    int finger = 0;           // Touch
    double number = 0;        // Frames, Seconds
    Expression expression;    // Get, Set target, Call target
    std::string value;        // Set: the value operand
    std::vector<std::string> operands;   // Call arguments; Expect: left and right
    std::string op;           // Expect
    double tolerance = 0;     // Expect
    bool hasPosition = false; // Spawn
    float x = 0, y = 0;       // Spawn, Touch
    std::string spawnName;    // Spawn
};

struct ParsedScript {
    std::vector<ScriptCommand> commands;
    /// "FILE:LINE: message" for the first bad line; empty when every line is good.
    std::string error;
    int errorLine = 0;
};

/// Parses a whole script. `file` is used in error messages.
ParsedScript ParseScript(std::string_view text, const std::string& file);
/// Parses one line (no comment handling beyond the line itself); false with `error` when bad,
/// an empty `out.text` for a blank line.
bool ParseScriptLine(std::string_view line, int lineNumber, ScriptCommand& out, std::string& error);
/// The line without its comment: '#' at the start, or after white space and followed by white
/// space or the end of the line (so "#Player" and "#ff0000" stay).
std::string StripComment(std::string_view line);

} // namespace fq
