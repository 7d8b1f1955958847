// The engine-free core of the save store: owns the one GameData record, reads it from the save
// file "game.dat" in the data folder, sets up a first-boot record and writes the record back.
// The file holds the record's JSON text scrambled with `key`; the SHA-256 digest of the plain
// JSON text is kept in the key-value store under "HASH", and a file that does not match it is
// rejected. The save-store component wraps one object of this class.
//
// Crash safety (the file format and the "HASH" key are as specified; only the order of the steps
// is ours). Save() runs:
//   1. the scrambled text is written to "game.dat.tmp" beside the save and fdatasync'ed;
//   2. the new digest is stored under "HASH" (prefs.json is replaced atomically and durably);
//   3. "game.dat.tmp" is put in place of "game.dat" (an atomic exchange where the OS has one,
//      else a rename).
// At any moment either game.dat matches the stored digest, or game.dat.tmp does. (Across a power
// cut too: game.dat.tmp is fdatasync'ed before the digest is stored, a newly created one has its
// folder fsynced, and the digest's own write fsyncs the same folder, which makes the names of
// the earlier steps durable; this relies on prefs.json lying in the save's folder, as it does.) Read() (and the
// first Save()) first checks for a game.dat.tmp: when its digest equals the stored "HASH", the
// interrupted save is finished (the file is renamed over game.dat); otherwise it is deleted (its
// digest never got stored, so game.dat still matches). A process killed at any moment, or any
// failing file step, leaves the next start with the previous record or the new one, accepted.
// After an exchange, game.dat.tmp holds the previous record until the next save reuses its
// blocks (fewer block allocations, so a save costs little more than one durable write).
//
// Every failure of Save() logs one error line, leaves the record in memory unchanged and returns
// false.
//
// A rejected file (digest mismatch, not a JSON object, too large, unreadable) is never lost: it is
// copied beside the save as "game.dat.rejected" (or ".rejected.1", ".2", ... never replacing an
// earlier kept file; a file equal to the newest kept copy is not copied again) before anything
// overwrites it, and the game goes on with a first-boot record (lists of 17 entries), which is
// saved once the bad file is kept aside. While it cannot be kept aside, Save() refuses to
// overwrite it.
//
// Not thread-safe: used from the game's main thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "data/GameData.h"
#include "platform/storage/AppPaths.h"
#include "platform/storage/KeyValueStore.h"

namespace fq {

/// What Read() found.
enum class ReadOutcome {
    Loaded,   ///< the file was accepted and its record taken over (and repaired)
    Missing,  ///< no save file: an unsaved first-boot record is in memory
    Rejected, ///< the file was rejected (kept aside when possible): a first-boot record is in memory
};

const char* ToString(ReadOutcome outcome);

class SaveStore {
public:
    /// Default scramble key. Its low 16 bits, 0x5A17, map every ASCII code c to 0x5A00 | (c ^ 0x17),
    /// i.e. into 0x5A00..0x5A7F: outside the surrogate range, so the scrambled JSON text survives
    /// UTF-8 encoding (each character becomes 3 bytes).
    static constexpr std::int32_t k_DefaultKey = 0x5A17;
    /// The key-value store key of the digest.
    static constexpr std::string_view k_HashKey = "HASH";
    /// Read back when no digest is stored; contains upper-case letters and '-', so no lower-case
    /// hexadecimal digest can equal it. It counts as "no digest": any readable file is accepted.
    static constexpr std::string_view k_NoHashMarker = "NO-HASH";
    /// Larger save files are rejected without being read (a full record is about 1.5 KB of JSON).
    static constexpr std::size_t k_MaxSaveFileBytes = 16u << 20;
    /// Store-format number; repairs after loading run when it is 2 or more.
    static inline std::int32_t s_Version = 2;

    /// A store in AppPaths::DataFolder() with the shared key-value store and the current device.
    /// It follows the data folder: after AppPaths::SetDataFolder the next operation uses the new
    /// folder (and the shared key-value store re-bound to it), so file and digest never part.
    SaveStore();
    /// A store in `dataFolder` with `prefs` as its key-value store (tests, tools).
    SaveStore(KeyValueStore& prefs, std::string dataFolder, DeviceKind deviceKind = AppPaths::Device());
    SaveStore(const SaveStore&) = delete;
    SaveStore& operator=(const SaveStore&) = delete;

