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
// A game route plays the whole game from a new record through the world map instead of one level:
//
//   replay game_normal
//   game                        from the boot screen to the map, then the levels listed in order
//   level 1 level1_run          level 1 from the map's button and its Play, run as the route
//                               tools/levels/routes/level1_run.route says (its steps, stars and
//                               kills; its scene and seed are not used; its kill limit is not
//                               held, since the bones carried in can defeat an enemy more), then
//                               back to the map
//                               from the complete screen (after the ending, at the last level)
//
// The levels are listed up to the last one; the game stops at the first one without a scene yet
// (its map button is then expected locked), so the route needs no change as levels are added.
//
// Goal steps (to, reach, until, stomp, shoot, finish) take "presses N" (at most N jump taps, 3 by
// default), "within S" (seconds, 20 by default), "spare" (no enemy but the step's target may
// die on the way) and "fire" (throw bones whenever the dog can, as shoot does: "until
// OrcBoss/OrcBossAI.isAttackable == false fire" throws at a dazed boss until he comes to); a run
// never kills more than its "kills". In every step a dialogue box that pauses the
// game is closed with a tap of JUMP, as a player closes it.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace fq::replays {

struct Step {
    enum class Kind { Hold, To, Reach, Until, Stomp, Shoot, Jump, Fire, Wait, Die, Finish, FromMap, ToMap };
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
    bool fire = false;         // goal steps: throw whenever the dog can
    float within = 20;         // goal steps and Die: seconds before the step fails
    int kills = -1;            // the most enemies the run of its level may defeat (the route's kills)
    std::string file;          // the route file the step comes from (a level's, in a game route)
    int level = 0;             // FromMap, ToMap: the level number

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

    /// A game route: the levels in order (number, route name), and after composing them the stars
    /// each played level must earn and the first level left out for want of a scene (0: none).
    bool game = false;
    struct Level {
        int number = 0;
        std::string route;
        int line = 0;
    };
    std::vector<Level> levels;
    std::vector<std::pair<int, int>> levelStars;
    int stopsAt = 0;

    /// Reads a route file; false with "FILE:LINE: problem" in `error`.
    bool Load(const std::string& path, std::string& error);
    bool Parse(const std::string& text, const std::string& path, std::string& error);
    /// A game route's steps: for each listed level whose scene exists (`exists`), the way in from
    /// the map, its route's steps and the way back; it stops at the first level without a scene.
    /// False with "FILE:LINE: problem" when a level's route cannot be read.
    template <class Exists>
    bool Compose(Exists&& exists, std::string& error) {
        steps.clear();
        levelStars.clear();
        stopsAt = 0;
        for (const Level& level : levels) {
            if (!exists(std::to_string(level.number))) {
                stopsAt = level.number;
                break;
            }
            if (!AddLevel(level, error)) return false;
        }
        return true;
    }

private:
    bool AddLevel(const Level& level, std::string& error);
};

} // namespace fq::replays
