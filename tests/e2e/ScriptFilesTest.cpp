// Whole-game runs through the real program: every tests/e2e/*.fq script and every
// tests/e2e/replays/*.replay file is one test case, plus a record/replay round trip.
//
// A script or replay file may declare in its comment lines:
//   # exit: N         the exit code it must end with (default 0)
//   # output: TEXT    a text the program's output must contain (any number of these)
//   # file: NAME      a file the run must leave in its working folder (a temporary folder)
//   # file-has: NAME TEXT  that file (the data folder is data/) must contain TEXT
//   # scene: NAME     the start scene (default ScriptTest, from tests/e2e/scenes)
//   # scene-dir: DIR  one more scene folder, relative to tests/ (test maps: maps/mechanics)
//   # after-replay: F  the script runs after the replay tests/e2e/replays/F has played back
//   # args: OPTIONS   more options for the program (--ad-failure-rate 1)
// Each run gets its own data folder, so saved games never leak between cases.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/TestSupport.h"

namespace fq::test {
namespace {

namespace fs = std::filesystem;

// Starts the game program as a child process in a temporary folder and judges it by its exit code,
// its output and the files it leaves. The script and replay suites find their cases by listing
// folders, and share one path: ReadDeclarations collects what the file expects, RunGame runs it,
// CheckRun compares. The round-trip tests first make a recording, then play it back whole or with
// chosen edits, so that a matching run, a diverging run and an unreadable file can be told apart
// by exit codes 0, 1 and 2.
const std::string k_E2eDir = std::string(FQ_TEST_DIR) + "/e2e";

struct GameRun {
    int exitCode = -1;
    std::string output;
};

// Makes one shell word of any text. A single quote cannot be escaped inside single quotes, so the
// word is closed, an escaped quote added and the word reopened: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

/// Runs the program headless in `workDir` with its own data folder; output is stdout and stderr.
GameRun RunGame(const std::string& workDir, const std::string& args) {
    // args goes into the command as it stands so that it can hold several options; callers must
    // quote the paths and names in it themselves.
    const std::string command = "cd " + Quote(workDir) + " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                                Quote(FQ_BINARY_PATH) + " --headless --data-dir " + Quote(workDir + "/data") +
                                " --scene-dir " + Quote(k_E2eDir + "/scenes") + " " + args + " 2>&1";
    GameRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.output.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    // Stays -1 when the program could not be started or did not exit normally, which matches none
    // of the codes the tests in this file ask for.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// A file that cannot be opened reads as an empty text rather than an error, so callers that need
// the file to exist have to check for that.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The stream is a temporary that closes at the end of the statement, so the text is on disk before
// a run that reads it starts. The folder must already exist.
void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The initial values are what a file without any declarations is held to: exit code 0 in the scene
// ScriptTest.
struct Declared {
    int exitCode = 0;
    std::string scene = "ScriptTest";
    std::vector<std::string> outputs;
    std::vector<std::string> files;
    std::vector<std::pair<std::string, std::string>> fileTexts;   // file, text it must contain
    std::string sceneDirs;   // extra --scene-dir options
    std::string replay;      // a replay to play back before the script
    std::string args;        // more options
};

Declared ReadDeclarations(const std::string& path) {
    Declared d;
    std::istringstream in(ReadFile(path));
    std::string line;
    auto value = [&](const std::string& key, std::string& out) {
        const std::string prefix = "# " + key + ":";
        // Searching backwards from position 0 can match only at the start of the line. As the
        // prefix ends in a colon, "# scene-dir: x" is not taken for a scene, nor "# file-has: x"
        // for a file.
        if (line.rfind(prefix, 0) != 0) return false;
        out = line.substr(prefix.size());
        // For a value of nothing but spaces the search finds no position, and the erase then
        // clears the whole text.
        out.erase(0, out.find_first_not_of(' '));
        while (!out.empty() && (out.back() == ' ' || out.back() == '\r')) out.pop_back();
        return true;
    };
    // Reads the whole file, so declarations may stand anywhere in it. Outputs, files, scene
    // folders and args add up when repeated, while for exit, scene and after-replay the last line
    // wins. An exit value that is not a number makes std::stoi throw.
    while (std::getline(in, line)) {
        std::string v;
        if (value("exit", v)) d.exitCode = std::stoi(v);
        else if (value("output", v)) d.outputs.push_back(v);
        else if (value("file", v)) d.files.push_back(v);
        else if (value("file-has", v)) {
            // Splits at the first space, so the text may contain spaces but the file name may not:
            // "data/a.json two words" gives data/a.json and "two words". Without a space the text
            // is empty, which is found in whatever the file holds.
            const std::size_t space = v.find(' ');
            d.fileTexts.emplace_back(v.substr(0, space), space == std::string::npos ? "" : v.substr(space + 1));
        }
        else if (value("scene", v)) d.scene = v;
        else if (value("scene-dir", v)) d.sceneDirs += " --scene-dir " + Quote(std::string(FQ_TEST_DIR) + "/" + v);
        else if (value("after-replay", v)) d.replay = k_E2eDir + "/replays/" + v;
        else if (value("args", v)) d.args += " " + v;
    }
    return d;
}

// Does not enter subfolders, so the script in record/ that the round-trip tests use is no case of
// its own. A folder that cannot be read gives an empty list instead of an exception. Sorting is
// needed because the order of directory entries is unspecified.
std::vector<std::string> FilesIn(const std::string& dir, const std::string& extension) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.is_regular_file() && entry.path().extension() == extension) out.push_back(entry.path().string());
    std::sort(out.begin(), out.end());
    return out;
}

// GoogleTest accepts only letters, digits and underscores in these names, so pause-menu.fq would
// become pause_menu. Names must also be unique: two files in a folder that differ only in replaced
// characters would clash. The cast keeps std::isalnum defined for bytes above 127.
std::string CaseName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = fs::path(info.param).stem().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

// Uses EXPECT throughout so that one run reports all its mismatches together. File names are
// relative to the work folder, which has to exist still when this is called.
void CheckRun(const std::string& file, const Declared& d, const GameRun& run, const TempFolder& work) {
    EXPECT_EQ(run.exitCode, d.exitCode) << file << " printed:\n" << run.output;
    for (const std::string& text : d.outputs)
        EXPECT_NE(run.output.find(text), std::string::npos) << "missing \"" << text << "\" in:\n" << run.output;
    for (const std::string& name : d.files) EXPECT_TRUE(fs::exists(work.path() + "/" + name)) << name;
    for (const auto& [name, text] : d.fileTexts) {
        const std::string content = ReadFile(work.path() + "/" + name);
        EXPECT_NE(content.find(text), std::string::npos) << "missing \"" << text << "\" in " << name << ":\n" << content;
    }
}

class ScriptFileTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ScriptFileTest, RunsAsDeclared) {
    const std::string& file = GetParam();
    const Declared d = ReadDeclarations(file);
    TempFolder work;
    // A replay brings its own scene, so with after-replay the declared scene is not passed on.
    const std::string start = d.replay.empty() ? "--scene " + Quote(d.scene) : "--replay " + Quote(d.replay);
    CheckRun(file, d, RunGame(work.path(), start + d.sceneDirs + d.args + " --script " + Quote(file)), work);
}

