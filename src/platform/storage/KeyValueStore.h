// The per-install store of text values (settings, the save file's digest): one JSON object of
// string values in "prefs.json" in a folder, rewritten crash-safe on every change.
//
// Thread-safe: the save writer stores the digest from its own thread while the main loop may
// read. Changes are written one at a time; a read never waits for a file write.
#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/storage/FileSystem.h"

namespace fq {

class KeyValueStore {
public:
    static constexpr std::string_view k_FileName = "prefs.json";
    /// The store holds a few short texts (the save's digest is 64 characters); a larger file is
    /// not one of ours: it is moved aside unread, and a change that would grow past it is refused.
    static constexpr std::size_t k_MaxFileBytes = 1u << 20;

    /// A store kept in `folder`/prefs.json; reads the file at once. A missing file is an empty
    /// store; an unreadable, corrupt or oversized one is logged (one line), moved aside (renamed,
    /// never copied) as prefs.json.rejected (or .rejected.1, .2, ... never replacing an earlier
    /// one) and the store starts empty.
    explicit KeyValueStore(std::string folder);

    /// The shared store of the game, bound to AppPaths::DataFolder(); when that folder has
    /// changed since the last call, the same object is re-bound to the new folder and reloaded.
    static KeyValueStore& Shared();

    /// The value under `key`, or `defaultValue` when there is none.
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    bool HasKey(std::string_view key) const;

    /// Stores `value` under `key` and rewrites prefs.json (nothing is written when the value is
    /// already there). On failure one error line is logged, the store keeps its previous value
    /// and false is returned. Keys and values must be UTF-8 text.
    bool SetString(std::string_view key, std::string_view value);
    /// As SetString, but without logging: the caller gets the error text.
    FileResult TrySetString(std::string_view key, std::string_view value);
    /// Removes `key` (and rewrites the file when it was there); false on a failed write.
    bool DeleteKey(std::string_view key);
    /// Removes every key; false on a failed write.
    bool DeleteAll();

    /// Reads prefs.json again, dropping the values in memory.
    void Reload();
    /// Binds this store to another folder and loads its file.
    void Rebind(std::string folder);

    std::string Folder() const;
    std::string FilePath() const;
    std::size_t Size() const;
    /// How many times prefs.json has been written by this object.
    std::size_t WriteCount() const;

private:
    using Map = std::map<std::string, std::string, std::less<>>;
    /// Writes `values` as the file; the caller holds m_WriteMutex.
    FileResult Persist(const Map& values);
    /// Replaces the values by `change` applied to a copy of them, written first; the file and
    /// the values in memory change together or not at all.
    FileResult Change(const std::function<bool(Map&)>& change);
    void ReloadLocked();

    std::mutex m_WriteMutex;     // one change (or reload) at a time, held across its file write
    mutable std::mutex m_Mutex;  // the members below, held briefly
    std::string m_Folder;
    Map m_Values;
    std::size_t m_WriteCount = 0;
};

} // namespace fq
