/*
 * Exercises file reading, atomic and in-place writing, copying, renaming and the clean-up of
 * temporaries against a real temporary folder. Failures are produced by FileFaultInjector, which
 * counts the steps of file operations and makes chosen ones fail. Its counters, filter and armed
 * faults are shared static state, so the tests call Reset before arming a fault or taking a count.
 * Many tests finish by listing the folder, because a forgotten temporary file would show up there.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/storage/FileSystem.h"
#include "platform/storage/StorageTestUtil.h"

namespace fq {
namespace {

using testing::ListFolder;
using testing::ReadBytes;
using testing::WriteBytes;

class FileSystemTest : public testing::StorageTest {};

TEST_F(FileSystemTest, ReadWholeFileOfMissingFileGivesNothingAndAReason) {
    std::string error;
    // The reason has to name both the path and the system's own error text, which the next two
    // checks look for separately.
    EXPECT_FALSE(FileSystem::ReadWholeFile(folder / "missing", &error));
    EXPECT_NE(error.find("missing"), std::string::npos);
    EXPECT_NE(error.find("No such file"), std::string::npos);
}

TEST_F(FileSystemTest, ReadWholeFileOfFolderFails) {
    std::string error;
    // On Linux a folder can be opened for reading and fails only at the read itself, so a check of
    // the open alone would not catch this.
    EXPECT_FALSE(FileSystem::ReadWholeFile(folder.path(), &error));
    EXPECT_FALSE(error.empty());
}

TEST_F(FileSystemTest, ReadWholeFileReadsBinaryAndEmptyFiles) {
    // The explicit length keeps the bytes after the NUL; built from the literal alone, the string
    // would end after "a".
    std::string bytes("a\0b\xff\n", 5);
    WriteBytes(folder / "bin", bytes);
    WriteBytes(folder / "empty", "");
    EXPECT_EQ(FileSystem::ReadWholeFile(folder / "bin"), bytes);
    // Compared with an empty string, not just tested for truth: an empty file is a successful read
    // and must differ from a missing one.
    EXPECT_EQ(FileSystem::ReadWholeFile(folder / "empty"), std::string());
}

TEST_F(FileSystemTest, ReadWholeFileHonoursTheSizeLimit) {
    WriteBytes(folder / "big", std::string(1000, 'x'));
    std::string error;
    // The limit is inclusive: 1000 bytes are refused at 999 and accepted at 1000.
    EXPECT_FALSE(FileSystem::ReadWholeFile(folder / "big", &error, 999));
    EXPECT_NE(error.find("too large"), std::string::npos);
    EXPECT_TRUE(FileSystem::ReadWholeFile(folder / "big", nullptr, 1000));
}

TEST_F(FileSystemTest, WriteFileAtomicCreatesAndReplacesWithoutLeftovers) {
    const std::string path = folder / "f.txt";
    ASSERT_TRUE(FileSystem::WriteFileAtomic(path, "one"));
    EXPECT_EQ(ReadBytes(path), "one");
    ASSERT_TRUE(FileSystem::WriteFileAtomic(path, "two, longer"));
    EXPECT_EQ(ReadBytes(path), "two, longer");
    // Writing nothing still replaces the file, leaving it present with zero length.
    ASSERT_TRUE(FileSystem::WriteFileAtomic(path, ""));
    EXPECT_EQ(ReadBytes(path), "");
    EXPECT_EQ(ListFolder(folder.path()), std::vector<std::string>{"f.txt"});
}

TEST_F(FileSystemTest, WriteFileAtomicIntoMissingFolderFailsWithText) {
    FileResult r = FileSystem::WriteFileAtomic(folder / "no/such/f", "x");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("no/such/f"), std::string::npos);
}

// Every step of an atomic write, failed in turn: the old content stays (or, past the rename, the
// new one is complete) and no temporary file is left.
TEST_F(FileSystemTest, WriteFileAtomicFailingAtEachStepKeepsOldOrNewContent) {
    const std::string path = folder / "f.txt";
    // The file exists before counting starts, so the counted write below replaces a file, just as
    // the faulted writes in the loop do.
    ASSERT_TRUE(FileSystem::WriteFileAtomic(path, "old content"));
    FileFaultInjector::Reset();
    ASSERT_TRUE(FileSystem::WriteFileAtomic(path, "old content"));
    // The loop bound is measured rather than fixed, so a step added to WriteFileAtomic later is
    // failed in its turn too.
    const std::size_t steps = FileFaultInjector::StepCount();
    ASSERT_GE(steps, 5u); // open, write, flush, rename, folder flush

    for (std::size_t n = 1; n <= steps; ++n) {
        SCOPED_TRACE("failing step " + std::to_string(n));
        // Brings the old content back, since an earlier round may have ended with the new one.
        // Reset comes after it so that n counts from the first step of the faulted write, not of
        // this one.
        ASSERT_TRUE(FileSystem::WriteFileAtomic(path, "old content"));
        FileFaultInjector::Reset();
        FileFaultInjector::FailNth(n);
        FileResult r = FileSystem::WriteFileAtomic(path, "new content!");
        // Proves that step n was reached and failed; without this a round could pass with no fault
        // at all.
        EXPECT_EQ(FileFaultInjector::FaultsInjected(), 1u);
        std::string now = ReadBytes(path);
        // The result must match the disk: ok goes with the new content, failure with the old. A
        // fault after the rename therefore has to be reported as ok, because the new file is
        // already in place.
        if (r.ok) {
            EXPECT_EQ(now, "new content!");
        } else {
            EXPECT_EQ(now, "old content");
            EXPECT_FALSE(r.error.empty());
        }
        EXPECT_EQ(ListFolder(folder.path()), std::vector<std::string>{"f.txt"});
        FileFaultInjector::Reset();
    }
}

TEST_F(FileSystemTest, InjectedWriteFaultIsReportedAsFullDisk) {
    FileFaultInjector::FailEvery(FileStep::Write);
    FileResult r = FileSystem::WriteFileAtomic(folder / "f", "abcdef");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("No space left"), std::string::npos);
    EXPECT_FALSE(FileSystem::Exists(folder / "f"));
    // The temporary file must be gone as well, not only the target absent.
    EXPECT_TRUE(ListFolder(folder.path()).empty());
}

TEST_F(FileSystemTest, FaultInjectorCountsStepsByKindAndFiltersPaths) {
    FileFaultInjector::Reset();
    ASSERT_TRUE(FileSystem::WriteFileAtomic(folder / "a", "x"));
    EXPECT_EQ(FileFaultInjector::StepCount(FileStep::Open), 1u);
    EXPECT_EQ(FileFaultInjector::StepCount(FileStep::Write), 1u);
    // One flush is for the file's data and one for its folder, which makes the rename itself
    // durable.
    EXPECT_EQ(FileFaultInjector::StepCount(FileStep::Flush), 2u);
    EXPECT_EQ(FileFaultInjector::StepCount(FileStep::Rename), 1u);

    FileFaultInjector::Reset();
    // With the filter set, FailEvery hits only matching paths, so the write to a goes through and
    // the one to b fails.
    FileFaultInjector::SetPathFilter("/b");
    FileFaultInjector::FailEvery(FileStep::Open);
    EXPECT_TRUE(FileSystem::WriteFileAtomic(folder / "a", "y"));
    EXPECT_FALSE(FileSystem::WriteFileAtomic(folder / "b", "y"));

    // Reset drops the filter and the standing Open fault as well as the counts; otherwise the
    // rename fault below would not apply to a.
    FileFaultInjector::Reset();
    // The count here is per kind: each write renames once, so the second write fails and the third
    // succeeds, as the fault fires a single time.
    FileFaultInjector::FailNth(FileStep::Rename, 2);
    EXPECT_TRUE(FileSystem::WriteFileAtomic(folder / "a", "1"));
    EXPECT_FALSE(FileSystem::WriteFileAtomic(folder / "a", "2"));
    EXPECT_TRUE(FileSystem::WriteFileAtomic(folder / "a", "3"));
    EXPECT_EQ(ReadBytes(folder / "a"), "3");
}

TEST_F(FileSystemTest, OverwriteFileDurableGrowsAndShrinks) {
    const std::string path = folder / "scratch";
    ASSERT_TRUE(FileSystem::OverwriteFileDurable(path, "a long first content"));
    EXPECT_EQ(ReadBytes(path), "a long first content");
    // Shorter content must also cut the file. Without that the old tail would remain, giving
    // "shortg first content".
    ASSERT_TRUE(FileSystem::OverwriteFileDurable(path, "short"));
    EXPECT_EQ(ReadBytes(path), "short");
    ASSERT_TRUE(FileSystem::OverwriteFileDurable(path, "longer than short"));
    EXPECT_EQ(ReadBytes(path), "longer than short");
}

TEST_F(FileSystemTest, ExchangeOrRenamePutsTheFileInPlace) {
    WriteBytes(folder / "new", "NEW");
    // Starts as true so that the false expected below must have been written by the call.
    bool exchanged = true;
    ASSERT_TRUE(FileSystem::ExchangeOrRename(folder / "new", folder / "target", &exchanged));
    EXPECT_FALSE(exchanged); // there was no target yet
    EXPECT_EQ(ReadBytes(folder / "target"), "NEW");
    EXPECT_FALSE(FileSystem::Exists(folder / "new"));

    WriteBytes(folder / "new", "NEWER");
    ASSERT_TRUE(FileSystem::ExchangeOrRename(folder / "new", folder / "target", &exchanged));
    EXPECT_EQ(ReadBytes(folder / "target"), "NEWER");
    // Whether two names can be swapped atomically depends on the system, so both outcomes are
    // accepted: a swap leaves the old content under the source name, a plain rename leaves no
    // source.
    if (exchanged)
        EXPECT_EQ(ReadBytes(folder / "new"), "NEW");
    else
        EXPECT_FALSE(FileSystem::Exists(folder / "new"));
}

TEST_F(FileSystemTest, RemoveCopyRenameAndFolders) {
    EXPECT_TRUE(FileSystem::Remove(folder / "missing")); // a missing file counts as removed
    WriteBytes(folder / "a", "content A");
    ASSERT_TRUE(FileSystem::Copy(folder / "a", folder / "b"));
    EXPECT_EQ(ReadBytes(folder / "b"), "content A");
    WriteBytes(folder / "a", "content A2");
    ASSERT_TRUE(FileSystem::Copy(folder / "a", folder / "b", CopyMode::Replace));
    EXPECT_EQ(ReadBytes(folder / "b"), "content A2");

    WriteBytes(folder / "a", "content A3");
    FileResult r = FileSystem::Copy(folder / "a", folder / "b", CopyMode::NoReplace);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(ReadBytes(folder / "b"), "content A2"); // never overwritten

    EXPECT_FALSE(FileSystem::Copy(folder / "missing", folder / "c"));
    EXPECT_FALSE(FileSystem::Exists(folder / "c"));

    ASSERT_TRUE(FileSystem::Rename(folder / "a", folder / "c"));
    EXPECT_FALSE(FileSystem::Exists(folder / "a"));
    EXPECT_EQ(ReadBytes(folder / "c"), "content A3");
    // The refused rename must leave both files alone: b keeps its content, and c is still there to
    // be removed below.
    EXPECT_FALSE(FileSystem::RenameNoReplace(folder / "c", folder / "b"));
    EXPECT_EQ(ReadBytes(folder / "b"), "content A2");

    ASSERT_TRUE(FileSystem::Remove(folder / "c"));
    EXPECT_FALSE(FileSystem::Exists(folder / "c"));

    ASSERT_TRUE(FileSystem::CreateDirectories(folder / "x/y/z"));
    EXPECT_TRUE(FileSystem::IsDirectory(folder / "x/y/z"));
    // Creating folders that already exist counts as success, so callers need no check beforehand.
    EXPECT_TRUE(FileSystem::CreateDirectories(folder / "x/y/z"));
    EXPECT_FALSE(FileSystem::CreateDirectories(folder / "b/sub")); // b is a file
    EXPECT_EQ(ListFolder(folder.path()), (std::vector<std::string>{"b", "x"}));
}

TEST_F(FileSystemTest, CopyFailingAtEachStepLeavesNoTemporaryFile) {
    WriteBytes(folder / "src", "source");
    FileFaultInjector::Reset();
    ASSERT_TRUE(FileSystem::Copy(folder / "src", folder / "dst"));
    // Measured from one complete copy, so the loop fails each of its steps once.
    const std::size_t steps = FileFaultInjector::StepCount();
    for (std::size_t n = 1; n <= steps; ++n) {
        SCOPED_TRACE("failing step " + std::to_string(n));
        // Every round starts without a target, so a dst found after a failed copy could only come
        // from that copy. Remove also succeeds when the last round left none.
        ASSERT_TRUE(FileSystem::Remove(folder / "dst"));
        FileFaultInjector::Reset();
        FileFaultInjector::FailNth(n);
        FileResult r = FileSystem::Copy(folder / "src", folder / "dst");
        FileFaultInjector::Reset();
        if (r.ok)
            EXPECT_EQ(ReadBytes(folder / "dst"), "source");
        else
            EXPECT_FALSE(FileSystem::Exists(folder / "dst"));
        auto names = ListFolder(folder.path());
        // Whether dst exists depends on the result and was checked above; once it is taken out,
        // anything besides src is a leftover temporary.
        names.erase(std::remove(names.begin(), names.end(), "dst"), names.end());
        EXPECT_EQ(names, std::vector<std::string>{"src"});
    }
}

TEST_F(FileSystemTest, UnusedNameCountsUp) {
    // Only a name is returned and nothing is created, so the test has to write each file before
    // the next number comes up.
    EXPECT_EQ(FileSystem::UnusedName(folder / "k"), folder / "k");
    WriteBytes(folder / "k", "");
    EXPECT_EQ(FileSystem::UnusedName(folder / "k"), folder / "k.1");
    WriteBytes(folder / "k.1", "");
    EXPECT_EQ(FileSystem::UnusedName(folder / "k"), folder / "k.2");
}

TEST_F(FileSystemTest, StaleTemporariesOfDeadProcessesAreRemoved) {
    const std::string self = std::to_string(::getpid());
    // The number after "tmp-" is a process id. These two lie above the highest id Linux hands out,
    // so no running process can own them.
    for (const char* name : {"f.tmp-999999999-1", "f.tmp-999999998-7"}) WriteBytes(folder / name, "x");
    // Names that must survive: the file itself, a temporary of this process, one of process 1,
    // which is running even if this user may not signal it, one without a valid id, and one
    // belonging to another file.
    const std::vector<std::string> kept{"f", "f.tmp-" + self + "-1", "f.tmp-1-1", "f.tmp-x", "g.tmp-999999999-1"};
    for (const auto& name : kept) WriteBytes(folder / name, "x");
    EXPECT_EQ(FileSystem::RemoveStaleTemporaries(folder / "f"), 2u);
    // ListFolder returns sorted names, so the expected list is sorted to match.
    auto sorted = kept;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(ListFolder(folder.path()), sorted);
}

TEST_F(FileSystemTest, PathHelpers) {
    EXPECT_EQ(FileSystem::FolderOf("/a/b/c.txt"), "/a/b");
    // A bare name yields "." rather than an empty string, so the result can still be opened as a
    // folder.
    EXPECT_EQ(FileSystem::FolderOf("c.txt"), ".");
    EXPECT_EQ(FileSystem::FolderOf("/c.txt"), "/");
    EXPECT_EQ(FileSystem::Join("/a/", "b"), "/a/b");
    EXPECT_EQ(FileSystem::Join("/a", "b"), "/a/b");
}

// A real read-only folder. Root ignores the mode bits (CI runs as root), so this variant is
// skipped there; the fault-injector variant below covers the same behaviour everywhere.
TEST_F(FileSystemTest, ReadOnlyFolderRefusesWritesAndKeepsTheFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "running as root: chmod 0555 does not stop writes";
    const std::string path = folder / "f";
    ASSERT_TRUE(FileSystem::WriteFileAtomic(path, "kept"));
    ASSERT_EQ(::chmod(folder.path().c_str(), 0555), 0);
    // No check that could return early may stand between the two chmod calls: a folder left at
    // 0555 could not be emptied afterwards. The result is kept and examined once the mode is back.
    FileResult r = FileSystem::WriteFileAtomic(path, "lost");
    ::chmod(folder.path().c_str(), 0755);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(ReadBytes(path), "kept");
    EXPECT_EQ(ListFolder(folder.path()), std::vector<std::string>{"f"});
}

TEST_F(FileSystemTest, ReadOnlyFolderByFaultInjection) {
    const std::string path = folder / "f";
    ASSERT_TRUE(FileSystem::WriteFileAtomic(path, "kept"));
    // Failing every open stands in for the missing write permission across all three kinds of
    // write, and none of them may create g or h.
    FileFaultInjector::FailEvery(FileStep::Open);
    EXPECT_FALSE(FileSystem::WriteFileAtomic(path, "lost"));
    EXPECT_FALSE(FileSystem::OverwriteFileDurable(folder / "g", "lost"));
    EXPECT_FALSE(FileSystem::Copy(path, folder / "h"));
    FileFaultInjector::Reset();
    EXPECT_EQ(ReadBytes(path), "kept");
    EXPECT_EQ(ListFolder(folder.path()), std::vector<std::string>{"f"});
}

} // namespace
} // namespace fq
