/*
 * Does the game's file work through POSIX calls and turns failures into results whose text comes
 * from errno. Content that must replace a file whole goes to a temporary beside it, is flushed and
 * closed, then renamed over the target, and the folder is flushed last. The open, read, write,
 * flush, rename and remove steps first pass through Inject, which can make a chosen one fail or
 * wait. The injector's counters are shared by all threads under one mutex. Helpers leave the cause
 * in errno, so a caller must pick it up before any clean-up call changes it.
 */
#include "platform/storage/FileSystem.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <csignal>
#include <filesystem>
#include <mutex>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace fq {
namespace {

// ---- fault injector state (the save writer's thread and the main loop both do file steps) ----
struct InjectorState {
    std::size_t steps = 0;
    // Indexed by Index(step). ToString knows six kinds; a seventh would need all three arrays here
    // to grow.
    std::size_t stepsOfKind[6] = {};
    std::size_t faults = 0;
    std::size_t failAt = 0;            // absolute step number (any kind) that fails; 0: none
    bool failAtKindSet = false;
    FileStep failAtKind = FileStep::Open;
    std::size_t failAtKindNumber = 0;  // absolute per-kind number that fails; 0: none
    bool failEvery[6] = {};
    std::chrono::microseconds delayEvery[6] = {};
    // A plain substring; empty matches every path. Steps on other paths are neither counted,
    // delayed nor failed.
    std::string pathFilter;
};

std::mutex& InjectorMutex() {
    static std::mutex mutex;
    return mutex;
}

/// The state; hold InjectorMutex() while using it.
InjectorState& Injector() {
    static InjectorState state;
    return state;
}

constexpr int Index(FileStep step) { return static_cast<int>(step); }

std::string ErrnoText(int err) { return std::strerror(err); }

// Takes the error number as an argument instead of reading errno, so a caller can save it before
// closing or deleting something.
std::string Describe(std::string_view what, const std::string& path, int err) {
    std::string text(what);
    text += " '";
    text += path;
    text += "': ";
    text += ErrnoText(err);
    return text;
}

/// Runs the injector for one step; true (and errno set) when the step must fail.
bool Inject(FileStep step, const std::string& path) {
    if (FileFaultInjector::ShouldFail(step, path)) {
        // Set after ShouldFail returns, because its locking and sleeping could change errno. From
        // here the caller's ordinary error path runs as for a real failure.
        errno = step == FileStep::Write ? ENOSPC : EIO;
        return true;
    }
    return false;
}

/// Opens for writing, with the Open step counted.
int OpenForWrite(const std::string& path, int flags) {
    if (Inject(FileStep::Open, path)) return -1;
    int fd;
    do {
        // O_CLOEXEC keeps the descriptor out of programs the process starts; the umask narrows
        // 0666.
        fd = ::open(path.c_str(), flags | O_WRONLY | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

/// Writes all bytes at `offset` (or at the file position when offset < 0). An injected fault
/// writes half of the bytes first, as a full disk would.
bool WriteAll(int fd, const std::string& path, std::string_view bytes, off_t offset) {
    // The system may write less than asked, so the loop goes on from `done` until the limit. On an
    // injected fault 10 bytes become a limit of 5: five reach the file, then the call fails with
    // ENOSPC. After any failure the bytes already written stay, and undoing them is up to the
    // caller.
    std::size_t limit = bytes.size();
    bool fail = Inject(FileStep::Write, path);
    if (fail) limit = bytes.size() / 2;
    std::size_t done = 0;
    while (done < limit) {
        ssize_t n = offset >= 0 ? ::pwrite(fd, bytes.data() + done, limit - done, offset + static_cast<off_t>(done))
                                : ::write(fd, bytes.data() + done, limit - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    if (fail) {
        errno = ENOSPC;
        return false;
    }
    return true;
}

bool SyncFd(int fd, const std::string& path, bool dataOnly) {
    if (Inject(FileStep::Flush, path)) return false;
    int rc;
    do {
        // fdatasync leaves out metadata that reading the data does not need, such as the
        // modification time, but still flushes a changed file size.
        rc = dataOnly ? ::fdatasync(fd) : ::fsync(fd);
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

void CloseQuietly(int fd) {
    if (fd >= 0) ::close(fd);
}

/// Closing a written file can report a late write error (NFS and the like).
bool CloseChecked(int fd) {
    // EINTR counts as closed: Linux has released the descriptor by then, and a second close could
    // hit one that another thread just received.
    return ::close(fd) == 0 || errno == EINTR;
}

/// A fresh, unused temporary name beside `path`, opened exclusively.
int CreateTempBeside(const std::string& path, std::string& tempPath) {
    static std::atomic<unsigned> counter{0}; // the save writer's thread writes files too
    for (int attempt = 0; attempt < 100; ++attempt) {
        // RemoveStaleTemporaries parses this "name.tmp-PID-N" form, so the two must change
        // together. The name begins with the full target path, so a path filter that matches the
        // target matches its temporary too.
        tempPath = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
        int fd = OpenForWrite(tempPath, O_CREAT | O_EXCL);
        // Only a name already taken is worth another try; any other error goes back at once with
        // errno intact. Each attempt counts as one Open step.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

/// rename(2) with the Rename step counted.
bool RenameRaw(const std::string& from, const std::string& to) {
    // The path filter sees the target's name here, not the source's.
    if (Inject(FileStep::Rename, to)) return false;
    return ::rename(from.c_str(), to.c_str()) == 0;
}

/// Moves `from` to `to` only when `to` does not exist.
bool RenameNoReplaceRaw(const std::string& from, const std::string& to) {
    if (Inject(FileStep::Rename, to)) return false;
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // These three errors are taken to mean that the kernel or file system lacks the flag, so the
    // link() way is tried. Any other, such as EEXIST, is the final answer.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
#endif
    // Fallback: link() never replaces an existing name.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

} // namespace

const char* ToString(FileStep step) {
    switch (step) {
    case FileStep::Open: return "open";
    case FileStep::Read: return "read";
    case FileStep::Write: return "write";
    case FileStep::Flush: return "flush";
    case FileStep::Rename: return "rename";
    case FileStep::Remove: return "remove";
    }
    return "?";
}

// ---- FileFaultInjector ----

void FileFaultInjector::FailNth(std::size_t n) {
    std::lock_guard<std::mutex> lock(InjectorMutex());
    auto& s = Injector();
    // Counts from now on: after 7 steps, FailNth(2) stores 9, so the second step from here fails.
    // Zero disarms.
    s.failAt = n == 0 ? 0 : s.steps + n;
}

void FileFaultInjector::FailNth(FileStep kind, std::size_t n) {
    std::lock_guard<std::mutex> lock(InjectorMutex());
    auto& s = Injector();
    // This flag arms the fault, so the number stored for n = 0 has no effect. There is one slot:
    // arming another kind replaces the earlier one.
    s.failAtKindSet = n != 0;
    s.failAtKind = kind;
    s.failAtKindNumber = s.stepsOfKind[Index(kind)] + n;
}

void FileFaultInjector::FailEvery(FileStep kind) {
    std::lock_guard<std::mutex> lock(InjectorMutex());
    // Stays on until Reset; the FailNth calls do not clear it.
    Injector().failEvery[Index(kind)] = true;
}

void FileFaultInjector::DelayEvery(FileStep kind, std::chrono::microseconds delay) {
    std::lock_guard<std::mutex> lock(InjectorMutex());
    Injector().delayEvery[Index(kind)] = delay;
}

void FileFaultInjector::SetPathFilter(std::string text) {
    std::lock_guard<std::mutex> lock(InjectorMutex());
    Injector().pathFilter = std::move(text);
}

void FileFaultInjector::Reset() {
    std::lock_guard<std::mutex> lock(InjectorMutex());
    // Puts the step counts back to zero along with the faults, delays and path filter.
    Injector() = InjectorState{};
}

std::size_t FileFaultInjector::StepCount() {
    std::lock_guard<std::mutex> lock(InjectorMutex());
    return Injector().steps;
}

std::size_t FileFaultInjector::StepCount(FileStep kind) {
    std::lock_guard<std::mutex> lock(InjectorMutex());
    return Injector().stepsOfKind[Index(kind)];
}

std::size_t FileFaultInjector::FaultsInjected() {
    std::lock_guard<std::mutex> lock(InjectorMutex());
    return Injector().faults;
}

// Decides under the lock but sleeps after releasing it. Steps are counted before they are
// compared, so the first is number 1 and 0 is free to mean none. A delay applies to failing steps
// as well.
bool FileFaultInjector::ShouldFail(FileStep step, std::string_view path) {
    std::chrono::microseconds delay{0};
    bool fail = false;
    {
        std::lock_guard<std::mutex> lock(InjectorMutex());
        auto& s = Injector();
        if (!s.pathFilter.empty() && path.find(s.pathFilter) == std::string_view::npos) return false;
        ++s.steps;
        std::size_t kindCount = ++s.stepsOfKind[Index(step)];
        fail = s.failEvery[Index(step)];
        // Fires once and disarms itself, so a retry of the same operation gets through unless
        // another rule also matches.
        if (s.failAt != 0 && s.steps == s.failAt) {
            fail = true;
            s.failAt = 0;
        }
        if (s.failAtKindSet && s.failAtKind == step && kindCount == s.failAtKindNumber) {
            fail = true;
            s.failAtKindSet = false;
        }
        // A step that several rules hit still counts as one fault.
        if (fail) ++s.faults;
        delay = s.delayEvery[Index(step)];
    }
    if (delay.count() > 0) std::this_thread::sleep_for(delay); // without the lock: other threads go on
    return fail;
}

// ---- FileSystem ----

bool FileSystem::Exists(const std::string& path) {
    struct stat st;
    // stat follows symbolic links, so a dangling link reads as absent, and so does a path that may
    // not be examined.
    return ::stat(path.c_str(), &st) == 0;
}

bool FileSystem::IsDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::uint64_t> FileSystem::FileSize(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
}

// Counts as a single Read step, however many read() calls it takes. Gives the whole content or
// nothing: bytes gathered before an error are dropped.
std::optional<std::string> FileSystem::ReadWholeFile(const std::string& path, std::string* error,
                                                     std::size_t maxBytes) {
    auto fail = [&](std::string text) -> std::optional<std::string> {
        if (error) *error = std::move(text);
        return std::nullopt;
    };
    if (Inject(FileStep::Read, path)) return fail(Describe("cannot read", path, errno));
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return fail(Describe("cannot open", path, errno));
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        int err = errno;
        CloseQuietly(fd);
        return fail(Describe("cannot stat", path, err));
    }
    // Opening a folder read-only succeeds on Linux, so it is turned away here with a clear reason.
    if (S_ISDIR(st.st_mode)) {
        CloseQuietly(fd);
        return fail(Describe("cannot read", path, EISDIR));
    }
    // Refuses an oversized file before reading it. A reported size of 0 goes on to the loop, since
    // files such as those in /proc report 0 and still have content.
    if (st.st_size > 0 && static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        CloseQuietly(fd);
        return fail("file '" + path + "' is too large (" + std::to_string(st.st_size) + " bytes, at most " +
                    std::to_string(maxBytes) + ")");
    }
    std::string bytes;
    if (st.st_size > 0) bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            CloseQuietly(fd);
            return fail(Describe("cannot read", path, err));
        }
        if (n == 0) break;
        // Checked again because the file may grow while it is read. With maxBytes 100000, a first
        // block of 65536 passes; a second of 40000 would make 105536 and is refused.
        if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
            CloseQuietly(fd);
            return fail("file '" + path + "' is too large (more than " + std::to_string(maxBytes) + " bytes)");
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    CloseQuietly(fd);
    return bytes;
}

// Readers see the old content or the new, never a mixture. The flush must come before the rename,
// or a crash could leave the name pointing at incomplete data. The target becomes a new file, so
// the old one's permission bits do not carry over.
FileResult FileSystem::WriteFileAtomic(const std::string& path, std::string_view bytes) {
    std::string temp;
    int fd = CreateTempBeside(path, temp);
    if (fd < 0) return FileResult::Failure(Describe("cannot create a temporary file for", path, errno));
    auto abandon = [&](std::string_view what, int err) {
        CloseQuietly(fd);
        ::unlink(temp.c_str());
        return FileResult::Failure(Describe(what, path, err));
    };
    if (!WriteAll(fd, temp, bytes, -1)) return abandon("cannot write", errno);
    if (!SyncFd(fd, temp, false)) return abandon("cannot flush", errno);
    int closeRc = ::close(fd);
    // Marks the descriptor as gone, so that abandon does not close it a second time.
    fd = -1;
    if (closeRc != 0 && errno != EINTR) return abandon("cannot close", errno);
    if (!RenameRaw(temp, path)) return abandon("cannot rename the temporary file over", errno);
    // The new content is in place; a failed folder sync only weakens durability of the rename.
    FileResult synced = SyncFolder(FolderOf(path));
    // Still a success, with a text that explains the weaker guarantee; a caller that tests only
    // the flag will not notice it.
    if (!synced) return {true, "written, but " + synced.error};
    return FileResult::Success();
}

// Writes into the existing file instead of replacing it, so its permissions and hard links stay.
// Unlike WriteFileAtomic, a failure midway can leave new bytes followed by old ones.
FileResult FileSystem::OverwriteFileDurable(const std::string& path, std::string_view bytes) {
    bool created = false;
    // Tried without O_CREAT first to learn whether the name is new, as only a new name needs the
    // folder flushed.
    int fd = OpenForWrite(path, 0);
    if (fd < 0 && errno == ENOENT) {
        fd = OpenForWrite(path, O_CREAT);
        created = true;
    }
    if (fd < 0) return FileResult::Failure(Describe("cannot open", path, errno));
    auto fail = [&](std::string_view what, int err) {
        CloseQuietly(fd);
        return FileResult::Failure(Describe(what, path, err));
    };
    if (!WriteAll(fd, path, bytes, 0)) return fail("cannot write", errno);
    // Drops what is left of longer old content: 4 bytes written over 10 leave bytes 4 to 9 to cut.
    // Cutting before the flush lets the flush cover the new size too.
    if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) return fail("cannot cut", errno);
    if (!SyncFd(fd, path, true)) return fail("cannot flush", errno);
    // Does not go through fail, which would close the descriptor again.
    if (!CloseChecked(fd)) return FileResult::Failure(Describe("cannot close", path, errno));
    if (created) {
        FileResult synced = SyncFolder(FolderOf(path));
        if (!synced) return synced;
    }
    return FileResult::Success();
}

FileResult FileSystem::Rename(const std::string& from, const std::string& to, bool syncFolder) {
    if (!RenameRaw(from, to)) return FileResult::Failure(Describe("cannot rename '" + from + "' to", to, errno));
    if (syncFolder) {
        FileResult synced = SyncFolder(FolderOf(to));
        if (!synced) return {true, "renamed, but " + synced.error};
        // A move between folders changes both, so both are flushed. They are compared as text; two
        // spellings of one folder only cost a second flush.
        if (FolderOf(from) != FolderOf(to)) {
            synced = SyncFolder(FolderOf(from));
            if (!synced) return {true, "renamed, but " + synced.error};
        }
    }
    return FileResult::Success();
}

FileResult FileSystem::RenameNoReplace(const std::string& from, const std::string& to) {
    if (!RenameNoReplaceRaw(from, to))
        return FileResult::Failure(Describe("cannot rename '" + from + "' to", to, errno));
    FileResult synced = SyncFolder(FolderOf(to));
    if (!synced) return {true, "renamed, but " + synced.error};
    return FileResult::Success();
}

std::size_t FileSystem::RemoveStaleTemporaries(const std::string& path) {
    const std::string folder = FolderOf(path);
    // For "/d/save" this gives "save.tmp-". Without a slash, npos + 1 wraps to 0 and the whole
    // path is the name.
    const std::string prefix = path.substr(path.find_last_of('/') + 1) + ".tmp-";
    std::size_t removed = 0;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        // PID-N: remove only when that process is gone (a live one may be writing right now).
        const std::string rest = name.substr(prefix.size());
        char* end = nullptr;
        long pid = std::strtol(rest.c_str(), &end, 10);
        // For "123-4" strtol stops at the dash with pid 123. Names that do not fit this form are
        // left alone.
        if (pid <= 0 || !end || *end != '-') continue;
        // Another thread of this process may be writing that file now.
        if (pid == ::getpid()) continue;
        // Signal 0 delivers nothing and only asks whether the process exists. ESRCH alone proves
        // it gone; EPERM means it runs under another user.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue; // alive, or cannot tell
        if (::unlink(it->path().c_str()) == 0) ++removed;
    }
    return removed;
}

// Tries "save", then "save.1", "save.2" and so on. The name is checked but not reserved, so
// another process can still take it before the caller does.
std::string FileSystem::UnusedName(const std::string& base) {
    if (!Exists(base)) return base;
    for (unsigned n = 1;; ++n) {
        std::string candidate = base + "." + std::to_string(n);
        if (!Exists(candidate)) return candidate;
    }
}

// When `exchanged` comes back true, `from` still exists and holds what `to` held before; when it
// is false on success, `from` is gone. No folder is flushed here, so a caller that needs the
// change to be durable calls SyncFolder itself.
FileResult FileSystem::ExchangeOrRename(const std::string& from, const std::string& to, bool* exchanged) {
    if (exchanged) *exchanged = false;
    if (Inject(FileStep::Rename, to))
        return FileResult::Failure(Describe("cannot rename '" + from + "' to", to, errno));
#ifdef RENAME_EXCHANGE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE) == 0) {
        if (exchanged) *exchanged = true;
        return FileResult::Success();
    }
    // ENOENT: `to` does not exist yet; the others: no support on this system or file system.
    if (errno != ENOENT && errno != EINVAL && errno != ENOSYS && errno != ENOTSUP && errno != EXDEV)
        return FileResult::Failure(Describe("cannot exchange '" + from + "' with", to, errno));
#endif
    // Passes no second Inject, so the whole call counts as one Rename step whichever way it goes.
    if (::rename(from.c_str(), to.c_str()) != 0)
        return FileResult::Failure(Describe("cannot rename '" + from + "' to", to, errno));
    return FileResult::Success();
}

FileResult FileSystem::Remove(const std::string& path) {
    if (Inject(FileStep::Remove, path)) return FileResult::Failure(Describe("cannot remove", path, errno));
    // A file that is already gone counts as removed, so calling this twice is fine.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return FileResult::Failure(Describe("cannot remove", path, errno));
    return FileResult::Success();
}

FileResult FileSystem::AppendToFile(const std::string& path, std::string_view bytes) {
    int fd = OpenForWrite(path, O_CREAT | O_APPEND);
    if (fd < 0) return FileResult::Failure(Describe("cannot open", path, errno));
    struct stat st;
    // The size to cut back to if the write fails: with 100 bytes present and half of a 20-byte
    // record written, the file returns from 110 to 100. This relies on no one else appending
    // meanwhile. If the size is unknown, -1 turns the cut off. Nothing is flushed, so success does
    // not mean the bytes are on disk.
    const off_t before = ::fstat(fd, &st) == 0 ? st.st_size : -1;
    if (!WriteAll(fd, path, bytes, -1)) {
        const int err = errno;
        // Whole appends or none: a record cut in half would spoil the line after it.
        if (before >= 0 && ::ftruncate(fd, before) != 0) {}
        CloseQuietly(fd);
        return FileResult::Failure(Describe("cannot append to", path, err));
    }
    if (!CloseChecked(fd)) return FileResult::Failure(Describe("cannot close", path, errno));
    return FileResult::Success();
}

FileResult FileSystem::Copy(const std::string& from, const std::string& to, CopyMode mode) {
    if (Inject(FileStep::Read, from)) return FileResult::Failure(Describe("cannot read", from, errno));
    int in;
    do {
        in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    } while (in < 0 && errno == EINTR);
    if (in < 0) return FileResult::Failure(Describe("cannot open", from, errno));
    // Saves copying in vain. The binding check is the no-replace move at the end, because `to` may
    // appear while the data is copied.
    if (mode == CopyMode::NoReplace && Exists(to)) {
        CloseQuietly(in);
        return FileResult::Failure(Describe("will not overwrite", to, EEXIST));
    }
    std::string temp;
    int out = CreateTempBeside(to, temp);
    if (out < 0) {
        int err = errno;
        CloseQuietly(in);
        return FileResult::Failure(Describe("cannot create a temporary file for", to, err));
    }
    auto abandon = [&](std::string_view what, const std::string& path, int err) {
        CloseQuietly(in);
        CloseQuietly(out);
        ::unlink(temp.c_str());
        return FileResult::Failure(Describe(what, path, err));
    };
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return abandon("cannot read", from, errno);
        }
        if (n == 0) break;
        // Each block is its own Write step, so copying 100000 bytes takes at least two, while
        // WriteFileAtomic needs one for any size.
        if (!WriteAll(out, temp, std::string_view(buffer, static_cast<std::size_t>(n)), -1))
            return abandon("cannot write", to, errno);
    }
    CloseQuietly(in);
    in = -1;
    if (!SyncFd(out, temp, false)) return abandon("cannot flush", to, errno);
    int closeRc = ::close(out);
    out = -1;
    if (closeRc != 0 && errno != EINTR) return abandon("cannot close", to, errno);
    // Until this move `to` is untouched, so a failure in any earlier step costs only the
    // temporary.
    bool moved = mode == CopyMode::NoReplace ? RenameNoReplaceRaw(temp, to) : RenameRaw(temp, to);
    if (!moved) return abandon("cannot put the copy in place at", to, errno);
    FileResult synced = SyncFolder(FolderOf(to));
    if (!synced) return {true, "copied, but " + synced.error};
    return FileResult::Success();
}

FileResult FileSystem::CreateDirectories(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // A folder that exists counts as success even with an error set, for instance when another
    // process made it at the same moment.
    if (ec && !IsDirectory(path)) return FileResult::Failure("cannot create folder '" + path + "': " + ec.message());
    if (!IsDirectory(path)) return FileResult::Failure("cannot create folder '" + path + "': not a folder");
    return FileResult::Success();
}

// Flushing a file does not make its name durable; the folder that lists it needs its own flush.
// This counts as a Flush step under the folder's path, so in WriteFileAtomic it is the second one,
// and a filter on the file's name passes it by.
FileResult FileSystem::SyncFolder(const std::string& folder) {
    int fd;
    do {
        fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return FileResult::Failure(Describe("cannot open folder", folder, errno));
    bool ok = SyncFd(fd, folder, false);
    int err = errno;
    CloseQuietly(fd);
    // Some file systems cannot fsync a folder (EINVAL); their renames are as durable as they get.
    if (!ok && err != EINVAL) return FileResult::Failure(Describe("cannot flush folder", folder, err));
    return FileResult::Success();
}

// "a.txt" gives ".", "/a" gives "/", and "/a/b" gives "/a", so the answer can be opened as a
// folder in each case.
std::string FileSystem::FolderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string FileSystem::Join(std::string_view folder, std::string_view name) {
    std::string out(folder);
    // An empty folder adds no slash, which would turn a relative name into an absolute one. A
    // slash at the start of `name` is kept: "a" and "/b" give "a//b".
    if (!out.empty() && out.back() != '/') out += '/';
    out += name;
    return out;
}

} // namespace fq
