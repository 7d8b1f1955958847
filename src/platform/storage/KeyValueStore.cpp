/*
 * Holds a map of text values in memory and mirrors it to one JSON file. Each change goes through
 * Change, which edits a copy of the map, has Persist write that copy, and swaps it in only after
 * the write succeeded. Loading goes the other way: ReloadLocked checks and parses the file, then
 * replaces the map in one step. Two mutexes share the work: m_WriteMutex is taken first and held
 * across file access, m_Mutex is taken inside it for moments only, so getters never wait on the
 * disk.
 */
#include "platform/storage/KeyValueStore.h"

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/storage/AppPaths.h"

namespace fq {

KeyValueStore::KeyValueStore(std::string folder) : m_Folder(std::move(folder)) { Reload(); }

KeyValueStore& KeyValueStore::Shared() {
    // Read before the folder is asked for, so a folder change that lands in between still shows as
    // a different generation afterwards.
    static std::uint64_t boundGeneration = AppPaths::DataFolderGeneration();
    static KeyValueStore shared(AppPaths::DataFolder());
    if (boundGeneration != AppPaths::DataFolderGeneration()) {
        boundGeneration = AppPaths::DataFolderGeneration();
        std::string folder = AppPaths::DataFolder();
        // A new generation that yields the same folder keeps the loaded values and skips the
        // reload.
        if (folder != shared.Folder()) shared.Rebind(std::move(folder));
    }
    return shared;
}

std::string KeyValueStore::Folder() const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Folder;
}

// Folder() locks m_Mutex, which is not recursive, so a caller must not hold it here.
std::string KeyValueStore::FilePath() const { return FileSystem::Join(Folder(), k_FileName); }

std::size_t KeyValueStore::Size() const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Values.size();
}

std::size_t KeyValueStore::WriteCount() const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_WriteCount;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto it = m_Values.find(key);
    return it == m_Values.end() ? std::string(defaultValue) : it->second;
}

bool KeyValueStore::HasKey(std::string_view key) const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Values.find(key) != m_Values.end();
}

FileResult KeyValueStore::Persist(const Map& values) {
    std::string text;
    try {
        nlohmann::json object = nlohmann::json::object();
        for (const auto& [k, v] : values) object[k] = v;
        // dump() throws on text that is not valid UTF-8; the catch turns that into a failure
        // before the file is touched.
        text = object.dump();
    } catch (const nlohmann::json::exception& e) {
        return FileResult::Failure(std::string("cannot store the values: ") + e.what());
    }
    const std::string path = FilePath();
    // Measured on the finished JSON, quotes and escapes included, with the same limit as
    // ReloadLocked: exactly 1048576 bytes is still written and still loads.
    if (text.size() > k_MaxFileBytes)
        return FileResult::Failure("the values would make '" + path + "' larger than " +
                                   std::to_string(k_MaxFileBytes) + " bytes");
    FileResult written = FileSystem::WriteFileAtomic(path, text);
    if (written) {
        std::lock_guard<std::mutex> lock(m_Mutex);
        ++m_WriteCount;
    }
    return written;
}

FileResult KeyValueStore::Change(const std::function<bool(Map&)>& change) {
    std::lock_guard<std::mutex> writing(m_WriteMutex);
    Map next;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        next = m_Values;
    }
    // The callback returns false when it altered nothing; that counts as success and leaves the
    // write count alone.
    if (!change(next)) return FileResult::Success(); // nothing to write
    FileResult written = Persist(next);
    // Also true when only the folder sync failed: the new file is already visible, so memory has
    // to follow it.
    if (written) {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Values = std::move(next);
    }
    return written;
}

FileResult KeyValueStore::TrySetString(std::string_view key, std::string_view value) {
    return Change([&](Map& values) {
        auto it = values.find(key);
        if (it != values.end() && it->second == value) return false;
        values.insert_or_assign(std::string(key), std::string(value));
        return true;
    });
}

