// The frame pipeline of a run: input applied between frames, one engine frame at the fixed step,
// a new input frame, recording and checksums. Headless runs use it as it is; the window loop adds
// drawing and pacing through `afterFrame`.
#pragma once
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

#include "app/Replay.h"
#include "app/ScriptRunner.h"

namespace fq {

class HeadlessRunner : public ScriptHost {
public:
    /// `recorder` (may be null) receives every action and the checksums.
    explicit HeadlessRunner(ReplayWriter* recorder = nullptr);

    void RunFrame() override;
    bool ApplyInput(const Json& event, std::string& error) override;
    void NoteCommand(const std::string& line) override;
    bool SceneExists(const std::string& name) override;
    void RequestScene(const std::string& name) override;
    std::uint64_t SceneLoadCount(const std::string& name) override;
    GameObject* Spawn(const std::string& templateName, const Vector3* position, std::string& error) override;
    bool Screenshot(const std::string& file, std::string& error) override;

    /// Runs frames until the game asks to quit, or `frames` frames ran (0: no limit).
    void RunFrames(std::uint64_t frames);
    /// Plays `replay` back from the current state (the start scene loaded, nothing run): its
    /// actions before their frames, its checksums compared after theirs, then its checks run
    /// through `runner`. Prints "Replay matched N checksums" or "Replay diverged at frame N".
    /// Returns 0, 1 (divergence or a failed check) or 2 (an action or check that cannot run).
    int PlayReplay(const ReplayFile& replay, const std::string& path, ScriptRunner& runner, std::ostream& out);

    /// Runs after every frame (the window draws and paces here).
    std::function<void()> afterFrame;

private:
    ReplayWriter* m_recorder;
};

} // namespace fq
