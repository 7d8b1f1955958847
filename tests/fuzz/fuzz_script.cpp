// Script files: parsed, and when short enough run by the program's script runner on a small scene.
//
// Input: the script's text. Checks: a script that does not parse names its file and a line; each
// parsed command's text parses again to the same command; a run ends with one of the three exit
// codes and, on a script error, prints where it happened; nothing is written anywhere.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "FuzzHost.h"
#include "FuzzSupport.h"
#include "app/ScriptParser.h"
#include "app/ScriptRunner.h"
#include "platform/core/Asset.h"

using namespace fq;
using namespace fq::fuzz;

namespace {

/// Frames a script may run here: enough for presses and releases to matter, few enough to stay fast.
constexpr double k_MaxFrames = 40;

double FramesOf(const ParsedScript& script) {
    double frames = 0;
    for (const ScriptCommand& c : script.commands) {
        if (c.kind == ScriptCommand::Kind::Frames) frames += c.number;
        else if (c.kind == ScriptCommand::Kind::Seconds) frames += c.number * 30 + 1;
        else if (c.kind == ScriptCommand::Kind::Scene) frames += ScriptRunner::k_SceneWaitFrames;
        else frames += 1;
    }
    return frames;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InitEngineOnce();
    static const bool content = (AssetDatabase::SetContentRoot(std::string(FQ_SOURCE_DIR) + "/content"), true);
    (void)content;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const ParsedScript script = ParseScript(text, "fuzz.fq");
    if (!script.error.empty()) {
        Check(script.error.rfind("fuzz.fq:" + std::to_string(script.errorLine) + ":", 0) == 0,
              "a parse error does not start with the file and its line: " + script.error);
        return 0;
    }
    for (const ScriptCommand& c : script.commands) {
        ScriptCommand again;
        std::string error;
        Check(ParseScriptLine(c.text, c.line, again, error), "a parsed command does not parse again: " + c.text);
        Check(again.kind == c.kind && again.text == c.text, "a parsed command parses again differently: " + c.text);
    }
    if (FramesOf(script) > k_MaxFrames) return 0;

    ResetEngine();
    MakeFuzzScene();
    FuzzHost host;
    std::ostringstream out;
    ScriptRunner runner(host, out);
    const int code = runner.Run(script.commands, "fuzz.fq");
    Check(code == ScriptRunner::k_Passed || code == ScriptRunner::k_ExpectationFailed || code == ScriptRunner::k_ScriptError,
          "the run ended with an unknown exit code " + std::to_string(code));
    if (code == ScriptRunner::k_ScriptError)
        Check(out.str().find("fuzz.fq:") != std::string::npos, "a script error does not say where: " + out.str());
    const auto outside = PathsOutside({ScratchRoot() + "/data"});
    Check(outside.empty(), "a file was written: " + (outside.empty() ? "" : outside[0]));
    ResetEngine();
    return 0;
}