// The folder is listed when the test program registers its tests, so a new .fq file becomes a case
// without a change here.
INSTANTIATE_TEST_SUITE_P(Scripts, ScriptFileTest, ::testing::ValuesIn(FilesIn(k_E2eDir, ".fq")), CaseName);

class ReplayFileTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ReplayFileTest, PlaysBackAsDeclared) {
    const std::string& file = GetParam();
    const Declared d = ReadDeclarations(file);
    TempFolder work;
    // The replay's header names its scene, so of the declarations only exit, output, file and
    // file-has count here.
    CheckRun(file, d, RunGame(work.path(), "--replay " + Quote(file)), work);
}

INSTANTIATE_TEST_SUITE_P(Replays, ReplayFileTest, ::testing::ValuesIn(FilesIn(k_E2eDir + "/replays", ".replay")),
                         CaseName);

// ---- recording and playing back ------------------------------------------------------------

class ReplayRoundTripTest : public ::testing::Test {
protected:
    // Makes a fresh recording for each test. A failed ASSERT here keeps the test body from running
    // on an empty or partial recording.
    void SetUp() override {
        recording = work.path() + "/keys.replay";
        const GameRun run = RunGame(work.path(), "--scene ScriptTest --seed 42 --script " +
                                                 Quote(k_E2eDir + "/record/keys.fq") + " --record " + Quote(recording));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        text = ReadFile(recording);
        ASSERT_FALSE(text.empty());
    }
    // Writes to play.replay, leaving the recording itself untouched, and overwrites what an
    // earlier call in the same test wrote. The expected error messages contain this file name.
    GameRun Replay(const std::string& replayText, const std::string& extra = {}) {
        const std::string path = work.path() + "/play.replay";
        WriteFile(path, replayText);
        return RunGame(work.path(), "--replay " + Quote(path) + extra);
    }
    // Takes the count from the line "Replay matched N checksums". Returns -1 if there is no such
    // line, so that this cannot be confused with a count of 0.
    static int MatchedChecksums(const std::string& output) {
        for (const std::string& rest : RestsOfLinesAfter(output, "Replay matched "))
            if (rest.find(" checksums") != std::string::npos) return static_cast<int>(LeadingNumber(rest));
        return -1;
    }

