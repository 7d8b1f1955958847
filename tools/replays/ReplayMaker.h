// The replay maker: plays a level through the game's own headless runner and, step by step of a
// route, searches the touch input (when to tap JUMP) that reaches each step's goal without a hit
// or a death. Every attempt runs in a forked copy of the game, so the game state at the start of
// a step is kept for free and attempts run side by side; the chosen input is then played for real
// and recorded. The result is a replay file of touch-button presses that tests play back.
#pragma once
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

#include "Route.h"
#include "platform/core/Describe.h"

namespace fq {
class HeadlessRunner;
}

namespace fq::replays {

/// How an attempt at a step ended.
struct Outcome {
    enum class Reason : int { Reached, Hurt, Died, Stuck, TimedOut, LevelEnded, NoTarget, Missed, TooManyKills };
    Reason reason = Reason::TimedOut;
    int frames = 0;       // frames run (up to the goal)
    int failFrame = 0;    // the last frame from which the run could have been saved
    float x = 0, y = 0;   // the dog at the end
    bool ok() const { return reason == Reason::Reached; }
};

const char* ReasonText(Outcome::Reason r);

struct MakerOptions {
    int jobs = 4;                  // attempts run side by side
    int budgetPerStep = 4000;      // attempts a step may use
    int searchWindowFrames = 45;   // how far back before a failure a tap is tried
    bool verbose = false;
    bool traceAttempts = false;    // every attempt's taps and outcome (to see why a step fails)
};

class ReplayMaker {
public:
    ReplayMaker(const Route& route, MakerOptions options, std::ostream& out);
    ~ReplayMaker();

    /// Sets the game up in a fresh data folder, loads the boot scene and the level, runs every
    /// step, checks the end; false (with the reason printed) when a step finds no input. When a
    /// step finds none, the step before is tried again with its next input (up to a few times):
    /// the game as it was before that step waits in a forked copy, which then goes on with the
    /// run; this process then only waits for it and returns its result (see `delegated`).
    bool Make();
    /// Whether the run was handed over to the copy taken before an earlier step; that copy wrote
    /// the replay (or said why not), and `delegatedCode` is its exit code.
    bool delegated() const { return m_delegatedCode >= 0; }
    int delegatedCode() const { return m_delegatedCode; }
    /// Writes the replay (description, header, recorded input, end, expects) to `path`.
    bool Write(const std::string& path, std::string& error) const;

    int frame() const;

private:
    Outcome Play(const Step& step, const std::vector<int>& presses, bool record);
    std::vector<Outcome> Try(const Step& step, const std::vector<std::vector<int>>& attempts);
    /// A forked copy of the game as it is now, waiting to be told to run the step again.
    struct Snapshot {
        pid_t pid = -1;
        int fd = -1;
        bool resumed = false;   // true in the copy, once told to go on
        int skip = 0;           // in the copy: how many of the step's inputs to pass over
    };
    Snapshot TakeSnapshot();
    void Release(Snapshot& s);
    void CloseSnapshotsInChild();
    bool Search(const Step& step, std::vector<int>& presses, Outcome& found, int& budget, Outcome& furthest, int skip);
    bool RunStep(const Step& step, int skip);
    bool CheckEnd();
    /// A level route's end: the level won, its stars, the next level unlocked, the kills; returns
    /// the level's number (0 without a complete screen).
    int LevelExpects();
    /// The game route's end: the stars of every level played, the levels unlocked, the first one
    /// without a scene still locked on the map, and the ending seen once the last level is played.
    void GameExpects();
    /// Runs frames until `done` holds, at most `frames`; false if it never did.
    bool RunUntil(const std::function<bool()>& done, int frames);
    /// A tap of an on-screen button (down for one frame), recorded.
    void Tap(const std::string& button);
    /// From the map: the level's button, then Play on its panel, until the level runs.
    bool EnterFromMap(const Step& step);
    /// From the complete screen (after the ending, if it plays) back to the map.
    bool ReturnToMap(const Step& step);
    void Press(const std::string& button, bool down, bool record);
    std::string Button(const std::string& name) const;

    Route m_route;   // a game route's levels composed into its steps
    MakerOptions m_options;
    std::ostream& m_out;
    std::string m_dataFolder;
    std::string m_scratch;
    std::unique_ptr<HeadlessRunner> m_host;
    std::map<std::uint64_t, std::vector<Json>> m_actions;
    std::uint64_t m_endFrame = 0;
    std::vector<std::string> m_expects;
    int m_held = 0;          // the direction held now
    bool m_jumpDown = false; // a JUMP tap to let go of at the next frame
    bool m_fireDown = false;
    bool m_dialogueOpen = false;   // a dialogue box held the game at the last frame
    bool m_copyFailed = false;     // an attempt's copy hung or crashed: no search can be trusted
    std::vector<int> m_snapshotFds;   // the write ends of the waiting copies' pipes
    int m_delegatedCode = -1;
    bool m_ownsFolders = true;   // the first process removes the data and attempt folders at its end
};

/// Plays a replay file back in-process (as `fetchquest --replay` does), printing the dog's
/// position every `every` frames to `trace` (when given) and saving pictures at given frames.
int PlayBack(const std::string& replayPath, std::ostream* trace, int every,
             const std::vector<std::pair<std::uint64_t, std::string>>& shots, std::ostream& out);

} // namespace fq::replays
