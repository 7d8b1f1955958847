// Executes script commands: frames through the host, values through the evaluator, and the
// tally of expectations that decides the exit code.
#include "app/ScriptRunner.h"

#include <cmath>
#include <fstream>
#include <ostream>
#include <sstream>

#include "app/JsonText.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/ui/UiLayout.h"

namespace fq {

// Fallback for hosts that don't override it. The null result makes Execute report a script error,
// so a script with a spawn command ends there with exit code 2.
GameObject* ScriptHost::Spawn(const std::string&, const Vector3*, std::string& error) {
    error = "templates cannot be copied in this program";
    return nullptr;
}

// Fallback as well, but a softer one: Execute prints the reason and the script goes on.
bool ScriptHost::Screenshot(const std::string&, std::string& error) {
    error = "screenshots are not available in this program";
    return false;
}

// Both arguments are kept by reference, so the host and the stream must outlive the runner.
ScriptRunner::ScriptRunner(ScriptHost& host, std::ostream& out) : m_host(host), m_out(out) {}

std::string ScriptRunner::Where(int line) const { return m_file + ":" + std::to_string(line); }

// The whole text is parsed before the first command runs, so a bad last line means that nothing of
// the script is executed. An unreadable file and a parse error both give k_ScriptError.
int ScriptRunner::RunFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    m_file = path;
    if (!in) {
        m_out << path << ": error: cannot read the script" << std::endl;
        return k_ScriptError;
    }
    std::stringstream text;
    text << in.rdbuf();
    ParsedScript script = ParseScript(text.str(), path);
    if (!script.error.empty()) {
        m_out << script.error << std::endl;
        return k_ScriptError;
    }
    return Run(script.commands, path);
}

// Tallies, pending releases and the stop flag carry over between calls, so a press from one line
// is released by the frames of a later one.
int ScriptRunner::RunLine(const std::string& line, const std::string& file, int lineNumber) {
    ScriptCommand c;
    std::string error;
    m_file = file;
    if (!ParseScriptLine(line, lineNumber, c, error)) {
        m_out << Where(lineNumber) << ": error: " << error << std::endl;
        return k_ScriptError;
    }
    if (c.text.empty()) return k_Passed;
    return Run({c}, file);
}

// An error ends the loop at once, while a failed expectation has already been counted and printed
// by Execute and lets the next command run.
int ScriptRunner::Run(const std::vector<ScriptCommand>& commands, const std::string& file) {
    m_file = file;
    // m_failures grows over the runner's whole life, so the exit code compares with its value at
    // entry: with 2 earlier failures and none new, this call still returns 0.
    const int failuresBefore = m_failures;
    for (const ScriptCommand& c : commands) {
        // After a stop the remaining commands are skipped without an error, and the result rests
        // on the expectations that failed before it.
        if (m_stopped) break;
        std::string error;
        const Outcome outcome = Execute(c, error);
        if (outcome == Outcome::Error) {
            m_out << Where(c.line) << ": error: " << error << std::endl;
            return k_ScriptError;
        }
    }
    return m_failures > failuresBefore ? k_ExpectationFailed : k_Passed;
}

// Every command that lets time pass goes through here, so pending releases and quit requests are
// handled after each frame. Zero frames does nothing and leaves the pending releases waiting.
void ScriptRunner::AdvanceFrames(std::uint64_t frames) {
    for (std::uint64_t i = 0; i < frames && !m_stopped; ++i) {
        m_host.RunFrame();
        // A press lasts one frame: its release is seen by the next.
        for (const std::string& path : m_pendingReleases) {
            // The frame may have removed the button, so a release that cannot apply is dropped and
            // doesn't fail the script.
            std::string ignored;
            m_host.ApplyInput({{"release", path}}, ignored);
        }
        m_pendingReleases.clear();
        if (Engine::Instance().QuitRequested()) {
            m_out << "the game asked to quit at frame " << Time::frameCount() << std::endl;
            m_stopped = true;
        }
    }
}

// Turns a selector into the path of the object it matches now. Input events and the pending list
// hold that path, not a pointer, so nothing dangles if the object goes away during a frame.
bool ScriptRunner::ResolveButton(const std::string& text, std::string& path, std::string& error) {
    auto selector = Expression::ParseSelector(text, error);
    if (!selector) return false;
    EvalFailure failure;
    GameObject* go = m_evaluator.FindObject(*selector, failure);
    if (!go) {
        error = failure.message;
        return false;
    }
    path = go->Path();
    return true;
}

