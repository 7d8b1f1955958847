/*
 * Tests a string store that keeps its values in memory and saves them as one JSON object in
 * prefs.json. A change counts only once the file is written; if that fails, memory and disk both
 * keep the old state. Files that cannot be used are logged and renamed to prefs.json.rejected,
 * after which the store starts empty and stays usable. Most tests open a second store on the same
 * folder to see what really reached the disk.
 */
#include <thread>

#include <gtest/gtest.h>

#include "platform/storage/KeyValueStore.h"
#include "platform/storage/StorageTestUtil.h"

namespace fq {
namespace {

using testing::CountLines;
using testing::ListFolder;
using testing::ReadBytes;
using testing::WriteBytes;

class KeyValueStoreTest : public testing::StorageTest {};

TEST_F(KeyValueStoreTest, EmptyWithoutFile) {
    KeyValueStore store(folder.path());
    EXPECT_EQ(store.Size(), 0u);
    EXPECT_FALSE(store.HasKey("HASH"));
    EXPECT_EQ(store.GetString("HASH", "NO-HASH"), "NO-HASH");
    EXPECT_EQ(store.GetString("HASH"), "");
    // A missing file is the normal first start, so it must not be logged as a problem.
    EXPECT_TRUE(Log::Lines().empty());
    EXPECT_TRUE(ListFolder(folder.path()).empty()); // nothing written until a change
}

TEST_F(KeyValueStoreTest, RoundTripThroughTheFile) {
    {
        KeyValueStore store(folder.path());
        ASSERT_TRUE(store.SetString("HASH", "abc123"));
        ASSERT_TRUE(store.SetString("name", "Fetch \"Quest\" \xc3\xa9"));
        ASSERT_TRUE(store.SetString("empty", ""));
    }
    KeyValueStore again(folder.path());
    EXPECT_EQ(again.GetString("HASH"), "abc123");
    EXPECT_EQ(again.GetString("name"), "Fetch \"Quest\" \xc3\xa9");
    EXPECT_TRUE(again.HasKey("empty"));
    // A stored empty string is a value, so the default passed here must not replace it.
    EXPECT_EQ(again.GetString("empty", "x"), "");
    // Keys are written in byte order, which puts upper case first, so the file does not depend on
    // the order of the calls. Quotes are escaped, while the two UTF-8 bytes are kept as they are.
    EXPECT_EQ(ReadBytes(folder / "prefs.json"),
              "{\"HASH\":\"abc123\",\"empty\":\"\",\"name\":\"Fetch \\\"Quest\\\" \xc3\xa9\"}");
    EXPECT_EQ(ListFolder(folder.path()), std::vector<std::string>{"prefs.json"});
}

TEST_F(KeyValueStoreTest, WritesOncePerChangeOnly) {
    KeyValueStore store(folder.path());
    ASSERT_TRUE(store.SetString("a", "1"));
    ASSERT_TRUE(store.SetString("a", "1")); // unchanged: no write
    EXPECT_EQ(store.WriteCount(), 1u);
    ASSERT_TRUE(store.SetString("a", "2"));
    EXPECT_EQ(store.WriteCount(), 2u);
    // Deleting an absent key succeeds but changes nothing, so it causes no write.
    ASSERT_TRUE(store.DeleteKey("missing"));
    EXPECT_EQ(store.WriteCount(), 2u);
    ASSERT_TRUE(store.DeleteKey("a"));
    EXPECT_EQ(store.WriteCount(), 3u);
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(KeyValueStore(folder.path()).Size(), 0u);
}

TEST_F(KeyValueStoreTest, DeleteAllAndReload) {
    KeyValueStore store(folder.path());
    ASSERT_TRUE(store.SetString("a", "1"));
    ASSERT_TRUE(store.SetString("b", "2"));
    ASSERT_TRUE(store.DeleteAll());
    EXPECT_EQ(store.Size(), 0u);
    // Clearing the store leaves a valid empty object on disk instead of removing the file.
    EXPECT_EQ(ReadBytes(folder / "prefs.json"), "{}");

    KeyValueStore other(folder.path());
    ASSERT_TRUE(other.SetString("c", "3"));
    // A store reads the file when it is built or told to reload, so it does not notice another
    // store's change by itself.
    EXPECT_FALSE(store.HasKey("c"));
    store.Reload();
    EXPECT_EQ(store.GetString("c"), "3");
}

TEST_F(KeyValueStoreTest, FailedWriteKeepsTheOldValueInMemoryAndOnDisk) {
    KeyValueStore store(folder.path());
    ASSERT_TRUE(store.SetString("HASH", "old"));
    for (FileStep step : {FileStep::Open, FileStep::Write, FileStep::Flush, FileStep::Rename}) {
        SCOPED_TRACE(ToString(step));
        // Cleared each round so that the single error expected below belongs to this step's
        // failure.
        Log::ClearCapture();
        FileFaultInjector::Reset();
        // For Flush, the first occurrence is that of the file's data, before the rename. The later
        // folder flush comes when the new file is already in place, so the old value could not be
        // expected there.
        FileFaultInjector::FailNth(step, 1);
        EXPECT_FALSE(store.SetString("HASH", "new"));
        EXPECT_EQ(store.GetString("HASH"), "old");
        EXPECT_EQ(CountLines(LogLevel::Error), 1u);
        FileResult r = store.TrySetString("other", "x");
        EXPECT_TRUE(r.ok); // the fault was one step only
        // Takes the extra key out again so that each round starts from the same contents.
        ASSERT_TRUE(store.DeleteKey("other"));
    }
    FileFaultInjector::Reset();
    EXPECT_EQ(KeyValueStore(folder.path()).GetString("HASH"), "old");
    EXPECT_EQ(ListFolder(folder.path()), std::vector<std::string>{"prefs.json"});
}

TEST_F(KeyValueStoreTest, InvalidUtf8IsRefused) {
    KeyValueStore store(folder.path());
    // The byte 0xff never occurs in valid UTF-8, so this value could not be saved as proper JSON.
    EXPECT_FALSE(store.SetString("bad", "\xff\xfe"));
    EXPECT_FALSE(store.HasKey("bad"));
    EXPECT_EQ(CountLines(LogLevel::Error), 1u);
}

// The name becomes part of the test's name, so it may hold only letters and digits. The content is
// a std::string because some cases contain NUL bytes.
struct CorruptCase {
    const char* name;
    std::string content;
};

class KeyValueStoreCorruptTest : public KeyValueStoreTest, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(KeyValueStoreCorruptTest, CorruptFileIsLoggedKeptAsideAndTheStoreStartsEmpty) {
    const std::string content = GetParam().content;
    WriteBytes(folder / "prefs.json", content);
    KeyValueStore store(folder.path());
    EXPECT_EQ(store.Size(), 0u);
    // Exactly one line in all: the rejection is reported once, with no further warnings beside it.
    EXPECT_EQ(Log::Lines().size(), 1u);
    EXPECT_EQ(CountLines(LogLevel::Error, "prefs.json.rejected"), 1u);
    EXPECT_EQ(ReadBytes(folder / "prefs.json.rejected"), content);
    EXPECT_FALSE(FileSystem::Exists(folder / "prefs.json"));

