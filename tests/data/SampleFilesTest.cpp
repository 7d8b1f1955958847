// The committed sample files tests/data/samples/game.dat and prefs.json, written once by this
// code (run the disabled test below with --gtest_also_run_disabled_tests to write them again):
// they pin the file format, so a change that would make existing saves unreadable fails here.
#include <gtest/gtest.h>

#include "data/SaveStoreTestUtil.h"

namespace fq {
namespace {

using testing::ReadBytes;

// Lies in the test source tree, not in the fixture's temporary folder. Only the disabled test
// writes here; the others work on copies.
const std::string k_SampleFolder = std::string(FQ_TEST_DIR) + "/data/samples";

// The first-boot setup has to come first: a new record's lists are empty, and the indexed
// assignments need their entries. The committed files hold exactly these values, so a change here
// calls for writing the samples again.
GameData SampleRecord() {
    GameData d;
    SaveStore::ApplyFirstBootSetup(d);
    d.coins = 250;
    d.bones = 14;
    d.lives = 5;
    d.magnetTime = 12.5f;
    d.numberOfStars[1] = 3;
    d.numberOfStars[2] = 2;
    d.numberOfStars[3] = 1;
    d.highscores[1] = 1500;
    d.highscores[2] = 820;
    d.highscores[3] = 95;
    d.coinsPerLevel[1] = 40;
    d.coinsPerLevel[2] = 31;
    d.isUnlocked[2] = true;
    d.isUnlocked[3] = true;
    d.isUnlocked[4] = true;
    d.powerupSold[2] = true;
    d.charsUnlocked[2] = true;
    d.charSelected = 2;
    d.musicVolume = -20.0f;
    return d;
}

class SampleFilesTest : public testing::SaveStoreTest {};

TEST_F(SampleFilesTest, DISABLED_WriteSamples) {
    ASSERT_TRUE(FileSystem::CreateDirectories(k_SampleFolder));
    KeyValueStore samplePrefs(k_SampleFolder);
    // Clears earlier preferences so that nothing left from a previous run ends up in the sample.
    ASSERT_TRUE(samplePrefs.DeleteAll());
    SaveStore sample(samplePrefs, k_SampleFolder, DeviceKind::Desktop);
    *sample.gameData = SampleRecord();
    ASSERT_TRUE(sample.Save());
    // Save can leave its temporary file beside game.dat, and that file is no part of the sample.
    ASSERT_TRUE(FileSystem::Remove(sample.TempFilePath()));
}

TEST_F(SampleFilesTest, CommittedSampleLoadsWithKnownValues) {
    ASSERT_TRUE(FileSystem::Copy(k_SampleFolder + "/game.dat", folder / "game.dat"));
    // The save needs its preferences too: they hold the digest that Read compares the record with.
    ASSERT_TRUE(FileSystem::Copy(k_SampleFolder + "/prefs.json", folder / "prefs.json"));
    Reopen();
    ASSERT_EQ(store->Read(), ReadOutcome::Loaded);
    // A clamped value would have logged a line, so the sample must lie within its ranges.
    EXPECT_TRUE(Log::Lines().empty());
    const GameData& d = *store->gameData;
    EXPECT_EQ(d.coins, 250);
    EXPECT_EQ(store->GetStars(1), 3);
    EXPECT_EQ(store->GetStars(2), 2);
    EXPECT_EQ(store->GetStars(3), 1);
    EXPECT_EQ(store->GetStars(4), 0);
    EXPECT_EQ(store->GetHighscore(1), 1500);
    EXPECT_TRUE(store->IsUnlocked(4));
    EXPECT_FALSE(store->IsUnlocked(5));
    EXPECT_EQ(d.magnetTime, 12.5f);
    EXPECT_EQ(d.musicVolume, -20.0f);
    EXPECT_EQ(d.charSelected, 2);
    EXPECT_EQ(d, SampleRecord());
    // Byte for byte what this code writes today.
    EXPECT_EQ(SavedJson(), SampleRecord().ToJson());
    // The digest covers the plain JSON text, not the encrypted bytes.
    EXPECT_EQ(prefs->GetString("HASH"), SecureEncryption::Hash(SampleRecord().ToJson()));
    EXPECT_EQ(ReadBytes(k_SampleFolder + "/game.dat"),
              SecureEncryption::EncptyDecrypt(SampleRecord().ToJson(), SaveStore::k_DefaultKey));
}

TEST_F(SampleFilesTest, SampleWithOneByteChangedIsRejected) {
    std::string bytes = ReadBytes(k_SampleFolder + "/game.dat");
    // Flipping the lowest bit guarantees a different byte at the same length, while the copied
    // digest still belongs to the unchanged text.
    bytes[bytes.size() - 1] = static_cast<char>(bytes.back() ^ 1);
    testing::WriteBytes(folder / "game.dat", bytes);
    ASSERT_TRUE(FileSystem::Copy(k_SampleFolder + "/prefs.json", folder / "prefs.json"));
    Reopen();
    EXPECT_EQ(store->Read(), ReadOutcome::Rejected);
    EXPECT_TRUE(Log::Contains("Invalid Hash, data modified"));
}

} // namespace
} // namespace fq
