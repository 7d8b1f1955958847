// Bad save files: truncated, empty, not UTF-8, huge, garbage, mismatched digests, random
// mutations. Each gives a log line, keeps the file aside and never crashes.
#include <random>

#include <gtest/gtest.h>

#include "data/SaveStoreTestUtil.h"

namespace fq {
namespace {

using testing::CountLines;
using testing::FullRecord;
using testing::ReadBytes;
using testing::WriteBytes;

// Fixture for damaged files. Its helpers produce the bytes of an undamaged save and run one
// rejection from the load to the next start, so a test has to supply just the bad bytes and the
// error text it expects.
class SaveStoreFuzzTest : public testing::SaveStoreTest {
protected:
    // Gives the same bytes that Save writes for this record under the default key. EncptyDecrypt
    // is used for both directions: applied to the file with the same key, it gives the JSON back.
    std::string ValidFile() const {
        return SecureEncryption::EncptyDecrypt(FullRecord(250).ToJson(), SaveStore::k_DefaultKey);
    }

    /// Reads `bytes` as the save file and checks the rejection.
    void ExpectRejectedAndKept(const std::string& bytes, const std::string& expectedError) {
        // Writes the file alone and leaves the stored digest as it is. The caller therefore
        // chooses the expected error beforehand, by storing a digest or leaving it out.
        WriteBytes(SavePath(), bytes);
        // The checks below want exactly one error and one warning, so lines captured before this
        // read must not be counted.
        Log::ClearCapture();
        ReadOutcome outcome = store->Read();
        EXPECT_EQ(outcome, ReadOutcome::Rejected);
        EXPECT_EQ(CountLines(LogLevel::Error, expectedError), 1u) << "expected the error '" << expectedError << "'";
        EXPECT_EQ(CountLines(LogLevel::Warning, "Kept the rejected save file as"), 1u);
        // A fatal check, because the next line reads the file at this path.
        ASSERT_FALSE(store->LastKeptRejectedPath().empty());
        // Compared with == inside EXPECT_TRUE, so a mismatch prints the short message and not both
        // contents, which can be 20 MiB long here.
        EXPECT_TRUE(ReadBytes(store->LastKeptRejectedPath()) == bytes) << "the kept file differs";
        // Usable record: 17 entries everywhere, accessors work.
        EXPECT_EQ(store->gameData->isUnlocked.size(), 17u);
        EXPECT_EQ(store->gameData->numberOfStars.size(), 17u);
        EXPECT_TRUE(store->IsUnlocked(1));
        // The first-boot record was saved over the kept file: the next start is clean.
        ReadOutcome next;
        EXPECT_EQ(LoadFresh(&next), *store->gameData);
        EXPECT_EQ(next, ReadOutcome::Loaded);
    }
};

struct BadFile {
    const char* name;
    // Gets the scrambled valid file and returns the bad one. The result must differ from the
    // input, or the load would rightly succeed.
    std::function<std::string(const std::string& valid)> make;
};

class SaveStoreBadFileTest : public SaveStoreFuzzTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(SaveStoreBadFileTest, WithDigestStoredTheFileIsRejectedAndKept) {
    // The digest is taken over the JSON text before scrambling. The plainJson and otherKey cases
    // hold this very record, yet are rejected, because unscrambling them with the default key
    // gives different text.
    ASSERT_TRUE(prefs->SetString("HASH", SecureEncryption::Hash(FullRecord(250).ToJson())));
    const std::string bytes = GetParam().make(ValidFile());
    ASSERT_NE(bytes, ValidFile());
    ExpectRejectedAndKept(bytes, "Invalid Hash, data modified");
}

// Without a digest, parsing is the check that remains. scrambledArray shows how strict it is: the
// file unscrambles to valid JSON, but an array is not the object a record needs.
TEST_P(SaveStoreBadFileTest, WithoutDigestTheFileIsRejectedAsNotJson) {
    const std::string bytes = GetParam().make(ValidFile());
    ExpectRejectedAndKept(bytes, "does not hold a JSON object");
}

// The fixed seed gives the same bytes in every run, so a failure can be repeated.
std::string RandomBytes(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (auto& c : s) c = static_cast<char>(rng() & 0xFF);
    return s;
}

// The cuts rely on each character of the valid file taking 3 bytes. With 300 bytes,
// truncatedMidCharacter keeps 151, which is 50 characters and one stray byte, while
// truncatedAtCharacter keeps 150, exactly 50 characters. With 303 bytes they keep 152 and 150, so
// the first cut still falls inside a character.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveStoreBadFileTest,
    ::testing::Values(
        BadFile{"empty", [](const std::string&) { return std::string(); }},
        BadFile{"truncatedMidCharacter", [](const std::string& v) { return v.substr(0, v.size() / 2 + 1); }},
        BadFile{"truncatedAtCharacter", [](const std::string& v) { return v.substr(0, v.size() / 2 / 3 * 3); }},
        BadFile{"lastByteMissing", [](const std::string& v) { return v.substr(0, v.size() - 1); }},
        BadFile{"notUtf8", [](const std::string&) { return RandomBytes(5000, 1); }},
        BadFile{"garbageText", [](const std::string&) { return std::string("this is not a save file\n"); }},
        BadFile{"plainJson", [](const std::string&) { return FullRecord(250).ToJson(); }},
        BadFile{"otherKey",
                [](const std::string&) { return SecureEncryption::EncptyDecrypt(FullRecord(250).ToJson(), 0x1111); }},
        BadFile{"nulBytes", [](const std::string& v) { return std::string(100, '\0') + v; }},
        BadFile{"byteOrderMark", [](const std::string& v) { return "\xef\xbb\xbf" + v; }},
        BadFile{"scrambledArray", [](const std::string&) {
                    return SecureEncryption::EncptyDecrypt("[1,2,3]", SaveStore::k_DefaultKey);
                }}),
    [](const auto& info) { return std::string(info.param.name); });

// Here the file itself is undamaged and would load with its own digest. Replacing the digest by
// that of record 251 is enough to have it rejected.
TEST_F(SaveStoreFuzzTest, MismatchedDigestOfAnotherRecord) {
    WriteSave(FullRecord(250).ToJson());
    ASSERT_TRUE(prefs->SetString("HASH", SecureEncryption::Hash(FullRecord(251).ToJson())));
    ExpectRejectedAndKept(ValidFile(), "Invalid Hash, data modified");
}

TEST_F(SaveStoreFuzzTest, HugeFileIsRejectedWithoutReadingIt) {
    ASSERT_TRUE(prefs->SetString("HASH", SecureEncryption::Hash(FullRecord(250).ToJson())));
    const std::string huge = RandomBytes(20u << 20, 7); // 20 MB
    // A digest is stored and cannot match these bytes, so the expected text also shows the order
    // of the checks: size comes before digest.
    ExpectRejectedAndKept(huge, "too large");
}

// ---- files over the size cap ----

constexpr std::uint64_t k_HugeBytes = 3ull << 30; // 3 GiB, a hole that takes no disk space

TEST_F(SaveStoreFuzzTest, HugeSaveFileIsMovedAsideUnreadAndTheGameStarts) {
    ASSERT_TRUE(prefs->SetString("HASH", SecureEncryption::Hash(FullRecord(250).ToJson())));
    if (!testing::MakeSparseFile(SavePath(), k_HugeBytes)) GTEST_SKIP() << "no 3 GiB sparse file on this file system";
    // Noted before the store runs, because a rename keeps the inode while a copy gets a new one.
    // Comparing it later tells the two apart.
    const std::uint64_t inode = testing::InodeOf(SavePath());
    FileFaultInjector::SetPathFilter(SavePath()); // game.dat, its temporary file and its kept names
    store->Create();
    // The count has to be taken before Reset, which starts the counting again.
    EXPECT_EQ(FileFaultInjector::StepCount(FileStep::Read), 0u) << "the huge file was read or copied";
    FileFaultInjector::Reset();
    EXPECT_EQ(CountLines(LogLevel::Error, "too large"), 1u);
    EXPECT_EQ(CountLines(LogLevel::Warning, "Kept the rejected save file as"), 1u);
    const std::string kept = folder / "game.dat.rejected";
    EXPECT_EQ(store->LastKeptRejectedPath(), kept);
    EXPECT_EQ(testing::InodeOf(kept), inode) << "moved by a rename, not copied";
    EXPECT_EQ(FileSystem::FileSize(kept), k_HugeBytes);
    // The limit of 1 MiB lies far above a normal save and far below the huge file, so the list
    // would show a second full copy under whatever name it had.
    EXPECT_EQ(testing::FilesLargerThan(folder.path(), 1u << 20), std::vector<std::string>{"game.dat.rejected"})
        << "a second copy of the huge file";
    // The game goes on with a first-boot record, saved under the freed name.
    EXPECT_TRUE(store->IsUnlocked(1));
    EXPECT_EQ(store->gameData->lives, 3);
    ReadOutcome next;
    EXPECT_EQ(LoadFresh(&next), *store->gameData);
    EXPECT_EQ(next, ReadOutcome::Loaded);
    // A second huge file is kept under the next name, the first one stays.
    ASSERT_TRUE(testing::MakeSparseFile(SavePath(), k_HugeBytes));
    // Both huge files are made alike, yet the second gets its own name. Small rejected files with
    // equal bytes share one kept file instead, as SameRejectedFileIsNotCopiedTwice in the
    // SaveStore tests shows.
    EXPECT_EQ(store->Read(), ReadOutcome::Rejected);
    EXPECT_EQ(store->LastKeptRejectedPath(), folder / "game.dat.rejected.1");
    EXPECT_EQ(testing::InodeOf(kept), inode);
}

// An oversized temporary file counts as a leftover, not as a damaged save. game.dat still matches
// its digest, so the record loads and no error is logged.
TEST_F(SaveStoreFuzzTest, HugeTemporaryFileIsDroppedUnreadAndTheSaveLoads) {
    WriteSave(FullRecord(250).ToJson());
    if (!testing::MakeSparseFile(TempPath(), k_HugeBytes)) GTEST_SKIP() << "no 3 GiB sparse file on this file system";
    store->Create();
    EXPECT_EQ(*store->gameData, FullRecord(250));
    EXPECT_FALSE(FileSystem::Exists(TempPath()));
    EXPECT_TRUE(testing::FilesLargerThan(folder.path(), 1u << 20).empty());
    EXPECT_EQ(CountLines(LogLevel::Error), 0u);
}

TEST_F(SaveStoreFuzzTest, HugeSaveFileIsNotCopiedToTheStreamingAssets) {
    if (!testing::MakeSparseFile(SavePath(), k_HugeBytes)) GTEST_SKIP() << "no 3 GiB sparse file on this file system";
    // False means that a file is there but was not copied. A missing file gives true, because then
    // there is nothing to do.
    EXPECT_FALSE(store->CheckDB());
    EXPECT_EQ(CountLines(LogLevel::Error, "too large to copy"), 1u);
    EXPECT_FALSE(FileSystem::Exists(folder / "StreamingAssets/game.dat"));
}

TEST_F(SaveStoreFuzzTest, LargeFileUnderTheLimitIsCheckedAndRejected) {
    ASSERT_TRUE(prefs->SetString("HASH", SecureEncryption::Hash(FullRecord(250).ToJson())));
    std::string large;
    while (large.size() < (4u << 20)) large += ValidFile();
    // Each appended piece is a well-formed save, and the total ends just above 4 MiB. The digest
    // error shows that this size still passes the size check and that the content is looked at.
    ExpectRejectedAndKept(large, "Invalid Hash, data modified");
}

TEST_F(SaveStoreFuzzTest, ScrambledJsonWithWrongTypesAndMatchingDigestLoadsTheRest) {
    const std::string json = "{\"coins\":\"lots\",\"lives\":5,\"highscores\":[1,null],\"isUnlocked\":{}}";
    WriteSave(json);
    EXPECT_EQ(store->Read(), ReadOutcome::Loaded);
    EXPECT_EQ(store->gameData->lives, 5);
    EXPECT_EQ(store->gameData->coins, 0);
    // One warning for each unusable member: text for coins, a null inside highscores and an object
    // for isUnlocked. The digest matches, so these faults cost the members concerned and not the
    // whole file.
    EXPECT_EQ(CountLines(LogLevel::Warning, "GameData: member"), 3u);
}

TEST_F(SaveStoreFuzzTest, SaveFileThatIsAFolderIsRejectedWithoutCrashing) {
    // Puts a directory where the file should be, so it can be neither read as a save nor kept
    // aside like one.
    ASSERT_TRUE(FileSystem::CreateDirectories(SavePath()));
    EXPECT_EQ(store->Read(), ReadOutcome::Rejected);
    EXPECT_EQ(CountLines(LogLevel::Error, "Cannot read the save file"), 1u);
    EXPECT_EQ(CountLines(LogLevel::Error, "Cannot keep the rejected save file aside"), 1u);
    EXPECT_TRUE(store->IsUnlocked(1));
    EXPECT_FALSE(store->Save()); // never put over what could not be kept
    EXPECT_TRUE(FileSystem::IsDirectory(SavePath()));
}

// Random mutations of a valid file: with the digest stored, every changed file is rejected and
// kept; without it, each loads or is rejected; never a crash.
TEST_F(SaveStoreFuzzTest, RandomMutations) {
    std::mt19937 rng(4242);
    const std::string valid = ValidFile();
    for (int round = 0; round < 150; ++round) {
        std::string bytes = valid;
        const int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits; ++e) {
            // An earlier edit can leave the string empty, and a remainder by zero is undefined.
            // Position 0 still works for the insert and the resize below, while the flip and the
            // erase are skipped.
            std::size_t at = bytes.empty() ? 0 : rng() % bytes.size();
            switch (rng() % 4) {
            case 0:
                if (!bytes.empty()) bytes[at] = static_cast<char>(bytes[at] ^ (1u << (rng() % 8)));
                break;
            case 1: bytes.insert(at, 1, static_cast<char>(rng() & 0xFF)); break;
            case 2:
                // Asks for 1 to 8 bytes. erase stops at the end of the string, so a position near
                // the end removes fewer.
                if (!bytes.empty()) bytes.erase(at, 1 + rng() % 8);
                break;
            case 3: bytes.resize(at); break;
            }
        }
        const bool withDigest = round % 2 == 0;
        SCOPED_TRACE("round " + std::to_string(round));
        // Set or deleted anew in each round, because a rejection saves a first-boot record and
        // with it that record's digest, which would otherwise carry over into this round.
        if (withDigest)
            ASSERT_TRUE(prefs->SetString("HASH", SecureEncryption::Hash(FullRecord(250).ToJson())));
        else
            ASSERT_TRUE(prefs->DeleteKey("HASH"));
        WriteBytes(SavePath(), bytes);
        Log::ClearCapture();
        ReadOutcome outcome = store->Read();
        // Edits can cancel out, for example when the same bit is flipped twice. The file is then
        // the valid one again and must load with or without a digest.
        if (bytes == valid) {
            EXPECT_EQ(outcome, ReadOutcome::Loaded);
        } else if (withDigest) {
            EXPECT_EQ(outcome, ReadOutcome::Rejected);
            EXPECT_EQ(CountLines(LogLevel::Error, "Invalid Hash, data modified"), 1u);
        }
        // Rounds without a digest may end either way, since a changed digit can still be good
        // JSON. Just the consequence of a rejection is checked for them.
        if (outcome == ReadOutcome::Rejected) {
            EXPECT_EQ(ReadBytes(store->LastKeptRejectedPath()), bytes);
        }
        // Holds for both outcomes: a loaded record has this list padded to 4 entries, and a
        // first-boot record starts with 4.
        EXPECT_GE(store->gameData->charsUnlocked.size(), 4u);
    }
}

} // namespace
} // namespace fq
