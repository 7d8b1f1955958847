#include "data/DataCtrl.h"

#include "data/GameDataFields.h"
#include "data/SaveStore.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

namespace fq {

FQ_REGISTER_COMPONENT(DataCtrl);

namespace {
Ref<DataCtrl> s_Instance;
}

// The game's saves go through the store's writer thread: a collected coin never waits for a disk.
DataCtrl::DataCtrl() : m_store(std::make_unique<SaveStore>()) { m_store->WriteInBackground(); }
DataCtrl::~DataCtrl() = default;

DataCtrl* DataCtrl::Instance() { return s_Instance.Get(); }

GameData& DataCtrl::gameData() { return m_store->Data(); }
SaveStore& DataCtrl::store() { return *m_store; }

void DataCtrl::Describe(Describer& d) {
    d.Field("devMode", devMode);
    // The store's own state: no scene may redirect the save file or change its key.
    d.ReadOnly("isFirstBoot", m_store->isFirstBoot);
    d.ReadOnly("file", m_store->file);
    d.ReadOnly("key", m_store->key);
    d.Field("gameData", gameData());
    d.Call("NewSave", &DataCtrl::NewSave);
    d.Call("Read", &DataCtrl::Read);
    d.Call("Save", &DataCtrl::Save);
    d.Call("IsUnlocked", &DataCtrl::IsUnlocked);
    d.Call("GetStars", &DataCtrl::GetStars);
    d.Call("GetHighscore", &DataCtrl::GetHighscore);
    d.Call("DebugLogData", &DataCtrl::DebugLogData);
}

void DataCtrl::OnCreate() {
    m_store->devMode = devMode;
    if (!s_Instance) {
        s_Instance.Reset(this);
        Engine::Instance().DontDestroyOnLoad(&gameObject());
    } else if (s_Instance.Get() != this) {
        Engine::Instance().Destroy(&gameObject());
    }
    // Both ways the single instance loads: a later copy makes it re-read the save file.
    s_Instance->m_store->Create();
}

void DataCtrl::OnEnable() {
    if (DataCtrl* instance = Instance()) instance->m_store->CheckDB();
}

void DataCtrl::NewSave() { m_store->NewSave(); }
void DataCtrl::Read() { m_store->Read(); }
bool DataCtrl::Save() { return m_store->Save(); }
bool DataCtrl::IsUnlocked(int levelNumber) { return m_store->IsUnlocked(levelNumber); }
int DataCtrl::GetStars(int levelNumber) { return m_store->GetStars(levelNumber); }
int DataCtrl::GetHighscore(int levelNumber) { return m_store->GetHighscore(levelNumber); }
void DataCtrl::DebugLogData() { m_store->DebugLogData(); }

} // namespace fq