bool KeyValueStore::SetString(std::string_view key, std::string_view value) {
    FileResult written = TrySetString(key, value);
    if (!written) Log::Error("Cannot store the value '" + std::string(key) + "': " + written.error);
    return written.ok;
}

bool KeyValueStore::DeleteKey(std::string_view key) {
    FileResult written = Change([&](Map& values) {
        auto it = values.find(key);
        if (it == values.end()) return false;
        values.erase(it);
        return true;
    });
    if (!written) Log::Error("Cannot delete the value '" + std::string(key) + "': " + written.error);
    return written.ok;
}

bool KeyValueStore::DeleteAll() {
    const std::string path = FilePath();
    FileResult written = Change([&](Map& values) {
        // An empty map with a file present still writes, leaving an empty JSON object: the file
        // may hold entries the load skipped, such as numbers.
        if (values.empty() && !FileSystem::Exists(path)) return false;
        values.clear();
        return true;
    });
    if (!written) Log::Error("Cannot delete the stored values: " + written.error);
    return written.ok;
}

void KeyValueStore::Rebind(std::string folder) {
    // Held over both the folder switch and the load, so no change can write the old folder's
    // values into the new one.
    std::lock_guard<std::mutex> writing(m_WriteMutex);
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Folder = std::move(folder);
    }
    ReloadLocked();
}

void KeyValueStore::Reload() {
    std::lock_guard<std::mutex> writing(m_WriteMutex);
    ReloadLocked();
}

// The caller holds m_WriteMutex but not m_Mutex. Readers keep seeing the old values until take()
// runs.
void KeyValueStore::ReloadLocked() {
    Map values;
    const std::string path = FilePath();
    // Every exit goes through this; on the early ones `values` is still empty, so the store is
    // emptied.
    auto take = [&] {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Values = std::move(values);
    };
    FileSystem::RemoveStaleTemporaries(path); // left by a process that died mid-write
    if (!FileSystem::Exists(path)) return take();

    std::string reason;
    nlohmann::json parsed;
    // An oversized file is never read: reading it could take all the memory there is.
    if (auto size = FileSystem::FileSize(path); size && *size > k_MaxFileBytes) {
        reason = "is too large (" + std::to_string(*size) + " bytes, at most " + std::to_string(k_MaxFileBytes) + ")";
    } else {
        std::string error;
        // The limit is passed again because the size may have been unavailable or the file may
        // have grown since it was checked.
        std::optional<std::string> text = FileSystem::ReadWholeFile(path, &error, k_MaxFileBytes);
        if (!text) {
            reason = "cannot be read (" + error + ")";
        } else if (const auto nul = text->find('\0'); nul != std::string::npos) {
            // The parser takes a NUL byte for the end of the text, so whatever follows one would
            // be dropped unseen; JSON text never holds one.
            reason = "is not valid JSON (a NUL byte at offset " + std::to_string(nul) + ")";
        } else {
            // With exceptions switched off, a syntax error comes back as a discarded value.
            parsed = nlohmann::json::parse(*text, nullptr, false);
            if (parsed.is_discarded())
                reason = "is not valid JSON";
            else if (!parsed.is_object())
                reason = "is not a JSON object";
        }
    }
    if (!reason.empty()) {
        // Moved, not copied: a rename keeps the file byte for byte and makes no second copy.
        std::string aside = FileSystem::UnusedName(path + ".rejected");
        // The free name could be taken by now; the move then fails and is logged instead of
        // overwriting that file.
        FileResult moved = FileSystem::RenameNoReplace(path, aside);
        Log::Error("Key-value store '" + path + "' " + reason + "; starting empty" +
                   (moved ? ", kept it as '" + aside + "'" : ", and it could not be moved aside: " + moved.error));
        return take();
    }
    std::size_t skipped = 0;
    for (const auto& [k, v] : parsed.items()) {
        if (v.is_string())
            values.insert_or_assign(k, v.get<std::string>());
        else
            ++skipped;
    }
    if (skipped > 0)
        Log::Warning("Key-value store '" + path + "': skipped " + std::to_string(skipped) +
                     " value(s) that are not text");
    take();
}

} // namespace fq