    TempFolder work;
    std::string recording;
    std::string text;
};

TEST_F(ReplayRoundTripTest, TheRecordingHoldsSeedSceneInputAndChecksums) {
    std::istringstream in(text);
    std::string header;
    std::getline(in, header);
    EXPECT_EQ(header, R"({"checksumEvery":30,"fixedStep":0.02,"frameRate":30,"replay":1,"scene":"ScriptTest","seed":42})");
    EXPECT_NE(text.find(R"({"f":11,"in":[{"down":true,"key":"Space"}]})"), std::string::npos) << text;
    EXPECT_NE(text.find(R"({"cmd":"set Ball.position {\"x\": 2, \"y\": 6}"})"), std::string::npos) << text;
    EXPECT_NE(text.find(R"({"press":"Canvas/btn_move_left"})"), std::string::npos) << text;
    EXPECT_NE(text.find(R"({"load":"ScriptTest"})"), std::string::npos) << text;
    // The pattern stops at the opening quote of the checksum, so the test asks for a checksum at
    // frame 30 without fixing its value.
    EXPECT_NE(text.find(R"({"f":30,"sum":")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"({"end":)"), std::string::npos) << text;
}

TEST_F(ReplayRoundTripTest, PlaybackMatchesEveryChecksum) {
    const GameRun run = Replay(text);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    int expected = 0;
    // Counts the checksums in the recording itself, so the script may grow without a change here.
    // The lower bound keeps the comparison from passing on a recording with hardly any checksums
    // to match.
    for (std::size_t at = text.find("\"sum\""); at != std::string::npos; at = text.find("\"sum\"", at + 1)) ++expected;
    EXPECT_GE(expected, 6);
    EXPECT_EQ(MatchedChecksums(run.output), expected) << run.output;
}

