// Headless screenshots: a small scene drawn by the software renderer, saved as PNG and read back.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>

#include "platform/core/Asset.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Tilemap.h"
#include "platform/render/TextCache.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Widgets.h"
#include "RenderTestSupport.h"

namespace fq {
namespace {

// Whole frames are tested here by their pixels: a test builds a small scene, Shot saves it as a
// PNG, Picture loads that file, and Near compares chosen pixels with expected colours. The camera
// tests at 1280x720 share one mapping: 64 pixels to a unit, with the world origin at pixel (640,
// 360) and y growing upwards. A world point (x, y) therefore lands on pixel (640 + 64x, 360 -
// 64y). Canvas positions in these tests count from the bottom-left corner, one unit to a pixel.
// The scene has to be complete before Shot is called, since a Picture holds what was saved at that
// moment.
struct Rgb {
    int r, g, b;
};

/// The colour of one pixel of a PNG file.
class Picture {
public:
    // A file that cannot be loaded leaves the surface null, which the bool conversion reports.
    // Converting to ARGB8888 gives one 32-bit word per pixel whatever format the PNG had, and At
    // depends on that.
    explicit Picture(const std::string& path) {
        if (SDL_Surface* loaded = IMG_Load(path.c_str())) {
            m_surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~Picture() {
        if (m_surface) SDL_FreeSurface(m_surface);
    }
    explicit operator bool() const { return m_surface != nullptr; }
    // The size and pixel readers go straight through the surface, so a test has to assert the
    // picture itself first.
    int w() const { return m_surface->w; }
    int h() const { return m_surface->h; }
    // Counts y from the top and does not check the range. The pitch is in bytes and may include
    // padding, so the row is found with a byte pointer before it is read as 32-bit words. A word
    // 0xFF336699 gives (51, 102, 153); alpha is dropped.
    Rgb At(int x, int y) const {
        const auto* row = static_cast<const std::uint8_t*>(m_surface->pixels) + y * m_surface->pitch;
        const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[x];
        return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)};
    }

private:
    SDL_Surface* m_surface = nullptr;
};

::testing::AssertionResult Near(Rgb got, Rgb want, int tolerance = 24) {
    // The three channels are judged separately and the limit is inclusive: with 24, a wanted red
    // of 51 accepts 27 to 75. Under EXPECT_FALSE a larger tolerance makes the test stricter,
    // because some channel must then differ by more than that.
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << "," << got.g << "," << got.b << ") want (" << want.r
                                         << "," << want.g << "," << want.b << ")";
}

class ScreenshotTest : public test::RenderFixtureTest {
protected:
    // The screenshot renderer goes first, while the content root and the loaded assets are still
    // those of the test.
    void TearDown() override {
        ReleaseScreenshotRenderer();
        RenderFixtureTest::TearDown();
    }
    // The object is named after its sprite and stands at z 0, in front of the camera at z -10. The
    // renderer is returned so a test can change tint, flip or draw mode before the shot.
    SpriteRenderer* Put(const std::string& sprite, Vector2 at, int order = 0) {
        GameObject* go = Engine::Instance().CreateObject(sprite);
        go->transform().SetPosition({at.x, at.y, 0});
        auto* r = go->AddComponent<SpriteRenderer>();
        r->sprite = AssetDatabase::Instance().Load<Sprite>(sprite);
        r->sortingOrder = order;
        return r;
    }
    void MakeCamera() {
        GameObject* go = Engine::Instance().CreateObject("Main Camera");
        go->transform().SetPosition({0, 0, -10});
        camera = go->AddComponent<Camera>();
        // Times 255 this is (51, 102, 153), the value of k_Background; the two must change
        // together.
        camera->backgroundColor = {0.2f, 0.4f, 0.6f, 1};
    }
    // Successive shots in a test overwrite the same file, so one must be read into a Picture
    // before the next is taken. A failed save is recorded but does not stop the test; the caller's
    // assertion on the Picture does that if no file can be read.
    std::string Shot(int w = 1280, int h = 720) {
        const std::string path = folder.path() + "/shot.png";
        EXPECT_TRUE(SaveScreenshot(path, w, h));
        return path;
    }
    test::TempFolder folder;
    Camera* camera = nullptr;
    const Rgb k_Background{51, 102, 153};
};

TEST_F(ScreenshotTest, ASpriteLandsWhereTheCameraPutsIt) {
    MakeCamera();
    Put("sprite:tiny/red", {2, 1});   // 1 unit wide: 64 px centred on (768, 296)
    const Picture shot(Shot());
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot.w(), 1280);
    EXPECT_EQ(shot.h(), 720);
    EXPECT_TRUE(Near(shot.At(768, 296), {255, 0, 0}));
    // The sprite covers x 736..800 and y 264..328, so this point near its top-left corner checks
    // the size as well as the place.
    EXPECT_TRUE(Near(shot.At(740, 270), {255, 0, 0}));
    EXPECT_TRUE(Near(shot.At(700, 296), k_Background));   // just left of it
    EXPECT_TRUE(Near(shot.At(100, 600), k_Background));
}

TEST_F(ScreenshotTest, PivotFlipTintSortingAndHalfSizeArt) {
    MakeCamera();
    Put("sprite:tiny/green", {-3, -2});                     // bottom pivot: x 416..480, y 424..488
    Put("sprite:tiny/red", {4, 0}, 0);
    Put("sprite:tiny/blue", {4, 0}, 5);                     // drawn over the red one
    SpriteRenderer* tinted = Put("sprite:tiny/yellow", {-4, 3});   // yellow x half red = (128, 0, 0)
    tinted->color = {0.5f, 0, 1, 1};
    // At 128 pixels a unit the 96x32 sheet is 0.75 x 0.25 units. Centred on x 640 it covers
    // 616..664, and its red sixth is 8 pixels wide: 656..664 when flipped, 616..624 when not. The
    // samples at 660 and 620 are the middles of those two strips.
    SpriteRenderer* wide = Put("image:tiny@128", {0, -3});  // 48 x 16 px, y 544..560: red is the
                                                            // left sixth of its top half
    wide->flipX = true;                                     // ... or its right sixth, flipped
    const Picture shot(Shot());
    ASSERT_TRUE(shot);
    EXPECT_TRUE(Near(shot.At(448, 456), {0, 255, 0}));
    EXPECT_TRUE(Near(shot.At(448, 420), k_Background));
    EXPECT_TRUE(Near(shot.At(896, 360), {0, 0, 255}));
    EXPECT_TRUE(Near(shot.At(384, 168), {128, 0, 0}));
    EXPECT_TRUE(Near(shot.At(660, 548), {255, 0, 0}));
    EXPECT_FALSE(Near(shot.At(620, 548), {255, 0, 0}, 60));
}

TEST_F(ScreenshotTest, EqualOrdersDrawInSceneOrderWhateverTheOrderOfEnabling) {
    MakeCamera();
    // Both sprites share one place and the default order 0, so nothing but the tie-break decides
    // which colour shows.
    SpriteRenderer* red = Put("sprite:tiny/red", {4, 0});
    SpriteRenderer* blue = Put("sprite:tiny/blue", {4, 0});
    red->SetEnabled(false);
    red->SetEnabled(true);   // enabled last, but earlier in the scene: still under the blue one
    {
        const Picture shot(Shot());
        ASSERT_TRUE(shot);
        EXPECT_TRUE(Near(shot.At(896, 360), {0, 0, 255}));
    }
    // Kept objects come first: the blue one, moved there, now draws under the red one.
    Engine::Instance().DontDestroyOnLoad(&blue->gameObject());
    {
        const Picture shot(Shot());
        ASSERT_TRUE(shot);
        EXPECT_TRUE(Near(shot.At(896, 360), {255, 0, 0}));
    }
    // With the red object inactive the blue one shows again, so the move had put it underneath and
    // not lost it.
    red->gameObject().SetActive(false);
    const Picture shot(Shot());
    ASSERT_TRUE(shot);
    EXPECT_TRUE(Near(shot.At(896, 360), {0, 0, 255}));
}

TEST_F(ScreenshotTest, ATileLayerDrawsItsTiles) {
    MakeCamera();
    GameObject* go = Engine::Instance().CreateObject("Ground");
    go->transform().SetPosition({-10, -5.625f, 0});   // the view's bottom-left corner
    auto* map = go->AddComponent<TilemapRenderer>();
    map->tilesetImage = "tiny.png";
    map->tilesetColumns = 6;
    map->tileSizePixels = 16;
    map->width = 2;
    map->height = 2;
    // Rows run from the top down, and 0 is an empty cell. The flip is a bit set in the tile number
    // itself, so it has to be taken out before the tile is looked up; otherwise 3 would no longer
    // find blue. A tile is 64 pixels on screen, which puts the row middles 96 and 32 pixels above
    // the bottom edge.
    map->tiles = {0, 2, 3 | TilemapRenderer::k_FlipHorizontal, 4};   // top: empty, green; bottom: blue, yellow
    const Picture shot(Shot());
    ASSERT_TRUE(shot);
    EXPECT_TRUE(Near(shot.At(32, 720 - 96), k_Background));
    EXPECT_TRUE(Near(shot.At(96, 720 - 96), {0, 255, 0}));
    EXPECT_TRUE(Near(shot.At(32, 720 - 32), {0, 0, 255}));
    EXPECT_TRUE(Near(shot.At(96, 720 - 32), {255, 255, 0}));
}

TEST_F(ScreenshotTest, TheCanvasDrawsOverTheWorld) {
    MakeCamera();
    Put("sprite:tiny/red", {-9, -4.5f});   // under the panel
    GameObject* canvasObject = Engine::Instance().CreateObject("HUD");
    canvasObject->AddComponent<Canvas>();
    GameObject* panel = Engine::Instance().CreateObject("Panel", nullptr, canvasObject);
    auto* rt = panel->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0, 0};
    // With anchors and pivot at the bottom-left the panel covers x 20..220 and y 600..700 on
    // screen. The first sample is its centre, and the one at (10, 710) lies in the 20 pixel
    // margin.
    rt->anchoredPosition = {20, 20};
    rt->sizeDelta = {200, 100};
    panel->AddComponent<Image>()->color = {1.0f, 0.81f, 0.25f, 1};
    GameObject* label = Engine::Instance().CreateObject("Label", nullptr, canvasObject);
    auto* lrt = label->AddComponent<RectTransform>();
    // Anchored by its top centre, the 600x120 label covers x 340..940 and y 0..120, the area
    // scanned below.
    lrt->anchorMin = lrt->anchorMax = {0.5f, 1};
    lrt->pivot = {0.5f, 1};
    lrt->sizeDelta = {600, 120};
    auto* text = label->AddComponent<Text>();
    text->text = "Fetch Quest";
    text->fontSize = 80;
    text->font = "title";
    const Picture shot(Shot());
    ASSERT_TRUE(shot);
    EXPECT_TRUE(Near(shot.At(120, 720 - 70), {255, 207, 64}));
    EXPECT_TRUE(Near(shot.At(10, 720 - 10), k_Background));
    // The skip comes after the panel checks, so those still count on a machine without the font.
    if (TextCache::FontPath("title").empty()) GTEST_SKIP() << "no font installed";
    // Glyph shapes depend on the installed font, so pixels are counted and no exact position is
    // expected. The background cannot add to either count: its red is 51, far below 230, and its
    // green of 102 is 69 away from the outline's 33.
    int lit = 0, dark = 0;
    for (int y = 0; y < 120; y += 2)
        for (int x = 340; x < 940; x += 2) {
            const Rgb p = shot.At(x, y);
            if (p.r > 230 && p.g > 230 && p.b > 230) ++lit;
            if (Near(p, {43, 33, 64}, 20)) ++dark;
        }
    EXPECT_GT(lit, 200);    // white letters
    EXPECT_GT(dark, 100);   // their outline
}

