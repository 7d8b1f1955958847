#include "data/SaveStore.h"

#include <charconv>

#include "data/SecureEncryption.h"
#include "platform/core/Log.h"
#include "platform/storage/FileSystem.h"

namespace fq {
namespace {

std::string ListText(const std::vector<std::int32_t>& list) {
    std::string out = "[";
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) out += ", ";
        out += std::to_string(list[i]);
    }
    return out + "]";
}

std::string ListText(const std::vector<bool>& list) {
    std::string out = "[";
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) out += ", ";
        out += list[i] ? "true" : "false";
    }
    return out + "]";
}

std::string FloatText(float value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end);
}

template <typename T>
void FillUpTo(std::vector<T>& list, std::size_t size, T value) {
    if (list.size() < size) list.resize(size, value);
}

void LogNow(const WriteNotes& notes) {
    for (const WriteNote& note : notes) Log::Write(note.level, note.text);
}

bool Oversized(const std::string& path) {
    auto size = FileSystem::FileSize(path);
    return size && *size > SaveStore::k_MaxSaveFileBytes;
}

} // namespace

const char* ToString(ReadOutcome outcome) {
    switch (outcome) {
    case ReadOutcome::Loaded: return "Loaded";
    case ReadOutcome::Missing: return "Missing";
    case ReadOutcome::Rejected: return "Rejected";
    }
    return "?";
}

SaveStore::SaveStore() : SaveStore(KeyValueStore::Shared(), AppPaths::DataFolder(), AppPaths::Device()) {
    m_FollowsAppPaths = true;
    m_FolderGeneration = AppPaths::DataFolderGeneration();
}

void SaveStore::FollowDataFolder() {
    if (!m_FollowsAppPaths || m_FolderGeneration == AppPaths::DataFolderGeneration()) return;
    WaitForWrites(); // a pending write finishes in the folder it was made for
    m_FolderGeneration = AppPaths::DataFolderGeneration();
    KeyValueStore::Shared(); // re-binds the shared store (m_Prefs) to the new folder
    m_Folder = AppPaths::DataFolder();
    m_Recovered = false;
    m_TmpHoldsCommitted = false;
    m_RejectedPending = false;
}

SaveStore::SaveStore(KeyValueStore& prefs, std::string dataFolder, DeviceKind deviceKind)
    : gameData(std::make_unique<GameData>()), device(deviceKind), m_Prefs(prefs), m_Folder(std::move(dataFolder)) {}

SaveStore::~SaveStore() { m_Writer.reset(); }

void SaveStore::WriteInBackground(BackgroundWriter::Mode mode) {
    WaitForWrites();
    m_Writer = std::make_unique<BackgroundWriter>(mode);
}

void SaveStore::WaitForWrites() {
    if (m_Writer) m_Writer->Wait();
}

SaveStore::SaveTarget SaveStore::Target() const { return {GetFilePath(file), TempFilePath(), key}; }

GameData& SaveStore::Data() {
    if (!gameData) gameData = std::make_unique<GameData>();
    return *gameData;
}

std::string SaveStore::GetFilePath(std::string_view fileName) const { return FileSystem::Join(m_Folder, fileName); }

std::string SaveStore::TempFilePath() const { return GetFilePath(file) + ".tmp"; }

// ---- first boot, reset, repairs ----

void SaveStore::ApplyFirstBootSetup(GameData& d) {
    d.playSound = true;
    d.playMusic = true;
    d.masterVolume = 0.0f;
    d.musicVolume = -10.0f;
    d.masterSFXVolume = -10.0f;
    d.charsAvailable = 3;
    d.charSelected = 1;
    FillUpTo(d.charsUnlocked, static_cast<std::size_t>(d.charsAvailable + 1), false);
    d.charsUnlocked[1] = true;
    d.lives = 3;
    d.health = 3;
    d.coins = 0;
    d.magnetTime = 10.0f;
    d.UnlimitedBones = false;
    constexpr auto slots = static_cast<std::size_t>(GameData::k_LevelSlots);
    if (d.levelNumber.size() <= slots - 1) {
        for (auto n = static_cast<std::int32_t>(d.levelNumber.size()); n <= GameData::k_LevelSlots - 1; ++n)
            d.levelNumber.push_back(n);
        FillUpTo(d.coinsPerLevel, slots, 0);
        FillUpTo(d.isUnlocked, slots, false);
        FillUpTo(d.numberOfStars, slots, 0);
        FillUpTo(d.highscores, slots, 0);
    }
    // Step 6 indexes isUnlocked[1]; a record whose levelNumber had 17+ entries but whose
    // isUnlocked is shorter would otherwise be indexed out of range.
    FillUpTo(d.isUnlocked, 2, false);
    d.isUnlocked[1] = true;
    FillUpTo(d.keyFound, static_cast<std::size_t>(GameData::k_KeySlots), false);
    FillUpTo(d.powerupSold, static_cast<std::size_t>(GameData::k_PowerupSlots), false);
}