TEST_F(ReplayRoundTripTest, ADroppedKeyPressIsFoundAtTheNextChecksum) {
    // Without the X key the fire button never clicks, so the counter differs from frame 34 on.
    std::istringstream in(text);
    std::string line, altered;
    std::uint64_t droppedAt = 0;
    while (std::getline(in, line)) {
        if (line.find(R"("key":"X")") != std::string::npos) {
            // Remembers the frame of the first dropped line. The number follows the line's first
            // colon and std::stoull stops at the comma, so {"f":34,"in":... gives 34. Zero stands
            // for "none dropped yet".
            if (!droppedAt) droppedAt = std::stoull(line.substr(line.find(':') + 1));
            continue;
        }
        altered += line + "\n";
    }
    ASSERT_GT(droppedAt, 0u);
    const GameRun run = Replay(altered);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    const auto diverged = RestsOfLinesAfter(run.output, "Replay diverged at frame ");
    ASSERT_FALSE(diverged.empty()) << run.output;
    // A negative number has to be ruled out before the cast, which would turn it into a huge
    // unsigned one.
    ASSERT_GE(LeadingNumber(diverged.front()), 0) << run.output;
    const auto frame = static_cast<std::uint64_t>(LeadingNumber(diverged.front()));
    EXPECT_GE(frame, droppedAt);
    // Checksums are 30 frames apart, so the window from droppedAt up to droppedAt + 29 holds
    // exactly one multiple of 30. For a key dropped at frame 34 it is 34 to 63, and the divergence
    // must be reported at 60.
    EXPECT_LT(frame, droppedAt + 30);
}

TEST_F(ReplayRoundTripTest, AnotherSeedOrAChangedChecksumDiverges) {
    std::string otherSeed = text;
    // 9 is the length of "seed":42 with its quotes. The seed differs from the start, so the first
    // checksum, at frame 30, is expected to show it.
    otherSeed.replace(otherSeed.find("\"seed\":42"), 9, "\"seed\":43");
    const GameRun seedRun = Replay(otherSeed);
    EXPECT_EQ(seedRun.exitCode, 1) << seedRun.output;
    EXPECT_NE(seedRun.output.find("Replay diverged at frame 30"), std::string::npos) << seedRun.output;

    std::string changed = text;
    const std::size_t at = changed.find(R"({"f":60,"sum":")");
    ASSERT_NE(at, std::string::npos);
    // The search pattern is 15 characters long, so this is the first character of the checksum.
    // Choosing between 0 and 1 by the old character guarantees a real change. The checksum of
    // frame 30 is left intact, which is why the divergence must appear at 60.
    changed[at + 15] = changed[at + 15] == '0' ? '1' : '0';
    const GameRun sumRun = Replay(changed);
    EXPECT_EQ(sumRun.exitCode, 1);
    EXPECT_NE(sumRun.output.find("Replay diverged at frame 60"), std::string::npos) << sumRun.output;
}

TEST_F(ReplayRoundTripTest, ChecksOfTheEndStateAndAScriptAfterwards) {
    // The added lines follow the recording's last line and are checked against the state the
    // playback ends in. An expectation that does not hold gives exit code 1, like a divergence.
    const GameRun held = Replay(text + "{\"expect\":\"Counter/Slider.value == 0\"}\n{\"expect\":\"time.frame > 100\"}\n");
    EXPECT_EQ(held.exitCode, 0) << held.output;
    const GameRun failed = Replay(text + "{\"expect\":\"Counter/Slider.value == 9\"}\n");
    EXPECT_EQ(failed.exitCode, 1) << failed.output;
    EXPECT_NE(failed.output.find("expect failed: expect Counter/Slider.value == 9"), std::string::npos) << failed.output;

    const std::string script = work.path() + "/after.fq";
    WriteFile(script, "expect scene.active == \"ScriptTest\"\nframes 30\nexpect Ball.position.y == 1 0.02\n");
    const GameRun after = Replay(text, " --script " + Quote(script));
    EXPECT_EQ(after.exitCode, 0) << after.output;
    EXPECT_NE(after.output.find("Replay matched"), std::string::npos);
}

TEST_F(ReplayRoundTripTest, ABrokenFileIsAScriptErrorWithItsLine) {
    const GameRun run = Replay(text.substr(0, text.find('\n') + 1) + "{\"f\":3,\"in\":[{\"key\":\"Space\"}]}\nnot json\n");
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("play.replay:3: not a JSON object"), std::string::npos) << run.output;

    const GameRun badEvent = Replay(text.substr(0, text.find('\n') + 1) + "{\"f\":3,\"in\":[{\"key\":\"Space\"}]}\n");
    EXPECT_EQ(badEvent.exitCode, 2) << badEvent.output;
    EXPECT_NE(badEvent.output.find("play.replay:2: error: a key event needs a key name and down"), std::string::npos)
        << badEvent.output;

    const GameRun noHeader = Replay("{\"f\":3,\"in\":[]}\n");
    EXPECT_EQ(noHeader.exitCode, 2);
    EXPECT_NE(noHeader.output.find("play.replay:1: a replay file starts with"), std::string::npos) << noHeader.output;
}

