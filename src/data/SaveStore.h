// The engine-free core of the save store: owns the one GameData record, reads it from the save
// file "game.dat" in the data folder, sets up a first-boot record and writes the record back.
// The file holds the record's JSON text scrambled with `key`; the SHA-256 digest of the plain
// JSON text is kept in the key-value store under "HASH", and a file that does not match it is
// rejected. The save-store component wraps one object of this class.
//
// Writing (the file format and the "HASH" key are fixed by the saves players have; only the
// order of the steps is ours). Save() turns the record into its scrambled bytes and digest on the
// calling thread; the file steps then run on the store's writer thread (after
// WriteInBackground(), as the game does) or at once:
//   1. the scrambled text is written into "game.dat.tmp" beside the save and fdatasync'ed
//      (sync 1; when the file had to be created, its folder is fsynced too);
//   2. the new digest is stored under "HASH": prefs.json is replaced through a fresh temporary
//      file that is fsynced (sync 2), renamed over it, and the folder fsynced (sync 3). This is
//      the commit: from here on game.dat.tmp is the accepted file;
//   3. "game.dat.tmp" takes the place of "game.dat": an atomic exchange where the OS has one (the
//      previous record then waits under game.dat.tmp, whose blocks the next save reuses), else a
//      rename. Not synced: should a power cut lose it, the next Read() finishes it.
// At any moment either game.dat matches the stored digest, or game.dat.tmp does. Read() (and the
// first Save()) first checks for a game.dat.tmp: when its digest equals the stored "HASH", the
// interrupted save is finished (the file is renamed over game.dat); otherwise it is deleted (its
// digest never got stored, so game.dat still matches). A process killed at any moment, or any
// failing file step, leaves the next start with the previous record or the new one, accepted.
//
// Why three syncs, and no fewer, survive a power cut as well as a kill (a kill needs none: the
// kernel keeps what was written): the new bytes must be on the disk before a digest that names
// them (sync 1); the digest's own file must be whole before its rename counts (sync 2); and the
// commit must be on the disk before the next save writes over the blocks of the record it
// replaced (sync 3: the folder fsync, which also makes the unsynced step 3 of the save before
// durable). A save whose temporary file had to be created (the first one after a load, or every
// one where the OS cannot exchange) adds the folder fsync of step 1, so that the new name is on
// the disk before the digest that points at it: four syncs. This relies on prefs.json lying in
// the save's folder, as it does.
//
// Off the main loop: in the background only the newest record waits to be written; a record
// handed over while another waits replaces it, so a burst of coins costs two writes, not one per
// coin. Read(), Create(), CheckDB(), a change of data folder and the destructor first wait for
// the writer; the engine waits for it on scene changes and when it resets (quitting). What a
// kill can cost: the record being written and the one waiting, i.e. the changes of the last one
// or two writes (about a millisecond on an idle disk, a few hundred on a disk whose syncs take
// 50 ms); never a whole record, and never a rejected or mixed pair.
//
// Every failure of a write logs one error line and leaves the record in memory unchanged; a
// save written at once then returns false.
//
// A rejected file (digest mismatch, not a JSON object, too large, unreadable) is never lost: it is
// copied beside the save as "game.dat.rejected" (or ".rejected.1", ".2", ... never replacing an
// earlier kept file; a file equal to the newest kept copy is not copied again) before anything
// overwrites it, and the game goes on with a first-boot record (lists of 17 entries), which is
// saved once the bad file is kept aside. A file over k_MaxSaveFileBytes is never read nor copied:
// it is moved aside under such a name by a rename. While a rejected file cannot be kept aside,
// Save() refuses to overwrite it.
//
// Used from the game's main thread; the writer thread only runs the file steps of Save(). The
// file state (m_Recovered and the members after it) belongs to whichever runs them: the writer
// while a write is pending, the main thread once it has waited.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "data/GameData.h"
#include "platform/core/BackgroundWriter.h"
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
    /// Larger save files are rejected without being read or copied: they are moved aside (a full
    /// record is about 1.5 KB of JSON, 4.5 KB scrambled).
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
    /// Waits for the pending write.
    ~SaveStore();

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
    /// Writes the record and its digest (see the protocol above). Written at once: false on
    /// failure. In the background: false only when the record could not be turned into bytes;
    /// a failed write is logged when the main loop next hears from the writer.
    bool Save();
    /// From now on Save() hands its bytes to a writer thread (or, in `mode` Inline, writes them
    /// at once through the same writer).
    void WriteInBackground(BackgroundWriter::Mode mode = BackgroundWriter::DefaultMode());
    bool WritesInBackground() const { return m_Writer != nullptr; }
    /// Returns once the pending write (if any) is on disk, its lines logged.
    void WaitForWrites();
    /// The writer, when writing in the background (counters for benchmarks and tests).
    const BackgroundWriter* Writer() const { return m_Writer.get(); }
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
    /// AppPaths::StreamingAssetsFolder()/game.dat (replacing the earlier copy atomically; a file
    /// over k_MaxSaveFileBytes is not copied), and in developer mode a handheld deletes it. False
    /// when a step failed (logged).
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
    /// Where the last rejected file was kept (empty when none was); waits for the writer.
    const std::string& LastKeptRejectedPath();

    /// Steps 1 to 7 of the first-boot set-up on `data` (no save).
    static void ApplyFirstBootSetup(GameData& data);
    /// The repairs after a load (magnetTime at least 10, charsAvailable 3, charsUnlocked and
    /// powerupSold filled up).
    static void ApplyLoadRepairs(GameData& data);

private:
    /// Where one write goes, fixed when Save() is called (the writer never reads `file` or `key`).
    struct SaveTarget {
        std::string path;  // game.dat
        std::string tmp;   // game.dat.tmp
        std::int32_t key = k_DefaultKey;
    };
    /// A record turned into what the file steps write.
    struct PreparedSave {
        SaveTarget target;
        std::string bytes;   // the scrambled JSON text
        std::string digest;  // of the plain JSON text
    };

    SaveTarget Target() const;
    /// The file steps of a save; its lines go to `notes`. False when it failed.
    bool WritePrepared(const PreparedSave& save, WriteNotes& notes);
    FileResult RecoverInterruptedSave(const SaveTarget& target, WriteNotes& notes);
    void FollowDataFolder();
    ReadOutcome Reject(const std::string& source);
    FileResult KeepRejectedAside(const SaveTarget& target);

    KeyValueStore& m_Prefs;
    std::string m_Folder;
    bool m_FollowsAppPaths = false;    // default-constructed: tracks AppPaths::DataFolder()
    std::uint64_t m_FolderGeneration = 0;
    // File state (see the header comment).
    bool m_Recovered = false;          // the interrupted-save check ran
    bool m_TmpHoldsCommitted = false;  // game.dat.tmp is the accepted record, not yet in place
    bool m_RejectedPending = false;    // the save file was rejected and is not yet kept aside
    std::string m_RejectedSource;      // the file to keep aside
    std::string m_KeptPath;
    // Last: destroyed first, so a pending write still finds every member above.
    std::unique_ptr<BackgroundWriter> m_Writer;
};

} // namespace fq
