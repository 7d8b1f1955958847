/*
 * Runs SaveStore in a test folder and checks the record, the log lines and the files it leaves.
 * Save turns the record into JSON, writes it scrambled through a temporary file and stores the
 * digest of the plain JSON under HASH in the preferences. Read settles a leftover temporary file,
 * compares the digest, parses and then repairs short or outdated members; a rejected or missing
 * file leaves a first-boot record instead. Many tests write file and digest separately to reach a
 * state between these steps. The log capture, the fault injector and s_Version are shared state,
 * so tests clear or restore them where later checks depend on it.
 */
#include <gtest/gtest.h>

#include "data/SaveStoreTestUtil.h"
#include "support/TestSupport.h"

namespace fq {
namespace {

using testing::CountLines;
using testing::FullRecord;
using testing::ListFolder;
using testing::ReadBytes;
using testing::WriteBytes;

// TEST_F builds class names from its first argument and so cannot take a qualified name. This
// local class provides a plain one and is also the base of the parameterized fixtures below.
class SaveStoreTest : public testing::SaveStoreTest {};

// Compares the members that first boot sets. bones and score are left out on purpose, because
// SetLevelData does not touch them and a caller may have put other values there.
void ExpectFirstBootRecord(const GameData& d) {
    EXPECT_TRUE(d.playSound);
    EXPECT_TRUE(d.playMusic);
    EXPECT_EQ(d.masterVolume, 0.0f);
    EXPECT_EQ(d.musicVolume, -10.0f);
    EXPECT_EQ(d.masterSFXVolume, -10.0f);
    EXPECT_EQ(d.charsAvailable, 3);
    EXPECT_EQ(d.charSelected, 1);
    EXPECT_EQ(d.charsUnlocked, (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(d.lives, 3);
    EXPECT_EQ(d.health, 3);
    EXPECT_EQ(d.coins, 0);
    EXPECT_EQ(d.magnetTime, 10.0f);
    EXPECT_FALSE(d.UnlimitedBones);
    // A fatal check, since the loop below indexes up to 16. It ends this helper but not the
    // calling test.
    ASSERT_EQ(d.levelNumber.size(), 17u);
    for (int i = 0; i < 17; ++i) EXPECT_EQ(d.levelNumber[i], i);
    std::vector<bool> unlocked(17, false);
    // Level 1 is the one open level. Entry 0 exists but stays locked, so level numbers serve
    // directly as indexes.
    unlocked[1] = true;
    EXPECT_EQ(d.isUnlocked, unlocked);
    EXPECT_EQ(d.highscores, std::vector<std::int32_t>(17, 0));
    EXPECT_EQ(d.coinsPerLevel, std::vector<std::int32_t>(17, 0));
    EXPECT_EQ(d.numberOfStars, std::vector<std::int32_t>(17, 0));
    EXPECT_EQ(d.keyFound, std::vector<bool>(3, false));
    EXPECT_EQ(d.powerupSold, std::vector<bool>(7, false));
}

// ---- creation, first boot, reset ----

TEST_F(SaveStoreTest, CreateOnFirstStartSetsUpAndSaves) {
    store->Create();
    EXPECT_FALSE(store->isFirstBoot);
    ExpectFirstBootRecord(*store->gameData);
    EXPECT_EQ(store->gameData->bones, 0);
    EXPECT_EQ(store->gameData->score, 0);
    EXPECT_TRUE(FileSystem::Exists(SavePath()));
    EXPECT_EQ(SavedJson(), store->gameData->ToJson());
    // The digest belongs to the plain JSON, not to the scrambled bytes in the file.
    EXPECT_EQ(prefs->GetString("HASH"), SecureEncryption::Hash(store->gameData->ToJson()));
    // A missing file is normal for Create and stays silent, whereas calling Read without a file
    // logs a warning.
    EXPECT_EQ(CountLines(LogLevel::Error) + CountLines(LogLevel::Warning), 0u);
    ReadOutcome outcome;
    GameData loaded = LoadFresh(&outcome);
    EXPECT_EQ(outcome, ReadOutcome::Loaded);
    EXPECT_EQ(loaded, *store->gameData);
}

TEST_F(SaveStoreTest, CreateWithAFileReadsIt) {
    WriteSave(FullRecord(77).ToJson());
    store->Create();
    EXPECT_FALSE(store->isFirstBoot);
    EXPECT_EQ(store->gameData->coins, 77);
    EXPECT_EQ(*store->gameData, FullRecord(77));
}

// Doing nothing counts as success: the result is true, the record keeps its default values and no
// file appears.
TEST_F(SaveStoreTest, SetLevelDataDoesNothingUnlessFirstBoot) {
    store->isFirstBoot = false;
    EXPECT_TRUE(store->SetLevelData());
    EXPECT_EQ(*store->gameData, GameData());
    EXPECT_FALSE(FileSystem::Exists(SavePath()));
}

TEST_F(SaveStoreTest, SetLevelDataKeepsExistingEntriesAndLeavesBonesAndScore) {
    // The reference stays valid because SetLevelData fills the record in place. It would dangle
    // after Read, which puts a new object into gameData.
    GameData& d = *store->gameData;
    d.bones = 5;
    d.score = 99;
    d.coins = 40;
    d.levelNumber = {0, 1, 2};
    d.coinsPerLevel = {9, 9};
    d.highscores = {1, 2, 3, 4};
    d.charsUnlocked = {true};
    d.keyFound = {true};
    d.powerupSold = {true, true};
    store->isFirstBoot = true;
    ASSERT_TRUE(store->SetLevelData());
    EXPECT_FALSE(store->isFirstBoot);
    EXPECT_EQ(d.bones, 5);
    EXPECT_EQ(d.score, 99);
    // Single values such as coins are overwritten, while the lists are only extended: 40 coins
    // become 0, but the entries already in coinsPerLevel stay.
    EXPECT_EQ(d.coins, 0);
    ASSERT_EQ(d.levelNumber.size(), 17u);
    for (int i = 0; i < 17; ++i) EXPECT_EQ(d.levelNumber[i], i);
    EXPECT_EQ(d.coinsPerLevel[0], 9);
    EXPECT_EQ(d.coinsPerLevel[1], 9);
    EXPECT_EQ(d.coinsPerLevel[2], 0);
    EXPECT_EQ(d.highscores[3], 4);
    EXPECT_EQ(d.highscores.size(), 17u);
    // Entry 0 keeps its true, entry 1 is set to true, and the list is padded with false to 4
    // entries.
    EXPECT_EQ(d.charsUnlocked, (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(d.keyFound, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(d.powerupSold, (std::vector<bool>{true, true, false, false, false, false, false}));
    EXPECT_EQ(LoadFresh(), d);
}

TEST_F(SaveStoreTest, SetLevelDataLeavesLevelListsAloneWhenLevelNumberIsFull) {
    GameData& d = *store->gameData;
    // With 18 entries levelNumber is already longer than the 17 that first boot fills in. Its
    // length alone decides for all the level lists, so highscores stays at one entry and
    // coinsPerLevel stays empty.
    d.levelNumber = std::vector<std::int32_t>(18, 4);
    d.highscores = {7};
    store->isFirstBoot = true;
    ASSERT_TRUE(store->SetLevelData());
    EXPECT_EQ(d.levelNumber, std::vector<std::int32_t>(18, 4));
    EXPECT_EQ(d.highscores, std::vector<std::int32_t>{7});
    EXPECT_TRUE(d.coinsPerLevel.empty());
    EXPECT_EQ(d.isUnlocked, (std::vector<bool>{false, true})); // entry 1 set without indexing out of range
}

TEST_F(SaveStoreTest, NewSaveThenReadGivesTheListedValues) {
    WriteSave(FullRecord(999).ToJson());
    // Loads the old record first, so that NewSave has values different from a first boot to
    // replace.
    store->Read();
    ASSERT_EQ(store->gameData->coins, 999);
    ASSERT_TRUE(store->NewSave());
    // Reading back shows that the values reached the disk and are not just those in memory. The
    // reference below is taken after this call because Read replaces the object.
    ASSERT_EQ(store->Read(), ReadOutcome::Loaded);
    const GameData& d = *store->gameData;
    EXPECT_EQ(d.lives, 3);
    EXPECT_EQ(d.health, 3);
    EXPECT_EQ(d.coins, 0);
    EXPECT_EQ(d.bones, 0);
    EXPECT_EQ(d.score, 0);
    EXPECT_TRUE(store->IsUnlocked(1));
    EXPECT_FALSE(store->IsUnlocked(2));
    EXPECT_EQ(d.charsUnlocked, (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(d.charSelected, 1);
    EXPECT_TRUE(d.playMusic);
    EXPECT_TRUE(d.playSound);
    EXPECT_EQ(d.masterVolume, 0.0f);
    EXPECT_EQ(d.musicVolume, -10.0f);
    EXPECT_EQ(d.masterSFXVolume, -10.0f);
    ExpectFirstBootRecord(d);
    EXPECT_EQ(CountLines(LogLevel::Error), 0u);
}

TEST_F(SaveStoreTest, ReadReplacesTheRecordObject) {
    store->Create();
    // Kept for comparing addresses only. The pointer must not be dereferenced once Read has
    // replaced the record.
    const GameData* before = store->gameData.get();
    store->Read();
    EXPECT_NE(store->gameData.get(), before);
}

// ---- file format ----

TEST_F(SaveStoreTest, SaveWritesScrambledJsonAndTheDigest) {
    *store->gameData = FullRecord(250);
    // Save has two results that must agree, the file and the digest in the preferences. A file
    // written without its digest would be rejected at the next load.
    ASSERT_TRUE(store->Save());
    const std::string json = FullRecord(250).ToJson();
    const std::string bytes = ReadBytes(SavePath());
    EXPECT_EQ(bytes, SecureEncryption::EncptyDecrypt(json, SaveStore::k_DefaultKey));
    EXPECT_EQ(bytes.size(), 3 * json.size()); // every ASCII character became a 3-byte character
    EXPECT_NE(bytes.substr(0, 3), "\xef\xbb\xbf"); // no byte-order mark
    EXPECT_EQ(prefs->GetString("HASH"), SecureEncryption::Hash(json));
    EXPECT_EQ(store->GetFilePath("game.dat"), folder / "game.dat");
}

TEST_F(SaveStoreTest, OtherKeyAndFileName) {
    // Both members are used at each save and load, so changing them on an existing store takes
    // effect at once. A file has to be read with the key it was written with.
    store->key = 0x1234;
    store->file = "other.sav";
    *store->gameData = FullRecord(5);
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(SecureEncryption::EncptyDecrypt(ReadBytes(folder / "other.sav"), 0x1234), FullRecord(5).ToJson());
    EXPECT_EQ(store->Read(), ReadOutcome::Loaded);
    EXPECT_EQ(store->gameData->coins, 5);
}

// ---- digest check ----

struct TamperCase {
    const char* name;
    bool inFile;       // change the scrambled file, else the JSON text before scrambling
    // SIZE_MAX stands for the last character, whose index is known only once the JSON has been
    // built.
    std::size_t at;    // character index
};

class SaveStoreTamperTest : public SaveStoreTest, public ::testing::WithParamInterface<TamperCase> {};

TEST_P(SaveStoreTamperTest, OneChangedCharacterIsRejected) {
    const std::string json = FullRecord(250).ToJson();
    WriteSave(json);
    const std::size_t index = GetParam().at == SIZE_MAX ? json.size() - 1 : GetParam().at;
    if (GetParam().inFile) {
        std::string bytes = ReadBytes(SavePath());
        // Index 100 gives byte 302, the last of bytes 300 to 302. It is a UTF-8 continuation byte,
        // and flipping its lowest bit leaves it one, so the digest has to catch the change and not
        // the decoding.
        std::size_t at = 3 * index + 2; // last byte of the character: still valid UTF-8
        bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
        WriteBytes(SavePath(), bytes);
    } else {
        std::string changed = json;
        // Chooses a digit that differs from the present character: a 1 becomes 2, anything else
        // becomes 1. Writing a fixed digit could leave the text unchanged.
        changed[index] = changed[index] == '1' ? '2' : '1';
        WriteSave(changed, false); // the stored digest stays that of `json`
    }
    // Taken before Read, which saves a first-boot record over this file.
    const std::string rejectedBytes = ReadBytes(SavePath());
    Log::ClearCapture();
    EXPECT_EQ(store->Read(), ReadOutcome::Rejected);
    ASSERT_GE(Log::Lines().size(), 2u);
    // The order of the lines matters too: the reason for the rejection comes first, then the line
    // naming the kept file.
    EXPECT_EQ(Log::Lines()[0].level, LogLevel::Error);
    EXPECT_EQ(Log::Lines()[0].text, "Invalid Hash, data modified");
    EXPECT_NE(Log::Lines()[1].text.find("game.dat.rejected"), std::string::npos);
    EXPECT_EQ(ReadBytes(folder / "game.dat.rejected"), rejectedBytes);
    // The game goes on with a first-boot record, saved over the (kept) rejected file.
    ExpectFirstBootRecord(*store->gameData);
    EXPECT_EQ(store->GetStars(5), 0);
    ReadOutcome outcome;
    EXPECT_EQ(LoadFresh(&outcome), *store->gameData);
    EXPECT_EQ(outcome, ReadOutcome::Loaded);
}

// jsonBrace also breaks the JSON syntax, yet the same digest error is expected, because the digest
// is compared before anything is parsed.
INSTANTIATE_TEST_SUITE_P(Cases, SaveStoreTamperTest,
                         ::testing::Values(TamperCase{"fileFirst", true, 0}, TamperCase{"fileMiddle", true, 100},
                                           TamperCase{"fileLast", true, SIZE_MAX},
                                           TamperCase{"jsonCoins", false, 9}, TamperCase{"jsonBrace", false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveStoreTest, NoStoredDigestAcceptsAnyReadableFile) {
    GameData d = FullRecord(31);
    WriteSave(d.ToJson());
    ASSERT_TRUE(prefs->DeleteKey("HASH"));
    EXPECT_EQ(store->Read(), ReadOutcome::Loaded);
    EXPECT_EQ(store->gameData->coins, 31);

    // Loading does not store a digest. Had the first Read done so, this changed file would now be
    // rejected.
    WriteSave("{\"coins\":1000}", false); // a changed file, no digest
    EXPECT_EQ(store->Read(), ReadOutcome::Loaded);
    EXPECT_EQ(store->gameData->coins, 1000);
    ASSERT_TRUE(prefs->DeleteAll());
    EXPECT_EQ(store->Read(), ReadOutcome::Loaded);
    EXPECT_EQ(CountLines(LogLevel::Error), 0u);
}

TEST_F(SaveStoreTest, MarkerTextUnderHashCountsAsNoDigest) {
    WriteSave("{\"coins\":8}", false);
    // The file's real digest differs from this text. It loads because the marker is treated like a
    // missing entry and not compared.
    ASSERT_TRUE(prefs->SetString("HASH", std::string(SaveStore::k_NoHashMarker)));
    EXPECT_EQ(store->Read(), ReadOutcome::Loaded);
    EXPECT_EQ(store->gameData->coins, 8);
}

// ---- repairs after loading ----

struct RepairCase {
    const char* name;
    // Holds just the members a case is about. Those left out keep the defaults of a new record and
    // then go through the same repairs.
    std::string json;
    std::vector<bool> powerupSold;
    std::vector<bool> charsUnlocked;
    float magnetTime;
};

class SaveStoreRepairTest : public SaveStoreTest, public ::testing::WithParamInterface<RepairCase> {};

TEST_P(SaveStoreRepairTest, LoadRepairs) {
    // Stores the matching digest as well, so the file gets past the check and the repairs are what
    // is tested.
    WriteSave(GetParam().json);
    ASSERT_EQ(store->Read(), ReadOutcome::Loaded);
    const GameData& d = *store->gameData;
    EXPECT_EQ(d.powerupSold, GetParam().powerupSold);
    EXPECT_EQ(d.charsUnlocked, GetParam().charsUnlocked);
    EXPECT_EQ(d.magnetTime, GetParam().magnetTime);
    // Forced to 3 whatever the file says; the charsAvailableForced case stores 7.
    EXPECT_EQ(d.charsAvailable, 3);
}

// powerupSold is padded to seven entries, so this is the expected list wherever a case gives none.
const std::vector<bool> k_SevenFalse(7, false);

// Lists are padded but not cut, and entry 1 of charsUnlocked becomes true in either case:
// [true,false] turns into four entries, while a list of five keeps its length. magnetTime has a
// lower bound of 10, so 0 and -3 are raised to it and 10.5 stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveStoreRepairTest,
    ::testing::Values(
        RepairCase{"noPowerupSold", "{\"coins\":1}", k_SevenFalse, {false, true, false, false}, 10.0f},
        RepairCase{"twoChars", "{\"charsUnlocked\":[false,false]}", k_SevenFalse, {false, true, false, false}, 10.0f},
        RepairCase{"twoCharsFirstTrue", "{\"charsUnlocked\":[true,false]}", k_SevenFalse, {true, true, false, false}, 10.0f},
        RepairCase{"fiveCharsStay", "{\"charsUnlocked\":[true,false,true,true,true]}", k_SevenFalse,
                   {true, true, true, true, true}, 10.0f},
        RepairCase{"shortPowerups", "{\"powerupSold\":[true,true]}", {true, true, false, false, false, false, false},
                   {false, true, false, false}, 10.0f},
        RepairCase{"charsAvailableForced", "{\"charsAvailable\":7}", k_SevenFalse, {false, true, false, false}, 10.0f},
        RepairCase{"magnetZero", "{\"magnetTime\":0.0}", k_SevenFalse, {false, true, false, false}, 10.0f},
        RepairCase{"magnetNegative", "{\"magnetTime\":-3.0}", k_SevenFalse, {false, true, false, false}, 10.0f},
        RepairCase{"magnetTen", "{\"magnetTime\":10.0}", k_SevenFalse, {false, true, false, false}, 10.0f},
        RepairCase{"magnetJustAbove", "{\"magnetTime\":10.5}", k_SevenFalse, {false, true, false, false}, 10.5f},
        RepairCase{"magnetStays", "{\"magnetTime\":12.5}", k_SevenFalse, {false, true, false, false}, 12.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveStoreTest, PerLevelListsAndKeysAreNotRepaired) {
    WriteSave("{\"highscores\":[1,2,3],\"keyFound\":[true]}");
    ASSERT_EQ(store->Read(), ReadOutcome::Loaded);
    EXPECT_EQ(store->gameData->highscores, (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(store->gameData->keyFound, std::vector<bool>{true});
    // Missing level lists stay empty after a load, so even level 1 counts as locked until
    // something fills them.
    EXPECT_TRUE(store->gameData->isUnlocked.empty());
    // ...and the accessors stay safe on such a record.
    EXPECT_FALSE(store->IsUnlocked(1));
    EXPECT_EQ(store->GetHighscore(2), 3);
    EXPECT_EQ(store->GetHighscore(3), 0);
}

TEST_F(SaveStoreTest, NoRepairsBelowVersionTwo) {
    WriteSave("{\"magnetTime\":3.0}");
    // s_Version is static and applies to every store. It is put back right after the read, because
    // a value of 1 left behind would switch the repairs off for later tests.
    SaveStore::s_Version = 1;
    store->Read();
    SaveStore::s_Version = 2;
    // With version 2 the same file would give 10, and powerupSold would have seven entries.
    EXPECT_EQ(store->gameData->magnetTime, 3.0f);
    EXPECT_TRUE(store->gameData->powerupSold.empty());
}

// ---- accessors ----

struct IndexCase {
    int level;
    bool inRange;
};

class SaveStoreAccessorTest : public SaveStoreTest, public ::testing::WithParamInterface<IndexCase> {};

TEST_P(SaveStoreAccessorTest, AccessorsAreBoundsChecked) {
    *store->gameData = FullRecord();
    const int n = GetParam().level;
    // Each accessor is called exactly once and its result kept. A further call inside the checks
    // would add a warning and upset the count of three.
    bool unlocked = store->IsUnlocked(n);
    int stars = store->GetStars(n);
    int best = store->GetHighscore(n);
    if (GetParam().inRange) {
        // Indexing a vector<bool> gives a proxy object, so it is cast to a plain bool for the
        // comparison.
        EXPECT_EQ(unlocked, static_cast<bool>(store->gameData->isUnlocked[n]));
        EXPECT_EQ(stars, store->gameData->numberOfStars[n]);
        EXPECT_EQ(best, store->gameData->highscores[n]);
        EXPECT_TRUE(Log::Lines().empty());
    } else {
        EXPECT_FALSE(unlocked);
        EXPECT_EQ(stars, 0);
        EXPECT_EQ(best, 0);
        EXPECT_EQ(CountLines(LogLevel::Warning, "out of range"), 3u);
        EXPECT_EQ(Log::Lines().size(), 3u);
    }
}

// 16 is the last valid index of 17 entries and 17 the first invalid one. The lowest int is written
// as a subtraction because 2147483648 does not fit an int literal.
INSTANTIATE_TEST_SUITE_P(Cases, SaveStoreAccessorTest,
                         ::testing::Values(IndexCase{0, true}, IndexCase{1, true}, IndexCase{16, true},
                                           IndexCase{17, false}, IndexCase{-1, false}, IndexCase{1000, false},
                                           IndexCase{-2147483647 - 1, false}),
                         test::NameCasesBy([](const IndexCase& c) { return "Level" + test::NumberName(c.level); }));

TEST_F(SaveStoreTest, AccessorsOnANewRecordWarnInsteadOfCrashing) {
    // A record that was neither loaded nor set up has empty lists, so even level 1 is out of
    // range.
    EXPECT_FALSE(store->IsUnlocked(1));
    EXPECT_EQ(store->GetStars(1), 0);
    EXPECT_EQ(store->GetHighscore(1), 0);
    EXPECT_EQ(CountLines(LogLevel::Warning), 3u);
    store->gameData.reset(); // even a null record
    EXPECT_FALSE(store->IsUnlocked(1));
}

// ---- missing file ----

TEST_F(SaveStoreTest, ReadWithoutFileWarnsAndKeepsAnUnsavedFirstBootRecord) {
    EXPECT_EQ(store->Read(), ReadOutcome::Missing);
    ASSERT_EQ(Log::Lines().size(), 1u);
    EXPECT_EQ(Log::Lines()[0].level, LogLevel::Warning);
    EXPECT_EQ(Log::Lines()[0].text, "File not found in " + SavePath());
    ExpectFirstBootRecord(*store->gameData);
    EXPECT_TRUE(store->IsUnlocked(1));
    // Unlike Create, Read does not save the first-boot record it makes. A caller that wants it on
    // disk has to call Save.
    EXPECT_TRUE(ListFolder(folder.path()).empty()); // nothing written
    ASSERT_TRUE(store->Save());                      // the next save writes it
    EXPECT_EQ(LoadFresh(), *store->gameData);
}

// ---- log of the record ----

TEST_F(SaveStoreTest, DebugLogDataWritesSevenLines) {
    *store->gameData = FullRecord();
    store->gameData->health = 2;
    store->gameData->score = 40;
    store->DebugLogData();
    ASSERT_EQ(Log::Lines().size(), 7u);
    EXPECT_EQ(Log::Lines()[0].text, "health: 2");
    EXPECT_EQ(Log::Lines()[1].text, "score: 40");
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the remaining scores open.
    EXPECT_EQ(Log::Lines()[2].text.rfind("highscores: [1000, 1037,", 0), 0u);
    EXPECT_EQ(Log::Lines()[3].text, "keyFound: [true, false, true]");
    EXPECT_EQ(Log::Lines()[4].text, "playSound: true");
    EXPECT_EQ(Log::Lines()[5].text, "playMusic: true");
    EXPECT_EQ(Log::Lines()[6].text, "masterVolume: 0");
}

// ---- CheckDB ----

TEST_F(SaveStoreTest, CheckDbWithoutFileDoesNothing) {
    EXPECT_TRUE(store->CheckDB());
    EXPECT_FALSE(FileSystem::Exists(folder / "StreamingAssets/game.dat"));
}

TEST_F(SaveStoreTest, CheckDbOnDesktopCopiesToStreamingAssets) {
    store->Create();
    ASSERT_TRUE(FileSystem::CreateDirectories(folder / "StreamingAssets"));
    // An older copy is already in place, which shows that CheckDB replaces it and does not skip an
    // existing file.
    WriteBytes(folder / "StreamingAssets/game.dat", "old copy");
    store->devMode = true; // only acts on a handheld
    EXPECT_TRUE(store->CheckDB());
    EXPECT_EQ(ReadBytes(folder / "StreamingAssets/game.dat"), ReadBytes(SavePath()));
    EXPECT_TRUE(FileSystem::Exists(SavePath()));
    EXPECT_EQ(AppPaths::StreamingAssetsFolder(), folder / "StreamingAssets");
}

TEST_F(SaveStoreTest, CheckDbOnHandheldDeletesOnlyInDeveloperMode) {
    store->device = DeviceKind::Handheld;
    store->Create();
    // On a handheld without developer mode CheckDB succeeds without doing anything: the save stays
    // and no copy is made.
    EXPECT_TRUE(store->CheckDB());
    EXPECT_TRUE(FileSystem::Exists(SavePath()));
    EXPECT_FALSE(FileSystem::Exists(folder / "StreamingAssets/game.dat"));
    store->devMode = true;
    ASSERT_TRUE(store->Save()); // leaves a temporary file behind where the OS can exchange
    EXPECT_TRUE(store->CheckDB());
    EXPECT_FALSE(FileSystem::Exists(SavePath()));
    // The temporary file has to go as well. One that matches the stored digest is taken for an
    // interrupted save, so leaving it could bring the deleted record back.
    EXPECT_FALSE(FileSystem::Exists(TempPath()));
    EXPECT_EQ(store->Read(), ReadOutcome::Missing);
}

// ---- rejected files are kept ----

TEST_F(SaveStoreTest, RejectedFilesAreKeptUnderNewNamesNeverOverwritten) {
    const std::string digest = SecureEncryption::Hash(FullRecord(1).ToJson());
    std::vector<std::string> contents{"first bad", "second bad", "third bad"};
    for (const auto& bad : contents) {
        WriteBytes(SavePath(), bad);
        // Repeated in each round because the rejection before it saved a first-boot record
        // together with that record's digest.
        ASSERT_TRUE(prefs->SetString("HASH", digest));
        EXPECT_EQ(store->Read(), ReadOutcome::Rejected);
    }
    // The first kept file gets the plain suffix, and later ones count up from .1, so the oldest
    // has no number.
    EXPECT_EQ(ReadBytes(folder / "game.dat.rejected"), "first bad");
    EXPECT_EQ(ReadBytes(folder / "game.dat.rejected.1"), "second bad");
    EXPECT_EQ(ReadBytes(folder / "game.dat.rejected.2"), "third bad");
    EXPECT_EQ(store->LastKeptRejectedPath(), folder / "game.dat.rejected.2");
}

TEST_F(SaveStoreTest, SameRejectedFileIsNotCopiedTwice) {
    // With saving blocked the rejected file stays; reading it again must not pile up copies.
    WriteSave("{\"coins\":1}");
    WriteBytes(SavePath(), "tampered");
    EXPECT_EQ(store->Read(), ReadOutcome::Rejected); // kept and a first-boot record saved
    WriteBytes(SavePath(), "tampered");
    // The digest of an unrelated text, so the file is rejected again for certain. Its bytes equal
    // those already kept, so no second kept file appears.
    ASSERT_TRUE(prefs->SetString("HASH", SecureEncryption::Hash("x")));
    EXPECT_EQ(store->Read(), ReadOutcome::Rejected);
    EXPECT_TRUE(FileSystem::Exists(folder / "game.dat.rejected"));
    EXPECT_FALSE(FileSystem::Exists(folder / "game.dat.rejected.1"));
}

TEST_F(SaveStoreTest, RejectedFileThatCannotBeKeptAsideIsNeverOverwritten) {
    WriteSave("{\"coins\":1}");
    WriteBytes(SavePath(), "tampered");
    // Blocks the copy to the kept name as well as the first-boot save. Read must then leave the
    // rejected file where it is and still provide a usable record.
    FileFaultInjector::FailEvery(FileStep::Open); // no new file can be created
    EXPECT_EQ(store->Read(), ReadOutcome::Rejected);
    EXPECT_EQ(CountLines(LogLevel::Error, "Invalid Hash, data modified"), 1u);
    EXPECT_EQ(CountLines(LogLevel::Error, "Cannot keep the rejected save file aside"), 1u);
    ExpectFirstBootRecord(*store->gameData); // still a usable record
    FileFaultInjector::Reset();

    // Saving now first keeps the file aside, then writes.
    FileFaultInjector::FailNth(FileStep::Open, 1);
    Log::ClearCapture();
    // The failing open is the one for keeping the file aside, so Save gives up before it reaches
    // game.dat. Going on would destroy the one copy of the rejected data.
    EXPECT_FALSE(store->Save());
    EXPECT_EQ(CountLines(LogLevel::Error), 1u);
    EXPECT_EQ(ReadBytes(SavePath()), "tampered");
    FileFaultInjector::Reset();
    EXPECT_TRUE(store->Save());
    EXPECT_EQ(ReadBytes(folder / "game.dat.rejected"), "tampered");
    EXPECT_EQ(LoadFresh(), *store->gameData);
}

// ---- interrupted saves ----

TEST_F(SaveStoreTest, InterruptedSaveWhoseDigestWasStoredIsFinished) {
    WriteSave(FullRecord(1).ToJson());
    // As if killed after storing the digest, before the rename.
    const std::string newer = FullRecord(2).ToJson();
    WriteBytes(TempPath(), SecureEncryption::EncptyDecrypt(newer, SaveStore::k_DefaultKey));
    // The digest now belongs to the temporary file and no longer to game.dat. It decides which of
    // the two is the current record, so Read completes the rename; game.dat alone would be
    // rejected.
    ASSERT_TRUE(prefs->SetString("HASH", SecureEncryption::Hash(newer)));
    EXPECT_EQ(store->Read(), ReadOutcome::Loaded);
    EXPECT_EQ(store->gameData->coins, 2);
    EXPECT_EQ(CountLines(LogLevel::Info, "Finished an interrupted save"), 1u);
    EXPECT_FALSE(FileSystem::Exists(TempPath()));
    EXPECT_EQ(SavedJson(), newer);
}

TEST_F(SaveStoreTest, InterruptedSaveWithoutStoredDigestIsDropped) {
    WriteSave(FullRecord(1).ToJson());
    // 50 bytes are 16 whole characters and 2 bytes of the next, like a write that was cut short.
    // The stored digest still belongs to game.dat, so the fragment is dropped.
    WriteBytes(TempPath(), SecureEncryption::EncptyDecrypt(FullRecord(2).ToJson(), SaveStore::k_DefaultKey).substr(0, 50));
    EXPECT_EQ(store->Read(), ReadOutcome::Loaded);
    EXPECT_EQ(store->gameData->coins, 1);
    EXPECT_FALSE(FileSystem::Exists(TempPath()));
    EXPECT_EQ(CountLines(LogLevel::Error) + CountLines(LogLevel::Warning), 0u);
}

TEST_F(SaveStoreTest, InterruptedVeryFirstSaveIsFinishedAtCreation) {
    const std::string json = FullRecord(3).ToJson();
    WriteBytes(TempPath(), SecureEncryption::EncptyDecrypt(json, SaveStore::k_DefaultKey));
    ASSERT_TRUE(prefs->SetString("HASH", SecureEncryption::Hash(json)));
    // There is no game.dat yet, so the temporary file must be looked at before deciding on a first
    // boot. Otherwise new data with 0 coins would replace the finished record.
    store->Create();
    EXPECT_EQ(store->gameData->coins, 3);
    EXPECT_FALSE(store->isFirstBoot);
}

TEST_F(SaveStoreTest, RepeatedSavesAndLoadsStayQuiet) {
    for (int i = 0; i < 20; ++i) {
        store->gameData->coins = i;
        ASSERT_TRUE(store->Save());
        // Mixes saves that follow a load with saves that follow another save. The two start from
        // different folders, as a temporary file may be left after a save but not after a load.
        if (i % 3 == 0) {
            ASSERT_EQ(store->Read(), ReadOutcome::Loaded);
            ASSERT_EQ(store->gameData->coins, i);
        }
    }
    EXPECT_EQ(LoadFresh().coins, 19);
    // No lines of any level, so ordinary saves and loads do not report finished or dropped saves
    // either.
    EXPECT_TRUE(Log::Lines().empty());
    auto names = ListFolder(folder.path());
    for (const auto& n : names) EXPECT_TRUE(n == "game.dat" || n == "game.dat.tmp" || n == "prefs.json") << n;
}

TEST_F(SaveStoreTest, DefaultConstructedStoreUsesTheDataFolderAndSharedPrefs) {
    SaveStore shared;
    EXPECT_EQ(shared.DataFolder(), folder.path());
    // Compares addresses: the store must use the shared object itself, not a second one for the
    // same folder.
    EXPECT_EQ(&shared.Prefs(), &KeyValueStore::Shared());
    EXPECT_EQ(shared.device, DeviceKind::Desktop);
    EXPECT_EQ(shared.file, "game.dat");
    EXPECT_EQ(shared.key, SaveStore::k_DefaultKey);
    EXPECT_FALSE(shared.devMode);
    EXPECT_FALSE(shared.isFirstBoot);
    EXPECT_EQ(SaveStore::s_Version, 2);
    shared.Create();
    EXPECT_EQ(KeyValueStore::Shared().GetString("HASH"), SecureEncryption::Hash(shared.gameData->ToJson()));
}

TEST_F(SaveStoreTest, DefaultConstructedStoreFollowsADataFolderChange) {
    SaveStore shared;
    shared.Create();
    testing::TempFolder other;
    // Changed after the store was created and used. The store must look the folder up again for
    // the next save and not hold on to the first path.
    AppPaths::SetDataFolder(other.path());
    shared.Data().coins = 66;
    ASSERT_TRUE(shared.Save());
    EXPECT_EQ(shared.DataFolder(), other.path());
    // File and digest went together to the new folder; the old folder is untouched.
    KeyValueStore otherPrefs(other.path());
    // Reads with preferences opened on the new folder, independently of the shared object that
    // wrote them.
    SaveStore reader(otherPrefs, other.path());
    ASSERT_EQ(reader.Read(), ReadOutcome::Loaded);
    EXPECT_EQ(reader.gameData->coins, 66);
    // The old folder still has the first-boot record that Create saved there, with 0 coins and not
    // 66.
    EXPECT_EQ(LoadFresh().coins, 0);
    // The data folder is a global setting, so it is pointed back to the fixture's folder before
    // the test ends.
    AppPaths::SetDataFolder(folder.path());
}

} // namespace
} // namespace fq
