// The scene manager: the build list, single and additive loads, loads at the end of the frame,
// background loads with held-back activation, kept objects, reloading the active scene, and
// letting go of the releasable assets that only the cache holds at a scene change.
#include <gtest/gtest.h>

#include <set>

#include "ContentTestSupport.h"
#include "platform/content/ContentLoaders.h"
#include "platform/core/Asset.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"

namespace fq::test {
namespace {

// These tests drive the scene manager through immediate, queued and background loads and read the
// result from the engine's scene list, the active scene and weak object handles. Queued requests
// change nothing until RunFrames passes the end of a frame, so the checks before and after that
// call form the heart of many tests. Ref handles are taken before a scene change and tested after
// it, since they turn false once their object is gone. HookProbe::created records when creation
// hooks run, and is cleared wherever an earlier load would have added to it. The setup's build
// list gives the scenes their indices: Menu 0, Big 1, Extra 2.
class SceneManagerTest : public ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        SceneManager::SetBuildList({"Menu", "Big", "Extra"});
    }
    static int ScenesNamed(const std::string& name) {
        int n = 0;
        // The comparison adds 1 or 0. Counting, unlike FindScene, reveals a second scene of the
        // same name.
        for (Scene* s : Engine::Instance().LoadedScenes()) n += s->name() == name;
        return n;
    }
};

TEST_F(SceneManagerTest, BuildListMapsNamesAndIndices) {
    EXPECT_EQ(SceneManager::BuildIndexOf("Big"), 1);
    // An unknown name gives -1 and an index past the end gives an empty name, so callers can test
    // for either without an error.
    EXPECT_EQ(SceneManager::BuildIndexOf("Nope"), -1);
    EXPECT_EQ(SceneManager::NameOfBuildIndex(2), "Extra");
    EXPECT_EQ(SceneManager::NameOfBuildIndex(7), "");
    EXPECT_TRUE(SceneManager::Exists("Menu"));
    EXPECT_FALSE(SceneManager::Exists("AllKinds"));   // a file, but not in the build list
    EXPECT_FALSE(SceneManager::Exists("Nope"));
}

TEST_F(SceneManagerTest, LoadSceneWaitsForTheEndOfTheFrame) {
    SceneManager::LoadScene(1);
    // The call above merely queues the request, so the scene must not exist yet.
    EXPECT_EQ(Engine::Instance().FindScene("Big"), nullptr);
    RunFrames(1);
    Scene* big = Engine::Instance().FindScene("Big");
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->buildIndex(), 1);
    EXPECT_EQ(SceneManager::GetActiveScene(), big);
    EXPECT_EQ(big->ObjectCount(), 12u);
}

TEST_F(SceneManagerTest, SingleLoadUnloadsOthersButKeepsKeptObjects) {
    ASSERT_NE(SceneManager::LoadSceneNow("Menu"), nullptr);
    ASSERT_NE(SceneManager::LoadSceneNow("Extra", LoadSceneMode::Additive), nullptr);
    Ref<GameObject> title = Engine::Instance().Find("Title");
    Ref<GameObject> kept = Engine::Instance().Find("PlayButton");
    // Has to happen before the single load: PlayButton belongs to Menu, which that load removes.
    Engine::Instance().DontDestroyOnLoad(kept.Get());
    // The listeners are added after Menu and Extra are loaded, so the lists hold just what the
    // load of Big causes. Scenes are unloaded in the order in which they were loaded.
    std::vector<std::string> unloaded, loaded;
    SceneManager::AddSceneUnloadingListener([&](Scene& s) { unloaded.push_back(s.name()); });
    SceneManager::AddSceneLoadedListener([&](Scene& s, LoadSceneMode m) {
        loaded.push_back(s.name() + (m == LoadSceneMode::Single ? ":single" : ":additive"));
    });

    Scene* big = SceneManager::LoadSceneNow("Big");
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene(), big);
    EXPECT_FALSE(title);
    EXPECT_TRUE(kept);
    EXPECT_EQ(Engine::Instance().FindScene("Menu"), nullptr);
    EXPECT_EQ(Engine::Instance().FindScene("Extra"), nullptr);
    EXPECT_EQ(unloaded, (std::vector<std::string>{"Menu", "Extra"}));
    EXPECT_EQ(loaded, (std::vector<std::string>{"Big:single"}));
}

TEST_F(SceneManagerTest, AdditiveLoadKeepsTheActiveScene) {
    Scene* menu = SceneManager::LoadSceneNow("Menu");
    Scene* extra = SceneManager::LoadSceneNow("Extra", LoadSceneMode::Additive);
    // Checked together because both pointers are used below, one of them in SetActiveScene.
    ASSERT_TRUE(menu && extra);
    EXPECT_EQ(SceneManager::GetActiveScene(), menu);
    EXPECT_NE(Engine::Instance().Find("Title"), nullptr);
    EXPECT_NE(Engine::Instance().Find("ExtraThing"), nullptr);
    EXPECT_TRUE(SceneManager::SetActiveScene(extra));
    EXPECT_EQ(SceneManager::GetActiveScene(), extra);
    // The persistent scene is refused as the active one, and the call says so by returning false.
    EXPECT_FALSE(SceneManager::SetActiveScene(&Engine::Instance().PersistentScene()));
}