TEST_F(ScreenshotTest, AMissingImageIsAPlaceholderLoggedOnce) {
    Log::SetEchoToStderr(false);
    MakeCamera();
    // Built by hand, because the loader is bypassed this way and the absent image is first met
    // while drawing.
    auto missing = std::make_shared<Sprite>();
    missing->sheet = "not_there.png";
    missing->w = missing->h = 128;
    Put("sprite:tiny/red", {0, 0})->sprite = missing;
    const Picture first(Shot());
    const Picture second(Shot());
    // Echo is restored before the assertion, which could otherwise leave the test early with it
    // still off.
    Log::SetEchoToStderr(true);
    ASSERT_TRUE(second);
    EXPECT_EQ(Log::Count("not_there.png"), 1u);
    // What the placeholder looks like is left open; some channel just has to be more than 40 away
    // from the background.
    EXPECT_FALSE(Near(second.At(640, 360), k_Background, 40));
}

TEST_F(ScreenshotTest, WorksWithoutACameraAndAtOtherSizes) {
    Put("sprite:tiny/red", {0, 0});
    const Picture shot(Shot(320, 180));   // 16 px per unit at this height
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot.w(), 320);
    EXPECT_TRUE(Near(shot.At(160, 90), {255, 0, 0}));
    // The sprite is 16 pixels wide here, x 152..168, so this point is 12 pixels past its edge.
    // With no camera there is no set background colour, so the check says only that it is not red.
    EXPECT_FALSE(Near(shot.At(180, 90), {255, 0, 0}));
    EXPECT_EQ(Canvas::ScreenSize(), Vector2(1280, 720));   // the game's layout is left alone
}

