// Replay files: what the writer puts down is what the reader gets back, and every malformed line
// is refused with its line number.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "app/Replay.h"
#include "app/StateChecksum.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "support/TestSupport.h"

namespace fq {
namespace {

// Records short runs with ReplayWriter, loads them through ReplayFile and checks frames, actions
// and checksums, then feeds handwritten texts straight to the parser. Recording follows a fixed
// order: Open, then for each frame Add, BeforeFrame, the engine step and AfterFrame, and finally
// Close. The checksums are computed from the engine's current objects, so these tests need the
// engine fixture, while the parser tests work from memory.
class ReplayFormatTest : public test::EngineTest {};

TEST_F(ReplayFormatTest, WhatIsWrittenReadsBack) {
    test::TempFolder folder;
    const std::string path = folder.path() + "/run.replay";
    ReplayWriter writer;
    std::string error;
    ReplayHeader header;
    header.seed = 9;
    header.scene = "World_1";
    header.checksumEvery = 2;
    ASSERT_TRUE(writer.Open(path, header, error)) << error;
    Engine::Instance().CreateObject("Dog");
    for (std::uint64_t frame = 1; frame <= 5; ++frame) {
        // Actions are added before BeforeFrame is called for the frame they belong to; that is how
        // this one ends up under frame 2 when the file is read.
        if (frame == 2) writer.Add({{"key", "Space"}, {"down", true}});
        if (frame == 4) {
            writer.Add({{"key", "Space"}, {"down", false}});
            writer.Add({{"cmd", "set Dog.position [1,2]"}});
        }
        writer.BeforeFrame(frame);
        Engine::Instance().Step();
        writer.AfterFrame(frame);
    }
    // Closing comes before loading, so that the file is complete, end line included, when it is
    // read.
    writer.Close(5);

    ReplayFile file;
    ASSERT_TRUE(file.Load(path, error)) << error;
    EXPECT_EQ(file.header.seed, 9u);
    EXPECT_EQ(file.header.scene, "World_1");
    // The frame rate and fixed step were not set above, so these are the header's defaults after a
    // trip through the file.
    EXPECT_EQ(file.header.frameRate, 30);
    EXPECT_FLOAT_EQ(file.header.fixedStep, 0.02f);
    EXPECT_EQ(file.header.checksumEvery, 2);
    // Counts frames that have actions, not actions: frame 4 holds two of the three. The assertion
    // stops the test before the lookups below if a frame is missing.
    ASSERT_EQ(file.actions.size(), 2u);
    EXPECT_EQ(file.actions[2], (std::vector<Json>{{{"key", "Space"}, {"down", true}}}));
    EXPECT_EQ(file.actions[4].size(), 2u);
    EXPECT_EQ(file.checksums.size(), 2u);   // frames 2 and 4
    EXPECT_EQ(file.endFrame, 5u);
    // Nothing has changed since frame 5, so the checksum computed now must equal the one stored at
    // the end.
    EXPECT_EQ(file.endChecksum, StateChecksum::ToText(StateChecksum::Compute()));
}

// Each step changes one thing and compares with the first checksum. A shift of 0.00001 is rounded
// away, while 0.001 is seen.
TEST_F(ReplayFormatTest, ChecksumsFollowTheState) {
    GameObject* dog = Engine::Instance().CreateObject("Dog");
    const std::uint64_t before = StateChecksum::Compute();
    EXPECT_EQ(StateChecksum::Compute(), before);
    dog->transform().SetPosition({0.00001f, 0, 0});   // below the rounding of positions
    EXPECT_EQ(StateChecksum::Compute(), before);
    dog->transform().SetPosition({0.001f, 0, 0});
    EXPECT_NE(StateChecksum::Compute(), before);
    // The position goes back first, so that the difference that follows can come only from
    // switching the object off.
    dog->transform().SetPosition({0, 0, 0});
    dog->SetActive(false);
    EXPECT_NE(StateChecksum::Compute(), before);
    // The text has a fixed width of 16 hex digits, padded with zeros on the left.
    EXPECT_EQ(StateChecksum::ToText(0x1234), "0000000000001234");
    EXPECT_NE(StateChecksum::Describe().find("Dog off idle Untagged 0 0 0 0"), std::string::npos)
        << StateChecksum::Describe();
}

// The action is still waiting when Close is called, as no frame follows it. The loaded file then
// has no actions and an empty end checksum, unlike the complete recording above.
TEST_F(ReplayFormatTest, ActionsAfterTheLastFrameLeaveTheEndWithoutChecksum) {
    test::TempFolder folder;
    const std::string path = folder.path() + "/cut.replay";
    ReplayWriter writer;
    std::string error;
    ASSERT_TRUE(writer.Open(path, ReplayHeader{1, "Boot", 30, 0.02f, 30, nullptr, ""}, error));
    writer.Add({{"cmd", "set time.scale 0"}});
    writer.Close(0);
    ReplayFile file;
    ASSERT_TRUE(file.Load(path, error)) << error;
    EXPECT_TRUE(file.actions.empty());
    EXPECT_TRUE(file.endChecksum.empty());
}

struct BadFileCase {
    const char* text;
    const char* error;
};

class ReplayFormatRefusalTest : public ::testing::TestWithParam<BadFileCase> {};

// The whole message is compared, so the file name and line number must match as well as the
// wording.
TEST_P(ReplayFormatRefusalTest, NamesTheLine) {
    ReplayFile file;
    std::string error;
    EXPECT_FALSE(file.Parse(GetParam().text, "r.replay", error));
    EXPECT_EQ(error, GetParam().error);
}

#define FQ_HEADER "{\"replay\":1,\"seed\":1,\"scene\":\"Boot\"}\n"

INSTANTIATE_TEST_SUITE_P(
    Lines, ReplayFormatRefusalTest,
    ::testing::Values(
        BadFileCase{"", "r.replay:1: empty replay file"},
        BadFileCase{"# only a comment\n", "r.replay:1: empty replay file"},
        BadFileCase{"{\"f\":1,\"in\":[]}\n", "r.replay:1: a replay file starts with {\"replay\":1,...}"},
        BadFileCase{"{\"replay\":1,\"scene\":\"Boot\"}\n", "r.replay:1: the header needs a seed"},
        BadFileCase{"{\"replay\":1,\"seed\":1}\n", "r.replay:1: the header needs a scene"},
        BadFileCase{"{\"replay\":1,\"seed\":1,\"scene\":\"Boot\",\"frameRate\":0}\n",
                    "r.replay:1: frameRate must be a whole number from 1 to 1000"},
        BadFileCase{"{\"replay\":1,\"seed\":1,\"scene\":\"Boot\",\"keyBindings\":[\"k\"]}\n",
                    "r.replay:1: keyBindings must be a JSON object"},
        BadFileCase{"{\"replay\":1,\"seed\":1,\"scene\":\"Boot\",\"onScreenControls\":1}\n",
                    "r.replay:1: onScreenControls must be a text"},
        BadFileCase{FQ_HEADER "\nnot json\n", "r.replay:3: not a JSON object"},
        BadFileCase{FQ_HEADER "{\"in\":[]}\n", "r.replay:2: a line needs a frame number \"f\" of 1 or more"},
        BadFileCase{FQ_HEADER "{\"f\":0,\"in\":[]}\n", "r.replay:2: a line needs a frame number \"f\" of 1 or more"},
        BadFileCase{FQ_HEADER "{\"f\":3,\"in\":{}}\n", "r.replay:2: \"in\" must be a list of actions"},
        BadFileCase{FQ_HEADER "{\"f\":3,\"in\":[1]}\n", "r.replay:2: an action is a JSON object"},
        BadFileCase{FQ_HEADER "{\"f\":3,\"sum\":5}\n", "r.replay:2: sum must be a text"},
        BadFileCase{FQ_HEADER "{\"f\":3}\n", "r.replay:2: a frame line holds \"in\" or \"sum\""},
        BadFileCase{FQ_HEADER "{\"end\":\"x\"}\n", "r.replay:2: end needs a frame number"},
        BadFileCase{FQ_HEADER "{\"expect\":\"\"}\n", "r.replay:2: expect needs a text"}),
                         test::NameCasesBy([](const BadFileCase& c) {
                             // The error without its "r.replay:N:", then the line it is about.
                             std::string text = c.text;
                             // rfind with position 0 tests only for a prefix. Dropping the shared
                             // header leaves the line that matters in the name.
                             if (text.rfind(FQ_HEADER, 0) == 0) text = text.substr(std::strlen(FQ_HEADER));
                             // The prefix "r.replay:" is 9 characters long, so the search starts
                             // at the line number and finds the space after it: "r.replay:3: not a
                             // JSON object" gives "not a JSON object". The text is appended
                             // because some messages occur twice.
                             return std::string(std::strchr(c.error + 9, ' ') + 1) + " " + text;
                         }));

// Without an end line, the last frame mentioned sets the end: the checksum at 30, not the action
// at 4. Each check becomes a script command made of its key and text, and keeps its line in the
// file, 4 for the first.
TEST(ReplayFileParse, AFileCutShortPlaysToItsLastFrameAndKeepsItsChecks) {
    ReplayFile file;
    std::string error;
    ASSERT_TRUE(file.Parse(FQ_HEADER "{\"f\":4,\"in\":[{\"key\":\"A\",\"down\":true}]}\n{\"f\":30,\"sum\":\"ab\"}\n"
                                     "{\"expect\":\"time.frame == 30\"}\n{\"expect-no-log\":\"oops\"}\n",
                           "r.replay", error))
        << error;
    EXPECT_EQ(file.endFrame, 30u);
    ASSERT_EQ(file.checks.size(), 2u);
    EXPECT_EQ(file.checks[0].script, "expect time.frame == 30");
    EXPECT_EQ(file.checks[0].line, 4);
    EXPECT_EQ(file.checks[1].script, "expect-no-log oops");
}

} // namespace
} // namespace fq
