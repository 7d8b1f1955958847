// Replay files: read, written again and re-read, and when short enough played on a small scene.
//
// Input: the replay file. Checks: a file that is refused names its file and line; every frame of a
// readable one lies within the limit (so no replay plays for ever); written again in the same
// form it reads back the same; playback ends with one of the three exit codes; nothing is written.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "FuzzHost.h"
#include "FuzzSupport.h"
#include "app/Replay.h"
#include "app/ScriptRunner.h"
#include "platform/core/Asset.h"

using namespace fq;
using namespace fq::fuzz;

namespace {

constexpr std::uint64_t k_MaxPlayedFrames = 40;

/// The file in the form ReplayWriter writes, from what was read.
std::string Written(const ReplayFile& r) {
    std::string out = Json{{"replay", 1}, {"seed", r.header.seed}, {"scene", r.header.scene},
                           {"frameRate", r.header.frameRate}, {"fixedStep", r.header.fixedStep},
                           {"checksumEvery", r.header.checksumEvery}}
                          .dump(-1, ' ', false, Json::error_handler_t::replace) +
                      "\n";
    for (const auto& [frame, actions] : r.actions)
        out += Json{{"f", frame}, {"in", actions}}.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
    for (const auto& [frame, sum] : r.checksums)
        out += Json{{"f", frame}, {"sum", sum}}.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
    Json end = {{"end", r.endFrame}};
    if (!r.endChecksum.empty()) end["sum"] = r.endChecksum;
    out += end.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
    for (const auto& check : r.checks) {
        const auto space = check.script.find(' ');
        out += Json{{check.script.substr(0, space), check.script.substr(space + 1)}}.dump(
                   -1, ' ', false, Json::error_handler_t::replace) +
               "\n";
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InitEngineOnce();
    static const bool content = (AssetDatabase::SetContentRoot(std::string(FQ_SOURCE_DIR) + "/content"), true);
    (void)content;
    const std::string text(reinterpret_cast<const char*>(data), size);
    ReplayFile replay;
    std::string error;
    if (!replay.Parse(text, "fuzz.replay", error)) {
        Check(error.rfind("fuzz.replay:", 0) == 0, "a refused replay does not name its file and line: " + error);
        return 0;
    }
    Check(replay.endFrame <= ReplayFile::k_MaxFrame, "a replay ends beyond the frame limit");
    for (const auto& [frame, actions] : replay.actions) Check(frame >= 1 && frame <= ReplayFile::k_MaxFrame, "an action frame beyond the limit");
    for (const auto& [frame, sum] : replay.checksums) Check(frame >= 1 && frame <= ReplayFile::k_MaxFrame, "a checksum frame beyond the limit");

    // Texts that are not UTF-8 are written with replacements, so only valid ones must come back.
    const std::string written = Written(replay);
    ReplayFile again;
    std::string againError;
    Check(again.Parse(written, "again.replay", againError), "a readable replay written again is refused: " + againError);
    Check(again.header.seed == replay.header.seed && again.header.frameRate == replay.header.frameRate &&
              again.header.checksumEvery == replay.header.checksumEvery && again.endFrame == replay.endFrame &&
              again.actions.size() == replay.actions.size() && again.checksums.size() == replay.checksums.size() &&
              again.checks.size() == replay.checks.size(),
          "a replay written again reads back different");

    if (replay.endFrame > k_MaxPlayedFrames) return 0;
    ResetEngine();
    MakeFuzzScene();
    FuzzHost host;
    std::ostringstream out;
    ScriptRunner runner(host, out);
    const int code = host.PlayReplay(replay, "fuzz.replay", runner, out);
    Check(code == ScriptRunner::k_Passed || code == ScriptRunner::k_ExpectationFailed || code == ScriptRunner::k_ScriptError,
          "playback ended with an unknown exit code " + std::to_string(code));
    const auto outside = PathsOutside({ScratchRoot() + "/data"});
    Check(outside.empty(), "a file was written: " + (outside.empty() ? "" : outside[0]));
    ResetEngine();
    return 0;
}
