// The save file's load path: game.dat and its digest as a player's disk may hold them.
//
// Input: the first byte says how the file is stored, the rest is the record's JSON text.
//   bits 0-1: the digest under "HASH": 0 the text's own, 1 none, 2 another text's, 3 garbage
//   bit 2:    the file holds the text as it is instead of scrambled with the key
// Checks: a loaded record holds only values within their ranges and re-saves to a file that
// loads back to an equal record; a rejected file is kept aside byte for byte and the fresh
// record saved over it loads; nothing is written outside the data folder.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "data/SaveStore.h"
#include "data/SecureEncryption.h"
#include "platform/core/Log.h"
#include "platform/storage/KeyValueStore.h"

using namespace fq;
using namespace fq::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    Log::SetEchoToStderr(false);
    const std::uint8_t mode = data[0];
    const std::string json(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string folder = ScratchRoot() + "/data";
    EmptyFolder(folder);

    const std::string fileBytes = (mode & 4) ? json : SecureEncryption::EncptyDecrypt(json, SaveStore::k_DefaultKey);
    WriteFile(folder + "/game.dat", fileBytes);
    {
        KeyValueStore prefs(folder);
        switch (mode & 3) {
        case 0: prefs.SetString("HASH", SecureEncryption::Hash(json)); break;
        case 1: break;
        case 2: prefs.SetString("HASH", SecureEncryption::Hash(json + " ")); break;
        case 3: prefs.SetString("HASH", std::string(json.substr(0, 64))); break;
        }
    }

    Log::ClearCapture();
    KeyValueStore prefs(folder);
    auto store = std::make_unique<SaveStore>(prefs, folder, DeviceKind::Desktop);
    const ReadOutcome outcome = store->Read();
    Check(outcome != ReadOutcome::Missing, "a save file that exists was read as missing");

    if (outcome == ReadOutcome::Loaded) {
        GameData loaded = *store->gameData;
        GameData clamped = loaded;
        Check(clamped.ClampToValidRanges() == 0, "a loaded record holds a value outside its range");
        Check(loaded.charsUnlocked.size() >= 4u && loaded.powerupSold.size() >= 7u,
              "a loaded record lacks its repaired lists");
        Check(store->Save(), "the loaded record could not be saved again");
        store.reset();
        KeyValueStore freshPrefs(folder);
        SaveStore fresh(freshPrefs, folder, DeviceKind::Desktop);
        Check(fresh.Read() == ReadOutcome::Loaded, "the re-saved record was not accepted");
        Check(*fresh.gameData == loaded, "the re-saved record reads back different");
    } else {
        const std::string kept = store->LastKeptRejectedPath();
        Check(!kept.empty(), "a rejected save file was not kept aside");
        Check(ReadFile(kept) == fileBytes, "the kept rejected file differs from the file that was rejected");
        const GameData fresh = *store->gameData;
        store.reset();
        KeyValueStore freshPrefs(folder);
        SaveStore next(freshPrefs, folder, DeviceKind::Desktop);
        Check(next.Read() == ReadOutcome::Loaded, "the new record saved after a rejection was not accepted");
        Check(*next.gameData == fresh, "the new record saved after a rejection reads back different");
    }
    const auto outside = PathsOutside({folder});
    Check(outside.empty(), "a file was written outside the data folder: " + (outside.empty() ? "" : outside[0]));
    return 0;
}