// ---- the command line ----------------------------------------------------------------------

// A player who rebound fire to K records a run; it plays back the same on a machine with the
// default keys, since the recording carries the keys it was made with.
TEST(ReplayKeyBindings, ARecordingWithReboundKeysPlaysBackWithThem) {
    TempFolder work;
    std::filesystem::create_directories(work.path() + "/data");
    // The preference holds the key bindings as a text that is itself JSON, hence the escaped
    // quotes. The recording's header, checked below, holds them as a plain object.
    WriteFile(work.path() + "/data/prefs.json",
              R"({"input.keyBindings":"{\"fire\":[\"k\"]}","controls.onScreen":"never"})");
    // The expectation at the end proves during recording that K really fires; if it did not, the
    // recorded run would fail before anything is played back.
    WriteFile(work.path() + "/fire.fq",
              "frames 10\nkey K down\nframes 1\nkey K up\nframes 40\nexpect Counter/Slider.value == 2\n");
    const std::string recording = work.path() + "/fire.replay";
    const GameRun recorded = RunGame(work.path(), "--scene ScriptTest --seed 7 --script " +
                                                      Quote(work.path() + "/fire.fq") + " --record " + Quote(recording));
    ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
    const std::string text = ReadFile(recording);
    const std::string header = text.substr(0, text.find('\n'));
    EXPECT_NE(header.find(R"("keyBindings":{"fire":["k"],)"), std::string::npos) << header;
    EXPECT_NE(header.find(R"("onScreenControls":"never")"), std::string::npos) << header;

    TempFolder elsewhere;   // no prefs.json: the default keys
    const std::string copy = elsewhere.path() + "/fire.replay";
    WriteFile(copy, text);
    const GameRun played = RunGame(elsewhere.path(), "--replay " + Quote(copy));
    EXPECT_EQ(played.exitCode, 0) << played.output;
    EXPECT_NE(played.output.find("Replay matched"), std::string::npos) << played.output;

    // Without its keys the K press clicks no fire button, and the playback says so.
    std::string withoutKeys = text;
    const std::size_t from = withoutKeys.find(R"(,"keyBindings")");
    ASSERT_NE(from, std::string::npos);
    // Removes the member from its leading comma through its closing brace, so the header stays
    // valid JSON: ,"keyBindings":{...},"next" becomes ,"next". The + 1 takes in the brace, and
    // subtracting from turns the end position into a length.
    withoutKeys.erase(from, withoutKeys.find('}', from) + 1 - from);   // its lists hold no object
    WriteFile(copy, withoutKeys);
    const GameRun diverged = RunGame(elsewhere.path(), "--replay " + Quote(copy));
    EXPECT_EQ(diverged.exitCode, 1) << withoutKeys.substr(0, 300) << "\n" << diverged.output;
}

TEST(CommandLineRun, BadOptionsAndMissingScenesExitWithTwo) {
    TempFolder work;
    const GameRun unknown = RunGame(work.path(), "--jump");
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_NE(unknown.output.find("fetchquest: unknown option --jump"), std::string::npos) << unknown.output;
    const GameRun noScene = RunGame(work.path(), "--scene Atlantis --frames 1");
    EXPECT_EQ(noScene.exitCode, 2);
    EXPECT_NE(noScene.output.find("no scene named Atlantis"), std::string::npos) << noScene.output;
    // A valid run with the same helper must exit with 0, which shows that the 2 in the runs above
    // comes from their options.
    const GameRun frames = RunGame(work.path(), "--scene ScriptTest --frames 5");
    EXPECT_EQ(frames.exitCode, 0) << frames.output;
}

} // namespace
} // namespace fq::test