TEST_F(ScreenshotTest, AnUnwritablePathFailsWithALogLine) {
    Log::SetEchoToStderr(false);
    // Called directly, because Shot expects the save to succeed.
    EXPECT_FALSE(SaveScreenshot("/nonexistent-folder/x/shot.png", 64, 36));
    Log::SetEchoToStderr(true);
    EXPECT_TRUE(Log::Contains("cannot be written"));
}

TEST_F(ScreenshotTest, ATiledSpriteRepeatsFromItsTextureOffset) {
    MakeCamera();
    // The whole 96x32 sheet at 16 px a unit is 6 x 2 units; repeated over 12 x 2 from x = -10.
    SpriteRenderer* strip = Put("image:tiny@16", {-4, 3});
    strip->drawMode = SpriteDrawMode::Tiled;
    strip->size = {12, 2};
    // The offset is a fraction of the texture: 1/6 of 96 pixels is 16, one frame. Unit u therefore
    // shows frame (u + 1) mod 6, so unit 5 wraps round to red and unit 6 is green again. Unit 4
    // has no case: its middle falls on sheet pixel 88, exactly the right edge of the 24 pixel wide
    // panel frame.
    strip->textureOffset = {1.0f / 6.0f, 0};   // one frame along: starts at green
    const Picture shot(Shot());
    ASSERT_TRUE(shot);
    const struct {
        int unit;
        Rgb color;
    } cases[] = {{0, {0, 255, 0}}, {1, {0, 0, 255}}, {2, {255, 255, 0}}, {3, {255, 244, 214}}, {5, {255, 0, 0}},
                 {6, {0, 255, 0}}, {11, {255, 0, 0}}};
    // The strip covers x 0..768 and y 104..232, so these points are the middles of the units in
    // its upper row.
    for (const auto& c : cases) EXPECT_TRUE(Near(shot.At(32 + 64 * c.unit, 136), c.color)) << "unit " << c.unit;
    EXPECT_TRUE(Near(shot.At(32 + 64 * 12, 136), k_Background));   // past its size
}

