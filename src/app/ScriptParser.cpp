// Parsing of script lines into commands.
#include "app/ScriptParser.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "app/JsonText.h"

namespace fq {

namespace {

// Turns script text into a list of commands without running them. ParseScript cuts the text into
// lines and gives each to ParseScriptLine, which strips the comment, takes the first word as the
// command and lets that word's branch check the operands and fill in the ScriptCommand.
// Expressions are parsed here already, so a malformed one is reported with its line number. The
// first bad line ends the parse and empties the list, so a caller gets the whole script or none of
// it.
bool ParseNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    // The number must use up the whole text: "12px" stops at p and fails. The finite test refuses
    // "inf", "nan" and overflows such as 1e999.
    return end && *end == 0 && std::isfinite(out);
}

/// An operand is JSON, or else must be an expression that parses.
bool CheckOperand(const std::string& text, std::string& error) {
    // [1,2] passes as JSON, while Player.position is no JSON and goes on to the expression parser.
    // The parsed result is dropped; the command keeps the text.
    if (ParseJsonValue(text)) return true;
    return Expression::Parse(text, error).has_value();
}

// These are compared with whole operands, so an operator needs white space around it: "a >= 2" has
// three operands, "a>=2" just one.
const char* const k_Comparisons[] = {"==", "!=", "<=", ">=", "<", ">"};

} // namespace

// A # opens a comment when only white space precedes it, or when it has white space before it and
// white space or the line's end after it. "frames 3 # wait" becomes "frames 3", while "#ff0000"
// after a space stays, as does a # inside double quotes.
std::string StripComment(std::string_view line) {
    char quote = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quote) {
            // Skips the escaped character, so \" does not end the quoted text.
            if (c == '\\') ++i;
            else if (c == quote) quote = 0;
            continue;
        }
        if (c == '"') {
            quote = c;
            continue;
        }
        if (c != '#') continue;
        const bool atStart = Trim(line.substr(0, i)).empty();
        const bool afterSpace = i > 0 && std::isspace(static_cast<unsigned char>(line[i - 1]));
        const bool beforeSpace = i + 1 == line.size() || std::isspace(static_cast<unsigned char>(line[i + 1]));
        if (atStart || (afterSpace && beforeSpace)) return Trim(line.substr(0, i));
    }
    return Trim(line);
}