bool ScriptRunner::Operand(const std::string& text, Json& out, std::string& error) {
    EvalFailure failure;
    if (m_evaluator.Operand(text, out, failure)) return true;
    error = failure.message;
    return false;
}

ScriptRunner::Outcome ScriptRunner::Execute(const ScriptCommand& c, std::string& error) {
    using K = ScriptCommand::Kind;
    EvalFailure failure;
    switch (c.kind) {
    case K::Scene: {
        if (!m_host.SceneExists(c.name)) {
            error = "no scene named " + c.name;
            return Outcome::Error;
        }
        // Counted before the request, so reloading the scene that is already active works: its
        // name matches at once, but the wait ends only when the count has risen, say from 3 to 4.
        const std::uint64_t before = m_host.SceneLoadCount(c.name);
        m_host.RequestScene(c.name);
        for (int i = 0; i < k_SceneWaitFrames && !m_stopped; ++i) {
            AdvanceFrames(1);
            const bool loaded = m_host.SceneLoadCount(c.name) > before;
            Scene* active = Engine::Instance().ActiveScene();
            if (loaded && active && active->name() == c.name) return Outcome::Ok;
            // A single-mode load happens at the end of the next frame; none by then means it failed.
            if (!loaded && i >= 1) {
                error = "the scene " + c.name + " could not be loaded (see the log)";
                return Outcome::Error;
            }
        }
        // A quit during the wait is a normal end of the script, not a failed load.
        if (m_stopped) return Outcome::Ok;
        error = "the scene " + c.name + " did not become active within " + std::to_string(k_SceneWaitFrames) +
                " frames";
        return Outcome::Error;
    }
    case K::Frames: AdvanceFrames(static_cast<std::uint64_t>(c.number)); return Outcome::Ok;
    // Rounds up to whole frames: with a step of 0.02, 0.51 seconds is 25.5 steps and runs 26
    // frames. The small subtraction keeps a quotient like 25.0000000001 at 25 instead of 26.
    case K::Seconds: {
        // Frames of the game clock; under time scale 0 they still run, with frame time 0.
        const double frames = std::ceil(c.number / Time::FrameStep() - 1e-6);
        // The lower bound matters because converting a negative double to an unsigned type is
        // undefined.
        AdvanceFrames(static_cast<std::uint64_t>(std::max(0.0, frames)));
        return Outcome::Ok;
    }
    case K::Press:
    case K::Hold:
    case K::Release: {
        std::string path;
        if (!ResolveButton(c.name, path, error)) return Outcome::Error;
        const bool down = c.kind != K::Release;
        if (!m_host.ApplyInput({{down ? "press" : "release", path}}, error)) return Outcome::Error;
        // Queued only once the press was accepted. Hold queues nothing, so its button stays down
        // until a release command.
        if (c.kind == K::Press) m_pendingReleases.push_back(path);
        // The button is already up, so its queued releases are taken out; otherwise the next frame
        // would be followed by a second release.
        if (c.kind == K::Release)
            m_pendingReleases.erase(std::remove(m_pendingReleases.begin(), m_pendingReleases.end(), path),
                                    m_pendingReleases.end());
        return Outcome::Ok;
    }
    case K::Touch:
        if (!m_host.ApplyInput({{"touch", c.phase}, {"id", c.finger}, {"x", c.x}, {"y", c.y}}, error))
            return Outcome::Error;
        return Outcome::Ok;
    case K::Key:
        if (!m_host.ApplyInput({{"key", c.name}, {"down", c.down}}, error)) return Outcome::Error;
        return Outcome::Ok;
    case K::Get: {
        Json value;
        if (!m_evaluator.Get(c.expression, value, failure)) {
            error = failure.message;
            return Outcome::Error;
        }
        m_out << c.expression.text << " = " << FormatJson(value) << std::endl;
        return Outcome::Ok;
    }
    case K::Set: {
        Json value;
        // The value is worked out before anything is written, and the command is noted only after
        // the write succeeded, so a recording holds no failed set.
        if (!Operand(c.value, value, error)) return Outcome::Error;
        if (!m_evaluator.Set(c.expression, value, failure)) {
            error = failure.message;
            return Outcome::Error;
        }
        m_host.NoteCommand(c.text);
        return Outcome::Ok;
    }
    case K::Call: {
        std::vector<Json> args;
        std::string shown;
        // Operands are evaluated left to right, all before the call, so one bad operand means the
        // call isn't made.
        for (const std::string& a : c.operands) {
            Json v;
            if (!Operand(a, v, error)) return Outcome::Error;
            // Formatted before the move below, which leaves v without a dependable value.
            shown += (shown.empty() ? "" : ", ") + FormatJson(v);
            args.push_back(std::move(v));
        }
        Json result;
        if (!m_evaluator.Call(c.expression, args, result, failure)) {
            error = failure.message;
            return Outcome::Error;
        }
        m_host.NoteCommand(c.text);
        m_out << c.expression.text << "(" << shown << ") = " << FormatJson(result) << std::endl;
        return Outcome::Ok;
    }
    case K::Spawn: {
        const Vector3 at{c.x, c.y, 0};
        // A null position tells the host that the script gave none, which differs from asking for
        // 0, 0.
        GameObject* go = m_host.Spawn(c.name, c.hasPosition ? &at : nullptr, error);
        if (!go) return Outcome::Error;
        if (!c.spawnName.empty()) go->name = c.spawnName;
        m_host.NoteCommand(c.text);
        return Outcome::Ok;
    }
    case K::Expect: {
        Json a, b;
        // An operand that cannot be evaluated is a script error (exit code 2) and isn't counted as
        // an expectation.
        if (!Operand(c.operands[0], a, error) || !Operand(c.operands[1], b, error)) return Outcome::Error;
        ++m_expectations;
        bool held = false;
        std::string why;
        // Values that cannot be compared count as a failed expectation, with the reason added to
        // the message.
        if (!CompareJson(a, c.op, b, c.tolerance, held, why)) held = false;
        if (held) return Outcome::Ok;
        ++m_failures;
        // A literal operand is shown once; an expression with the value it had.
        auto shown = [](const std::string& text, const Json& value) {
            // Text that parses as JSON is a literal: if Score is 3, comparing it with 5 shows
            // "Score = 3, 5".
            return ParseJsonValue(text) ? FormatJson(value) : text + " = " + FormatJson(value);
        };
        m_out << Where(c.line) << ": expect failed: " << c.text << " (" << shown(c.operands[0], a) << ", "
              << shown(c.operands[1], b) << (why.empty() ? "" : "; " + why) << ")" << std::endl;
        return Outcome::Failed;
    }
    case K::ExpectLog:
    case K::ExpectNoLog: {
        ++m_expectations;
        const bool found = Log::Contains(c.name);
        // One test serves both kinds: ExpectLog holds when the text was found, ExpectNoLog when it
        // was not.
        if (found == (c.kind == K::ExpectLog)) return Outcome::Ok;
        ++m_failures;
        m_out << Where(c.line) << ": expect failed: " << c.text
              << (found ? " (a log line contains it)" : " (no log line contains it)") << std::endl;
        return Outcome::Failed;
    }
    case K::ExpectLayout: {
        ++m_expectations;
        const auto outside = UiLayout::WidgetsOutsideCanvas();
        if (outside.empty()) return Outcome::Ok;
        ++m_failures;
        m_out << Where(c.line) << ": expect failed: " << c.text << " (" << outside.size()
              << (outside.size() == 1 ? " widget leaves" : " widgets leave") << " the canvas)" << std::endl;
        for (const WidgetOutsideCanvas& w : outside) m_out << "  " << w.Describe() << std::endl;
        return Outcome::Failed;
    }
    case K::Log: {
        // m_logPrinted is the index after the last line shown, so each log command prints only
        // what is new: after 10 lines, with 14 now, it prints indexes 10 to 13.
        const auto& lines = Log::Lines();
        if (m_logPrinted > lines.size()) m_logPrinted = 0;   // the capture dropped old lines
        for (std::size_t i = m_logPrinted; i < lines.size(); ++i)
            m_out << FormatLine(lines[i]) << std::endl;
        m_logPrinted = lines.size();
        return Outcome::Ok;
    }
    case K::Screenshot: {
        std::string why;
        if (m_host.Screenshot(c.name, why)) m_out << "screenshot " << c.name << std::endl;
        else m_out << "screenshot " << c.name << ": not available: " << why << std::endl;
        return Outcome::Ok;
    }
    // Only sets the flag; Run sees it before the next command.
    case K::Quit: m_stopped = true; return Outcome::Ok;
    case K::Echo: m_out << c.name << std::endl; return Outcome::Ok;
    case K::Suspend:
        if (!m_host.ApplyInput({{"suspend", true}}, error)) return Outcome::Error;
        return Outcome::Ok;
    }
    error = "unknown command";
    return Outcome::Error;
}

} // namespace fq
