// A route: a designer's rough plan of a run through a level, from which the replay maker finds the
// exact touch input. One step a line; goal steps leave the jump timings to the search.
//
//   # The first comment lines describe the run; they become the replay's first lines.
//   replay level3_normal        the replay to write: tests/e2e/replays/level3_normal.replay
//   scene 3                     the level, loaded from the boot scene at the first frame
//   seed 20261223               the run's random seed (default 20261223)
//   stars 2                     the run must earn at least this many stars (written as an expect)
//   kills 6                     at most this many enemies may die in the run (written as an expect)
//   expect A OP B               one more check at the end, as in a script
//
//   right | left | stop         hold ▶, hold ◀ or let go (the direction held from then on)
//   to X [at Y] [air]           run on until x >= X (x <= X when holding ◀), landed unless "air", and
//                               with the feet at height Y or higher when "at Y" is given (on a plank)
//   reach X Y [R]               run on until the dog's middle is within R (0.7) of (X, Y)
//   until A OP B                run on until the script comparison holds ("Critter 2".active == false)
//   stomp NAME                  run on until the enemy NAME is defeated (by landing on it)
//   shoot NAME                  throw bones whenever the dog can, until the enemy or crate NAME is gone
//                               (a fish spawner: until a bone on one of its fish has stopped it)
//   jump | fire                 one tap of JUMP or FIRE now
//   wait S                      let S seconds pass (no search)
//   die [within S]              run on without a tap until the dog has lost a life and is back after
//                               the countdown (no search): a death the run means to have, such as the
//                               thorough run's death in a boss fight
//   finish                      run on until the level is won, then let the complete screen show
//
// Goal steps (to, reach, until, stomp, shoot, finish) take "presses N" (at most N jump taps, 3 by
// default), "within S" (seconds, 20 by default) and "spare" (no enemy but the step's target may
// die on the way); a run never kills more than its "kills". In every step a dialogue box that pauses the
// game is closed with a tap of JUMP, as a player closes it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace fq::replays {

struct Step {
    enum class Kind { Hold, To, Reach, Until, Stomp, Shoot, Jump, Fire, Wait, Die, Finish };
    Kind kind = Kind::Wait;
    int line = 0;
    std::string text;          // the line as written, for messages
    int direction = 0;         // Hold: -1 ◀, 0 none, 1 ▶
    float x = 0, y = 0;        // To, Reach
    float radius = 0.7f;       // Reach
    bool air = false;          // To: the goal counts in the air too
    float atLeast = -1e9f;     // To: the lowest height of the feet that counts
    std::string target;        // Stomp, Shoot: an object name
    std::string left, op, right;   // Until: a script comparison
    float seconds = 0;         // Wait
    int presses = 3;           // goal steps: jump taps the search may add
    bool spare = false;        // goal steps: no enemy may be defeated on the way
    float within = 20;         // goal steps and Die: seconds before the step fails

    bool IsGoal() const {
        return kind == Kind::To || kind == Kind::Reach || kind == Kind::Until || kind == Kind::Stomp ||
               kind == Kind::Shoot || kind == Kind::Finish;
    }
};

struct Route {
    std::string file;
    std::vector<std::string> description;
    std::string replay;
    std::string scene;
    std::uint64_t seed = 20261223;
    int stars = 0;
    int kills = -1;
    std::vector<std::string> expects;
    std::vector<Step> steps;

    /// Reads a route file; false with "FILE:LINE: problem" in `error`.
    bool Load(const std::string& path, std::string& error);
    bool Parse(const std::string& text, const std::string& path, std::string& error);
};

} // namespace fq::replays