void SaveStore::ApplyLoadRepairs(GameData& d) {
    if (!(d.magnetTime > 10.0f)) d.magnetTime = 10.0f;
    d.charsAvailable = 3;
    FillUpTo(d.charsUnlocked, static_cast<std::size_t>(d.charsAvailable + 1), false);
    d.charsUnlocked[1] = true;
    FillUpTo(d.powerupSold, static_cast<std::size_t>(GameData::k_PowerupSlots), false);
}

bool SaveStore::SetLevelData() {
    if (!isFirstBoot) return true;
    ApplyFirstBootSetup(Data());
    isFirstBoot = false;
    return Save();
}

bool SaveStore::NewSave() {
    GameData& d = Data();
    d.highscores.clear();
    d.keyFound.clear();
    d.levelNumber.clear();
    d.isUnlocked.clear();
    d.coinsPerLevel.clear();
    d.numberOfStars.clear();
    d.powerupSold.clear();
    d.charsUnlocked.clear();
    d.playSound = true;
    d.playMusic = true;
    d.charSelected = 1;
    d.charsAvailable = 3;
    d.masterVolume = 0.0f;
    d.musicVolume = -10.0f;
    d.masterSFXVolume = -10.0f;
    d.coins = 0;
    d.bones = 0;
    d.lives = 3;
    d.health = 3;
    d.score = 0;
    d.magnetTime = 10.0f;
    isFirstBoot = true;
    return SetLevelData();
}

void SaveStore::Create() {
    FollowDataFolder();
    WaitForWrites();
    WriteNotes notes;
    RecoverInterruptedSave(Target(), notes); // a failure is retried and logged by Read()
    LogNow(notes);
    if (FileSystem::Exists(GetFilePath(file)) || m_TmpHoldsCommitted) {
        Read();
    } else {
        isFirstBoot = true;
        SetLevelData();
    }
}

// ---- digest ----

bool SaveStore::SaveHash(std::string_view json) {
    WaitForWrites(); // or the pending write would store its own digest after this one
    std::string digest = SecureEncryption::Hash(json);
    FileResult stored = digest.empty() ? FileResult::Failure("no digest") : m_Prefs.TrySetString(k_HashKey, digest);
    if (!stored) {
        Log::Error("Cannot store the save file's digest: " + stored.error);
        return false;
    }
    return true;
}

bool SaveStore::VerifyHash(std::string_view json) const {
    std::string stored = m_Prefs.GetString(k_HashKey, k_NoHashMarker);
    if (stored == k_NoHashMarker) return true;
    return SecureEncryption::Hash(json) == stored;
}

// ---- reading ----

FileResult SaveStore::RecoverInterruptedSave(const SaveTarget& target, WriteNotes& notes) {
    m_Recovered = true;
    m_TmpHoldsCommitted = false;
    const std::string& tmp = target.tmp;
    if (!FileSystem::Exists(tmp)) return FileResult::Success();
    const std::string& path = target.path;
    const std::string stored = m_Prefs.GetString(k_HashKey, k_NoHashMarker);
    auto matches = [&](const std::string& candidate) {
        auto text = FileSystem::ReadWholeFile(candidate, nullptr, k_MaxSaveFileBytes);
        return text && SecureEncryption::Hash(SecureEncryption::EncptyDecrypt(*text, target.key)) == stored;
    };
    // Without a stored digest the temporary file cannot be told apart from a torn one; game.dat
    // is accepted anyway then, so the temporary file is dropped.
    if (stored != k_NoHashMarker && matches(tmp) && !matches(path)) {
        FileResult moved = FileSystem::Rename(tmp, path);
        if (!moved) {
            m_TmpHoldsCommitted = true;
            return FileResult::Failure("cannot finish an interrupted save (" + moved.error + ")");
        }
        notes.push_back({LogLevel::Info, "Finished an interrupted save: '" + tmp + "' is now '" + path + "'"});
        return FileResult::Success();
    }
    // A torn or stale temporary file (after an exchange it holds the previous record).
    FileResult removed = FileSystem::Remove(tmp);
    if (!removed) notes.push_back({LogLevel::Warning, "Cannot remove the stale temporary save file: " + removed.error});
    return FileResult::Success();
}

