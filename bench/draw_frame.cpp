// Time to draw one level-like frame with SDL's software renderer at 1280x720: three parallax
// layers, a 120x14 tile layer, 60 sprites (most off-screen), a HUD canvas with 10 texts.
// Reports ms_per_frame; baseline_ms is the same frame drawn with every draw scaled (no
// half-size copies of the 2x art); ratio = ms_per_frame / baseline_ms against target 0.8.
// FQ_BENCH_SCREENSHOT=FILE.png also saves the frame, to look at.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/BuildList.h"
#include "platform/content/ContentLoaders.h"
#include "platform/core/Asset.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics2D.h"
#include "platform/storage/AppPaths.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/ParallaxLayer.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Tilemap.h"
#include "platform/ui/Widgets.h"

namespace fq {
namespace {

// Cells are stored row by row at index y * k_MapWidth + x. Row 0 is the top of the map, so the
// ground fills the highest row numbers and y - 1 is the cell above.
constexpr int k_MapWidth = 120, k_MapHeight = 14;

std::shared_ptr<Sprite> S(const std::string& name) { return AssetDatabase::Instance().Load<Sprite>(name); }

// The one point serves as both anchors and the pivot, so a position is an offset from a point of
// the parent to the same point of the new element. The pause button, with anchor {1, 1} and
// position {-20, -20}, ends up 20 units inside the top right corner.
GameObject* Ui(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 position, Vector2 size) {
    GameObject* go = Engine::Instance().CreateObject(name, nullptr, parent);
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = anchor;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return go;
}

// The alignment follows the anchor: 0 gives Left, 0.5 Center and 1 Right. The box is 360 by 60
// whatever the text, so without this a short text on the right would not touch the edge its
// position is measured from. The component is returned so that a caller can still change it, as
// the two title texts do with their font.
Text* Label(GameObject* parent, const std::string& text, Vector2 anchor, Vector2 position, int size) {
    GameObject* go = Ui("Label " + text, parent, anchor, position, {360, 60});
    auto* t = go->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->alignment = anchor.x < 0.5f ? TextAlignment::Left : anchor.x > 0.5f ? TextAlignment::Right : TextAlignment::Center;
    return t;
}

/// The ground column of the meadow row for a cell, from which neighbours are solid.
std::uint32_t GroundTile(const std::vector<bool>& solid, int x, int y) {
    // Cells beyond the left, right and bottom edges count as solid and cells above the top as
    // empty, so the ground runs on past the map's sides instead of showing an edge there. The
    // range checks also keep the index inside the vector.
    auto at = [&](int cx, int cy) {
        if (cx < 0 || cx >= k_MapWidth) return true;
        if (cy < 0) return false;
        if (cy >= k_MapHeight) return true;
        return static_cast<bool>(solid[static_cast<std::size_t>(cy * k_MapWidth + cx)]);
    };
    // One bit for each solid neighbour: 1 above, 2 right, 4 below, 8 left. Cell (0, 12), the top
    // of the first hill, has nothing above it, ground to the right and below, and the map's edge
    // on the left: 2 + 4 + 8 = 14, so tile 15. The results run from 1 to 16, never 0, which stands
    // for an empty cell.
    const int mask = (at(x, y - 1) ? 1 : 0) | (at(x + 1, y) ? 2 : 0) | (at(x, y + 1) ? 4 : 0) | (at(x - 1, y) ? 8 : 0);
    return static_cast<std::uint32_t>(mask + 1);   // row 0 of the tile set, firstgid 1
}

void BuildLevel() {
    // The old scene and its assets go first, because the library may call a benchmark function
    // several times and each call has to build the same level from nothing.
    Engine::Instance().Reset();
    AssetDatabase::Instance().Clear();
    Engine::Instance().CreateScene("Level");

    GameObject* cameraObject = Engine::Instance().CreateObject("Main Camera");
    // The map is 120 tiles wide and the camera stands at x 30, so much of the level lies outside
    // the view and the renderer has sprites to cull.
    cameraObject->transform().SetPosition({30, 6.5f, -10});
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->backgroundColor = {0.55f, 0.8f, 0.95f, 1};

    const char* layers[] = {"sky", "far", "near"};
    const float factors[] = {0.05f, 0.3f, 0.6f};
    for (int i = 0; i < 3; ++i) {
        GameObject* go = Engine::Instance().CreateObject(std::string("bg_") + layers[i]);
        auto* r = go->AddComponent<SpriteRenderer>();
        r->sprite = S(std::string("image:bg_meadow_") + layers[i]);
        // Gives -100, -99 and -98: the three layers keep their own order and stay behind the
        // level's sprites, whose orders start at 0.
        r->sortingOrder = -100 + i;
        go->AddComponent<ParallaxLayer>()->scrollFactor = factors[i];
    }

    // Ground along the bottom with hills and gaps, a floating platform row and water.
    std::vector<bool> solid(k_MapWidth * k_MapHeight, false);
    for (int x = 0; x < k_MapWidth; ++x) {
        // The height goes 2, 3, 4 in steps of nine columns and then starts again: columns 0 to 8
        // are 2 high, 9 to 17 are 3, 18 to 26 are 4.
        const int height = 2 + (x / 9) % 3;
        // Columns 11 and 12, 34 and 35 and so on stay empty down to the last row, so GroundTile
        // gives the columns beside them an open side. The tile loop below repeats this test to
        // fill them with water, so the two must change together.
        if (x % 23 == 11 || x % 23 == 12) continue;   // pits with water
        for (int y = k_MapHeight - height; y < k_MapHeight; ++y) solid[static_cast<std::size_t>(y * k_MapWidth + x)] = true;
    }
    GameObject* groundObject = Engine::Instance().CreateObject("Ground");
    auto* ground = groundObject->AddComponent<TilemapRenderer>();
    ground->width = k_MapWidth;
    ground->height = k_MapHeight;
    ground->tiles.assign(solid.size(), 0);
    for (int y = 0; y < k_MapHeight; ++y)
        for (int x = 0; x < k_MapWidth; ++x) {
            const auto i = static_cast<std::size_t>(y * k_MapWidth + x);
            // The first branch that fits wins: ground, then the two water rows of a pit, then the
            // platform, then decoration. On the platform row, columns 4 to 7 of every 15 get tiles
            // 17, 18, 18, 19: a left end, two middles and a right end. Decoration goes on an empty
            // cell right above ground, in one column of five; its check on y + 1 keeps the look at
            // the row below inside the vector.
            if (solid[i]) ground->tiles[i] = GroundTile(solid, x, y);
            else if (y == k_MapHeight - 2 && (x % 23 == 11 || x % 23 == 12)) ground->tiles[i] = 16 + 4 + 1;   // water top
            else if (y == k_MapHeight - 1 && (x % 23 == 11 || x % 23 == 12)) ground->tiles[i] = 16 + 8 + 1;   // depth
            else if (y == 7 && x % 15 >= 4 && x % 15 <= 7) ground->tiles[i] = 16 + (x % 15 == 4 ? 0 : x % 15 == 7 ? 2 : 1) + 1;
            else if (y + 1 < k_MapHeight && solid[i + k_MapWidth] && x % 5 == 2) ground->tiles[i] = 16 + 9 + (x % 3) + 1;
        }
    TileAnimation water;
    // 20 is 16 + 4, the number of the water top without the 1 that is added to ids stored in the
    // tiles, where the same tile is 21.
    water.tile = 20;
    water.frames = {20, 21, 22, 23};
    ground->animations = {water};

    // 60 sprites over the whole level: the player, enemies, coins; a third of them flipped.
    const char* kinds[] = {"sprite:pickups/coin_0", "sprite:enemies/critter_walk_0", "sprite:pickups/coin_2",
                           "sprite:enemies/bee_idle_0", "sprite:objects/crate", "sprite:pickups/bone"};
    for (int i = 0; i < 60; ++i) {
        GameObject* go = Engine::Instance().CreateObject("Thing " + std::to_string(i));
        // x runs from 1.5 to about 117.7, which spreads the 60 sprites over the whole map, and y
        // cycles through four heights from 5 to 8.6.
        go->transform().SetPosition({1.5f + i * 1.97f, 5.0f + (i % 4) * 1.2f, 0});
        auto* r = go->AddComponent<SpriteRenderer>();
        r->sprite = S(kinds[i % 6]);
        // There are six kinds and every third sprite is flipped, so the flipped ones are always
        // the first coin picture and the bee.
        r->flipX = i % 3 == 0;
        r->sortingOrder = i % 6 == 1 ? 10 : 0;
    }
    GameObject* dog = Engine::Instance().CreateObject("Player");
    dog->transform().SetPosition({29, 4.5f, 0});
    auto* dogSprite = dog->AddComponent<SpriteRenderer>();
    dogSprite->sprite = S("sprite:characters/dog1_run_2");
    dogSprite->sortingOrder = 20;

    // The HUD: hearts, coin and bone counters, pause, on-screen controls, a message panel.
    GameObject* hud = Engine::Instance().CreateObject("HUD");
    hud->AddComponent<Canvas>()->sortingOrder = 10;
    // The hearts start at x 24, 80 and 136: each is 48 wide with a gap of 8. The first two are
    // full, the last one empty.
    for (int i = 0; i < 3; ++i)
        Ui("Heart", hud, {0, 1}, {24.0f + i * 56, -20}, {48, 48})->AddComponent<Image>()->sprite =
            S(i < 2 ? "sprite:ui/heart_full" : "sprite:ui/heart_empty");
    Ui("CoinIcon", hud, {0, 1}, {24, -80}, {44, 44})->AddComponent<Image>()->sprite = S("sprite:ui/icon_coin");
    Ui("BoneIcon", hud, {0, 1}, {24, -132}, {44, 44})->AddComponent<Image>()->sprite = S("sprite:ui/icon_bone");
    GameObject* pause = Ui("btn_pause", hud, {1, 1}, {-20, -20}, {72, 72});
    pause->AddComponent<Image>()->sprite = S("sprite:ui/btn_round");
    pause->AddComponent<Button>();
    const char* controls[] = {"sprite:ui/ctl_left", "sprite:ui/ctl_right", "sprite:ui/ctl_fire", "sprite:ui/ctl_jump"};
    // Listed in the same order as the controls. The first two are measured from the left edge and
    // the last two from the right, hence their negative x, so the split has to agree with the i <
    // 2 test for the anchor.
    const Vector2 places[] = {{30, 30}, {160, 30}, {-160, 30}, {-30, 30}};
    for (int i = 0; i < 4; ++i) {
        GameObject* c = Ui(std::string("btn_") + std::to_string(i), hud, {i < 2 ? 0.0f : 1.0f, 0}, places[i], {110, 110});
        auto* image = c->AddComponent<Image>();
        image->sprite = S(controls[i]);
        // Half transparent, so these large images have to be blended over the level behind them.
        image->color.a = 0.5f;
        c->AddComponent<Button>();
    }
    GameObject* panel = Ui("Panel", hud, {0.5f, 1}, {0, -16}, {420, 84});
    auto* panelImage = panel->AddComponent<Image>();
    panelImage->sprite = S("sprite:ui/panel");
    panelImage->type = ImageType::Sliced;
    Label(hud, "12", {0, 1}, {80, -72}, 36);
    Label(hud, "3", {0, 1}, {80, -124}, 36);
    Label(hud, "SCORE 004250", {1, 1}, {-110, -20}, 30);
    Label(hud, "TIME 187", {1, 1}, {-110, -70}, 30);
    Label(hud, "Meadow 1-2", {0.5f, 1}, {0, -28}, 34)->font = "title";
    Label(hud, "x2", {0, 1}, {200, -20}, 28);
    Label(hud, "Best 9800", {1, 1}, {-110, -120}, 24);
    Label(hud, "Fetch!", {0.5f, 0.5f}, {0, 120}, 48)->font = "title";
    Label(hud, "Checkpoint", {0.5f, 0.5f}, {0, 60}, 30);
    Label(hud, "Lives 3", {0, 1}, {200, -70}, 28);

    Engine::Instance().Step();   // cameras and layers settle
}

// Owns the surface and the renderer that draws into it. The surface is declared first because the
// renderer is made from it, and it is freed last for the same reason. If either cannot be made,
// sdl is null, so callers need to test only that. Declare it before any Renderer that uses it:
// locals are destroyed in reverse order, so the Renderer then goes while its SDL renderer still
// exists.
struct SoftwareTarget {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    ~SoftwareTarget() {
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
    }
};

// Returns the mean time of a frame, so frames must be at least 1.
double DrawMs(Renderer& renderer, SDL_Renderer* sdl, int frames) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        renderer.DrawFrame();
        // SDL may queue draw commands; the flush carries them out before the clock is read, so
        // their cost counts in this frame.
        SDL_RenderFlush(sdl);
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames;
}

// Draws one unchanging scene in two ways through the same SDL renderer: first without the
// half-size copies for the baseline, then with them in the timed loop. The engine is not stepped
// in between, so both draw the same picture.
void BM_DrawFrame(benchmark::State& state) {
    Log::SetEchoLevel(LogLevel::Error);
    BuildLevel();
    SoftwareTarget target;
    if (!target.sdl) {
        state.SkipWithError("no software renderer");
        return;
    }
    double baselineMs = 0;
    {
        // The block ends this Renderer's life before the second one is made, so the two never
        // exist side by side.
        Renderer scaled(target.sdl, false);
        DrawMs(scaled, target.sdl, 2);   // loads its textures and makes its texts
        baselineMs = DrawMs(scaled, target.sdl, 10);
    }
    Renderer renderer(target.sdl, true);
    // Enough frames for the scaled copies, which wait to see a scale in a few frames.
    DrawMs(renderer, target.sdl, TextureCache::k_FramesBeforeScaling + 1);
    // The sum comes from DrawMs, as the baseline does, so the ratio compares two times taken the
    // same way.
    double totalMs = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        totalMs += DrawMs(renderer, target.sdl, 1);
        ++frames;
    }
    const double ms = frames ? totalMs / static_cast<double>(frames) : 0;
    state.counters["ms_per_frame"] = ms;
    state.counters["baseline_ms"] = baselineMs;
    // A baseline of 5 ms and a frame of 4 ms give 0.8, just on the target; lower is better.
    state.counters["ratio"] = baselineMs > 0 ? ms / baselineMs : 0;
    state.counters["target"] = 0.8;
    state.counters["tiles"] = renderer.stats().tiles;
    state.counters["sprites"] = renderer.stats().sprites;
    state.counters["culled"] = renderer.stats().culled;
    state.counters["texts"] = renderer.stats().texts;
    // Taken after the timed loop, so it costs the result nothing, and before the engine is reset,
    // while the level is still there to draw.
    if (const char* shot = std::getenv("FQ_BENCH_SCREENSHOT"); shot && *shot) SaveScreenshot(shot);
    ReleaseScreenshotRenderer();
    Engine::Instance().Reset();
    AssetDatabase::Instance().Clear();
}
BENCHMARK(BM_DrawFrame)->Unit(benchmark::kMillisecond);