// A blank or comment line succeeds with an empty `text`, which ParseScript uses to leave it out.
// After a failure `out` may be partly filled.
bool ParseScriptLine(std::string_view rawLine, int lineNumber, ScriptCommand& out, std::string& error) {
    out = ScriptCommand{};
    out.line = lineNumber;
    out.text = StripComment(rawLine);
    if (out.text.empty()) return true;
    const std::string& text = out.text;
    std::size_t space = 0;
    while (space < text.size() && !std::isspace(static_cast<unsigned char>(text[space]))) ++space;
    const std::string word = text.substr(0, space);
    // `rest` keeps its inner spaces for commands that take a free text or a name; `operands` is
    // the same text split up for those that count their parts.
    const std::string rest = Trim(std::string_view(text).substr(space));
    const std::vector<std::string> operands = SplitOperands(rest);
    using K = ScriptCommand::Kind;

    auto needRest = [&](const char* what) {
        if (!rest.empty()) return true;
        error = word + " needs " + what;
        return false;
    };
    auto noOperands = [&] {
        if (rest.empty()) return true;
        error = word + " takes no operands";
        return false;
    };

    if (word == "scene") {
        out.kind = K::Scene;
        out.name = rest;
        return needRest("a scene name");
    }
    if (word == "frames" || word == "seconds") {
        out.kind = word == "frames" ? K::Frames : K::Seconds;
        // ParseNumber has to come before the range tests because it fills out.number. "seconds
        // 2.5" passes, "frames 2.5" does not.
        if (operands.size() != 1 || !ParseNumber(operands[0], out.number) || out.number < 0 ||
            (out.kind == K::Frames && out.number != std::floor(out.number)) || out.number > 1e8) {
            error = word + " needs one " + (out.kind == K::Frames ? "whole number" : "number") + " of 0 or more";
            return false;
        }
        return true;
    }
    if (word == "press" || word == "hold" || word == "release") {
        out.kind = word == "press" ? K::Press : word == "hold" ? K::Hold : K::Release;
        out.name = rest;
        if (!needRest("an object name")) return false;
        // Only checks the selector; the command keeps the name as text.
        if (!Expression::ParseSelector(rest, error)) return false;
        return true;
    }
    if (word == "key") {
        out.kind = K::Key;
        // The state is the last word, so a key name may hold spaces: "key left shift down" gives
        // "left shift" and "down". With "key down" no name is left and the line fails.
        const std::size_t last = rest.find_last_of(" \t");
        const std::string state = last == std::string::npos ? rest : rest.substr(last + 1);
        out.name = last == std::string::npos ? std::string() : Trim(rest.substr(0, last));
        if (out.name.empty() || (state != "down" && state != "up")) {
            error = "key needs a key name and down or up (key Space down)";
            return false;
        }
        out.down = state == "down";
        return true;
    }
    if (word == "touch") {
        out.kind = K::Touch;
        double x = 0, y = 0, finger = 0;
        // The operand count is tested first, which keeps the indexing in range. Without a fourth
        // operand the finger stays 0; a given one must be whole, from 0 to 99.
        const bool ok = (operands.size() == 3 || operands.size() == 4) &&
                        (operands[0] == "down" || operands[0] == "move" || operands[0] == "up") &&
                        ParseNumber(operands[1], x) && ParseNumber(operands[2], y) &&
                        (operands.size() == 3 || (ParseNumber(operands[3], finger) && finger == std::floor(finger) &&
                                                  finger >= 0 && finger < 100));
        if (!ok) {
            error = "touch needs down, move or up, then X Y in screen pixels from the bottom-left, and a finger "
                    "number (touch down 640 100 0)";
            return false;
        }
        out.phase = operands[0];
        out.x = static_cast<float>(x);
        out.y = static_cast<float>(y);
        out.finger = static_cast<int>(finger);
        return true;
    }
    if (word == "get") {
        out.kind = K::Get;
        if (!needRest("an expression")) return false;
        auto e = Expression::Parse(rest, error);
        if (!e) return false;
        out.expression = *e;
        return true;
    }
    if (word == "set") {
        out.kind = K::Set;
        if (operands.size() < 2) {
            error = "set needs a target and a value (set Player.position {\"x\":1,\"y\":2})";
            return false;
        }
        auto e = Expression::Parse(operands[0], error);
        if (!e) return false;
        out.expression = *e;
        // The value is all of `rest` after the target, not just the second operand, so its inner
        // spaces survive. This relies on SplitOperands returning the target exactly as written:
        // for Player.position the value starts at offset 15 and is then trimmed.
        out.value = Trim(std::string_view(rest).substr(rest.find(operands[0]) + operands[0].size()));
        return CheckOperand(out.value, error);
    }
    if (word == "call") {
        out.kind = K::Call;
        if (operands.empty()) {
            error = "call needs TARGET.Operation";
            return false;
        }
        auto e = Expression::Parse(operands[0], error);
        if (!e) return false;
        // The path is tested for empty before back() is called on it. The last step must be a
        // member, as it names the operation.
        if (e->path.empty() || e->path.back().kind != PathStep::Kind::Member || e->root != Expression::Root::Object) {
            error = "call needs TARGET.Operation, got " + operands[0];
            return false;
        }
        out.expression = *e;
        out.operands.assign(operands.begin() + 1, operands.end());
        for (const auto& a : out.operands)
            if (!CheckOperand(a, error)) return false;
        return true;
    }
    if (word == "spawn") {
        out.kind = K::Spawn;
        if (operands.empty() || operands.size() > 4) {
            error = "spawn needs TEMPLATE [X Y] [NAME]";
            return false;
        }
        out.name = operands[0];
        std::size_t next = 1;
        // The number of operands decides their meaning: two are TEMPLATE NAME, three TEMPLATE X Y,
        // four TEMPLATE X Y NAME. So "spawn Star 5" names the object "5" and sets no position.
        if (operands.size() >= 3) {
            double x = 0, y = 0;
            if (!ParseNumber(operands[1], x) || !ParseNumber(operands[2], y)) {
                error = "spawn needs numbers for X and Y";
                return false;
            }
            out.hasPosition = true;
            out.x = static_cast<float>(x);
            out.y = static_cast<float>(y);
            next = 3;
        }
        if (next < operands.size()) out.spawnName = operands[next++];
        if (next != operands.size()) {
            error = "spawn needs TEMPLATE [X Y] [NAME]";
            return false;
        }
        return true;
    }
    if (word == "expect") {
        out.kind = K::Expect;
        // The operand count stands for "no operator found"; it also ends the outer loop once a
        // match has changed opAt.
        std::size_t opAt = operands.size();
        for (std::size_t i = 0; i < operands.size() && opAt == operands.size(); ++i)
            for (const char* op : k_Comparisons)
                if (operands[i] == op) {
                    opAt = i;
                    break;
                }
        // Without an operator this wraps to the largest size_t. For "expect a" opAt is 1, as if an
        // operator had been found, and it is this huge value that gets the line refused. "expect a
        // == 2 0.1" gives opAt 1 and right 2, the last being the tolerance.
        const std::size_t right = operands.size() - opAt - 1;
        if (opAt != 1 || (right != 1 && right != 2)) {
            error = "expect needs A OP B [TOL] with OP one of == != < <= > >=";
            return false;
        }
        out.op = operands[1];
        out.operands = {operands[0], operands[2]};
        if (right == 2 && (!ParseNumber(operands[3], out.tolerance) || out.tolerance < 0)) {
            error = "expect: the tolerance must be a number of 0 or more, got " + operands[3];
            return false;
        }
        for (const auto& o : out.operands)
            if (!CheckOperand(o, error)) return false;
        return true;
    }
    if (word == "expect-log" || word == "expect-no-log") {
        out.kind = word == "expect-log" ? K::ExpectLog : K::ExpectNoLog;
        out.name = rest;
        return needRest("a text");
    }
    if (word == "expect-layout") {
        out.kind = K::ExpectLayout;
        return noOperands();
    }
    if (word == "log") {
        out.kind = K::Log;
        return noOperands();
    }
    if (word == "quit") {
        out.kind = K::Quit;
        return noOperands();
    }
    if (word == "suspend") {
        out.kind = K::Suspend;
        return noOperands();
    }
    if (word == "screenshot") {
        out.kind = K::Screenshot;
        out.name = rest;
        if (!needRest("a file name")) return false;
        // The length is tested first because size() - 4 would wrap for a shorter name.
        if (rest.size() < 4 || rest.substr(rest.size() - 4) != ".png") {
            error = "screenshot needs a .png file name";
            return false;
        }
        return true;
    }
    if (word == "echo") {
        // No operand check here: an echo without text is valid.
        out.kind = K::Echo;
        out.name = rest;
        return true;
    }
    error = "unknown command " + word;
    return false;
}

ParsedScript ParseScript(std::string_view text, const std::string& file) {
    ParsedScript result;
    int lineNumber = 0;
    std::size_t at = 0;
    // The <= lets an empty text, or the piece after a final newline, run as one blank line.
    // "log\nquit\n" has 9 characters and is read at 0, 4 and 9.
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ++lineNumber;
        ScriptCommand command;
        std::string error;
        if (!ParseScriptLine(line, lineNumber, command, error)) {
            result.error = file + ":" + std::to_string(lineNumber) + ": " + error;
            result.errorLine = lineNumber;
            // Commands from the lines before the bad one are dropped too, so half a script is not
            // handed out.
            result.commands.clear();
            return result;
        }
        if (!command.text.empty()) result.commands.push_back(std::move(command));
        if (end == text.size()) break;
        at = end + 1;
    }
    return result;
}

} // namespace fq
