// Script commands: parsing (with file and line in errors), what each command prints and does
// through the host, and the exit codes.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ScriptFixtures.h"
#include "app/ScriptParser.h"
#include "app/ScriptRunner.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace fq::test {
namespace {

// Joins the shared scene to a recording host, a runner and a text stream, so that a test can
// compare what a script printed, what reached the host and which code came back.
class ScriptRunnerTest : public ScriptTest {
protected:
    // Parses the whole text before running any of it. A parse error goes to the same stream as the
    // runner's output, so tests read both kinds of failure through Output().
    int Run(const std::string& text, const std::string& file = "test.fq") {
        ParsedScript script = ParseScript(text, file);
        if (!script.error.empty()) {
            output << script.error << "\n";
            return ScriptRunner::k_ScriptError;
        }
        return runner.Run(script.commands, file);
    }
    // Nothing clears the stream, so after a second Run in one test the expected text must include
    // what the first one printed.
    std::string Output() const { return output.str(); }

    RecordingHost host;
    std::ostringstream output;
    // Must stay below host and output: members are built in the order they are declared, and the
    // runner is given both of them.
    ScriptRunner runner{host, output};
};

struct ParseErrorCase {
    const char* script;
    const char* message;   // the whole first line of output
};

// Uses WithParamInterface because TestWithParam would bring in a second testing::Test base beside
// the one from the fixture.
class ScriptParseErrorTest : public ScriptRunnerTest, public ::testing::WithParamInterface<ParseErrorCase> {};

// The first case has a good "frames 1" before its bad line; the frame count of 0 shows that
// nothing runs until the whole script has parsed.
TEST_P(ScriptParseErrorTest, ReportsFileAndLineAndRunsNothing) {
    EXPECT_EQ(Run(GetParam().script, "levels/check.fq"), ScriptRunner::k_ScriptError);
    EXPECT_EQ(Output(), std::string(GetParam().message) + "\n");
    EXPECT_EQ(host.frames, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptParseErrorTest,
    ::testing::Values(
        ParseErrorCase{"frames 1\njump high\n", "levels/check.fq:2: unknown command jump"},
        ParseErrorCase{"# comment\n\nframes x", "levels/check.fq:3: frames needs one whole number of 0 or more"},
        ParseErrorCase{"frames 1.5", "levels/check.fq:1: frames needs one whole number of 0 or more"},
        ParseErrorCase{"seconds -1", "levels/check.fq:1: seconds needs one number of 0 or more"},
        ParseErrorCase{"get", "levels/check.fq:1: get needs an expression"},
        ParseErrorCase{"get Player.", "levels/check.fq:1: missing member name after . in Player."},
        ParseErrorCase{"set Player.position", "levels/check.fq:1: set needs a target and a value (set Player.position {\"x\":1,\"y\":2})"},
        ParseErrorCase{"expect Player.active true", "levels/check.fq:1: expect needs A OP B [TOL] with OP one of == != < <= > >="},
        ParseErrorCase{"expect 1 == 1 x", "levels/check.fq:1: expect: the tolerance must be a number of 0 or more, got x"},
        ParseErrorCase{"key Space", "levels/check.fq:1: key needs a key name and down or up (key Space down)"},
        ParseErrorCase{"call Player", "levels/check.fq:1: call needs TARGET.Operation, got Player"},
        ParseErrorCase{"spawn Coin x 2", "levels/check.fq:1: spawn needs numbers for X and Y"},
        ParseErrorCase{"screenshot shot.jpg", "levels/check.fq:1: screenshot needs a .png file name"},
        ParseErrorCase{"quit now", "levels/check.fq:1: quit takes no operands"},
        ParseErrorCase{"press", "levels/check.fq:1: press needs an object name"},
        ParseErrorCase{"touch tap 1 2", "levels/check.fq:1: touch needs down, move or up, then X Y in screen pixels "
                                        "from the bottom-left, and a finger number (touch down 640 100 0)"},
        ParseErrorCase{"touch down 1 2 1.5", "levels/check.fq:1: touch needs down, move or up, then X Y in screen "
                                             "pixels from the bottom-left, and a finger number (touch down 640 100 0)"}),
                         test::NameCasesBy([](const ParseErrorCase& c) { return c.script; }));

// A # starts a comment when it is the first character after any indent, or when a space or the end
// of the line follows it. Directly before a name, as in #Player or "#ff0000", it belongs to the
// command. Blanks before a removed comment go too.
TEST(ScriptComments, StripOnlyRealComments) {
    EXPECT_EQ(StripComment("# a comment"), "");
    EXPECT_EQ(StripComment("   #indented comment"), "");
    EXPECT_EQ(StripComment("get #Player.position # where is it"), "get #Player.position");
    EXPECT_EQ(StripComment("set Gadget.tint \"#ff0000\" #"), "set Gadget.tint \"#ff0000\"");
    EXPECT_EQ(StripComment("expect count(#Coin) == 3"), "expect count(#Coin) == 3");
}

// Enum values print as their names, and count(#Enemy) is 1 because the second tagged object is
// inactive.
TEST_F(ScriptRunnerTest, GetPrintsExpressionAndJson) {
    EXPECT_EQ(Run("get Player.position\nget Gadget.mood\nget Gadget.speed\nget count(#Enemy)"), 0);
    EXPECT_EQ(Output(),
              "Player.position = {\"x\":1,\"y\":2,\"z\":0}\nGadget.mood = \"Happy\"\nGadget.speed = 1.5\n"
              "count(#Enemy) = 1\n");
}

// The bare word Angry and the number 0 are both accepted for an enum, and the later 0 wins, giving
// Calm. Setting spot with only x and y keeps its old z of 3. The host is given each line exactly
// as written, not the value it resolved to.
TEST_F(ScriptRunnerTest, SetTakesJsonOrAnExpressionAndIsNoted) {
    EXPECT_EQ(Run("set Player.position Box.position\nset Gadget.mood Angry\nset Gadget.mood 0\n"
                  "set Gadget.spot {\"x\": 7, \"y\": 8}"),
              0);
    EXPECT_EQ(player->transform().position(), Vector3(5, 0.5f, 0));
    EXPECT_EQ(gadget->mood, Mood::Calm);
    EXPECT_EQ(gadget->spot, Vector3(7, 8, 3));
    const std::vector<std::string> noted{"set Player.position Box.position", "set Gadget.mood Angry",
                                         "set Gadget.mood 0", "set Gadget.spot {\"x\": 7, \"y\": 8}"};
    EXPECT_EQ(host.noted, noted);
}

// An operation without a result prints null. Box.Poke names the object, and the call is found on
// its Gadget; #Enemy is resolved before the call, so EnemyA is printed and stored as the target.
TEST_F(ScriptRunnerTest, CallPrintsTheCallAndItsResult) {
    EXPECT_EQ(Run("call Gadget.Add 2 3\ncall Box.Poke\ncall Gadget.Greet \"pup\"\ncall Gadget.Aim #Enemy"), 0);
    EXPECT_EQ(Output(), "Gadget.Add(2, 3) = 5\nBox.Poke() = null\nGadget.Greet(\"pup\") = \"hello pup\"\n"
                        "Gadget.Aim(\"EnemyA\") = null\n");
    EXPECT_EQ(boxGadget->calls, 1);
    EXPECT_EQ(gadget->target.Get(), enemyA);
    EXPECT_EQ(host.noted.size(), 4u);
}

// A failed expectation is reported but the next lines still run, so the get between the two
// failures prints. In the passing run 1.01 is within 0.1 of 1, and the z missing from the expected
// value does not count against it. The counters span both runs: 4 + 2 expectations, 2 failures.
TEST_F(ScriptRunnerTest, ExpectationsDecideTheExitCodeAndTheRunGoesOn) {
    EXPECT_EQ(Run("expect Gadget.count == 7\nexpect Player.position == {\"x\":1.01,\"y\":2} 0.1\n"
                  "expect Gadget.mood == Happy\nexpect count(#Enemy) >= 1"),
              ScriptRunner::k_Passed);
    EXPECT_EQ(Output(), "");
    EXPECT_EQ(Run("expect Gadget.count == 8\nget Gadget.count\nexpect Gadget.count < 3", "fail.fq"),
              ScriptRunner::k_ExpectationFailed);
    EXPECT_EQ(Output(), "fail.fq:1: expect failed: expect Gadget.count == 8 (Gadget.count = 7, 8)\n"
                        "Gadget.count = 7\n"
                        "fail.fq:3: expect failed: expect Gadget.count < 3 (Gadget.count = 7, 3)\n");
    EXPECT_EQ(runner.expectations(), 6);
    EXPECT_EQ(runner.failures(), 2);
}

// In contrast to a failed expectation, an unknown name ends the run: only the first 2 frames are
// counted, and the last command never starts.
TEST_F(ScriptRunnerTest, AnUnknownNameAtRunTimeIsAScriptErrorThatStopsTheRun) {
    EXPECT_EQ(Run("frames 2\nget Nobody.position\nframes 5", "run.fq"), ScriptRunner::k_ScriptError);
    EXPECT_EQ(Output(), "run.fq:2: error: no object named Nobody\n");
    EXPECT_EQ(host.frames, 2);
}

struct RuntimeErrorCase {
    const char* line;
    const char* message;
};

class ScriptRuntimeErrorTest : public ScriptRunnerTest, public ::testing::WithParamInterface<RuntimeErrorCase> {};

TEST_P(ScriptRuntimeErrorTest, StopsWithFileAndLine) {
    EXPECT_EQ(Run(std::string("frames 1\n") + GetParam().line, "x.fq"), ScriptRunner::k_ScriptError);
    EXPECT_EQ(Output(), std::string("x.fq:2: error: ") + GetParam().message + "\n");
}

// Nowhere is refused because the host does not know it. Broken is known, but its request does
// nothing, so the runner has to notice that the load never happened rather than wait for ever.
INSTANTIATE_TEST_SUITE_P(
    Commands, ScriptRuntimeErrorTest,
    ::testing::Values(RuntimeErrorCase{"set Gadget.mood Sleepy", "Gadget.mood: \"Sleepy\" is not one of Calm, Happy, Angry"},
                      RuntimeErrorCase{"set Gadget.count \"x\"", "Gadget.count: \"x\" does not fit (a text for a field of kind whole number)"},
                      RuntimeErrorCase{"call Gadget.Add 1", "Gadget.Add takes 2 argument(s), got 1"},
                      RuntimeErrorCase{"press btn_fly", "no object named btn_fly"},
                      RuntimeErrorCase{"scene Nowhere", "no scene named Nowhere"},
                      RuntimeErrorCase{"scene Broken", "the scene Broken could not be loaded (see the log)"},
                      RuntimeErrorCase{"expect Ghost.active == true", "no object named Ghost"},
                      RuntimeErrorCase{"spawn Coin", "templates cannot be copied in this program"}),
                         test::NameCasesBy([](const RuntimeErrorCase& c) { return c.line; }));

TEST_F(ScriptRunnerTest, TheSavedGameNeedsASaveStore) {
    // Without a DataCtrl in the scene (or in the program) data.* is a clear script error.
    EXPECT_EQ(Run("get data.coins", "d.fq"), ScriptRunner::k_ScriptError);
    EXPECT_EQ(Output().rfind("d.fq:1: error: data: ", 0), 0u) << Output();
    EXPECT_NE(Output().find("DataCtrl"), std::string::npos) << Output();
}

// The press runs no frame itself: 3 + 2 gives the 5 frames. Its release is sent during the frames
// that follow, before the hold begins. The short name btn_jump reaches the host as the full path
// Canvas/btn_jump, and a key name may contain a space because the last word is the direction.
TEST_F(ScriptRunnerTest, PressLastsOneFrameHoldUntilRelease) {
    EXPECT_EQ(Run("press btn_jump\nframes 3\nhold Canvas/btn_jump\nframes 2\nrelease btn_jump\nkey Left Ctrl down"), 0);
    const std::vector<Json> expected{
        {{"press", "Canvas/btn_jump"}}, {{"release", "Canvas/btn_jump"}}, {{"press", "Canvas/btn_jump"}},
        {{"release", "Canvas/btn_jump"}}, {{"key", "Left Ctrl"}, {"down", true}}};
    EXPECT_EQ(host.events, expected);
    EXPECT_EQ(host.frames, 5);
}

// Without a finger number the id is 0, as in the first line; the other two name finger 2.
TEST_F(ScriptRunnerTest, TouchSendsOneFinger) {
    EXPECT_EQ(Run("touch down 100 200\ntouch move 110.5 200 2\ntouch up 0 0 2"), 0);
    const std::vector<Json> expected{{{"touch", "down"}, {"id", 0}, {"x", 100}, {"y", 200}},
                                     {{"touch", "move"}, {"id", 2}, {"x", 110.5}, {"y", 200}},
                                     {{"touch", "up"}, {"id", 2}, {"x", 0}, {"y", 0}}};
    EXPECT_EQ(host.events, expected);
}

// 1 second is 30 frames and 0.5 seconds is 15, together 45. The second wait passes with the scale
// at 0, so seconds cannot be measured by time.time, which stays at 1 and would never get there.
TEST_F(ScriptRunnerTest, SecondsRunFramesEvenWhenTheClockIsStopped) {
    EXPECT_EQ(Run("seconds 1\nset time.scale 0\nseconds 0.5\nexpect time.frame == 45\nexpect time.time == 1 0.001"), 0)
        << Output();
    EXPECT_EQ(host.frames, 45);
}

// The recording host changes the scene at the end of a frame, so the command has to run one before
// it can return and the next line sees the new scene.
TEST_F(ScriptRunnerTest, SceneRunsFramesUntilTheSceneIsActive) {
    EXPECT_EQ(Run("scene Other\nexpect scene.active == \"Other\""), 0) << Output();
    EXPECT_EQ(host.frames, 1);
    EXPECT_EQ(host.loads["Other"], 1u);
}

// The log command prints only lines it has not printed before, so the second one adds nothing.
// Printing does not use a line up for expectations: expect-log still finds "first" afterwards. The
// same expect-no-log passes at first and fails once the second line has been logged.
TEST_F(ScriptRunnerTest, LogAndExpectLogReadTheLogCapture) {
    Log::Info("first line");
    EXPECT_EQ(Run("log\nexpect-log first\nexpect-no-log second\nlog"), 0);
    EXPECT_EQ(Output(), "[info] first line\n");
    Log::Warning("second line");
    EXPECT_EQ(Run("expect-no-log second\nlog", "l.fq"), ScriptRunner::k_ExpectationFailed);
    EXPECT_EQ(Output(), "[info] first line\nl.fq:1: expect failed: expect-no-log second (a log line contains it)\n"
                        "[warning] second line\n");
}

// A screenshot that cannot be taken is only reported; the script goes on and the exit code stays
// 0. After quit, the remaining echo is not run.
TEST_F(ScriptRunnerTest, QuitStopsAndScreenshotSaysWhenItCannot) {
    EXPECT_EQ(Run("screenshot out.png\necho before\nquit\necho after"), 0);
    EXPECT_EQ(Output(), "screenshot out.png: not available: screenshots are not available in this program\nbefore\n");
    EXPECT_TRUE(runner.stopped());
}

// The request is noticed after a frame has run, so 1 of the 10 frames is counted. It ends the
// script with code 0, not as an error.
TEST_F(ScriptRunnerTest, TheGameAskingToQuitEndsTheScript) {
    Engine::Instance().Quit();
    EXPECT_EQ(Run("frames 10\necho after"), 0);
    EXPECT_EQ(host.frames, 1);
    EXPECT_EQ(Output(), "the game asked to quit at frame 1\n");
}

TEST_F(ScriptRunnerTest, RunFileReadsAScriptAndNamesItInErrors) {
    TempFolder folder;
    const std::string path = folder.path() + "/broken.fq";
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // RunFile opens it.
    std::ofstream(path) << "frames 1\n\nteleport Player\n";
    EXPECT_EQ(runner.RunFile(path), ScriptRunner::k_ScriptError);
    EXPECT_EQ(Output(), path + ":3: unknown command teleport\n");
    // A file that cannot be read gives the same code as a script that cannot be parsed.
    EXPECT_EQ(runner.RunFile(folder.path() + "/missing.fq"), ScriptRunner::k_ScriptError);
}

} // namespace
} // namespace fq::test
