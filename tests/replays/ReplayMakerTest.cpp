// The replay maker through its program: a short route on level 1 becomes a replay of touch-button
// presses that the game plays back with its checks held; a goal no input reaches (also after the
// step before it was tried again with its other inputs), a run that would kill more than its
// limit and a broken route are refused with the reason, and no replay is written for them. A fish
// spawner, shot, counts as defeated once a bone on one of its fish has stopped it. A game route
// starts each level from the world map and goes back to it from the complete screen.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "support/TestSupport.h"

namespace fq::test {
namespace {

namespace fs = std::filesystem;

struct ProgramRun {
    int exitCode = -1;
    std::string output;
};

std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

ProgramRun Shell(const std::string& command) {
    ProgramRun run;
    FILE* pipe = ::popen(("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + command + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.output.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class ReplayMakerTest : public ::testing::Test {
protected:
    /// Makes the replay of a route written in the work folder; the program's exit and output.
    ProgramRun Make(const std::string& name, const std::string& route) {
        const std::string file = work.path() + "/" + name + ".route";
        std::ofstream(file) << route;
        return Shell(Quote(FQ_REPLAYMAKER_PATH) + " -j 2 --out " + Quote(work.path()) + " " + Quote(file));
    }
    ProgramRun PlayBack(const std::string& replay) {
        fs::create_directories(work.path() + "/data");
        return Shell(Quote(FQ_BINARY_PATH) + " --headless --data-dir " + Quote(work.path() + "/data") + " --replay " +
                     Quote(replay));
    }
    TempFolder work;
};

TEST_F(ReplayMakerTest, ARouteBecomesATouchOnlyReplayThatPlaysBack) {
    const ProgramRun made = Make("first_critter", R"(# Level 1 up to the first critter, bopped.
replay first_critter
scene 1
kills 1
expect data.score == 20

right
to 14        # up the step
to 20        # over the dip
stomp "Critter 1"
to 40 spare
)");
    ASSERT_EQ(made.exitCode, 0) << made.output;
    const std::string replay = work.path() + "/first_critter.replay";
    const std::string text = ReadFile(replay);
    ASSERT_FALSE(text.empty()) << made.output;
    EXPECT_EQ(text.rfind("# Level 1 up to the first critter, bopped.\n", 0), 0u) << text;
    EXPECT_NE(text.find(R"({"f":1,"in":[{"load":"1"}]})"), std::string::npos) << text;
    EXPECT_NE(text.find(R"({"expect":"data.score == 20"})"), std::string::npos) << text;
    EXPECT_NE(text.find(R"({"expect":"data.score <= 20"})"), std::string::npos) << text;

    // Nothing but the level load and taps and holds of the four touch buttons.
    std::set<std::string> buttons;
    for (const std::string key : {R"({"press":")", R"({"release":")"}) {
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
            const size_t begin = at + key.size();
            const size_t end = text.find('"', begin);
            if (end != std::string::npos && end + 1 < text.size() && text[end + 1] == '}')
                buttons.insert(text.substr(begin, end - begin));
        }
    }
    EXPECT_EQ(buttons, (std::set<std::string>{"HUD/MobileControls/btn_jump", "HUD/MobileControls/btn_move_right"}));
    EXPECT_EQ(text.find(R"("key")"), std::string::npos);
    EXPECT_EQ(text.find(R"("cmd")"), std::string::npos);

    const ProgramRun played = PlayBack(replay);
    EXPECT_EQ(played.exitCode, 0) << played.output;
    EXPECT_NE(played.output.find("expectations: 2 held, 0 failed"), std::string::npos) << played.output;
}

// A death the run means to have (the thorough run's in a boss fight): the dog runs into the first pit
// without a tap, the step waits out the countdown, and the run goes on from the start flag.
TEST_F(ReplayMakerTest, ADieStepWaitsForAMeantDeathAndTheRespawn) {
    const ProgramRun made = Make("into_the_pit", R"(# Level 1 into its first pit, and on again.
replay into_the_pit
scene 1
expect data.lives == 2

right
to 40
die
to 14
)");
    ASSERT_EQ(made.exitCode, 0) << made.output;
    const ProgramRun played = PlayBack(work.path() + "/into_the_pit.replay");
    EXPECT_EQ(played.exitCode, 0) << played.output;
    EXPECT_NE(played.output.find("0 failed"), std::string::npos) << played.output;
}

// "fire" throws whenever the dog can until a goal holds (the bones at a dazed boss): on level 3,
// the bone bag's five bones go until two are left.
TEST_F(ReplayMakerTest, AGoalStepMayThrowOnTheWay) {
    const ProgramRun made = Make("throws", R"(replay throws
scene 3
expect data.bones == 2

right
to 13
stop
until data.bones <= 2 fire within 5
)");
    ASSERT_EQ(made.exitCode, 0) << made.output;
    const ProgramRun played = PlayBack(work.path() + "/throws.replay");
    EXPECT_EQ(played.exitCode, 0) << played.output;
    EXPECT_NE(played.output.find("0 failed"), std::string::npos) << played.output;
}

TEST_F(ReplayMakerTest, AShotFishSpawnerCountsAsDefeatedOnceABoneHasStoppedIt) {
    // Level 7's first fish pool, shot from its shore: the spawner is no enemy itself, its fish are.
    const ProgramRun made = Make("first_fish", R"(# Level 7's first fish, shot from the shore.
replay first_fish
scene 7
kills 2
expect 'FishSpawner 1'/FishSpawner.isDead == true
expect 'FishSpawner 2'/FishSpawner.isDead == false

right
to 28                # over the first two pools
stomp "Critter 1"
to 48 spare          # over the third
stop
shoot "FishSpawner 1"
)");
    ASSERT_EQ(made.exitCode, 0) << made.output;
    const ProgramRun played = PlayBack(work.path() + "/first_fish.replay");
    EXPECT_EQ(played.exitCode, 0) << played.output;
    EXPECT_NE(played.output.find("expectations: 3 held, 0 failed"), std::string::npos) << played.output;
}

TEST_F(ReplayMakerTest, RoutesThatCannotBeRunAreRefusedWithTheirReason) {
    const struct {
        const char* name;
        const char* route;
        int exitCode;
        const char* says;
    } cases[] = {
        {"unreachable", "replay unreachable\nscene 1\nright\nto 30 at 9 within 4 presses 1\n", 1,
         "to 30 at 9 within 4 presses 1: no input found"},
        {"too_many_kills", "replay too_many_kills\nscene 1\nkills 1\nright\nstomp \"Critter 1\"\nstomp \"Critter 2\" within 5 presses 1\n",
         1, "stomp \"Critter 2\" within 5 presses 1: no input found"},
        {"no_such_enemy", "replay no_such_enemy\nscene 1\nright\nstomp \"Critter 99\"\n", 1, "no such target"},
        // No input of the step before helps either: each of its next few inputs is tried first.
        {"dead_end", "replay dead_end\nscene 1\nright\nto 14\nto 30 within 0.1 presses 0\n", 1,
         "to 14: again, passing over 4 inputs found before"},
        {"broken", "replay broken\nscene 1\nright\nhop 3\n", 2, "broken.route:4: unknown step hop"},
        // Nothing on the start's flat ground kills the dog in two seconds.
        {"no_death", "replay no_death\nscene 1\nstop\ndie within 2\n", 1, "die within 2: out of time before a death"},
        {"no_scene", "replay no_scene\nright\nto 5\n", 2, "no \"scene NAME\" line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun made = Make(c.name, c.route);
        EXPECT_EQ(made.exitCode, c.exitCode) << made.output;
        EXPECT_NE(made.output.find(c.says), std::string::npos) << made.output;
        EXPECT_FALSE(fs::exists(work.path() + "/" + c.name + ".replay"));
    }
}

TEST_F(ReplayMakerTest, AGameRoutePlaysItsLevelsFromTheMapAndBackToIt) {
    // Level 1's own normal route, beside the game route that names it.
    fs::copy_file(std::string(FQ_TEST_DIR) + "/../tools/levels/routes/level1_run.route", work.path() + "/first.route");
    const ProgramRun made = Make("whole", "# Level 1 through the map.\nreplay whole\ngame\nlevel 1 first\n");
    ASSERT_EQ(made.exitCode, 0) << made.output;
    const std::string text = ReadFile(work.path() + "/whole.replay");
    // No scene load: the boot screen opens the map, whose button and panel start the level.
    EXPECT_EQ(text.find(R"({"load")"), std::string::npos) << text;
    const std::size_t button = text.find(R"({"press":"Map/Board/Levels/1"})");
    const std::size_t play = text.find(R"({"press":"LevelConfirm/ConfirmPanel/Panel/btn_play"})");
    const std::size_t back = text.find(R"({"press":"LevelCompletePanel/Panel/btn_world"})");
    ASSERT_NE(button, std::string::npos) << text;
    EXPECT_LT(button, play);
    EXPECT_LT(play, back);
    EXPECT_NE(back, std::string::npos) << text;
    for (const char* expect : {R"({"expect":"data.numberOfStars[1] >= 2"})", R"({"expect":"data.isUnlocked[2] == true"})",
                               R"({"expect":"scene.active == \"World_1\""})"})
        EXPECT_NE(text.find(expect), std::string::npos) << expect << "\n" << text;
    const ProgramRun played = PlayBack(work.path() + "/whole.replay");
    EXPECT_EQ(played.exitCode, 0) << played.output;
    EXPECT_NE(played.output.find("0 failed"), std::string::npos) << played.output;
}

TEST_F(ReplayMakerTest, GameRoutesThatCannotBeComposedAreRefused) {
    const struct {
        const char* name;
        const char* route;
        const char* says;
    } cases[] = {
        {"out_of_order", "replay out_of_order\ngame\nlevel 2 a\nlevel 1 b\n", "out_of_order.route:4: the levels go in order"},
        {"with_scene", "replay with_scene\ngame\nscene 1\nlevel 1 a\n", "a game route has levels, not a scene or steps"},
        {"no_levels", "replay no_levels\ngame\n", "no \"level N ROUTE\" lines"},
        {"missing_route", "replay missing_route\ngame\nlevel 1 nowhere\n", "missing_route.route:3: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun made = Make(c.name, c.route);
        EXPECT_NE(made.exitCode, 0) << made.output;
        EXPECT_NE(made.output.find(c.says), std::string::npos) << made.output;
        EXPECT_FALSE(fs::exists(work.path() + "/" + c.name + ".replay"));
    }
}

TEST_F(ReplayMakerTest, APlayedBackReplayTracesTheDogAndTakesPictures) {
    const std::string replay = std::string(FQ_TEST_DIR) + "/e2e/replays/level1_run.replay";
    const std::string trace = work.path() + "/trace.txt", picture = work.path() + "/shot.png";
    const ProgramRun played = Shell(Quote(FQ_REPLAYMAKER_PATH) + " --play " + Quote(replay) + " --trace " + Quote(trace) +
                             " --every 10 --shot 300 " + Quote(picture));
    EXPECT_EQ(played.exitCode, 0) << played.output;
    std::istringstream lines(ReadFile(trace));
    int frame = 0, count = 0;
    float x = 0, y = 0, lastX = 0;
    int grounded = 0;
    while (lines >> frame >> x >> y >> grounded) {
        EXPECT_EQ(frame % 10, 0);
        lastX = x;
        ++count;
    }
    EXPECT_GT(count, 50);
    EXPECT_GT(lastX, 110.0f);   // the finish flag stands at x 115
    EXPECT_TRUE(fs::exists(picture));
}

} // namespace
} // namespace fq::test
