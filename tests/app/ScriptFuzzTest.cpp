// Odd input never crashes: random lines built from script words, names and JSON pieces run
// against the test scene, and mutated replay files are read. Seeded, so every run is the same.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "ScriptFixtures.h"
#include "app/Replay.h"
#include "app/ScriptParser.h"
#include "app/ScriptRunner.h"
#include "platform/core/Log.h"

namespace fq::test {
namespace {

// Besides whole commands and names, the list holds unfinished pieces such as "count(", "[" and a
// lone quote, so joined words also give unbalanced input.
const std::vector<std::string> k_Words{
    "scene", "frames", "seconds", "press", "hold", "release", "key", "get", "set", "call", "spawn", "expect",
    "expect-log", "expect-no-log", "log", "screenshot", "quit", "echo", "touch", "down", "up", "move", "Player",
    "Box", "#Enemy", "#Enemy[1]", "#Enemy[9]", "@Gadget", "@Widget[0]", "@Nope", "Gadget", "Widget", "Canvas/btn_jump",
    "'Player'", ".", "..", "[", "]", "[0]", "[99]", "(", ")", "count(", "count(#Enemy)", "data.", "time.", "scene.",
    "asset:values/test", "asset:", ".position", ".x", ".count", ".part", ".parts[1]", ".switches[0]", ".target",
    ".partner", ".value", ".extra", ".mood", ".tint", ".enabled", ".active", ".Add", ".Poke", ".Greet", ".Aim",
    "==", "!=", "<", "<=", ">", ">=", "0", "1", "-1", "2.5", "1e9", "true", "false", "null", "\"x\"", "{", "}",
    "{\"x\":1}", "[1,2]", "Angry", "Happy", "#", "\"", "'", "/", "Space", "Left Ctrl", "Other"};

// The loop counts down to 0 inclusive, so a draw of 0 gives one word and a draw of 6 gives seven.
// A space follows a word three times in four; otherwise the next word sticks to it, which is how
// "Player" and ".position" can become one path.
std::string RandomLine(std::mt19937& rng) {
    std::uniform_int_distribution<std::size_t> pick(0, k_Words.size() - 1);
    std::uniform_int_distribution<int> count(0, 6);
    std::uniform_int_distribution<int> glue(0, 3);
    std::string line;
    for (int i = count(rng); i >= 0; --i) {
        std::string word = k_Words[pick(rng)];
        if (word == "frames" || word == "seconds") word += " " + std::to_string(glue(rng));   // keep runs short
        line += word;
        if (glue(rng) != 0) line += ' ';
    }
    return line;
}

// A root is where an expression starts. "Nobody" names no object in the test scene, so the failed
// lookup is exercised along with the good ones.
const std::vector<std::string> k_Roots{"Player", "Box", "Gadget", "Widget", "#Enemy", "#Enemy[1]", "#Player",
                                       "@Gadget[1]", "Box/Widget", "Canvas/btn_jump", "'Box'", "EnemyB", "time",
                                       "scene", "data", "asset:values/test", "count(#Enemy)", "Nobody"};
// Steps are appended without regard to what they follow, so many paths break partway: "[5]" is
// past the end of the lists in Gadget, and ".nothing" matches no field.
const std::vector<std::string> k_Steps{".position", ".x", ".y", ".count", ".part", ".parts", "[0]", "[1]", "[5]",
                                       ".switches", ".numbers", ".target", ".partner", ".value", ".amount",
                                       ".extra", ".tags", ".level", ".mood", ".tint", ".a", ".enabled", ".active",
                                       ".holder", ".buddy", ".flags", ".label", ".spot", ".Widget", ".size",
                                       ".scale", ".frame", ".parent", ".rotation", ".tag", ".layer", ".nothing"};
const std::vector<std::string> k_Values{"0", "1", "-3", "2.5", "true", "false", "null", "\"Angry\"", "Calm",
                                        "\"#Enemy\"", "\"@Widget\"", "\"Box\"", "[1,2]", "[true]",
                                        "{\"x\":1,\"y\":2}", "{\"count\":4}", "\"values/test\"", "[]", "{}"};
const std::vector<std::string> k_Operations{".Add 1 2", ".Add 1", ".Poke", ".Greet \"a\"", ".Aim #Enemy",
                                            ".Aim Nobody", ".Fly"};

// The list must not be empty, because size() - 1 would wrap round to the largest index. The result
// refers into the list, so it is valid only as long as the list is.
template <class T>
const T& Pick(std::mt19937& rng, const std::vector<T>& from) {
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng)];
}

// Adds zero to three steps to a root, for example "Player", then ".part", then ".count".
std::string RandomExpression(std::mt19937& rng) {
    std::string e = Pick(rng, k_Roots);
    for (int i = static_cast<int>(rng() % 4); i > 0; --i) e += Pick(rng, k_Steps);
    return e;
}

