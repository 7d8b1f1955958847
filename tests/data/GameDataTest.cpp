/*
 * Pins how a GameData record becomes JSON text and comes back, and how the bounds-checked list
 * accessors answer. Typically a test fills a record, prints it with ToJson, reads text with
 * FromJson and compares values, text and the captured log. FromJson merges into the record it is
 * called on, so several tests put known values in first and check which of them survive. No
 * SaveStore takes part, so nothing is clamped or repaired here: negative coins pass through as
 * they are.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "data/GameData.h"
#include "platform/storage/StorageTestUtil.h"
#include "support/TestSupport.h"

namespace fq {
namespace {

using testing::CountLines;

class GameDataTest : public testing::StorageTest {};

// A member missing from the text keeps what the record had, so these defaults are also what a new
// record shows for it after a load. Lists start empty, not sized for the levels.
TEST_F(GameDataTest, NewRecordHasTheListedDefaults) {
    GameData d;
    EXPECT_EQ(d.coins, 0);
    EXPECT_EQ(d.bones, 0);
    EXPECT_FALSE(d.UnlimitedBones);
    EXPECT_EQ(d.lives, 0);
    EXPECT_EQ(d.health, 0);
    EXPECT_EQ(d.score, 0);
    EXPECT_EQ(d.magnetTime, 0.0f);
    EXPECT_TRUE(d.highscores.empty());
    EXPECT_TRUE(d.coinsPerLevel.empty());
    EXPECT_TRUE(d.keyFound.empty());
    EXPECT_TRUE(d.levelNumber.empty());
    EXPECT_TRUE(d.isUnlocked.empty());
    EXPECT_TRUE(d.numberOfStars.empty());
    EXPECT_TRUE(d.powerupSold.empty());
    EXPECT_TRUE(d.charsUnlocked.empty());
    EXPECT_EQ(d.charSelected, 1);
    EXPECT_EQ(d.charsAvailable, 3);
    EXPECT_FALSE(d.playSound);
    EXPECT_FALSE(d.playMusic);
    EXPECT_EQ(d.masterVolume, 0.0f);
    EXPECT_EQ(d.musicVolume, -10.0f);
    EXPECT_EQ(d.masterSFXVolume, -10.0f);
}

// Compares the whole text, so a renamed, moved or differently spaced member fails. The store's
// digest is taken over this text, which makes each character matter.
TEST_F(GameDataTest, NewRecordJsonIsCompactInDeclarationOrder) {
    EXPECT_EQ(GameData().ToJson(),
              "{\"coins\":0,\"bones\":0,\"UnlimitedBones\":false,\"lives\":0,\"health\":0,\"score\":0,"
              "\"magnetTime\":0.0,\"highscores\":[],\"coinsPerLevel\":[],\"keyFound\":[],\"levelNumber\":[],"
              "\"isUnlocked\":[],\"numberOfStars\":[],\"powerupSold\":[],\"charsUnlocked\":[],"
              "\"charSelected\":1,\"charsAvailable\":3,\"playSound\":false,\"playMusic\":false,"
              "\"masterVolume\":0.0,\"musicVolume\":-10.0,\"masterSFXVolume\":-10.0}");
}

TEST_F(GameDataTest, ListsAndNegativeNumbersInJson) {
    GameData d;
    d.coins = -5;
    // The smallest int is written as a difference because 2147483648 alone does not fit a 32-bit
    // int, and the minus sign is applied only after the literal is read.
    d.highscores = {1, 2, 2147483647, -2147483647 - 1};
    d.keyFound = {true, false, true};
    const std::string json = d.ToJson();
    EXPECT_NE(json.find("\"coins\":-5,"), std::string::npos);
    EXPECT_NE(json.find("\"highscores\":[1,2,2147483647,-2147483648],"), std::string::npos);
    EXPECT_NE(json.find("\"keyFound\":[true,false,true],"), std::string::npos);
    EXPECT_EQ(json.find(' '), std::string::npos);
}

// A float to store and the exact text expected for it between the colon and the comma.
struct FloatCase {
    float value;
    const char* text;
};

class GameDataFloatTest : public GameDataTest, public ::testing::WithParamInterface<FloatCase> {};

TEST_P(GameDataFloatTest, FloatsPrintStablyAndReadBackToTheSameFloat) {
    GameData d;
    d.magnetTime = GetParam().value;
    const std::string json = d.ToJson();
    // The colon and comma make the match cover the whole number: "10.0" cannot be found inside
    // "-10.0" or "10.05".
    EXPECT_NE(json.find(std::string("\"magnetTime\":") + GetParam().text + ","), std::string::npos) << json;
    GameData back;
    ASSERT_TRUE(back.FromJson(json));
    EXPECT_EQ(back.magnetTime, GetParam().value);
    // Loading and saving again must not alter the text. For -0.0 only this line shows that the
    // sign survived, since -0.0 == 0.0 holds in the check above.
    EXPECT_EQ(back.ToJson(), json);
}

// Whole numbers get ".0" and 0.1f prints as 0.1 rather than 0.100000001. 16777217 is 2^24 + 1,
// which a float cannot hold, so the literal itself already rounds to 16777216.
INSTANTIATE_TEST_SUITE_P(Cases, GameDataFloatTest,
                         ::testing::Values(FloatCase{-10.0f, "-10.0"}, FloatCase{10.0f, "10.0"},
                                           FloatCase{12.5f, "12.5"}, FloatCase{0.1f, "0.1"},
                                           FloatCase{-80.0f, "-80.0"}, FloatCase{1e20f, "1e+20"},
                                           FloatCase{1.17549435e-38f, "1.1754944e-38"},
                                           FloatCase{16777217.0f, "16777216.0"},
                                           FloatCase{-0.0f, "-0.0"}),
                         test::NameCasesBy([](const FloatCase& c) { return "Value" + test::NumberName(c.value); }));

// JSON has no notation for NaN or infinity, so these cannot come back as they were: NaN returns as
// 0 and minus infinity as the lowest finite float.
TEST_F(GameDataTest, NonFiniteFloatsStillGiveValidJson) {
    GameData d;
    d.magnetTime = std::numeric_limits<float>::quiet_NaN();
    d.masterVolume = -std::numeric_limits<float>::infinity();
    GameData back;
    ASSERT_TRUE(back.FromJson(d.ToJson()));
    EXPECT_EQ(back.magnetTime, 0.0f);
    EXPECT_EQ(back.masterVolume, std::numeric_limits<float>::lowest());
}

TEST_F(GameDataTest, FullRecordRoundTrip) {
    GameData d;
    d.coins = 250;
    d.bones = 7;
    d.UnlimitedBones = true;
    d.lives = 4;
    d.health = 2;
    d.score = 1234;
    d.magnetTime = 12.5f;
    // Each list gets its own pattern, so lists swapped or shifted on the way would show: at i = 5
    // the entries are 500, 15, 5, true and 1.
    for (int i = 0; i < 17; ++i) {
        d.highscores.push_back(i * 100);
        d.coinsPerLevel.push_back(i * 3);
        d.levelNumber.push_back(i);
        d.isUnlocked.push_back(i % 2 == 1);
        d.numberOfStars.push_back(i % 4);
    }
    d.keyFound = {true, false, true};
    d.powerupSold = {false, true, false, true, false, false, true};
    d.charsUnlocked = {false, true, true, false};
    d.charSelected = 2;
    d.playSound = true;
    d.masterVolume = -3.5f;
    d.musicVolume = -80.0f;
    d.masterSFXVolume = -0.25f;
    GameData back;
    ASSERT_TRUE(back.FromJson(d.ToJson()));
    EXPECT_EQ(back, d);
    EXPECT_TRUE(Log::Lines().empty());
}

// Members not in the text keep their values, a list is replaced as a whole, and an unknown member
// is passed over without a log line, even when it holds nested values.
TEST_F(GameDataTest, FromJsonOverwritesOnlyPresentMembersAndIgnoresUnknownOnes) {
    GameData d;
    d.coins = 9;
    d.bones = 8;
    ASSERT_TRUE(d.FromJson("{\"bones\":3,\"unknown\":{\"x\":[1,2]},\"lives\":2,\"highscores\":[5,6]}"));
    EXPECT_EQ(d.coins, 9);
    EXPECT_EQ(d.bones, 3);
    EXPECT_EQ(d.lives, 2);
    EXPECT_EQ(d.highscores, (std::vector<std::int32_t>{5, 6}));
    EXPECT_TRUE(Log::Lines().empty());
    // An empty object is valid input that changes nothing, unlike the empty string in the next
    // test.
    ASSERT_TRUE(d.FromJson("{}"));
    EXPECT_EQ(d.bones, 3);
}

// Refusal must come before any member is assigned: two of these texts contain a readable
// "coins":1, yet coins has to stay 42.
TEST_F(GameDataTest, FromJsonRefusesWhatIsNotAJsonObject) {
    for (const char* text : {"", "{", "[]", "3", "null", "\"x\"", "{\"coins\":1,}", "{\"coins\":1} x", "\xff"}) {
        SCOPED_TRACE(text);
        GameData d;
        d.coins = 42;
        EXPECT_FALSE(d.FromJson(text));
        EXPECT_EQ(d.coins, 42);
    }
}

// A text with one unusable member, and that member's name as the warning must quote it.
struct WrongTypeCase {
    const char* json;
    const char* member;
};

class GameDataWrongTypeTest : public GameDataTest, public ::testing::WithParamInterface<WrongTypeCase> {};

// The values set first differ from a new record's defaults, so a skipped member can be told from
// one reset to its default.
TEST_P(GameDataWrongTypeTest, MemberOfWrongTypeIsSkippedWithOneWarning) {
    GameData d;
    d.coins = 5;
    d.highscores = {1};
    d.UnlimitedBones = true;
    d.magnetTime = 11.0f;
    ASSERT_TRUE(d.FromJson(GetParam().json));
    EXPECT_EQ(d.coins, 5);
    EXPECT_EQ(d.highscores, std::vector<std::int32_t>{1});
    EXPECT_TRUE(d.UnlimitedBones);
    EXPECT_EQ(d.magnetTime, 11.0f);
    // In each case bones follows the bad member, so this shows that reading goes on past it.
    EXPECT_EQ(d.bones, 4); // the other members still load
    EXPECT_EQ(Log::Lines().size(), 1u);
    EXPECT_EQ(CountLines(LogLevel::Warning, std::string("'") + GetParam().member + "'"), 1u);
}

// The two large coins values lie one past either end of a 32-bit int, and 1e300 is beyond the
// largest float. Numbers and booleans do not stand in for each other, and a wrong entry inside a
// list is reported under the list's name.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameDataWrongTypeTest,
    ::testing::Values(WrongTypeCase{"{\"coins\":\"7\",\"bones\":4}", "coins"},
                      WrongTypeCase{"{\"coins\":1.5,\"bones\":4}", "coins"},
                      WrongTypeCase{"{\"coins\":2147483648,\"bones\":4}", "coins"},
                      WrongTypeCase{"{\"coins\":-2147483649,\"bones\":4}", "coins"},
                      WrongTypeCase{"{\"coins\":null,\"bones\":4}", "coins"},
                      WrongTypeCase{"{\"coins\":true,\"bones\":4}", "coins"},
                      WrongTypeCase{"{\"highscores\":[1,\"2\"],\"bones\":4}", "highscores"},
                      WrongTypeCase{"{\"highscores\":{},\"bones\":4}", "highscores"},
                      WrongTypeCase{"{\"highscores\":3,\"bones\":4}", "highscores"},
                      WrongTypeCase{"{\"UnlimitedBones\":1,\"bones\":4}", "UnlimitedBones"},
                      WrongTypeCase{"{\"magnetTime\":\"10\",\"bones\":4}", "magnetTime"},
                      WrongTypeCase{"{\"magnetTime\":1e300,\"bones\":4}", "magnetTime"}),
                         test::NameCasesBy([](const WrongTypeCase& c) { return c.json; }));

TEST_F(GameDataTest, IntegralFloatsLoadIntoIntegerFields) {
    GameData d;
    ASSERT_TRUE(d.FromJson("{\"coins\":3.0,\"magnetTime\":12}"));
    EXPECT_EQ(d.coins, 3);
    EXPECT_EQ(d.magnetTime, 12.0f);
    EXPECT_TRUE(Log::Lines().empty());
}

TEST_F(GameDataTest, SafeAccessorsAreBoundsChecked) {
    // std::vector<bool> hands out proxies instead of bool references, so the accessors are tried
    // on both kinds of list.
    std::vector<bool> flags{false, true};
    std::vector<std::int32_t> numbers{7, 8};
    EXPECT_TRUE(SafeGet(flags, 1, "flags"));
    EXPECT_EQ(SafeGet(numbers, 0, "numbers"), 7);
    EXPECT_TRUE(Log::Lines().empty());

    // Five calls outside the lists, negative indices included, give five warnings. A refused read
    // returns false or 0, and a refused write does not grow the list.
    EXPECT_FALSE(SafeGet(flags, 2, "flags"));
    EXPECT_FALSE(SafeGet(flags, -1, "flags"));
    EXPECT_EQ(SafeGet(numbers, 2, "numbers"), 0);
    EXPECT_FALSE(SafeSet(numbers, 5, 1, "numbers"));
    EXPECT_FALSE(SafeSet(flags, -3, true, "flags"));
    EXPECT_EQ(CountLines(LogLevel::Warning, "out of range"), 5u);
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{7, 8}));

    EXPECT_TRUE(SafeSet(numbers, 1, 9, "numbers"));
    EXPECT_TRUE(SafeSet(flags, 0, true, "flags"));
    EXPECT_EQ(numbers[1], 9);
    EXPECT_TRUE(flags[0]);
}

} // namespace
} // namespace fq