    /// The record; replaced by a new object on every Read(). Starts as a new record (the record's
    /// defaults). Never null after a call of this class (a null record is replaced by a new one).
    std::unique_ptr<GameData> gameData;
    /// Developer mode: on a handheld device CheckDB deletes the save file.
    bool devMode = false;
    /// First-boot set-up pending.
    bool isFirstBoot = false;
    /// Save file name in the data folder.
    std::string file = "game.dat";
    /// Scramble key; only the low 16 bits take effect.
    std::int32_t key = k_DefaultKey;
    /// The device kind that CheckDB acts for.
    DeviceKind device = DeviceKind::Desktop;

    /// The record (created when null).
    GameData& Data();

    /// The creation load step: the save file (or an interrupted save's file) exists → Read();
    /// otherwise isFirstBoot = true and SetLevelData() (which saves).
    void Create();
    /// Resets the record to a new game, then first-boot set-up and save. False when saving failed.
    bool NewSave();
    /// Replaces the record by the content of the save file (see ReadOutcome).
    ReadOutcome Read();
    /// Writes the record and its digest (see the protocol above). False on failure.
    bool Save();
    /// First-boot set-up (only when isFirstBoot): fills the record, clears isFirstBoot and saves.
    /// Returns false only when that save failed.
    bool SetLevelData();

    /// Entry `levelNumber` of isUnlocked / numberOfStars / highscores; out of range: false / 0
    /// and one warning line.
    bool IsUnlocked(int levelNumber);
    std::int32_t GetStars(int levelNumber);
    std::int32_t GetHighscore(int levelNumber);

    /// Seven info lines: health, score, highscores, keyFound, playSound, playMusic, masterVolume.
    void DebugLogData();

    /// Run when the store is enabled: when the save file exists, a desktop copies it to
    /// AppPaths::StreamingAssetsFolder()/game.dat (replacing the earlier copy atomically), and in
    /// developer mode a handheld deletes it. False when a step failed (logged).
    bool CheckDB();

    /// Stores the digest of `json` under "HASH"; false (logged) when it could not be stored.
    bool SaveHash(std::string_view json);
    /// True when the digest of `json` equals the stored one, or when none is stored.
    bool VerifyHash(std::string_view json) const;
    /// Data folder + "/" + `fileName`.
    std::string GetFilePath(std::string_view fileName) const;
    /// The save's temporary file (GetFilePath(file) + ".tmp").
    std::string TempFilePath() const;

    const std::string& DataFolder() const { return m_Folder; }
    KeyValueStore& Prefs() { return m_Prefs; }
    /// Where the last rejected file was kept (empty when none was).
    const std::string& LastKeptRejectedPath() const { return m_KeptPath; }

    /// Steps 1 to 7 of the first-boot set-up on `data` (no save).
    static void ApplyFirstBootSetup(GameData& data);
    /// The repairs after a load (magnetTime at least 10, charsAvailable 3, charsUnlocked and
    /// powerupSold filled up).
    static void ApplyLoadRepairs(GameData& data);

private:
    FileResult RecoverInterruptedSave();
    void FollowDataFolder();
    ReadOutcome Reject(const std::string& source);
    FileResult KeepRejectedAside();

    KeyValueStore& m_Prefs;
    std::string m_Folder;
    bool m_FollowsAppPaths = false;    // default-constructed: tracks AppPaths::DataFolder()
    std::uint64_t m_FolderGeneration = 0;
    bool m_Recovered = false;          // the interrupted-save check ran
    bool m_TmpHoldsCommitted = false;  // game.dat.tmp is the accepted record, not yet in place
    bool m_RejectedPending = false;    // the save file was rejected and is not yet kept aside
    std::string m_RejectedSource;      // the file to keep aside
    std::string m_KeptPath;
};

} // namespace fq
