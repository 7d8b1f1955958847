// The boot screen: the percentage rule, the background load of build index 1 and its activation
// one second after it is ready, and a boot whose next scene is missing.
#include <gtest/gtest.h>

#include "menus/MenuTestSupport.h"
#include "menus/PreLoader.h"
#include "menus/ProgressText.h"

namespace fq {
namespace {

class PreLoaderTest : public test::MenuTest {
protected:
    /// The boot scene's screen: a bar, a text and the loader, in the active scene "Boot".
    PreLoader* MakeBootScreen(LoadSceneMode mode) {
        GameObject* screen = Engine::Instance().CreateUnplacedObject("BootScreen", nullptr, nullptr);
        bar = Widget<Slider>("ProgressBar", screen);
        text = Widget<Text>("ProgressText", screen);
        auto* loader = screen->AddComponent<PreLoader>();
        loader->progressBar = bar;
        loader->progressText = text;
        loader->loadSceneMode = mode;
        Engine::Instance().Place(*screen);
        return loader;
    }
    void SetUp() override {
        MenuTest::SetUp();
        UseScenes({"Boot", "Next"});
        test::CodeScenes()["Next"] = {40, nullptr};   // 4 frames of building at 10 a frame
        Engine::Instance().CreateScene("Boot", 0);
    }
    Ref<Slider> bar;
    Ref<Text> text;
};

TEST_F(PreLoaderTest, TheTextShowsTheWholePercentCutOff) {
    const struct {
        float progress;
        const char* shown;
    } cases[] = {{0, "0%"},       {0.456f, "45%"}, {0.899f, "89%"}, {0.9f, "90%"},
                 {0.999f, "99%"}, {1, "100%"},     {-0.5f, "0%"}};
    PreLoader* loader = MakeBootScreen(LoadSceneMode::Single);
    for (const auto& c : cases) {
        loader->UpdateProgressUI(c.progress);
        EXPECT_EQ(text->text, c.shown) << c.progress;
        EXPECT_EQ(ProgressText(c.progress), c.shown) << c.progress;
        EXPECT_FLOAT_EQ(bar->value(), std::max(0.0f, std::min(c.progress, 1.0f))) << c.progress;
    }
}

TEST_F(PreLoaderTest, TheNextSceneActivatesOneSecondAfterItIsReady) {
    Ref<PreLoader> loader = MakeBootScreen(LoadSceneMode::Single);
    std::vector<std::string> shown;
    int readyFrame = -1;
    int frame = 0;
    std::string textAtUnload;
    SceneManager::AddSceneUnloadingListener([&](Scene& s) {
        if (s.name() == "Boot" && text) textAtUnload = text->text;
    });
    while (ActiveSceneName() != "Next" && frame < 200) {
        Engine::Instance().Step();
        ++frame;
        if (!text) break;
        if (shown.empty() || shown.back() != text->text) shown.push_back(text->text);
        if (readyFrame < 0 && text->text == "90%") readyFrame = frame;
    }
    ASSERT_EQ(ActiveSceneName(), "Next");
    ASSERT_GT(readyFrame, 0);
    // Ready at 90 %, then exactly one second (30 frames) to the activation, showing 100 %.
    EXPECT_EQ(frame - readyFrame, 30);
    EXPECT_EQ(textAtUnload, "100%");
    EXPECT_EQ(shown.front(), "0%");
    // 40 objects at 10 a frame: a quarter of the way to 90 % each frame.
    EXPECT_EQ(shown, (std::vector<std::string>{"0%", "22%", "45%", "67%", "90%"}));
    EXPECT_EQ(shown.back(), "90%");
    // Single mode: the boot scene is gone, its loader with it.
    EXPECT_FALSE(loader);
    EXPECT_EQ(Engine::Instance().FindScene("Boot"), nullptr);
}

TEST_F(PreLoaderTest, AnAddedSceneBecomesActiveAndTheDisplayEndsAtFullProgress) {
    Ref<PreLoader> loader = MakeBootScreen(LoadSceneMode::Additive);
    FramesUntil([] { return Engine::Instance().FindScene("Next") && ActiveSceneName() == "Next"; }, 200);
    ASSERT_EQ(ActiveSceneName(), "Next");
    test::RunFrames(1);
    ASSERT_TRUE(loader);
    EXPECT_TRUE(loader->Operation()->isDone);
    EXPECT_EQ(text->text, "100%");
    EXPECT_FLOAT_EQ(bar->value(), 1.0f);
    EXPECT_NE(Engine::Instance().FindScene("Boot"), nullptr);
    EXPECT_EQ(Engine::Instance().RunningRoutineCount(), 0u);
}

TEST_F(PreLoaderTest, AMissingNextSceneIsLoggedAndTheBootScreenStays) {
    test::CodeScenes().erase("Next");
    Ref<PreLoader> loader = MakeBootScreen(LoadSceneMode::Single);
    test::RunFrames(40);
    EXPECT_EQ(ActiveSceneName(), "Boot");
    ASSERT_TRUE(loader);
    EXPECT_EQ(text->text, "0%");   // never reported as loaded
    EXPECT_EQ(Log::Count("Scene Next cannot be loaded"), 1u);
    EXPECT_EQ(Engine::Instance().RunningRoutineCount(), 0u);
}

} // namespace
} // namespace fq
