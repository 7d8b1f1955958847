// Every file access of the game goes through here: whole-file reads, crash-safe writes, copies,
// renames and folder creation, each returning an error text instead of throwing.
// A test-only fault injector can make any single file step fail, or every step of a kind slow.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fq {

/// Outcome of a file operation: ok, or the reason it failed (path and OS error text).
/// ok with a non-empty `error` means: done and visible, but the final folder fsync failed, so
/// its durability across a power cut is not confirmed (callers may log it as a warning).
struct FileResult {
    bool ok = true;
    std::string error;

    explicit operator bool() const { return ok; }
    static FileResult Success() { return {}; }
    static FileResult Failure(std::string text) { return {false, std::move(text)}; }
};

/// The kinds of file step that the fault injector counts and can fail.
enum class FileStep {
    Open,   ///< opening or creating a file for writing (also a copy's source and target)
    Read,   ///< opening a file for reading and reading it
    Write,  ///< writing bytes (an injected failure writes part of the bytes first, like a full disk)
    Flush,  ///< fsync / fdatasync of a file or of a folder
    Rename, ///< rename, exchange or no-replace link
    Remove, ///< deleting a file
};

const char* ToString(FileStep step);

/// Test-only hook: off by default. Every file step of FileSystem is counted; a step chosen by a
/// test fails as the OS would (EIO), so that each step of a protocol can be made to fail in turn,
/// and steps of a kind can be slowed (a slow or busy disk in a benchmark). Safe to use while a
/// writer thread does file steps: the counters are shared by every thread.
class FileFaultInjector {
public:
    /// The n-th step (1-based) from now, of any kind, fails once.
    static void FailNth(std::size_t n);
    /// The n-th step (1-based) of `kind` from now fails once.
    static void FailNth(FileStep kind, std::size_t n);
    /// Every step of `kind` fails until Reset (a read-only folder: Open; a full disk: Write).
    static void FailEvery(FileStep kind);
    /// Every step of `kind` takes `delay` longer, on the thread that does it, until Reset (a disk
    /// whose syncs take 50 ms: DelayEvery(FileStep::Flush, 50ms)).
    static void DelayEvery(FileStep kind, std::chrono::microseconds delay);
    /// Only steps on paths containing `text` are counted, failed and delayed (empty: every path).
    static void SetPathFilter(std::string text);
    /// Back to off, counters cleared, no filter.
    static void Reset();
    /// Steps seen since the last Reset (counted also while nothing is set to fail).
    static std::size_t StepCount();
    static std::size_t StepCount(FileStep kind);
    /// Faults injected since the last Reset.
    static std::size_t FaultsInjected();

    /// Called by FileSystem before each step: waits out the step's delay, then true when this
    /// step must fail.
    static bool ShouldFail(FileStep step, std::string_view path);
};

/// How Copy treats an existing target.
enum class CopyMode {
    Replace,   ///< the target is replaced atomically
    NoReplace, ///< fails when the target exists; an existing file is never overwritten
};

class FileSystem {
public:
    /// True when something (file, folder, ...) exists at `path`.
    static bool Exists(const std::string& path);
    static bool IsDirectory(const std::string& path);
    /// Size in bytes of the file at `path`, or nothing when it cannot be read.
    static std::optional<std::uint64_t> FileSize(const std::string& path);

    /// The whole file as bytes. Nothing on failure (missing file, folder, read error, or more than
    /// `maxBytes` bytes); then `error`, when given, receives the reason.
    static std::optional<std::string> ReadWholeFile(const std::string& path, std::string* error = nullptr,
                                                    std::size_t maxBytes = SIZE_MAX);

    /// Crash-safe replacement of a file's content: writes a temporary file in the same folder,
    /// fsyncs it, renames it over `path` and fsyncs the folder. A crash at any moment leaves either
    /// the old or the new content; on failure the old content stays and no temporary file is left.
    static FileResult WriteFileAtomic(const std::string& path, std::string_view bytes);

    /// Durable, NOT atomic overwrite: writes `bytes` into `path` (created when missing) from the
    /// start, cuts the file to that length and fdatasyncs it; when the file was created, the folder
    /// is fsynced too. Reuses the file's blocks, so it is cheaper than a fresh file. For scratch
    /// files whose content is checked before use (the save's temporary file).
    static FileResult OverwriteFileDurable(const std::string& path, std::string_view bytes);

    /// Renames `from` to `to`, replacing `to`; fsyncs the folder when `syncFolder`.
    static FileResult Rename(const std::string& from, const std::string& to, bool syncFolder = true);

    /// Renames `from` to `to` only when `to` does not exist (never overwrites); fsyncs the folder.
    static FileResult RenameNoReplace(const std::string& from, const std::string& to);

    /// Removes the temporary files that WriteFileAtomic and Copy left beside `path` when their
    /// process died mid-write (names `path`.tmp-PID-N whose process no longer runs). Returns how
    /// many were removed.
    static std::size_t RemoveStaleTemporaries(const std::string& path);

    /// `base` when nothing exists there, else the first of `base`.1, `base`.2, ... that is free.
    static std::string UnusedName(const std::string& base);

    /// Puts `from`'s file under the name `to` atomically. Where the OS can, the two names are
    /// exchanged (then `from` holds what `to` held, and its blocks are reused by the next
    /// OverwriteFileDurable); otherwise a plain rename. The folder is not fsynced.
    /// `exchanged`, when given, tells which of the two happened.
    static FileResult ExchangeOrRename(const std::string& from, const std::string& to, bool* exchanged = nullptr);

    /// Appends `bytes` to the end of `path` (created when missing), without a sync: for logs,
    /// where losing the newest lines to a power cut is acceptable. On failure the file is cut
    /// back to its old length, so no half-written record stays in it.
    static FileResult AppendToFile(const std::string& path, std::string_view bytes);

    /// Deletes a file. A missing file counts as success.
    static FileResult Remove(const std::string& path);

    /// Durable copy of `from` to `to` through a temporary file in `to`'s folder (see CopyMode).
    static FileResult Copy(const std::string& from, const std::string& to, CopyMode mode = CopyMode::Replace);

    /// Creates a folder and its missing parents (success when it exists already).
    static FileResult CreateDirectories(const std::string& path);

    /// fsync of a folder, so that renames and new names in it are durable.
    static FileResult SyncFolder(const std::string& folder);

    /// The folder part of `path` ("." when it has none).
    static std::string FolderOf(const std::string& path);
    /// `folder` + "/" + `name` (no doubled separator).
    static std::string Join(std::string_view folder, std::string_view name);
};

} // namespace fq