TEST_F(SceneManagerTest, UnloadSceneRemovesItAtTheEndOfTheFrame) {
    SceneManager::LoadSceneNow("Menu");
    SceneManager::LoadSceneNow("Extra", LoadSceneMode::Additive);
    Ref<GameObject> thing = Engine::Instance().Find("ExtraThing");
    SceneManager::UnloadScene("Extra");
    // The object is still alive, because the unload waits for the end of the frame.
    EXPECT_TRUE(thing);
    RunFrames(1);
    EXPECT_FALSE(thing);
    EXPECT_NE(Engine::Instance().FindScene("Menu"), nullptr);
    // Asks again for a scene that has gone by now: the request is refused with one log line and
    // Menu is unaffected.
    SceneManager::UnloadScene("Extra");
    RunFrames(1);
    EXPECT_EQ(Log::Count("Scene Extra cannot be unloaded: it is not loaded"), 1u);
}

TEST_F(SceneManagerTest, ReloadingTheActiveSceneGivesAFreshCopy) {
    SceneManager::LoadSceneNow("Menu");
    Ref<GameObject> oldTitle = Engine::Instance().Find("Title");
    // The first load of Menu has already recorded its hook, so the list is emptied to leave the
    // reload's entry alone.
    HookProbe::created.clear();
    SceneManager::LoadScene(SceneManager::GetActiveScene()->name());
    RunFrames(1);
    EXPECT_FALSE(oldTitle);
    // The old copy and the new one share a name, so a leftover would show up here as 2.
    EXPECT_EQ(ScenesNamed("Menu"), 1);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Menu");
    GameObject* title = Engine::Instance().Find("Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(HookProbe::created, (std::vector<std::string>{"PlayButton:Title"}));   // its reference is the new Title
    EXPECT_EQ(Engine::Instance().Find("PlayButton")->GetComponent<HookProbe>()->buddy.Get(), title);
}

TEST_F(SceneManagerTest, ASingleLoadLetsGoOfReleasableAssetsThatOnlyTheCacheHolds) {
    AssetDatabase& db = AssetDatabase::Instance();
    int loads = 0;
    // Counts the loader's runs, which tells a cached result from a fresh load.
    auto make = [&](const std::string&) {
        ++loads;
        return std::make_shared<Asset>();
    };
    // The last argument marks the kind as releasable; the kind registered below leaves it out and
    // so stays cached.
    db.RegisterLoader("releasabletest", make, true);
    db.RegisterLoader("keptkindtest", make);
    // This pointer is kept while the next two results are dropped at once. That gives the three
    // cases: releasable and held, releasable and unused, not releasable and unused.
    std::shared_ptr<Asset> held = db.Load("releasabletest:held");
    db.Load("releasabletest:unused");
    db.Load("keptkindtest:unused");
    // Both test kinds end in "test:", so this filter leaves out whatever else the cache contains.
    auto cached = [&] {
        std::set<std::string> names;
        db.ForEachLoaded([&](const Asset& a) {
            if (a.name.find("test:") != std::string::npos) names.insert(a.name);
        });
        return names;
    };
    ASSERT_NE(SceneManager::LoadSceneNow("Extra", LoadSceneMode::Additive), nullptr);
    EXPECT_EQ(cached().size(), 3u) << "an additive load lets nothing go";
    ASSERT_NE(SceneManager::LoadSceneNow("Menu"), nullptr);
    EXPECT_EQ(cached(), (std::set<std::string>{"releasabletest:held", "keptkindtest:unused"}));
    // The same pointer comes back, so no loader runs. The total is three first loads plus one for
    // the released asset, which makes 4.
    EXPECT_EQ(db.Load("releasabletest:held"), held) << "what is held stays the same asset";
    db.Load("releasabletest:unused");
    EXPECT_EQ(loads, 4) << "a released asset loads again on its next use";
}

TEST_F(SceneManagerTest, MissingSceneLogsOneLine) {
    EXPECT_EQ(SceneManager::LoadSceneNow("Nope"), nullptr);
    auto op = SceneManager::LoadSceneAsync("Nope");
    // A failed background load still gives an operation, already done, so code that waits for
    // isDone does not hang. Each of the two attempts logs its own line.
    ASSERT_NE(op, nullptr);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(Log::Count("Scene Nope cannot be loaded"), 2u);
}

TEST_F(SceneManagerTest, BackgroundLoadHoldsAtNinetyPercentUntilAllowed) {
    SceneManager::LoadSceneNow("Menu");
    Ref<GameObject> title = Engine::Instance().Find("Title");
    Ref<GameObject> kept = Engine::Instance().Find("PlayButton");
    Engine::Instance().DontDestroyOnLoad(kept.Get());
    HookProbe::created.clear();
    SceneManager::backgroundBudgetObjects = 3;   // 12 objects: four frames of building
    int completions = 0;
    auto op = SceneManager::LoadSceneAsync("Big");
    // Set before the first frame runs; otherwise the scene would be placed as soon as its last
    // object is built.
    op->allowSceneActivation = false;
    op->completed = [&] { ++completions; };

    std::vector<float> progress;
    for (int frame = 0; frame < 8; ++frame) {
        RunFrames(1);
        progress.push_back(op->progress);
        EXPECT_FALSE(op->isDone);
    }
    // Building fills the first 0.9 of the progress. With 3 of 12 objects a frame, the first frame
    // gives 0.9 * 3 / 12 = 0.225 and the fourth reaches 0.9, where it stays while activation is
    // held back.
    const std::vector<float> expected{0.225f, 0.45f, 0.675f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f};
    ASSERT_EQ(progress.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(progress[i], expected[i], 1e-5) << "frame " << i;
    // Built but not placed: no creation hooks yet, the old scene still runs and is active.
    EXPECT_TRUE(HookProbe::created.empty());
    EXPECT_TRUE(title);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Menu");
    EXPECT_EQ(Engine::Instance().Find("Root0"), nullptr);   // not active yet

    op->allowSceneActivation = true;
    // One frame is enough, since the objects are built already: placing them, running their hooks
    // and unloading Menu all happen in it.
    RunFrames(1);
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(title);
    EXPECT_TRUE(kept);
    EXPECT_EQ(Engine::Instance().FindScene("Menu"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Big");
    EXPECT_EQ(HookProbe::created.size(), 6u);
    EXPECT_EQ(HookProbe::created.front(), "Root0:Root1");
    // More frames must not call completed a second time.
    RunFrames(2);
    EXPECT_EQ(completions, 1);
}

TEST_F(SceneManagerTest, AdditiveBackgroundLoadLeavesTheActiveScene) {
    Scene* menu = SceneManager::LoadSceneNow("Menu");
    auto op = SceneManager::LoadSceneAsync("Extra", LoadSceneMode::Additive);
    RunFrames(1);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(SceneManager::GetActiveScene(), menu);
    EXPECT_NE(Engine::Instance().Find("Title"), nullptr);
    EXPECT_NE(Engine::Instance().Find("ExtraThing"), nullptr);
}

TEST_F(SceneManagerTest, BackgroundLoadsRunOneAfterAnother) {
    SceneManager::LoadSceneNow("Menu");
    // Far more than Big's 12 objects, so the second load is not held up by the budget; it waits
    // because the first is still ahead of it in the queue.
    SceneManager::backgroundBudgetObjects = 100;
    auto first = SceneManager::LoadSceneAsync("Big", LoadSceneMode::Additive);
    auto second = SceneManager::LoadSceneAsync("Extra", LoadSceneMode::Additive);
    RunFrames(1);
    EXPECT_TRUE(first->isDone);
    EXPECT_FALSE(second->isDone);
    EXPECT_FLOAT_EQ(second->progress, 0.0f);
    RunFrames(1);
    EXPECT_TRUE(second->isDone);
}

TEST_F(SceneManagerTest, InstallingTheLoadersAgainPutsBackTheSourcesOnce) {
    // With no sources even a scene in the build list cannot be loaded, which proves that the later
    // success comes from installing the loaders again.
    SceneManager::ClearSources();
    EXPECT_EQ(SceneManager::LoadSceneNow("Menu"), nullptr);
    InstallContentLoaders();
    InstallContentLoaders();
    Scene* menu = SceneManager::LoadSceneNow("Menu");
    ASSERT_NE(menu, nullptr);
    // Installing twice must not load the scene's content twice: Menu has two objects, and there is
    // one Menu.
    EXPECT_EQ(menu->ObjectCount(), 2u);
    EXPECT_EQ(ScenesNamed("Menu"), 1);
}

TEST_F(SceneManagerTest, LoadingATiledLevelByName) {
    // Replaces the list from the setup, since Tiny is not in it and Exists goes by the build list.
    SceneManager::SetBuildList({"Tiny"});
    EXPECT_TRUE(SceneManager::Exists("Tiny"));
    Scene* level = SceneManager::LoadSceneNow("Tiny");
    ASSERT_NE(level, nullptr);
    EXPECT_NE(Engine::Instance().Find("LevelSettings"), nullptr);
}

} // namespace
} // namespace fq::test
