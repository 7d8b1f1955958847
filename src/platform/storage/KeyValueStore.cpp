#include "platform/storage/KeyValueStore.h"

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/storage/AppPaths.h"

namespace fq {

KeyValueStore::KeyValueStore(std::string folder) : m_Folder(std::move(folder)) { Reload(); }

KeyValueStore& KeyValueStore::Shared() {
    static std::uint64_t boundGeneration = AppPaths::DataFolderGeneration();
    static KeyValueStore shared(AppPaths::DataFolder());
    if (boundGeneration != AppPaths::DataFolderGeneration()) {
        boundGeneration = AppPaths::DataFolderGeneration();
        std::string folder = AppPaths::DataFolder();
        if (folder != shared.Folder()) shared.Rebind(std::move(folder));
    }
    return shared;
}

std::string KeyValueStore::FilePath() const { return FileSystem::Join(m_Folder, k_FileName); }

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = m_Values.find(key);
    return it == m_Values.end() ? std::string(defaultValue) : it->second;
}

bool KeyValueStore::HasKey(std::string_view key) const { return m_Values.find(key) != m_Values.end(); }

FileResult KeyValueStore::Persist(const Map& values) {
    std::string text;
    try {
        nlohmann::json object = nlohmann::json::object();
        for (const auto& [k, v] : values) object[k] = v;
        text = object.dump();
    } catch (const nlohmann::json::exception& e) {
        return FileResult::Failure(std::string("cannot store the values: ") + e.what());
    }
    FileResult written = FileSystem::WriteFileAtomic(FilePath(), text);
    if (written) ++m_WriteCount;
    return written;
}

FileResult KeyValueStore::TrySetString(std::string_view key, std::string_view value) {
    auto it = m_Values.find(key);
    if (it != m_Values.end() && it->second == value) return FileResult::Success();
    Map next = m_Values;
    next.insert_or_assign(std::string(key), std::string(value));
    FileResult written = Persist(next);
    if (written) m_Values = std::move(next);
    return written;
}

bool KeyValueStore::SetString(std::string_view key, std::string_view value) {
    FileResult written = TrySetString(key, value);
    if (!written) Log::Error("Cannot store the value '" + std::string(key) + "': " + written.error);
    return written.ok;
}

bool KeyValueStore::DeleteKey(std::string_view key) {
    auto it = m_Values.find(key);
    if (it == m_Values.end()) return true;
    Map next = m_Values;
    next.erase(std::string(key));
    FileResult written = Persist(next);
    if (!written) {
        Log::Error("Cannot delete the value '" + std::string(key) + "': " + written.error);
        return false;
    }
    m_Values = std::move(next);
    return true;
}

bool KeyValueStore::DeleteAll() {
    if (m_Values.empty() && !FileSystem::Exists(FilePath())) return true;
    FileResult written = Persist({});
    if (!written) {
        Log::Error("Cannot delete the stored values: " + written.error);
        return false;
    }
    m_Values.clear();
    return true;
}

void KeyValueStore::Rebind(std::string folder) {
    m_Folder = std::move(folder);
    Reload();
}

void KeyValueStore::Reload() {
    m_Values.clear();
    const std::string path = FilePath();
    FileSystem::RemoveStaleTemporaries(path); // left by a process that died mid-write
    if (!FileSystem::Exists(path)) return;

    std::string reason;
    std::string error;
    std::optional<std::string> text = FileSystem::ReadWholeFile(path, &error);
    nlohmann::json parsed;
    if (!text) {
        reason = "cannot be read (" + error + ")";
    } else {
        parsed = nlohmann::json::parse(*text, nullptr, false);
        if (parsed.is_discarded())
            reason = "is not valid JSON";
        else if (!parsed.is_object())
            reason = "is not a JSON object";
    }
    if (!reason.empty()) {
        std::string aside = FileSystem::UnusedName(path + ".rejected");
        FileResult moved = FileSystem::RenameNoReplace(path, aside);
        Log::Error("Key-value store '" + path + "' " + reason + "; starting empty" +
                   (moved ? ", kept it as '" + aside + "'" : ", and it could not be moved aside: " + moved.error));
        return;
    }
    std::size_t skipped = 0;
    for (const auto& [k, v] : parsed.items()) {
        if (v.is_string())
            m_Values.insert_or_assign(k, v.get<std::string>());
        else
            ++skipped;
    }
    if (skipped > 0)
        Log::Warning("Key-value store '" + path + "': skipped " + std::to_string(skipped) +
                     " value(s) that are not text");
}

} // namespace fq
