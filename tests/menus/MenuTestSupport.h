// Helpers for the menu and music tests: scenes made in code that the scene manager loads by name
// (in the background a few objects a frame, like the content scenes), a save store in the test's
// data folder, and small widget makers.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/DataCtrl.h"
#include "data/GameData.h"
#include "platform/content/ContentLoaders.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/ui/Widgets.h"
#include "support/TestSupport.h"

namespace fq::test {

/// What a scene made in code holds: `fillers` empty objects (so a background load takes a few
/// frames), then the roots `make` creates (unplaced: their hooks run when the scene activates).
struct CodeScene {
    int fillers = 0;
    std::function<std::vector<GameObject*>(Scene&)> make;
};

inline std::map<std::string, CodeScene>& CodeScenes() {
    static std::map<std::string, CodeScene> scenes;
    return scenes;
}

class CodeSceneBuilder : public SceneBuilder {
public:
    explicit CodeSceneBuilder(CodeScene plan) : m_plan(std::move(plan)) {}
    bool Build(Scene& into, int budgetObjects) override {
        for (; m_built < m_plan.fillers && budgetObjects > 0; ++m_built, --budgetObjects)
            m_roots.push_back(Engine::Instance().CreateUnplacedObject("Filler", &into, nullptr));
        if (m_built < m_plan.fillers) return false;
        if (!m_made) {
            m_made = true;
            if (m_plan.make)
                for (GameObject* root : m_plan.make(into)) m_roots.push_back(root);
        }
        return true;
    }
    float Progress() const override {
        return m_plan.fillers > 0 ? static_cast<float>(m_built) / static_cast<float>(m_plan.fillers) : 1.0f;
    }
    std::vector<GameObject*> BuiltRoots() const override { return m_roots; }

private:
    CodeScene m_plan;
    int m_built = 0;
    bool m_made = false;
    std::vector<GameObject*> m_roots;
};

/// A fresh engine with a save store (first boot: 3 lives, level 1 unlocked) in the test's data
/// folder, and the scenes `names` in the build list, each made by CodeScenes()[name].
class MenuTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SceneManager::Reset();
        // Only the scenes made here: content scenes of the same names would answer first.
        SceneManager::ClearSources();
        CodeScenes().clear();
        SceneManager::backgroundBudgetObjects = 10;
    }
    void TearDown() override {
        SceneManager::Reset();
        SceneManager::ClearSources();
        InstallContentLoaders();
        SceneManager::backgroundBudgetObjects = 40;
        CodeScenes().clear();
        EngineTest::TearDown();
    }

    /// Sets the build list and a scene source for the scenes made in code.
    static void UseScenes(const std::vector<std::string>& names) {
        SceneManager::SetBuildList(names);
        SceneManager::AddSource("test.codeScenes", [](const std::string& name) -> std::unique_ptr<SceneBuilder> {
            auto it = CodeScenes().find(name);
            if (it == CodeScenes().end()) return nullptr;
            return std::make_unique<CodeSceneBuilder>(it->second);
        });
    }

    /// The save store, as the boot scene makes it.
    static DataCtrl* MakeStore() {
        GameObject* go = Engine::Instance().CreateObject("DataCtrl");
        return go->AddComponent<DataCtrl>();
    }
    static GameData& Data() { return DataCtrl::Instance()->gameData(); }

    template <class T>
    static T* Widget(const std::string& name, GameObject* parent = nullptr) {
        return Engine::Instance().CreateObject(name, nullptr, parent)->AddComponent<T>();
    }
    static GameObject* Panel(const std::string& name, bool active, GameObject* parent = nullptr) {
        GameObject* go = Engine::Instance().CreateObject(name, nullptr, parent);
        go->SetActive(active);
        return go;
    }

    /// Runs frames until `done` holds (at most `limit`); the number of frames run.
    static int FramesUntil(const std::function<bool()>& done, int limit = 1000) {
        int frames = 0;
        while (!done() && frames < limit) {
            Engine::Instance().Step();
            ++frames;
        }
        return frames;
    }
    static std::string ActiveSceneName() {
        Scene* s = Engine::Instance().ActiveScene();
        return s ? s->name() : std::string();
    }
};

} // namespace fq::test
