// The frame pipeline, scene requests with load counting, template copies, screenshots and
// replay playback.
#include "app/HeadlessRunner.h"

#include <map>
#include <ostream>

#include "app/StateChecksum.h"
#include "platform/content/Instantiate.h"
#include "platform/content/Template.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputEvents.h"
#include "platform/render/Renderer.h"

namespace fq {

namespace {

/// Finished loads per scene name; static, since the scene manager keeps its listeners for good.
std::map<std::string, std::uint64_t>& LoadCounts() {
    static std::map<std::string, std::uint64_t> counts;
    return counts;
}

// The listener is registered at most once per process, however many runners are constructed; a
// second registration would count each load twice. The lambda captures nothing from a runner, so
// it stays valid after that runner is gone.
void ListenForLoads() {
    static bool listening = false;
    if (listening) return;
    listening = true;
    // The counts are keyed by scene name and shared by all runners. Loading the same scene again
    // raises its number, so two finished loads of one scene give 2.
    SceneManager::AddSceneLoadedListener([](Scene& scene, LoadSceneMode) { ++LoadCounts()[scene.name()]; });
}

} // namespace

HeadlessRunner::HeadlessRunner(ReplayWriter* recorder) : m_recorder(recorder) { ListenForLoads(); }

void HeadlessRunner::RunFrame() {
    // The number of the frame about to run, taken before Step so that both recorder calls get the
    // same one. PlayReplay numbers its frames the same way: with a count of 41, the next frame is
    // 42 in both.
    const std::uint64_t frame = Time::frameCount() + 1;
    if (m_recorder) m_recorder->BeforeFrame(frame);
    Engine::Instance().Step();
    // Input fed from here on belongs to the next frame.
    Input::BeginFrame();
    // The recorder gets its turn after Input::BeginFrame, the same point at which PlayReplay
    // computes its checksum, and before the afterFrame callback. Moving it would make recording
    // and playback look at different moments.
    if (m_recorder) m_recorder->AfterFrame(frame);
    if (afterFrame) afterFrame();
}

bool HeadlessRunner::ApplyInput(const Json& event, std::string& error) {
    // An event that cannot be applied leaves its reason in `error` and is not recorded, so a
    // recording holds only input that took effect.
    if (!InputEvents::Apply(event, error)) return false;
    if (m_recorder) m_recorder->Add(event);
    return true;
}

void HeadlessRunner::NoteCommand(const std::string& line) {
    // The "cmd" key is what PlayReplay looks for to hand the line back to the script runner; the
    // two must stay in step.
    if (m_recorder) m_recorder->Add({{"cmd", line}});
}

bool HeadlessRunner::SceneExists(const std::string& name) { return SceneManager::Exists(name); }

void HeadlessRunner::RequestScene(const std::string& name) {
    SceneManager::LoadScene(name, LoadSceneMode::Single);
    // Recorded under "load", which PlayReplay turns into a RequestScene call again.
    if (m_recorder) m_recorder->Add({{"load", name}});
}

std::uint64_t HeadlessRunner::SceneLoadCount(const std::string& name) {
    // A find rather than operator[], so asking about a scene that never loaded gives 0 without
    // adding an entry.
    auto it = LoadCounts().find(name);
    return it == LoadCounts().end() ? 0 : it->second;
}

GameObject* HeadlessRunner::Spawn(const std::string& templateName, const Vector3* position, std::string& error) {
    std::shared_ptr<Template> t = Template::Find(templateName);
    if (!t) {
        error = "no template named " + templateName + " (content/templates/" + templateName + ".json)";
        return nullptr;
    }
    // A null `position` means the place stored in the template's own plan. The local shared
    // pointer keeps the template alive while it is copied.
    GameObject* go = Instantiate(*t, position ? *position : t->plan().position);
    if (!go) error = "the template " + templateName + " could not be copied";
    return go;
}

bool HeadlessRunner::Screenshot(const std::string& file, std::string& error) {
    if (SaveScreenshot(file)) return true;
    error = "the picture could not be written to " + file + " (see the log)";
    return false;
}

void HeadlessRunner::RunFrames(std::uint64_t frames) {
    // The quit request is tested before each frame, so a game that has already asked to quit runs
    // none, even with `frames` at 0.
    for (std::uint64_t i = 0; (frames == 0 || i < frames) && !Engine::Instance().QuitRequested(); ++i) RunFrame();
}

int HeadlessRunner::PlayReplay(const ReplayFile& replay, const std::string& path, ScriptRunner& runner,
                               std::ostream& out) {
    int matched = 0;
    const std::uint64_t start = Time::frameCount();
    // Frame numbers are absolute, continuing from the current count. From a count of 0 with
    // endFrame 300 this runs at most frames 1 to 300; actions filed under a frame that has already
    // passed are not applied.
    for (std::uint64_t frame = start + 1; frame <= replay.endFrame; ++frame) {
        if (auto it = replay.actions.find(frame); it != replay.actions.end()) {
            // One line number serves all actions of a frame and only feeds error messages; 0
            // stands for unknown.
            const int line = replay.actionLines.count(frame) ? replay.actionLines.at(frame) : 0;
            for (const Json& action : it->second) {
                std::string error;
                // The key decides the kind of action: a text under "load" or "cmd" is handled
                // here, and whatever is left goes to ApplyInput as an input event.
                if (action.contains("load") && action["load"].is_string()) {
                    RequestScene(action["load"].get<std::string>());
                } else if (action.contains("cmd") && action["cmd"].is_string()) {
                    if (runner.RunLine(action["cmd"].get<std::string>(), path, line) == ScriptRunner::k_ScriptError)
                        return ScriptRunner::k_ScriptError;
                } else if (!ApplyInput(action, error)) {
                    out << path << ":" << line << ": error: " << error << std::endl;
                    return ScriptRunner::k_ScriptError;
                }
            }
        }
        RunFrame();
        const std::string* expected = nullptr;
        if (auto it = replay.checksums.find(frame); it != replay.checksums.end()) expected = &it->second;
        // On the last frame a non-empty end checksum takes the place of one listed for that frame,
        // so the frame is compared and counted once.
        if (frame == replay.endFrame && !replay.endChecksum.empty()) expected = &replay.endChecksum;
        if (!expected) continue;
        const std::string actual = StateChecksum::ToText(StateChecksum::Compute());
        if (actual != *expected) {
            out << "Replay diverged at frame " << frame << " (expected checksum " << *expected << ", got " << actual
                << ")" << std::endl;
            Log::Warning("Replay " + path + " diverged at frame " + std::to_string(frame));
            // The first mismatch ends playback, and the checks below are not run on a state that
            // has already diverged.
            return ScriptRunner::k_ExpectationFailed;
        }
        ++matched;
        if (Engine::Instance().QuitRequested()) break;
    }
    out << "Replay matched " << matched << " checksums" << std::endl;
    int result = ScriptRunner::k_Passed;
    for (const auto& check : replay.checks) {
        const int r = runner.RunLine(check.script, path, check.line);
        if (r == ScriptRunner::k_ScriptError) return r;
        // A failed check is remembered while the rest still run, so pass, fail, pass ends as a
        // failure. Only a script error returns at once.
        if (r != ScriptRunner::k_Passed) result = r;
    }
    return result;
}

} // namespace fq
