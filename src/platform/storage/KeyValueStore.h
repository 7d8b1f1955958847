// The per-install store of text values (settings, the save file's digest): one JSON object of
// string values in "prefs.json" in a folder, rewritten crash-safe on every change.
//
// Not thread-safe: used from the game's main thread only, like every file access of the game.
#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/storage/FileSystem.h"

namespace fq {

class KeyValueStore {
public:
    static constexpr std::string_view k_FileName = "prefs.json";

    /// A store kept in `folder`/prefs.json; reads the file at once. A missing file is an empty
    /// store; an unreadable or corrupt one is logged (one line), moved aside as
    /// prefs.json.rejected (or .rejected.1, .2, ... never replacing an earlier one) and the
    /// store starts empty.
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

    const std::string& Folder() const { return m_Folder; }
    std::string FilePath() const;
    std::size_t Size() const { return m_Values.size(); }
    /// How many times prefs.json has been written by this object.
    std::size_t WriteCount() const { return m_WriteCount; }

private:
    using Map = std::map<std::string, std::string, std::less<>>;
    FileResult Persist(const Map& values);

    std::string m_Folder;
    Map m_Values;
    std::size_t m_WriteCount = 0;
};

} // namespace fq