TEST_F(ScreenshotTest, ImagesSliceFillFadeAndSort) {
    MakeCamera();
    GameObject* hud = Engine::Instance().CreateObject("HUD");
    hud->AddComponent<Canvas>();
    // Places a white image by its bottom-left corner; on screen it covers y from 720 - y - h to
    // 720 - y. The panel at y 100 with height 200 thus spans rows 420 to 620.
    auto box = [&](const std::string& name, float x, float y, float w, float h, GameObject* parent) {
        GameObject* go = Engine::Instance().CreateObject(name, nullptr, parent);
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = {x, y};
        rt->sizeDelta = {w, h};
        return go->AddComponent<Image>();
    };
    Image* panel = box("Panel", 100, 100, 200, 200, hud);   // 24 px borders on screen (6 px at 4x)
    panel->sprite = AssetDatabase::Instance().Load<Sprite>("sprite:tiny/panel");
    panel->type = ImageType::Sliced;
    Image* bar = box("Bar", 400, 100, 200, 50, hud);
    bar->sprite = AssetDatabase::Instance().Load<Sprite>("sprite:tiny/red");
    bar->type = ImageType::Filled;
    // Half of 200 is 100, so the bar is drawn over x 400..500 and the samples at 450 and 550 lie
    // on either side of the cut.
    bar->fillAmount = 0.5f;
    Image* faded = box("Faded", 700, 100, 100, 100, hud);
    // White at half alpha over (51, 102, 153) averages to about (153, 178, 204), the colour
    // expected below. The group sits on the same object as its image.
    faded->gameObject().AddComponent<CanvasGroup>()->alpha = 0.5f;
    GameObject* top = Engine::Instance().CreateObject("Top");
    top->AddComponent<Canvas>()->sortingOrder = 1;
    box("Red", 900, 100, 100, 100, top)->color = {1, 0, 0, 1};
    GameObject* under = Engine::Instance().CreateObject("Under");   // created later, sorted lower
    under->AddComponent<Canvas>()->sortingOrder = 0;
    box("Green", 900, 100, 100, 100, under)->color = {0, 1, 0, 1};

    const Picture shot(Shot());
    ASSERT_TRUE(shot);
    EXPECT_TRUE(Near(shot.At(110, 520), {43, 33, 64}));       // left border
    EXPECT_TRUE(Near(shot.At(200, 430), {43, 33, 64}));       // top border
    EXPECT_TRUE(Near(shot.At(200, 520), {255, 244, 214}));    // the middle stretches
    EXPECT_TRUE(Near(shot.At(450, 595), {255, 0, 0}));        // filled half
    EXPECT_TRUE(Near(shot.At(550, 595), k_Background));
    EXPECT_TRUE(Near(shot.At(750, 570), {153, 178, 204}));    // white at half alpha
    EXPECT_TRUE(Near(shot.At(950, 570), {255, 0, 0}));        // the higher canvas on top
}

