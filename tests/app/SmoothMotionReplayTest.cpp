// Pictures drawn between logic frames never touch the game: the recorded runs of levels 1 and 2
// match every checksum (and still finish with their stars) while a renderer records the poses
// after every frame and draws blended pictures in between, as a window with smooth motion does.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <sstream>

#include "app/BuildList.h"
#include "app/HeadlessRunner.h"
#include "app/Replay.h"
#include "app/ScriptRunner.h"
#include "platform/content/ContentLoaders.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/device/Browser.h"
#include "platform/input/Input.h"
#include "platform/input/InputEvents.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Renderer.h"
#include "support/TestSupport.h"

namespace fq::test {
namespace {

struct ReplayCase {
    const char* name;
    const char* file;
    bool smooth;
};

class SmoothMotionReplayTest : public EngineTest, public ::testing::WithParamInterface<ReplayCase> {};

// Loads a recorded run, rebuilds the start state it was made from, and plays it through a
// HeadlessRunner. Cases with smooth set also draw after every frame; if drawing changed game
// state, a later checksum would differ and the replay would fail.
TEST_P(SmoothMotionReplayTest, MatchesEveryChecksum) {
    const ReplayCase& c = GetParam();
    const std::string path = std::string(FQ_TEST_DIR) + "/e2e/replays/" + c.file;
    ReplayFile replay;
    std::string error;
    ASSERT_TRUE(replay.Load(path, error)) << error;
    // The program's own start, as a headless run makes it.
    Engine::Instance().Reset();
    InstallContentLoaders();
    Physics2D::Install();
    BuildList::Install();
    InputEvents::SetScreenSize({1280, 720});
    Input::Reset();
    auto noBrowser = std::make_shared<RecordingUrlOpener>();
    noBrowser->accept = false;
    Browser::Use(noBrowser);
    Random::Seed(replay.header.seed);
    Time::SetTargetFrameRate(replay.header.frameRate);
    ASSERT_TRUE(SceneManager::LoadSceneNow(replay.header.scene));

    // A software renderer on a memory surface needs no window. Its 320 by 180 pixels are
    // independent of the 1280 by 720 screen size given to the input above.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 320, 180, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
    int code = -1;
    std::ostringstream out;
    {
        // The inner block ends the lives of the renderer, host and runner before the SDL renderer
        // they draw with is destroyed below.
        Renderer renderer(sdl, true);
        HeadlessRunner host;
        // Without smooth no hook is set, which gives a plain run to compare against when a smooth
        // case fails.
        if (c.smooth)
            host.afterFrame = [&] {
                // The new poses must be recorded before the blended pictures are drawn; 0.3 and
                // 0.7 stand for two moments between logic frames.
                renderer.motion().Record();
                for (const float alpha : {0.3f, 0.7f}) {
                    renderer.motion().SetAlpha(alpha);
                    renderer.DrawFrame();
                }
            };
        ScriptRunner runner(host, out);
        code = host.PlayReplay(replay, path, runner, out);
        if (c.smooth) {
            // Without this, a case could pass although no poses were being recorded at all.
            EXPECT_GT(renderer.motion().size(), 10u) << "the poses of the level were recorded";
        }
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    Engine::Instance().Reset();
    Browser::Use(nullptr);
    // Checked after the clean-up, so a failure leaves no SDL objects or replay scene behind. The
    // code starts at -1 and can only be 0 if the replay set it.
    EXPECT_EQ(code, 0) << out.str();
    EXPECT_NE(out.str().find("Replay matched"), std::string::npos) << out.str();
}

INSTANTIATE_TEST_SUITE_P(Replays, SmoothMotionReplayTest,
                         ::testing::Values(ReplayCase{"level 1 drawn once per frame", "level1_run.replay", false},
                                           ReplayCase{"level 1 with smooth motion", "level1_run.replay", true},
                                           ReplayCase{"level 2 with smooth motion", "level2_run.replay", true}),
                         NameCasesBy([](const ReplayCase& c) { return c.name; }));

} // namespace
} // namespace fq::test
