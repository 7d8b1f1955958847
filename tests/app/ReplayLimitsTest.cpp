// Replays name frames, frame rates and physics steps within stated limits: an "end" of 2^63 or
// 2^64 - 1 would play for ever, a frame rate of 2^31 would make each frame last nothing. Each
// such file is refused with its line and the limit; a file at the limits is read.
#include <string>

#include <gtest/gtest.h>

#include "app/Replay.h"

namespace fq {
namespace {

#define FQ_HEADER "{\"replay\":1,\"seed\":1,\"scene\":\"Boot\"}\n"

struct Refusal {
    const char* label;
    std::string text;
    const char* error;
};

class ReplayLimitsTest : public ::testing::TestWithParam<Refusal> {};

// The message is compared as a whole, so changing the wording, a limit or the line prefix in the
// parser means changing the table below too.
TEST_P(ReplayLimitsTest, RefusedWithTheLineAndTheLimit) {
    ReplayFile file;
    std::string error;
    EXPECT_FALSE(file.Parse(GetParam().text, "r.replay", error));
    EXPECT_EQ(error, GetParam().error);
}

// The large numbers show why ranges must be checked before narrowing: 4294967326 is 2^32 + 30 and
// would become a normal 30 in 32 bits, and 4294967297 would become 1. NestedTooDeep leaves nearly
// all of its 300 extra brackets unclosed, so the depth has to be refused before the broken ending
// is noticed. The labels become test names, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Files, ReplayLimitsTest,
    ::testing::Values(
        Refusal{"EndTwoToTheSixtyThree", FQ_HEADER "{\"end\":9223372036854775808}\n",
                "r.replay:2: end 9223372036854775808 is beyond the last frame a replay may have (10000000)"},
        Refusal{"EndLargestUnsigned", FQ_HEADER "{\"end\":18446744073709551615}\n",
                "r.replay:2: end 18446744073709551615 is beyond the last frame a replay may have (10000000)"},
        Refusal{"EndJustPastTheLimit", FQ_HEADER "{\"end\":10000001,\"sum\":\"ab\"}\n",
                "r.replay:2: end 10000001 is beyond the last frame a replay may have (10000000)"},
        Refusal{"ActionFramePastTheLimit", FQ_HEADER "{\"f\":18446744073709551615,\"in\":[]}\n",
                "r.replay:2: frame 18446744073709551615 is beyond the last frame a replay may have (10000000)"},
        Refusal{"ChecksumFramePastTheLimit", FQ_HEADER "{\"f\":4611686018427387904,\"sum\":\"ab\"}\n",
                "r.replay:2: frame 4611686018427387904 is beyond the last frame a replay may have (10000000)"},
        Refusal{"FrameRateThatWrapsAnInt", "{\"replay\":1,\"seed\":1,\"scene\":\"Boot\",\"frameRate\":4294967326}\n",
                "r.replay:1: frameRate must be a whole number from 1 to 1000"},
        Refusal{"ZeroPhysicsStep", "{\"replay\":1,\"seed\":1,\"scene\":\"Boot\",\"fixedStep\":0}\n",
                "r.replay:1: fixedStep must be a number of seconds above 0, at most 1"},
        Refusal{"HugePhysicsStep", "{\"replay\":1,\"seed\":1,\"scene\":\"Boot\",\"fixedStep\":1e300}\n",
                "r.replay:1: fixedStep must be a number of seconds above 0, at most 1"},
        Refusal{"ChecksumsEveryTwoToTheThirtyTwo", "{\"replay\":1,\"seed\":1,\"scene\":\"Boot\",\"checksumEvery\":4294967297}\n",
                "r.replay:1: checksumEvery must be a whole number from 1 to 10000000"},
        Refusal{"NestedTooDeep", FQ_HEADER "{\"f\":1,\"in\":[" + std::string(300, '[') + "]}\n",
                "r.replay:2: lists and objects nested more than 256 deep"}),
    [](const auto& info) { return std::string(info.param.label); });

// The limits are inclusive: frameRate 1000, fixedStep 1 and checksumEvery 10000000 are accepted,
// and an action may share its frame with the end. Together with the case for 10000001 above, this
// pins the edge from both sides.
TEST(ReplayLimits, AFileAtTheLimitsIsRead) {
    ReplayFile file;
    std::string error;
    ASSERT_TRUE(file.Parse("{\"replay\":1,\"seed\":1,\"scene\":\"Boot\",\"frameRate\":1000,\"fixedStep\":1,"
                           "\"checksumEvery\":10000000}\n{\"f\":10000000,\"in\":[{\"key\":\"A\",\"down\":true}]}\n"
                           "{\"end\":10000000}\n",
                           "r.replay", error))
        << error;
    EXPECT_EQ(file.endFrame, ReplayFile::k_MaxFrame);
    EXPECT_EQ(file.header.frameRate, 1000);
    EXPECT_EQ(file.header.checksumEvery, 10000000);
}

} // namespace
} // namespace fq