ReadOutcome SaveStore::Read() {
    FollowDataFolder();
    WaitForWrites(); // a save just made is read back
    gameData = std::make_unique<GameData>();
    m_RejectedPending = false;
    WriteNotes notes;
    FileResult recovered = RecoverInterruptedSave(Target(), notes);
    LogNow(notes);
    if (!recovered) Log::Error("Reading the save from its temporary file: " + recovered.error);
    const std::string path = GetFilePath(file);
    const std::string source = m_TmpHoldsCommitted ? TempFilePath() : path;

    if (!FileSystem::Exists(source)) {
        Log::Warning("File not found in " + path);
        // Our choice for a missing file: a first-boot record in memory only (17 entries per
        // level list, so every accessor works), not saved; nothing on disk changes until the
        // next Save().
        ApplyFirstBootSetup(*gameData);
        return ReadOutcome::Missing;
    }
    auto size = FileSystem::FileSize(source);
    if (size && *size > k_MaxSaveFileBytes) { // never read: it is moved aside unopened
        Log::Error("Save file '" + source + "' is too large (" + std::to_string(*size) + " bytes); rejected");
        return Reject(source);
    }
    std::string error;
    auto text = FileSystem::ReadWholeFile(source, &error, k_MaxSaveFileBytes);
    if (!text) {
        Log::Error("Cannot read the save file: " + error);
        return Reject(source);
    }
    const std::string json = SecureEncryption::EncptyDecrypt(*text, key);
    if (!VerifyHash(json)) {
        Log::Error("Invalid Hash, data modified");
        return Reject(source);
    }
    if (!gameData->FromJson(json)) {
        Log::Error("Save file '" + source + "' does not hold a JSON object; rejected");
        return Reject(source);
    }
    // A file from elsewhere may hold any 32-bit value; ours are brought into range before use.
    gameData->ClampToValidRanges();
    if (s_Version >= 2) ApplyLoadRepairs(*gameData);
    return ReadOutcome::Loaded;
}

FileResult SaveStore::KeepRejectedAside(const SaveTarget& target) {
    if (!FileSystem::Exists(m_RejectedSource)) { // gone meanwhile: nothing left to lose
        m_RejectedPending = false;
        return FileResult::Success();
    }
    const std::string base = target.path + ".rejected";
    if (Oversized(m_RejectedSource)) {
        // Too large to read or copy (the disk may not even hold a second copy): moved aside whole
        // by a rename, which moves no bytes. The save's name is free for a new record then.
        const std::string aside = FileSystem::UnusedName(base);
        FileResult moved = FileSystem::RenameNoReplace(m_RejectedSource, aside);
        if (!moved) return moved;
        if (m_RejectedSource == target.tmp) m_TmpHoldsCommitted = false;
        m_KeptPath = aside;
        m_RejectedPending = false;
        return FileResult::Success();
    }
    std::string error;
    auto content = FileSystem::ReadWholeFile(m_RejectedSource, &error, k_MaxSaveFileBytes);
    if (!content) return FileResult::Failure(error);
    // The newest kept copy is the last existing name of base, base.1, base.2, ...
    std::string newest;
    if (FileSystem::Exists(base)) {
        newest = base;
        for (unsigned n = 1;; ++n) {
            std::string candidate = base + "." + std::to_string(n);
            if (!FileSystem::Exists(candidate)) break;
            newest = candidate;
        }
    }
    if (!newest.empty()) {
        auto kept = FileSystem::ReadWholeFile(newest, nullptr, content->size());
        if (kept && *kept == *content) {
            m_KeptPath = newest;
            m_RejectedPending = false;
            return FileResult::Success();
        }
    }
    const std::string aside = FileSystem::UnusedName(base);
    FileResult copied = FileSystem::Copy(m_RejectedSource, aside, CopyMode::NoReplace);
    if (!copied) return copied;
    m_KeptPath = aside;
    m_RejectedPending = false;
    return FileResult::Success();
}

const std::string& SaveStore::LastKeptRejectedPath() {
    WaitForWrites();
    return m_KeptPath;
}

ReadOutcome SaveStore::Reject(const std::string& source) {
    gameData = std::make_unique<GameData>();
    m_RejectedPending = true;
    m_RejectedSource = source;
    FileResult kept = KeepRejectedAside(Target());
    if (kept) {
        Log::Warning("Kept the rejected save file as '" + m_KeptPath + "'; starting with a new record");
        isFirstBoot = true;
        SetLevelData();
    } else {
        Log::Error("Cannot keep the rejected save file aside (" + kept.error +
                   "); it is not overwritten until it can be; starting with a new record");
        ApplyFirstBootSetup(*gameData);
    }
    return ReadOutcome::Rejected;
}

// ---- writing ----