    // Writing works again, and a second bad file does not replace the first kept one.
    ASSERT_TRUE(store.SetString("HASH", "x"));
    EXPECT_EQ(KeyValueStore(folder.path()).GetString("HASH"), "x");
    WriteBytes(folder / "prefs.json", content);
    // Reload treats a bad file as the constructor does, but the rejected name is now taken, so
    // this copy gets a number and the first stays as it was.
    store.Reload();
    EXPECT_EQ(ReadBytes(folder / "prefs.json.rejected"), content);
    EXPECT_EQ(ReadBytes(folder / "prefs.json.rejected.1"), content);
}

// Some cases are valid JSON but not an object, such as the array and the string, and must be
// refused too. In textAfterANul, a parser that stopped at the NUL would see a valid "{}" and miss
// the rest. A file of zero bytes also counts as corrupt, unlike a missing one.
INSTANTIATE_TEST_SUITE_P(Cases, KeyValueStoreCorruptTest,
                         ::testing::Values(CorruptCase{"garbage", "not json at all"}, CorruptCase{"empty", ""},
                                           CorruptCase{"truncated", "{\"HASH\":\"ab"},
                                           CorruptCase{"array", "[\"HASH\",\"x\"]"},
                                           CorruptCase{"string", "\"HASH\""},
                                           CorruptCase{"invalidUtf8", "{\"HASH\":\"\xff\"}"},
                                           CorruptCase{"binary", std::string("\0\x01\x02{", 4)},
                                           CorruptCase{"textAfterANul", std::string("{}\0{\"HASH\":\"x\"}", 14)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyValueStoreTest, UnreadableFileIsKeptAside) {
    ASSERT_TRUE(FileSystem::CreateDirectories(folder / "prefs.json")); // a folder cannot be read as a file
    KeyValueStore store(folder.path());
    EXPECT_EQ(store.Size(), 0u);
    EXPECT_EQ(CountLines(LogLevel::Error, "cannot be read"), 1u);
    // Setting aside works by renaming, so it handles a folder too and frees the name for the write
    // that follows.
    EXPECT_TRUE(FileSystem::IsDirectory(folder / "prefs.json.rejected"));
    EXPECT_TRUE(store.SetString("a", "b"));
}

TEST_F(KeyValueStoreTest, HugeFileIsMovedAsideUnreadAndTheStoreStartsEmpty) {
    const std::string path = folder / "prefs.json";
    if (!testing::MakeSparseFile(path, 600ull << 20)) GTEST_SKIP() << "no 600 MB sparse file on this file system";
    // A rename keeps the inode while a copy gets a new one, so comparing it later shows how the
    // file was moved.
    const std::uint64_t inode = testing::InodeOf(path);
    FileFaultInjector::SetPathFilter(path);
    KeyValueStore store(folder.path());
    // No read step means the size alone decided the refusal. The count has to be taken before
    // Reset clears it.
    EXPECT_EQ(FileFaultInjector::StepCount(FileStep::Read), 0u) << "the huge file was read";
    FileFaultInjector::Reset();
    EXPECT_EQ(store.Size(), 0u);
    ASSERT_EQ(Log::Lines().size(), 1u);
    EXPECT_EQ(CountLines(LogLevel::Error, "is too large"), 1u);
    EXPECT_EQ(CountLines(LogLevel::Error, "prefs.json.rejected"), 1u);
    EXPECT_FALSE(FileSystem::Exists(path));
    EXPECT_EQ(testing::InodeOf(folder / "prefs.json.rejected"), inode) << "moved by a rename, not copied";
    EXPECT_EQ(testing::FilesLargerThan(folder.path(), KeyValueStore::k_MaxFileBytes),
              std::vector<std::string>{"prefs.json.rejected"});
    ASSERT_TRUE(store.SetString("HASH", "x"));
    EXPECT_EQ(KeyValueStore(folder.path()).GetString("HASH"), "x");
}

TEST_F(KeyValueStoreTest, AFileOfExactlyTheCapIsRead) {
    const std::string head = "{\"a\":\"", tail = "\"}";
    // The fixed parts take 6 + 2 bytes, so a value of the cap minus 8 makes a file of exactly the
    // cap, the largest that is still accepted.
    WriteBytes(folder / "prefs.json", head + std::string(KeyValueStore::k_MaxFileBytes - head.size() - tail.size(), 'x') + tail);
    KeyValueStore store(folder.path());
    EXPECT_EQ(store.GetString("a").size(), KeyValueStore::k_MaxFileBytes - head.size() - tail.size());
    EXPECT_TRUE(Log::Lines().empty());
}

TEST_F(KeyValueStoreTest, AChangeThatWouldPassTheCapIsRefused) {
    KeyValueStore store(folder.path());
    ASSERT_TRUE(store.SetString("HASH", "abc"));
    // The value alone fills the cap, so the keys and quotes around it push the file over. The
    // change is refused before it takes effect, and the file keeps its one entry.
    EXPECT_FALSE(store.SetString("big", std::string(KeyValueStore::k_MaxFileBytes, 'x')));
    EXPECT_EQ(CountLines(LogLevel::Error, "larger than"), 1u);
    EXPECT_FALSE(store.HasKey("big"));
    EXPECT_EQ(KeyValueStore(folder.path()).Size(), 1u);
}

// The save writer stores the digest from its thread while the main loop reads other values.
TEST_F(KeyValueStoreTest, ReadsAndWritesFromTwoThreadsStayWhole) {
    KeyValueStore store(folder.path());
    ASSERT_TRUE(store.SetString("setting", "on"));
    std::thread writer([&] {
        // Each value differs from the last, so all 200 calls really write the file while the other
        // thread reads.
        for (int i = 0; i < 200; ++i) ASSERT_TRUE(store.TrySetString("HASH", std::to_string(i)).ok);
    });
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(store.GetString("setting"), "on");
    writer.join();
    EXPECT_EQ(store.GetString("HASH"), "199");
    // Each save writes the whole set of values, so the untouched setting must still be on disk
    // next to the last digest.
    KeyValueStore again(folder.path());
    EXPECT_EQ(again.GetString("HASH"), "199");
    EXPECT_EQ(again.GetString("setting"), "on");
}

TEST_F(KeyValueStoreTest, NonTextValuesAreSkippedWithOneWarning) {
    // The number and the null are dropped and counted in a single warning. The good entry after
    // them must still load, and the file is not rejected as a corrupt one would be.
    WriteBytes(folder / "prefs.json", "{\"a\":\"1\",\"b\":2,\"c\":null,\"d\":\"4\"}");
    KeyValueStore store(folder.path());
    EXPECT_EQ(store.GetString("a"), "1");
    EXPECT_EQ(store.GetString("d"), "4");
    EXPECT_FALSE(store.HasKey("b"));
    EXPECT_EQ(Log::Lines().size(), 1u);
    EXPECT_EQ(CountLines(LogLevel::Warning, "skipped 2"), 1u);
}

TEST_F(KeyValueStoreTest, SharedFollowsTheDataFolder) {
    testing::TempFolder other;
    KeyValueStore& shared = KeyValueStore::Shared();
    EXPECT_EQ(shared.Folder(), folder.path());
    ASSERT_TRUE(shared.SetString("where", "first"));
    AppPaths::SetDataFolder(other.path());
    KeyValueStore& again = KeyValueStore::Shared();
    // The shared store is one object that switches folders, so references taken earlier stay valid
    // but show other contents after SetDataFolder.
    EXPECT_EQ(&again, &shared);
    EXPECT_EQ(again.Folder(), other.path());
    EXPECT_FALSE(again.HasKey("where"));
    // Going back shows that the first value had been saved to its own folder, and it moves the
    // store off the second folder before that one goes out of scope.
    AppPaths::SetDataFolder(folder.path());
    EXPECT_EQ(KeyValueStore::Shared().GetString("where"), "first");
}

} // namespace
} // namespace fq
