// The save-store component: the one instance that owns the saved game record and survives
// every scene load. The file logic lives in SaveStore; this wraps it for the scenes.
#pragma once
#include <memory>

#include "platform/core/Component.h"

namespace fq {

struct GameData;
class SaveStore;

class DataCtrl : public Component {
public:
    DataCtrl();
    ~DataCtrl() override;

    /// The single instance, or nullptr before the first save-store object exists.
    static DataCtrl* Instance();

    /// The current record. Read() replaces it, so fetch it through Instance() each time.
    GameData& gameData();

    bool devMode = false;
    bool isFirstBoot = false;

    void Describe(Describer& d) override;
    void OnCreate() override;
    void OnEnable() override;

    void NewSave();
    void Read();
    /// Hands the record to the store's writer thread (see SaveStore); false (one log line) only
    /// when it could not be turned into bytes. A failed write is logged by the writer.
    bool Save();
    bool IsUnlocked(int levelNumber);
    int GetStars(int levelNumber);
    int GetHighscore(int levelNumber);
    void DebugLogData();

    SaveStore& store();

private:
    std::unique_ptr<SaveStore> m_store;
};

} // namespace fq
