// Runs script commands against the live game through a host that owns the frame loop, so the
// same runner serves headless runs, windowed runs and the tests.
#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/ExpressionEvaluator.h"
#include "app/ScriptParser.h"
#include "platform/core/Describe.h"

namespace fq {

/// What a script needs from the program around it.
class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    /// Runs one frame at the fixed step with the input applied since the last one.
    virtual void RunFrame() = 0;
    /// Applies an input event now (seen by the next frame) and records it for replays; see
    /// platform/input/InputEvents.h for the events. False with `error` when it cannot apply.
    virtual bool ApplyInput(const Json& event, std::string& error) = 0;
    /// Notes a command that changes the game outside input (set, call, spawn), so a recording
    /// repeats it at the same frame.
    virtual void NoteCommand(const std::string&) {}
    /// Whether a scene of that name can be loaded.
    virtual bool SceneExists(const std::string& name) = 0;
    /// Asks for a single-mode load of `name` at the end of the next frame (recorded).
    virtual void RequestScene(const std::string& name) = 0;
    /// The number of times a scene of that name finished loading so far.
    virtual std::uint64_t SceneLoadCount(const std::string& name) = 0;
    /// Copies a template into the active scene; the new object, or nullptr with `error`.
    virtual GameObject* Spawn(const std::string& templateName, const Vector3* position, std::string& error);
    /// Saves a picture of the frame; false with `error` (also when pictures are not available).
    virtual bool Screenshot(const std::string& file, std::string& error);
};

class ScriptRunner {
public:
    /// Exit codes of a run.
    static constexpr int k_Passed = 0;
    static constexpr int k_ExpectationFailed = 1;
    static constexpr int k_ScriptError = 2;

    /// Frames a `scene` command waits for its scene at most.
    static constexpr int k_SceneWaitFrames = 1800;

    ScriptRunner(ScriptHost& host, std::ostream& out);

    /// Runs the commands in order and returns the exit code: 0 when every expectation held, 1 when
    /// one failed (the run goes on), 2 at the first script error (the run stops there).
    int Run(const std::vector<ScriptCommand>& commands, const std::string& file);
    /// Reads, parses and runs a script file.
    int RunFile(const std::string& path);
    /// Runs one text line (replays: noted commands; `expect` lines at a replay's end). Returns
    /// the exit code as Run does.
    int RunLine(const std::string& line, const std::string& file, int lineNumber);

    int expectations() const { return m_expectations; }
    int failures() const { return m_failures; }
    /// True once `quit` ran or the game asked to stop.
    bool stopped() const { return m_stopped; }

private:
    enum class Outcome { Ok, Failed, Error };
    Outcome Execute(const ScriptCommand& c, std::string& error);
    void AdvanceFrames(std::uint64_t frames);
    bool ResolveButton(const std::string& text, std::string& path, std::string& error);
    bool Operand(const std::string& text, Json& out, std::string& error);
    std::string Where(int line) const;

    ScriptHost& m_host;
    std::ostream& m_out;
    ExpressionEvaluator m_evaluator;
    std::vector<std::string> m_pendingReleases;
    std::string m_file;
    std::size_t m_logPrinted = 0;
    int m_expectations = 0;
    int m_failures = 0;
    bool m_stopped = false;
};

} // namespace fq
