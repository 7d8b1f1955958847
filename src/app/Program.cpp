// The program: sets the engine up from the command line, loads the start scene, then plays in a
// window or runs headless (scripts, replays, a number of frames), recording when asked.
#include "app/Program.h"

#include <chrono>
#include <cmath>
#include <iostream>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/BuildList.h"
#include "app/CommandLine.h"
#include "app/HeadlessRunner.h"
#include "app/Replay.h"
#include "app/ScriptRunner.h"
#include "app/WindowLoop.h"
#include "platform/ads/AdNetworks.h"
#include "platform/ads/HouseAds.h"
#include "platform/analytics/AnalyticsServices.h"
#include "platform/audio/Audio.h"
#include "platform/content/ContentLoaders.h"
#include "platform/core/Asset.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/device/Browser.h"
#include "platform/device/Display.h"
#include "platform/input/Input.h"
#include "platform/input/InputEvents.h"
#include "platform/input/KeyBindings.h"
#include "platform/input/OnScreenControls.h"
#include "platform/physics/Physics2D.h"
#include "platform/storage/AppPaths.h"
#include "platform/storage/KeyValueStore.h"

namespace fq {

namespace {

/// Runs the replay, then the script, then (without either) plain frames; the worst exit code wins.
int RunScripted(const CommandLine& cl, HeadlessRunner& host, const ReplayFile* replay) {
    ScriptRunner runner(host, std::cout);
    int code = ScriptRunner::k_Passed;
    if (replay) code = host.PlayReplay(*replay, cl.replay, runner, std::cout);
    if (!cl.script.empty() && code != ScriptRunner::k_ScriptError && !Engine::Instance().QuitRequested()) {
        const int scriptCode = runner.RunFile(cl.script);
        code = std::max(code, scriptCode);
    }
    if (runner.expectations() > 0)
        std::cout << "expectations: " << runner.expectations() - runner.failures() << " held, " << runner.failures()
                  << " failed" << std::endl;
    if (!replay && cl.script.empty()) host.RunFrames(cl.frames);
    return code;
}

/// The outside services: house videos with the command line's settings, and in a headless run no
/// browser (an address is logged as not opened instead of starting one).
void SetUpServices(const CommandLine& cl) {
    if (cl.adLoadingDelay || cl.adFailureRate) {
        HouseAds& house = AdNetworks::UseHouseAds();
        HouseAdSettings settings = house.settings();
        if (cl.adLoadingDelay) settings.loadingDelaySeconds = *cl.adLoadingDelay;
        if (cl.adFailureRate) settings.failureRate = *cl.adFailureRate;
        house.SetSettings(settings);
    }
    if (cl.headless) {
        auto noBrowser = std::make_shared<RecordingUrlOpener>();
        noBrowser->accept = false;
        Browser::Use(noBrowser);
    }
}

/// The player's desktop settings from prefs.json; a replay brings its own (or the defaults), so
/// it plays the same whatever the player chose.
void ApplyDesktopSettings(const ReplayFile* replay) {
    if (!replay) {
        KeyBindings::Load(KeyValueStore::Shared());
        OnScreenControls::Load(KeyValueStore::Shared());
        return;
    }
    const ReplayHeader& h = replay->header;
    std::string error;
    KeyBindings::ResetToDefaults();
    if (!h.keyBindings.is_null() && !KeyBindings::FromJson(h.keyBindings, error))
        Log::Warning("The replay's key bindings are not used: " + error);
    OnScreenControls::SetMode(OnScreenControlsMode::Auto);
    if (!h.onScreenControls.empty()) {
        if (const auto mode = OnScreenControls::Named(h.onScreenControls)) OnScreenControls::SetMode(*mode);
        else Log::Warning("The replay's on-screen controls setting " + h.onScreenControls + " is unknown");
    }
}

std::uint64_t ClockSeed() {
    return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

} // namespace

int RunProgram(int argc, char** argv) {
    const auto launch = std::chrono::steady_clock::now();
#if defined(__GLIBC__)
    // Big buffers (decoded images, pixel copies, decoded sounds) come straight from the system
    // and go back to it when freed. Otherwise glibc raises its threshold after the first large
    // free and puts later ones in a heap that does not shrink: about 40 MB of art freed after a
    // level's first seconds stayed resident.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    CommandLine cl;
    std::string error;
    if (!cl.Parse(argc, argv, error)) {
        std::cerr << "fetchquest: " << error << "\n" << CommandLine::Usage();
        return ScriptRunner::k_ScriptError;
    }
    if (cl.help) {
        std::cout << CommandLine::Usage();
        return 0;
    }
    Log::SetEchoLevel(cl.ConsoleLogLevel());
    if (!cl.dataDir.empty()) AppPaths::SetDataFolder(cl.dataDir);
    // The desktop game keeps every line, the info lines the console leaves out included, in its
    // data folder beside the save (headless runs are scripts and tests: their output is the log).
    if (!cl.headless && Log::OpenFile(AppPaths::DataFolder() + "/" + k_LogFileName))
        Log::Info("Fetch Quest starts; this run's log is " + Log::FilePath());
    if (!cl.contentDir.empty()) AssetDatabase::SetContentRoot(cl.contentDir);

    Engine::Instance().Reset();
    InstallContentLoaders();
    Physics2D::Install();
    BuildList::Install(cl.sceneDirs);
    InputEvents::SetScreenSize({1280, 720});
    Input::Reset();
    SetUpServices(cl);

    ReplayFile replayFile;
    const ReplayFile* replay = nullptr;
    if (!cl.replay.empty()) {
        if (!replayFile.Load(cl.replay, error)) {
            std::cout << error << std::endl;
            return ScriptRunner::k_ScriptError;
        }
        replay = &replayFile;
        if (!cl.scene.empty() && cl.scene != replay->header.scene)
            Log::Warning("--scene " + cl.scene + " is ignored: the replay starts in " + replay->header.scene);
    }

    ApplyDesktopSettings(replay);

    // Headless runs are deterministic: the same seed every time unless one is given.
    const std::uint64_t seed =
        replay ? replay->header.seed : cl.seed ? *cl.seed : cl.headless ? Random::CurrentSeed() : ClockSeed();
    Random::Seed(seed);
    Time::SetTargetFrameRate(replay ? replay->header.frameRate : 30);
    if (replay && std::fabs(replay->header.fixedStep - Time::fixedDeltaTime()) > 1e-6f)
        Log::Warning("The replay was recorded with a physics step of " + std::to_string(replay->header.fixedStep) +
                     " s; this program steps " + std::to_string(Time::fixedDeltaTime()) + " s");

    const std::string scene = replay ? replay->header.scene
                                     : !cl.scene.empty() ? cl.scene : SceneManager::NameOfBuildIndex(0);
    if (!SceneManager::Exists(scene)) {
        std::cout << "fetchquest: no scene named " << scene << " (build list and content folders)" << std::endl;
        return ScriptRunner::k_ScriptError;
    }

    ReplayWriter writer;
    if (!cl.record.empty()) {
        ReplayHeader header;
        header.seed = seed;
        header.scene = scene;
        header.frameRate = Time::targetFrameRate();
        header.fixedStep = Time::fixedDeltaTime();
        if (!KeyBindings::IsDefault()) header.keyBindings = KeyBindings::ToJson();
        if (OnScreenControls::Mode() != OnScreenControlsMode::Auto)
            header.onScreenControls = OnScreenControls::Name(OnScreenControls::Mode());
        if (!writer.Open(cl.record, header, error)) {
            std::cout << "fetchquest: " << error << std::endl;
            return ScriptRunner::k_ScriptError;
        }
    }

    // In a window the audio device opens before the first scene loads, so that its music is
    // decoded in the background while the window opens (the window loop keeps it open).
    if (!cl.headless) AudioBackend::Open();
    if (!SceneManager::LoadSceneNow(scene)) {
        std::cout << "fetchquest: the scene " << scene << " could not be loaded (see the log)" << std::endl;
        return ScriptRunner::k_ScriptError;
    }

    HeadlessRunner host(writer.isOpen() ? &writer : nullptr);
    int code = 0;
    if (cl.headless) {
        code = RunScripted(cl, host, replay);
    } else {
        WindowLoop window(host, launch);
        window.SetSmoothMotion(cl.smoothMotion.value_or(Display::SmoothMotionPreferred(KeyValueStore::Shared())));
        if (!window.Open()) {
            std::cout << "fetchquest: no window could be opened (try --headless)" << std::endl;
            code = ScriptRunner::k_ScriptError;
        } else if (replay || !cl.script.empty()) {
            window.Watch();
            code = RunScripted(cl, host, replay);
        } else {
            window.Play();
        }
    }
    writer.Close(Time::frameCount());
    Engine::Instance().Reset();
    // Before the statics go: a service's worker must not outlive the queue it reports to.
    AnalyticsServices::Reset();
    AdNetworks::Reset();
    Log::CloseFile();
    return code;
}

} // namespace fq