TEST_F(ScreenshotTest, ButtonsShowPressedAndDisabledLooks) {
    MakeCamera();
    GameObject* hud = Engine::Instance().CreateObject("HUD");
    hud->AddComponent<Canvas>();
    auto button = [&](const std::string& name, float x) {
        GameObject* go = Engine::Instance().CreateObject(name, nullptr, hud);
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = {x, 100};
        rt->sizeDelta = {100, 100};
        go->AddComponent<Image>();
        return go->AddComponent<Button>();
    };
    Button* normal = button("Normal", 100);
    Button* pressed = button("Pressed", 300);
    Button* disabled = button("Disabled", 500);
    Button* greyed = button("Greyed", 700);
    disabled->interactable = false;
    disabled->disabledSprite = AssetDatabase::Instance().Load<Sprite>("sprite:tiny/blue");
    greyed->interactable = false;
    greyed->gameObject().GetComponent<Image>()->color = {1, 0, 0, 1};
    // The press has to come before the shot, since the pressed look is drawn from the state it
    // leaves.
    ASSERT_TRUE(EventSystem::Press(pressed->gameObject()));
    const Picture shot(Shot());
    // Reset before the assertion on the picture, so a failed load cannot carry the pressed state
    // into a later test.
    EventSystem::Reset();
    ASSERT_TRUE(shot);
    (void)normal;
    EXPECT_TRUE(Near(shot.At(150, 570), {255, 255, 255}));
    EXPECT_TRUE(Near(shot.At(350, 570), {204, 204, 204}));   // darker...
    // The button's full rectangle starts at x 300, so background at 301 shows that it has shrunk.
    EXPECT_TRUE(Near(shot.At(301, 570), k_Background));      // ...and a little smaller
    EXPECT_TRUE(Near(shot.At(550, 570), {0, 0, 255}));
    // This button has no disabled sprite, so its own colour is changed instead. Plain red would
    // have a gap of 255 between red and green.
    const Rgb grey = shot.At(750, 570);
    EXPECT_LT(std::abs(grey.r - grey.g), 40);                 // red turned grey
}

