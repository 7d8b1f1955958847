// The program's options: every option read, values inline or separate, and the refusals.
#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "support/TestSupport.h"

namespace fq {
namespace {

// Feeds argument lists to the command-line parser and checks either the fields it filled in or the
// exact text of its refusal. The helper puts a program name in front, as a real argument vector
// has one, and works on its own copy, so the caller's list stays as it was. Each parse gets a
// fresh CommandLine, because a field left over from an earlier one would hide a wrong default.
// Refusals are compared word for word, which makes the messages part of what these tests fix.
bool Parse(std::vector<const char*> args, CommandLine& cl, std::string& error) {
    args.insert(args.begin(), "fetchquest");
    return cl.Parse(static_cast<int>(args.size()), args.data(), error);
}

TEST(CommandLineTest, ReadsEveryOption) {
    CommandLine cl;
    std::string error;
    // Both spellings are mixed on purpose: --replay and the second --scene-dir carry their value
    // after an equals sign, the others take the next argument. --scene-dir may be repeated, and
    // its values are kept in the order given.
    ASSERT_TRUE(Parse({"--headless", "--data-dir", "/tmp/d", "--scene", "World_1", "--script", "s.fq", "--seed", "42",
                       "--record", "r.replay", "--replay=p.replay", "--content", "/c", "--scene-dir", "a",
                       "--scene-dir=b", "--frames", "90", "--verbose"},
                      cl, error))
        << error;
    EXPECT_TRUE(cl.headless);
    EXPECT_TRUE(cl.verbose);
    EXPECT_EQ(cl.dataDir, "/tmp/d");
    EXPECT_EQ(cl.scene, "World_1");
    EXPECT_EQ(cl.script, "s.fq");
    // The seed is optional, so its presence is asserted before it is read.
    ASSERT_TRUE(cl.seed);
    EXPECT_EQ(*cl.seed, 42u);
    EXPECT_EQ(cl.record, "r.replay");
    EXPECT_EQ(cl.replay, "p.replay");
    EXPECT_EQ(cl.contentDir, "/c");
    EXPECT_EQ(cl.sceneDirs, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(cl.frames, 90u);
}

TEST(CommandLineTest, DefaultsAreAWindowAtTheBootScene) {
    CommandLine cl;
    std::string error;
    ASSERT_TRUE(Parse({}, cl, error));
    EXPECT_FALSE(cl.headless);
    EXPECT_TRUE(cl.scene.empty());
    // No seed differs from a seed of 0, whereas the frame count has no such empty state and simply
    // defaults to 0.
    EXPECT_FALSE(cl.seed);
    EXPECT_EQ(cl.frames, 0u);
}

TEST(CommandLineTest, TheConsoleShowsWarningsUnlessVerboseWindowOrNot) {
    for (const bool headless : {false, true}) {
        CommandLine cl;
        cl.headless = headless;
        EXPECT_EQ(cl.ConsoleLogLevel(), LogLevel::Warning);
        // The same object is asked again after the change, so the level must follow the current
        // value of verbose.
        cl.verbose = true;
        EXPECT_EQ(cl.ConsoleLogLevel(), LogLevel::Info);
    }
}

TEST(CommandLineTest, TheHouseVideoSettingsAreReadWithinTheirRanges) {
    CommandLine cl;
    std::string error;
    ASSERT_TRUE(Parse({"--ad-loading-delay", "2.5", "--ad-failure-rate=0.25"}, cl, error)) << error;
    // Exact comparison is fine here, as 2.5 and 0.25 have exact binary forms.
    EXPECT_EQ(cl.adLoadingDelay, 2.5);
    EXPECT_EQ(cl.adFailureRate, 0.25);
    // The nan case matters because every ordered comparison with it is false: a check written as
    // below 0 or above 1 would let it through. The 2s case makes sure that a number followed by
    // other characters is refused rather than cut to 2.
    const std::pair<std::vector<const char*>, const char*> refused[] = {
        {{"--ad-failure-rate", "1.5"}, "--ad-failure-rate needs a number from 0 to 1, got 1.5"},
        {{"--ad-failure-rate", "nan"}, "--ad-failure-rate needs a number from 0 to 1, got nan"},
        {{"--ad-loading-delay", "-1"}, "--ad-loading-delay needs a number of seconds from 0 to 600, got -1"},
        {{"--ad-loading-delay", "2s"}, "--ad-loading-delay needs a number of seconds from 0 to 600, got 2s"},
        {{"--ad-loading-delay"}, "--ad-loading-delay needs a value"},
    };
    for (const auto& [args, why] : refused) {
        CommandLine bad;
        EXPECT_FALSE(Parse(args, bad, error));
        EXPECT_EQ(error, why);
    }
}

TEST(CommandLineTest, SmoothMotionIsTheSettingsUnlessGiven) {
    std::string error;
    CommandLine plain, off, on, bad;
    ASSERT_TRUE(Parse({}, plain, error));
    EXPECT_FALSE(plain.smoothMotion.has_value()) << "the player's setting decides";
    ASSERT_TRUE(Parse({"--smooth-motion", "off"}, off, error)) << error;
    // An empty optional does not equal false, so this also proves that the option was stored, not
    // just left unset.
    EXPECT_EQ(off.smoothMotion, false);
    ASSERT_TRUE(Parse({"--smooth-motion=on"}, on, error)) << error;
    EXPECT_EQ(on.smoothMotion, true);
    EXPECT_FALSE(Parse({"--smooth-motion", "yes"}, bad, error));
    EXPECT_EQ(error, "--smooth-motion needs on or off, got yes");
}

struct BadCase {
    std::vector<const char*> args;
    const char* error;
};

class CommandLineRefusalTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(CommandLineRefusalTest, SaysWhatIsWrong) {
    CommandLine cl;
    std::string error;
    EXPECT_FALSE(Parse(GetParam().args, cl, error));
    EXPECT_EQ(error, GetParam().error);
}

// An empty inline value counts as a missing one, so --scene= gets the same message as a bare
// --scene. The reverse also holds: a switch such as --headless refuses a value instead of ignoring
// it. A word without dashes is reported as an unknown option.
INSTANTIATE_TEST_SUITE_P(
    Options, CommandLineRefusalTest,
    ::testing::Values(BadCase{{"--fly"}, "unknown option --fly"}, BadCase{{"--scene"}, "--scene needs a value"},
                      BadCase{{"--scene="}, "--scene needs a value"},
                      BadCase{{"--seed", "-3"}, "--seed needs a whole number of 0 or more, got -3"},
                      BadCase{{"--seed", "12abc"}, "--seed needs a whole number of 0 or more, got 12abc"},
                      BadCase{{"--frames", "x"}, "--frames needs a whole number of 0 or more, got x"},
                      BadCase{{"--headless=yes"}, "--headless takes no value"}, BadCase{{"extra"}, "unknown option extra"}),
                         test::NameCasesBy([](const BadCase& c) {
                          // GoogleTest needs a distinct name for each case. The bare --scene and
                          // --scene= differ only in punctuation, which test names may not contain,
                          // so the added word inline keeps them apart.
                          std::string words;
                          for (const char* a : c.args) words += std::string(a) + " ";
                          return words + (words.find('=') != std::string::npos ? "inline" : "");
                      }));

} // namespace
} // namespace fq
