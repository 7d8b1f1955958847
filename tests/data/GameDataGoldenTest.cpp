// Golden files under tests/data/golden: the JSON text, the save file bytes and the described
// values of one record with a non-default value in every field, as the code wrote them when the
// files were made. A change to the record's writer, reader or description that alters a single
// byte of a save (or a name scripts and replay checksums see) fails here. To write the files
// again after a deliberate format change, run the disabled test with
// --gtest_also_run_disabled_tests.
#include <cctype>
#include <limits>

#include <gtest/gtest.h>

#include "data/GameDataFields.h"
#include "data/SaveStoreTestUtil.h"

namespace fq {
namespace {

using testing::ReadBytes;
using testing::WriteBytes;

const std::string k_GoldenFolder = std::string(FQ_TEST_DIR) + "/data/golden";
const std::string k_GoldenJson = k_GoldenFolder + "/every-field.json";
const std::string k_GoldenSave = k_GoldenFolder + "/every-field.dat";
const std::string k_GoldenDescribed = k_GoldenFolder + "/every-field.described.json";

/// Every field differs from a new record's value; the floats take each form the writer has
/// (a '.0' appended, a plain fraction, an exponent, the largest float).
GameData EveryFieldRecord() {
    GameData d;
    d.coins = std::numeric_limits<std::int32_t>::max();
    d.bones = -17;
    d.UnlimitedBones = true;
    d.lives = 9;
    d.health = 2;
    d.score = 123456;
    d.magnetTime = 10.75f;
    for (int i = 0; i < GameData::k_LevelSlots; ++i) {
        d.highscores.push_back(i == 0 ? std::numeric_limits<std::int32_t>::min() : 1000 * i + 7);
        d.coinsPerLevel.push_back(3 * i);
        d.levelNumber.push_back(i);
        d.isUnlocked.push_back(i % 3 != 0);
        d.numberOfStars.push_back(i % 4);
    }
    d.keyFound = {true, false, true};
    d.powerupSold = {false, true, false, true, true, false, true};
    d.charsUnlocked = {false, true, false, true};
    d.charSelected = 3;
    d.charsAvailable = 4;
    d.playSound = true;
    d.playMusic = true;
    d.masterVolume = -80.0f;
    d.musicVolume = 0.1f;
    d.masterSFXVolume = std::numeric_limits<float>::max();
    return d;
}

std::string Described(GameData& d) { return FieldTraits<GameData>::ToJson(d).dump(); }

class GameDataGoldenTest : public testing::SaveStoreTest {};

TEST_F(GameDataGoldenTest, DISABLED_WriteGoldenFiles) {
    ASSERT_TRUE(FileSystem::CreateDirectories(k_GoldenFolder));
    GameData d = EveryFieldRecord();
    WriteBytes(k_GoldenJson, d.ToJson());
    *store->gameData = d;
    ASSERT_TRUE(store->Save());
    WriteBytes(k_GoldenSave, ReadBytes(SavePath()));
    WriteBytes(k_GoldenDescribed, Described(d));
}

TEST_F(GameDataGoldenTest, JsonTextIsByteIdentical) {
    EXPECT_EQ(EveryFieldRecord().ToJson(), ReadBytes(k_GoldenJson));
}

TEST_F(GameDataGoldenTest, SaveFileAndDigestAreByteIdentical) {
    *store->gameData = EveryFieldRecord();
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(ReadBytes(SavePath()), ReadBytes(k_GoldenSave));
    EXPECT_EQ(prefs->GetString("HASH"), SecureEncryption::Hash(ReadBytes(k_GoldenJson)));
}

TEST_F(GameDataGoldenTest, GoldenTextReadsBackToTheSameRecord) {
    GameData back;
    ASSERT_TRUE(back.FromJson(ReadBytes(k_GoldenJson)));
    EXPECT_EQ(back, EveryFieldRecord());
    EXPECT_TRUE(Log::Lines().empty());
}

TEST_F(GameDataGoldenTest, GoldenSaveLoadsThroughTheStore) {
    WriteBytes(SavePath(), ReadBytes(k_GoldenSave));
    ASSERT_TRUE(prefs->SetString("HASH", SecureEncryption::Hash(ReadBytes(k_GoldenJson))));
    Reopen();
    Log::ClearCapture();
    ASSERT_EQ(store->Read(), ReadOutcome::Loaded);
    // The file's format is unchanged; its values outside their ranges are clamped on the way in,
    // with one line, and the load repairs reset the character count and pad nothing else here.
    GameData expected = EveryFieldRecord();
    expected.coins = GameData::k_MaxCount;
    expected.bones = 0;
    expected.highscores[0] = 0;
    expected.charsAvailable = 3;
    expected.masterSFXVolume = GameData::k_MaxDecibels;
    EXPECT_EQ(*store->gameData, expected);
    EXPECT_EQ(Log::Count("GameData: 5 value(s) outside their valid range were clamped (coins, bones, highscores, "
                         "charsAvailable, masterSFXVolume)"),
              1u);
}

TEST_F(GameDataGoldenTest, DescribedValuesAreUnchanged) {
    GameData d = EveryFieldRecord();
    EXPECT_EQ(Described(d), ReadBytes(k_GoldenDescribed));
    // Read back through the loader, the values outside the fields' ranges are refused, one line
    // each, and keep what the record had; the others arrive as written.
    GameData back;
    LoadContext ctx;
    Log::ClearCapture();
    ASSERT_TRUE(FieldTraits<GameData>::FromJson(back, Json::parse(ReadBytes(k_GoldenDescribed)), ctx));
    GameData expected = d;
    const GameData fresh;
    expected.coins = fresh.coins;
    expected.bones = fresh.bones;
    expected.highscores = fresh.highscores;
    expected.charsAvailable = fresh.charsAvailable;
    expected.masterSFXVolume = fresh.masterSFXVolume;
    EXPECT_EQ(back, expected);
    for (const char* field : {"gameData.coins: 2147483647 is above the maximum 999999999",
                              "gameData.bones: -17 is below the minimum 0",
                              "gameData.highscores: entry 0: -2147483648 is below the minimum 0",
                              "gameData.charsAvailable: 4 is above the maximum 3", "gameData.masterSFXVolume: "})
        EXPECT_EQ(Log::Count(field), 1u) << field;
    EXPECT_EQ(Log::Lines().size(), 5u);
    // Scripts list the fields in the order of the save file's members.
    std::vector<std::string> memberOrder;
    const std::string text = ReadBytes(k_GoldenJson);
    // Every `"name":` whose name is made of letters.
    for (std::size_t open = text.find('"'); open != std::string::npos; open = text.find('"', open + 1)) {
        std::size_t end = open + 1;
        while (end < text.size() && std::isalpha(static_cast<unsigned char>(text[end]))) ++end;
        if (end > open + 1 && end + 1 < text.size() && text[end] == '"' && text[end + 1] == ':') {
            memberOrder.push_back(text.substr(open + 1, end - open - 1));
            open = end;
        }
    }
    EXPECT_EQ(FieldNames(&d, &FieldTraits<GameData>::DescribeThis), memberOrder);
}

} // namespace
} // namespace fq