bool SaveStore::Save() {
    FollowDataFolder();
    PreparedSave save;
    save.target = Target();
    const std::string json = Data().ToJson();
    save.digest = SecureEncryption::Hash(json);
    if (save.digest.empty()) {
        Log::Error("Save failed: no digest");
        return false;
    }
    save.bytes = SecureEncryption::EncptyDecrypt(json, key);
    if (m_Writer) {
        m_Writer->Submit([this, save = std::move(save)] {
            WriteNotes notes;
            WritePrepared(save, notes);
            return notes;
        });
        return true;
    }
    WriteNotes notes;
    const bool written = WritePrepared(save, notes);
    LogNow(notes);
    return written;
}

bool SaveStore::WritePrepared(const PreparedSave& save, WriteNotes& notes) {
    auto fail = [&](std::string text) {
        notes.push_back({LogLevel::Error, "Save failed: " + std::move(text)});
        return false;
    };
    const std::string& path = save.target.path;
    const std::string& tmp = save.target.tmp;
    if (!m_Recovered || m_TmpHoldsCommitted) {
        // game.dat.tmp may hold the accepted record: put it in place before reusing the name.
        if (FileResult recovered = RecoverInterruptedSave(save.target, notes); !recovered) return fail(recovered.error);
    }
    if (m_RejectedPending) {
        FileResult kept = KeepRejectedAside(save.target);
        if (!kept)
            return fail("the rejected save file could not be kept aside (" + kept.error + "), so it is not overwritten");
        notes.push_back({LogLevel::Warning, "Kept the rejected save file as '" + m_KeptPath + "'"});
    }

    // 1. The new content, durable, under the temporary name (game.dat still matches "HASH").
    FileResult written = FileSystem::OverwriteFileDurable(tmp, save.bytes);
    if (!written) {
        FileSystem::Remove(tmp);
        return fail(written.error);
    }
    // 2. The digest: from here on game.dat.tmp is the accepted file.
    FileResult hashed = m_Prefs.TrySetString(k_HashKey, save.digest);
    if (!hashed) {
        FileSystem::Remove(tmp);
        return fail("cannot store the digest (" + hashed.error + ")");
    }
    // 3. In place. Not fsynced: should the rename be lost, the next Read() finishes it.
    FileResult placed = FileSystem::ExchangeOrRename(tmp, path);
    if (!placed) {
        m_TmpHoldsCommitted = true;
        return fail(placed.error + " (the new record stays in '" + tmp + "' and is taken over by the next save or load)");
    }
    return true;
}

// ---- accessors ----

bool SaveStore::IsUnlocked(int levelNumber) { return SafeGet(Data().isUnlocked, levelNumber, "isUnlocked"); }

std::int32_t SaveStore::GetStars(int levelNumber) { return SafeGet(Data().numberOfStars, levelNumber, "numberOfStars"); }

std::int32_t SaveStore::GetHighscore(int levelNumber) { return SafeGet(Data().highscores, levelNumber, "highscores"); }

void SaveStore::DebugLogData() {
    const GameData& d = Data();
    Log::Info("health: " + std::to_string(d.health));
    Log::Info("score: " + std::to_string(d.score));
    Log::Info("highscores: " + ListText(d.highscores));
    Log::Info("keyFound: " + ListText(d.keyFound));
    Log::Info(std::string("playSound: ") + (d.playSound ? "true" : "false"));
    Log::Info(std::string("playMusic: ") + (d.playMusic ? "true" : "false"));
    Log::Info("masterVolume: " + FloatText(d.masterVolume));
}

bool SaveStore::CheckDB() {
    FollowDataFolder();
    WaitForWrites();
    const std::string path = GetFilePath(file);
    if (!FileSystem::Exists(path)) return true;
    bool ok = true;
    if (device == DeviceKind::Desktop && Oversized(path)) {
        // Not ours (the next load moves it aside); a copy could fill the disk.
        Log::Error("The save file '" + path + "' is too large to copy to the streaming-assets folder");
        ok = false;
    } else if (device == DeviceKind::Desktop) {
        // The copy replaces the earlier one atomically, so "delete, then copy" is one step here
        // and a failed copy leaves the earlier copy rather than none.
        const std::string copy = FileSystem::Join(AppPaths::StreamingAssetsFolder(), "game.dat");
        FileResult copied = FileSystem::Copy(path, copy, CopyMode::Replace);
        if (!copied) {
            Log::Error("Cannot copy the save file to the streaming-assets folder: " + copied.error);
            ok = false;
        }
    }
    if (devMode && device == DeviceKind::Handheld) {
        // The temporary file goes too, or the next load could finish an old save from it.
        FileResult removed = FileSystem::Remove(path);
        FileResult removedTmp = FileSystem::Remove(TempFilePath());
        if (!removed || !removedTmp) {
            Log::Error("Developer mode: cannot delete the save file: " + (removed ? removedTmp.error : removed.error));
            ok = false;
        } else {
            Log::Info("Developer mode: deleted the save file '" + path + "'");
        }
    }
    return ok;
}

} // namespace fq
