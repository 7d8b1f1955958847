// Counters stop at their limits: additions saturate at GameData::k_MaxCount and at 0, and a save
// file from elsewhere whose values lie outside their ranges is clamped into them on load, with one
// line, while the file's format stays as it was.
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "data/SaveStoreTestUtil.h"

namespace fq {
namespace {

using testing::CountLines;
using testing::FullRecord;

constexpr std::int32_t k_IntMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t k_IntMin = std::numeric_limits<std::int32_t>::min();

struct Addition {
    const char* label;
    std::int32_t counter;
    std::int64_t amount;
    std::int32_t expected;
};

class AddCappedTest : public ::testing::TestWithParam<Addition> {};

TEST_P(AddCappedTest, StaysWithinZeroAndTheMaximum) {
    EXPECT_EQ(AddCapped(GetParam().counter, GetParam().amount), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sums, AddCappedTest,
    ::testing::Values(Addition{"OneCoin", 41, 1, 42}, Addition{"ACost", 10, -3, 7}, Addition{"CostBelowZero", 2, -5, 0},
                      Addition{"AtTheMaximum", GameData::k_MaxCount, 1, GameData::k_MaxCount},
                      Addition{"JustBelowTheMaximum", GameData::k_MaxCount - 1, 10, GameData::k_MaxCount},
                      Addition{"LargestIntOnLargestInt", k_IntMax, k_IntMax, GameData::k_MaxCount},
                      Addition{"SmallestIntMinusLargestInt", k_IntMin, -static_cast<std::int64_t>(k_IntMax), 0},
                      Addition{"HugeAmount", 5, std::numeric_limits<std::int64_t>::max(), GameData::k_MaxCount},
                      Addition{"HugeCost", 5, std::numeric_limits<std::int64_t>::min(), 0},
                      Addition{"NegativeCounterGains", -20, 5, 0}),
    [](const auto& info) { return std::string(info.param.label); });

class CounterLimitsTest : public testing::SaveStoreTest {};

TEST_F(CounterLimitsTest, ASaveAtTheIntLimitsIsClampedOnLoadWithOneLine) {
    GameData onDisk = FullRecord();
    onDisk.coins = k_IntMax;
    onDisk.bones = -1;
    onDisk.lives = k_IntMax;
    onDisk.score = k_IntMin;
    onDisk.highscores[3] = k_IntMax;
    onDisk.coinsPerLevel[4] = -7;
    onDisk.numberOfStars[5] = 9;
    onDisk.charSelected = 7;
    onDisk.magnetTime = 1e30f;
    WriteSave(onDisk.ToJson());
    Log::ClearCapture();
    ASSERT_EQ(store->Read(), ReadOutcome::Loaded);
    const GameData& d = *store->gameData;
    EXPECT_EQ(d.coins, GameData::k_MaxCount);
    EXPECT_EQ(d.bones, 0);
    EXPECT_EQ(d.lives, GameData::k_MaxCount);
    EXPECT_EQ(d.score, 0);
    EXPECT_EQ(d.highscores[3], GameData::k_MaxCount);
    EXPECT_EQ(d.coinsPerLevel[4], 0);
    EXPECT_EQ(d.numberOfStars[5], GameData::k_MaxStars);
    EXPECT_EQ(d.charSelected, GameData::k_Characters);
    EXPECT_EQ(d.magnetTime, GameData::k_MaxMagnetSeconds);
    EXPECT_EQ(CountLines(LogLevel::Warning, "GameData: 9 value(s) outside their valid range were clamped (coins, bones, "
                                            "lives, score, magnetTime, highscores, coinsPerLevel, numberOfStars, "
                                            "charSelected)"),
              1u);
    EXPECT_EQ(Log::Lines().size(), 1u);
    // The next coin cannot overflow, and the clamped record saves and loads as it is.
    store->gameData->coins = AddCapped(store->gameData->coins, 1);
    EXPECT_EQ(store->gameData->coins, GameData::k_MaxCount);
    ASSERT_TRUE(store->Save());
    ReadOutcome outcome;
    EXPECT_EQ(LoadFresh(&outcome), *store->gameData);
    EXPECT_EQ(outcome, ReadOutcome::Loaded);
}

TEST_F(CounterLimitsTest, ARecordWithinItsRangesLoadsWithoutALine) {
    GameData onDisk = FullRecord();
    onDisk.coins = GameData::k_MaxCount;
    onDisk.masterVolume = std::numeric_limits<float>::lowest();   // "no saved volumes yet" to the music player
    WriteSave(onDisk.ToJson());
    Log::ClearCapture();
    ASSERT_EQ(store->Read(), ReadOutcome::Loaded);
    EXPECT_EQ(store->gameData->coins, GameData::k_MaxCount);
    EXPECT_EQ(store->gameData->masterVolume, std::numeric_limits<float>::lowest());
    EXPECT_TRUE(Log::Lines().empty());
}

TEST_F(CounterLimitsTest, TheFormatOfAClampedFieldIsUnchanged) {
    // Reading and writing the text does no clamping: only a load through the store does.
    GameData d = FullRecord();
    d.coins = k_IntMax;
    GameData back;
    ASSERT_TRUE(back.FromJson(d.ToJson()));
    EXPECT_EQ(back.coins, k_IntMax);
    EXPECT_NE(d.ToJson().find("\"coins\":2147483647,"), std::string::npos);
}

} // namespace
} // namespace fq