TEST_F(ScreenshotTest, ASliderShowsItsFillAndHandle) {
    MakeCamera();
    GameObject* hud = Engine::Instance().CreateObject("HUD");
    hud->AddComponent<Canvas>();
    GameObject* go = Engine::Instance().CreateObject("Music", nullptr, hud);
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->anchoredPosition = {200, 300};
    rt->sizeDelta = {400, 40};   // screen x 200..600, y 380..420
    auto* slider = go->AddComponent<Slider>();
    // Half of the default range puts the handle at x 400, the middle of 200..600. The samples at
    // 300 and 500 are halfway along the two sides.
    slider->SetValue(0.5f);
    const Picture shot(Shot());
    ASSERT_TRUE(shot);
    EXPECT_TRUE(Near(shot.At(300, 400), {255, 207, 64}));    // filled part
    EXPECT_FALSE(Near(shot.At(500, 400), {255, 207, 64}));   // the rest
    EXPECT_TRUE(Near(shot.At(400, 400), {255, 255, 255}));   // the handle in the middle
    // Row 372 is 8 pixels above the slider's rectangle, so the handle reaches beyond it.
    EXPECT_TRUE(Near(shot.At(400, 372), {43, 33, 64}, 40));  // its outline
}

TEST_F(ScreenshotTest, NineSlicedPanelsHaveNoSeams) {
    // The game's own panel: its atlas has transparent margins, so its patches get trimmed, and
    // at these sizes its edges are stretched one way only.
    AssetDatabase::SetContentRoot(std::string(FQ_SOURCE_DIR) + "/content");
    // Clearing drops what was loaded under the fixture root. The fixture's TearDown puts the old
    // root back.
    AssetDatabase::Instance().Clear();
    auto sprite = AssetDatabase::Instance().Load<Sprite>("sprite:ui/panel");
    ASSERT_TRUE(sprite);
    MakeCamera();
    GameObject* hud = Engine::Instance().CreateObject("HUD");
    hud->AddComponent<Canvas>();
    const float heights[] = {100, 157, 214, 271, 333};
    for (int i = 0; i < 5; ++i) {
        GameObject* go = Engine::Instance().CreateObject("Panel", nullptr, hud);
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = {20.0f + i * 250, 100};
        // The odd width and mixed heights make the stretched patches come out at uneven sizes,
        // where rounding could leave a gap between neighbours.
        rt->sizeDelta = {217, heights[i]};
        auto* image = go->AddComponent<Image>();
        image->sprite = sprite;
        image->type = ImageType::Sliced;
    }
    // Both ways of drawing: from pre-scaled copies (software) and scaling every draw (as a GPU).
    const std::string scaledPath = folder.path() + "/scaled.png";
    {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
        {
            // The inner block ends the Renderer's life before its SDL renderer is destroyed. The
            // flush is needed because SDL may hold draws back, and the surface is saved right
            // after; the surface is freed last because the software renderer draws into it.
            Renderer scaling(sdl, false);
            scaling.DrawFrame();
            SDL_RenderFlush(sdl);
        }
        ASSERT_EQ(IMG_SavePNG(surface, scaledPath.c_str()), 0);
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
    // Shot runs as the list is built and writes shot.png, so the two results do not overwrite each
    // other.
    for (const std::string& path : {Shot(), scaledPath}) {
        const Picture shot(path);
        ASSERT_TRUE(shot);
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(path + " " + std::to_string(i));
            const int top = 720 - 100 - static_cast<int>(heights[i]), bottom = 620, left = 20 + i * 250;
            // A seam lets the background through, so one row or column of that colour fails. The
            // tolerance of 6 keeps the panel's own dark pixels from being taken for it, and the 3
            // pixel inset skips the outer edge. For height 157 the rows run from 466 to 616.
            for (int y = top + 3; y < bottom - 3; ++y)   // down the middle: every row of patches
                ASSERT_FALSE(Near(shot.At(left + 108, y), k_Background, 6)) << y;
            for (int x = left + 3; x < left + 214; ++x)   // across the middle: every column
                ASSERT_FALSE(Near(shot.At(x, (top + bottom) / 2), k_Background, 6)) << x;
        }
    }
}

} // namespace
} // namespace fq