/// Level 1 itself, a few seconds into play with the dog running, drawn at 1280x720 by the
/// software renderer.
void BM_DrawLevelOneFrame(benchmark::State& state) {
    Log::SetEchoLevel(LogLevel::Error);
    const std::string data = (std::filesystem::temp_directory_path() / "fq-bench-draw-level").string();
    std::filesystem::create_directories(data);
    // Set before the level is loaded, so that playing it uses this temporary folder as its data
    // folder.
    AppPaths::SetDataFolder(data);
    Engine::Instance().Reset();
    SceneManager::Reset();
    // The loaders, the physics and the build list go in after the resets and before the level is
    // loaded, which relies on them.
    InstallContentLoaders();
    Physics2D::Install();
    BuildList::Install();
    Input::Reset();
    if (!SceneManager::LoadSceneNow("1")) {
        state.SkipWithError("level 1 could not be loaded");
        return;
    }
    SoftwareTarget target;
    if (!target.sdl) {
        state.SkipWithError("no software renderer");
        return;
    }
    Renderer renderer(target.sdl, true);
    // Past the countdown, running right, so the camera scrolls while frames are drawn.
    for (int i = 0; i < 110; ++i) Engine::Instance().Step();
    // Pressed once and not released in the loops, so the dog keeps running until Input::Reset() at
    // the end.
    Input::SetKey("Right", true);
    // These frames are drawn but not timed, so the first loading of textures stays out of the
    // result.
    for (int i = 0; i < 30; ++i) {
        Engine::Instance().Step();
        Input::BeginFrame();
        renderer.DrawFrame();
    }
    double totalMs = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        // Only drawing is measured: the step that moves the level on happens while the benchmark's
        // clock is paused and outside DrawMs.
        state.PauseTiming();
        Engine::Instance().Step();
        Input::BeginFrame();
        state.ResumeTiming();
        totalMs += DrawMs(renderer, target.sdl, 1);
        ++frames;
    }
    state.counters["ms_per_frame"] = frames ? totalMs / static_cast<double>(frames) : 0;
    state.counters["tiles"] = renderer.stats().tiles;
    state.counters["sprites"] = renderer.stats().sprites;
    // Lets go of the held key, which would otherwise still be down for whatever runs next in this
    // process.
    Input::Reset();
    Engine::Instance().Reset();
    AssetDatabase::Instance().Clear();
}
BENCHMARK(BM_DrawLevelOneFrame)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace fq

BENCHMARK_MAIN();