// Unlike RandomLine, this builds lines with the right shape for their command, so that most get
// past the parser and reach the scene. Each case has about one chance in ten, and the last falls
// back to loose words. Case 8 mostly gives another get and changes the scene only about once in
// forty commands, since the new scene lacks the fixture's objects.
std::string RandomCommand(std::mt19937& rng) {
    switch (rng() % 10) {
    case 0: return "get " + RandomExpression(rng);
    case 1: return "set " + RandomExpression(rng) + " " + (rng() % 3 ? Pick(rng, k_Values) : RandomExpression(rng));
    case 2: return "call " + Pick(rng, k_Roots) + Pick(rng, k_Operations);
    case 3: {
        static const std::vector<std::string> ops{"==", "!=", "<", "<=", ">", ">="};
        return "expect " + RandomExpression(rng) + " " + Pick(rng, ops) + " " + Pick(rng, k_Values) +
               (rng() % 2 ? " 0.5" : "");
    }
    // The nested choice gives press half of the time, and hold and release a quarter each.
    case 4: return std::string(rng() % 2 ? "press " : rng() % 2 ? "hold " : "release ") + Pick(rng, k_Roots);
    case 5: return std::string("key ") + (rng() % 2 ? "Space" : "Left") + (rng() % 2 ? " down" : " up");
    case 6: return "frames " + std::to_string(rng() % 3);
    case 7: return "touch " + std::string(rng() % 2 ? "down" : "up") + " " + std::to_string(rng() % 1300) + " 100";
    case 8: return rng() % 4 ? "get " + RandomExpression(rng) : "scene Other";
    default: return RandomLine(rng);
    }
}

// Set-up runs once per test, so all 300 scripts act on the same engine and their changes pile up,
// while the host and runner are new for each script.
TEST_F(ScriptTest, RandomScriptsNeverCrash) {
    Log::SetEchoToStderr(false);
    std::mt19937 rng(20261223);
    // Indexed by the exit code of a single line; index 2 counts the lines that ended as script
    // errors.
    int outcomes[3] = {0, 0, 0};
    for (int script = 0; script < 300; ++script) {
        std::string text;
        for (int line = 0; line < 12; ++line) text += RandomCommand(rng) + "\n";
        RecordingHost host;
        std::ostringstream out;
        ScriptRunner runner(host, out);
        const ParsedScript parsed = ParseScript(text, "fuzz.fq");
        // One bad line keeps the whole script from running, so its good lines are reached only by
        // the line-by-line pass below.
        const int code = parsed.error.empty() ? runner.Run(parsed.commands, "fuzz.fq") : ScriptRunner::k_ScriptError;
        EXPECT_TRUE(code == 0 || code == 1 || code == 2) << text;
        // Each line alone too, so that lines after an error are exercised as well.
        std::istringstream lines(text);
        std::string line;
        int n = 0;
        while (std::getline(lines, line)) {
            const int c = runner.RunLine(line, "fuzz.fq", ++n);
            EXPECT_TRUE(c == 0 || c == 1 || c == 2) << line;
            ++outcomes[c];
        }
    }
    Log::SetEchoToStderr(true);
    // The lines must mostly get as far as running, or the test proves little.
    EXPECT_GT(outcomes[0] + outcomes[1], outcomes[2] / 2);
}

TEST(ReplayFileFuzz, MutatedFilesAreReadOrRefused) {
    const std::string valid =
        "{\"replay\":1,\"seed\":3,\"scene\":\"Boot\",\"frameRate\":30,\"fixedStep\":0.02,\"checksumEvery\":30}\n"
        "{\"f\":4,\"in\":[{\"key\":\"Space\",\"down\":true},{\"load\":\"World_1\"},{\"cmd\":\"set time.scale 0\"}]}\n"
        "{\"f\":30,\"sum\":\"0123456789abcdef\"}\n{\"end\":31,\"sum\":\"00\"}\n{\"expect\":\"time.frame == 31\"}\n";
    std::mt19937 rng(7);
    // Mostly characters that carry meaning in the format, including the newline, so an edit can
    // split a line as well as damage its JSON.
    const std::string alphabet = "{}[]\":,0123456789-.abcfinsux \n#";
    for (int i = 0; i < 3000; ++i) {
        std::string text = valid;
        std::uniform_int_distribution<int> edits(1, 4);
        for (int e = edits(rng); e > 0; --e) {
            // Rebuilt for each edit because the text changes length. The upper bound needs a
            // non-empty text, which the check at the end of the loop restores after an erase; an
            // erase that reaches past the end is cut short there.
            std::uniform_int_distribution<std::size_t> at(0, text.size() - 1);
            std::uniform_int_distribution<std::size_t> ch(0, alphabet.size() - 1);
            switch (rng() % 3) {
            case 0: text[at(rng)] = alphabet[ch(rng)]; break;
            case 1: text.erase(at(rng), 1 + rng() % 4); break;
            default: text.insert(at(rng), 1, alphabet[ch(rng)]); break;
            }
            if (text.empty()) text = "x";
        }
        ReplayFile file;
        std::string error;
        // A changed file may still be readable, for instance when one digit replaces another, so
        // success is accepted without a check. A refusal must start with the file name; rfind with
        // position 0 tests just the prefix.
        if (!file.Parse(text, "m.replay", error)) {
            EXPECT_EQ(error.rfind("m.replay:", 0), 0u) << error;
        }
    }
}

} // namespace
} // namespace fq::test
