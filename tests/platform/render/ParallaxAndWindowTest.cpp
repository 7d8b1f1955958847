// Background layers hang on the camera, scroll by their texture offset at their depth (and by a
// factor of the camera's travel), show their map's world and are drawn for the view being drawn;
// the window opens and draws under SDL's dummy video driver.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <filesystem>

#include "platform/content/MapProperties.h"
#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/ParallaxLayer.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Window.h"
#include "platform/ui/Widgets.h"
#include "RenderTestSupport.h"

namespace fq {
namespace {

// One camera at the origin and one background object that carries both a SpriteRenderer and a
// ParallaxLayer. A test changes the camera or the layer's fields, runs a logic frame, and then
// reads what the ParallaxLayer wrote into the renderer and the transform. Nothing is fitted until
// that first frame has run, so each test begins with one.
class ParallaxLayerTest : public test::RenderFixtureTest {
protected:
    void SetUp() override {
        RenderFixtureTest::SetUp();
        // The aspect is static, so it is set here for each test: with the camera's view 11.25
        // units high, 16:9 makes it 20 wide, the width the tests count on.
        Camera::aspect = 16.0f / 9.0f;
        camera = Engine::Instance().CreateObject("Main Camera")->AddComponent<Camera>();
        camera->transform().SetPosition({0, 0, -10});
        GameObject* go = Engine::Instance().CreateObject("bg_far");
        layer = go->AddComponent<SpriteRenderer>();
        layer->sprite = AssetDatabase::Instance().Load<Sprite>("image:tiny");   // 96x32 px
        parallax = go->AddComponent<ParallaxLayer>();
        parallax->scrollFactor = 0.5f;
    }
    Camera* camera = nullptr;
    SpriteRenderer* layer = nullptr;
    ParallaxLayer* parallax = nullptr;
};

TEST_F(ParallaxLayerTest, CoversTheViewScaledToItsHeight) {
    test::RunFrames(1);
    // A SpriteRenderer starts out as Simple, so Tiled shows that the ParallaxLayer has taken hold
    // of it.
    EXPECT_EQ(layer->drawMode, SpriteDrawMode::Tiled);
    const Vector3 scale = layer->transform().localScale();
    const float viewH = 11.25f;
    EXPECT_NEAR(layer->sprite->size().y * scale.y, viewH, 1e-4);   // the image fills the height
    const float tileW = layer->sprite->size().x * scale.x;
    // The renderer's size is in local units, before the transform's scale, so it is multiplied by
    // the scale to compare it with the 20 world units of the view.
    EXPECT_GE(layer->size.x * scale.x, 20 + tileW - 1e-3);          // the width and a spare repeat
    // The area's bottom is the view's bottom.
    const float bottom = layer->transform().position().y - layer->sprite->pivot.y * layer->size.y * scale.y;
    // The pivot is a fraction of the area's height, so the bottom edge lies pivot.y times the
    // scaled height below the position. The view is centred on y 0 and reaches down half of 11.25.
    EXPECT_NEAR(bottom, -5.625f, 1e-4);
}

TEST_F(ParallaxLayerTest, ScrollsByItsFactorOfTheCameraTravel) {
    test::RunFrames(1);
    // The texture offset counts repeats of the image, not world units; one repeat is tileW wide,
    // so a difference in offset times tileW is the distance scrolled.
    const float tileW = layer->sprite->size().x * layer->transform().localScale().x;
    const float before = layer->textureOffset.x;
    const float x0 = layer->transform().position().x;
    camera->transform().SetPosition({12, 0, -10});
    test::RunFrames(1);
    EXPECT_NEAR((layer->textureOffset.x - before) * tileW, 6, 1e-3);   // half of 12 units
    EXPECT_NEAR(layer->transform().position().x - x0, 12, 1e-3);       // the area moves with the view
}

TEST_F(ParallaxLayerTest, OnlyEnabledLayersOnActiveObjectsFollow) {
    test::RunFrames(1);
    const float x0 = layer->transform().position().x;
    parallax->SetEnabled(false);
    camera->transform().SetPosition({12, 0, -10});
    test::RunFrames(1);
    EXPECT_FLOAT_EQ(layer->transform().position().x, x0);
    // One frame after it is enabled again the layer has made up all 12 units: its place comes from
    // where the camera is now, not from the steps it saw.
    parallax->SetEnabled(true);
    test::RunFrames(1);
    EXPECT_NEAR(layer->transform().position().x - x0, 12, 1e-3);

    // A layer that comes later, and one whose renderer is swapped for another image.
    GameObject* near = Engine::Instance().CreateObject("bg_near");
    auto* nearRenderer = near->AddComponent<SpriteRenderer>();
    nearRenderer->sprite = layer->sprite;
    near->AddComponent<ParallaxLayer>()->heightFraction = 0.5f;
    // Switched off before any frame has run, so its renderer must still be as it was created; the
    // first frame after activation then fits it.
    near->SetActive(false);
    test::RunFrames(1);
    EXPECT_EQ(nearRenderer->drawMode, SpriteDrawMode::Simple);
    near->SetActive(true);
    test::RunFrames(1);
    EXPECT_EQ(nearRenderer->drawMode, SpriteDrawMode::Tiled);
    const float scaleBefore = layer->transform().localScale().y;
    Engine::Instance().Destroy(layer);
    // Destruction takes effect at the end of a frame, so the old renderer has to go before the new
    // one is added. From here on `layer` dangles, and the checks go through `replacement` and
    // `parallax`.
    test::RunFrames(1);
    auto* replacement = parallax->gameObject().AddComponent<SpriteRenderer>();
    replacement->sprite = AssetDatabase::Instance().Load<Sprite>("image:tiny");
    test::RunFrames(1);
    EXPECT_EQ(replacement->drawMode, SpriteDrawMode::Tiled);
    // Same image and same view give the same scale: fitting starts afresh each time and does not
    // multiply onto the scale already there.
    EXPECT_FLOAT_EQ(parallax->transform().localScale().y, scaleBefore);
}

TEST_F(ParallaxLayerTest, TheTextureOffsetMovesThePatternAtTheLayersDepth) {
    // With no share of the camera's travel, the pattern moves by mainTextureOffset times
    // offsetScale alone: 0.25 * 2 = 0.5 across and 0.1 * 2 = 0.2 up.
    parallax->scrollFactor = 0;
    parallax->offsetScale = 2;
    test::RunFrames(1);
    const float before = layer->textureOffset.x;
    parallax->mainTextureOffset = {0.25f, 0.1f};
    test::RunFrames(1);
    EXPECT_NEAR(layer->textureOffset.x - before, 0.5f, 1e-5);
    EXPECT_NEAR(layer->textureOffset.y, 0.2f, 1e-5);
}

TEST_F(ParallaxLayerTest, IsFittedToAViewAtLeastItsMinimumSize) {
    test::RunFrames(1);
    const float imageH = layer->sprite->size().y;
    EXPECT_NEAR(layer->transform().localScale().y * imageH, 11.25f, 1e-4);
    // Like orthographicSize this is half a height, and the larger of the two counts: 8 against
    // 5.625 gives an image 16 high, and later 9 against 8 gives 18.
    parallax->minViewSize = 8;   // a wider view is coming: drawn taller than this one
    test::RunFrames(1);
    EXPECT_NEAR(layer->transform().localScale().y * imageH, 16, 1e-4);
    const float bottom = layer->transform().position().y - layer->sprite->pivot.y * layer->size.y * layer->transform().localScale().y;
    EXPECT_NEAR(bottom, -5.625f, 1e-4) << "still standing on the view's bottom";
    // A direct change holds here because the scene has no virtual camera to write its own size
    // over it.
    camera->orthographicSize = 9;   // a view larger than the minimum is covered as it is
    test::RunFrames(1);
    EXPECT_NEAR(layer->transform().localScale().y * imageH, 18, 1e-4);
}

TEST_F(ParallaxLayerTest, IsDrawnForTheViewBeingDrawnEvenBeforeItFollows) {
    test::RunFrames(1);
    // The camera jumps after the layer followed it: the frame drawn now still shows the layer.
    camera->transform().SetPosition({500, 40, -10});
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 320, 180, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    {
        // The inner scope ends the Renderer while the SDL renderer it draws with still exists.
        Renderer renderer(sdl, false);
        renderer.DrawFrame();
        EXPECT_GE(renderer.stats().sprites, 1);
        // The layer's transform was last set for a view around x 0, far outside the one at x 500,
        // so a count of zero shows that it was placed again for this view.
        EXPECT_EQ(renderer.stats().culled, 0);
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

class MapImageTest : public test::RenderFixtureTest {
protected:
    /// A scene whose map says `world`, and a layer that asks for the image of its world.
    SpriteRenderer* LayerIn(const char* world) {
        Engine::Instance().CreateScene("Map", 2);
        auto* settings = Engine::Instance().CreateObject("LevelSettings")->AddComponent<MapProperties>();
        settings->values = {{"world", world}};
        // The object stays unplaced until its components and imageForMap are set, because the
        // image is chosen on placing: the tests look at the sprite without running a frame.
        GameObject* go = Engine::Instance().CreateUnplacedObject("Sky", nullptr, nullptr);
        auto* r = go->AddComponent<SpriteRenderer>();
        // The layer's own image, which stays when the map's world has none.
        r->sprite = AssetDatabase::Instance().Load<Sprite>("sprite:tiny/red");
        go->AddComponent<ParallaxLayer>()->imageForMap = "{world}";
        Engine::Instance().Place(*go);
        return r;
    }
};

TEST_F(MapImageTest, ShowsTheImageOfItsMapsWorld) {
    SpriteRenderer* r = LayerIn("tiny");
    ASSERT_TRUE(r->sprite);
    EXPECT_EQ(r->sprite->name, "image:tiny");
}

TEST_F(MapImageTest, AWorldWithoutItsImageKeepsTheLayersOwnWithOneLine) {
    SpriteRenderer* r = LayerIn("nowhere");
    ASSERT_TRUE(r->sprite);
    EXPECT_EQ(r->sprite->name, "sprite:tiny/red");
    // The placeholder was filled in before the lookup, so the line names the image that was tried,
    // and it is logged once.
    EXPECT_EQ(Log::Count("Background Sky: no image image:nowhere for the world nowhere"), 1u);
}

/// Layers of images made for the test: a sky (opaque red) behind hills whose image is clear above
/// and solid blue below, drawn into a 320x180 software target.
class HiddenLayerTest : public test::RenderFixtureTest {
protected:
    void SetUp() override {
        RenderFixtureTest::SetUp();
        std::filesystem::create_directories(art.path() + "/art");
        // The content root moves to the temporary folder, where MakeImage writes its files. A test
        // therefore calls MakeImage before the Layer that loads the image.
        AssetDatabase::SetContentRoot(art.path());
        AssetDatabase::Instance().Clear();
        InstallRenderLoaders();
        camera = Engine::Instance().CreateObject("Main Camera")->AddComponent<Camera>();
        camera->transform().SetPosition({0, 0, -10});
        surface = SDL_CreateRGBSurfaceWithFormat(0, 320, 180, 32, SDL_PIXELFORMAT_ARGB8888);
        // The software renderer draws straight into the surface's memory, which is what Pixel
        // reads back.
        sdl = SDL_CreateSoftwareRenderer(surface);
    }
    void TearDown() override {
        // The renderer goes before the surface it draws into.
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
        RenderFixtureTest::TearDown();
    }
    /// A 64x32 image: transparent down to row `clearRows`, `colour` (0xRRGGBB) below.
    void MakeImage(const char* name, int clearRows, std::uint32_t colour) {
        SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_ARGB8888);
        // The pitch is in bytes and a pixel takes four, so pitch / 4 is the step from row to row.
        // Clear rows are 0, which includes their alpha; the others get full alpha.
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x)
                static_cast<std::uint32_t*>(image->pixels)[y * image->pitch / 4 + x] = y < clearRows ? 0 : 0xFF000000u | colour;
        IMG_SavePNG(image, (art.path() + "/art/" + name + ".png").c_str());
        SDL_FreeSurface(image);
    }
    // Lower orders are drawn first, so the sky at -100 lies behind the hills at -80. A scroll
    // factor of 0 keeps the pattern still.
    void Layer(const char* name, int order) {
        GameObject* go = Engine::Instance().CreateObject(name, nullptr, &camera->gameObject());
        auto* r = go->AddComponent<SpriteRenderer>();
        r->sprite = AssetDatabase::Instance().Load<Sprite>(std::string("image:") + name);
        r->sortingOrder = order;
        go->AddComponent<ParallaxLayer>()->scrollFactor = 0;
    }
    // The alpha byte is masked off, so a result compares directly with a 0xRRGGBB colour.
    std::uint32_t Pixel(int x, int y) const {
        return static_cast<const std::uint32_t*>(surface->pixels)[y * surface->pitch / 4 + x] & 0xFFFFFF;
    }
    test::TempFolder art;
    Camera* camera = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
};

TEST_F(HiddenLayerTest, ALayerIsNotDrawnWhereALaterOneIsSolid) {
    MakeImage("sky", 0, 0xFF0000);
    MakeImage("hills", 16, 0x0000FF);   // solid from halfway down
    Layer("sky", -100);
    Layer("hills", -80);
    test::RunFrames(1);
    Renderer renderer(sdl, true);
    // One frame more than k_FramesBeforeScaling, so the result is checked once that count has
    // passed, not just on the first frame.
    for (int i = 0; i < TextureCache::k_FramesBeforeScaling + 1; ++i) renderer.DrawFrame();
    EXPECT_EQ(renderer.stats().hidden, 1) << "the sky is drawn above the hills' solid half only";
    // The 32 image rows are stretched over 180 output rows, so the hills turn solid at 16 / 32 *
    // 180 = row 90. The samples lie on both sides of it, the nearest ten rows away.
    EXPECT_EQ(Pixel(160, 20), 0xFF0000u);
    EXPECT_EQ(Pixel(160, 80), 0xFF0000u) << "just above the hills";
    EXPECT_EQ(Pixel(160, 100), 0x0000FFu);
    EXPECT_EQ(Pixel(160, 175), 0x0000FFu);
}

TEST_F(HiddenLayerTest, ALayerBehindASolidOneIsHiddenUntilThatOneFades) {
    MakeImage("sky", 0, 0xFF0000);
    MakeImage("wall", 0, 0x00FF00);
    Layer("sky", -100);
    Layer("wall", -80);
    test::RunFrames(1);
    Renderer renderer(sdl, true);
    renderer.DrawFrame();
    EXPECT_EQ(renderer.stats().hidden, 1);
    EXPECT_EQ(Pixel(160, 2), 0x00FF00u);
    // With the wall see-through (faded), the whole sky is drawn again.
    for (SpriteRenderer* r : SpriteRenderer::Enabled().InOrder())
        if (r->gameObject().name == "wall") r->color.a = 0.5f;
    renderer.DrawFrame();
    // The count belongs to the last frame drawn; the 1 from the frame before is not carried over.
    EXPECT_EQ(renderer.stats().hidden, 0);
    const std::uint32_t seen = Pixel(160, 2);
    // Half of the sky's 255 red comes through a wall at alpha 0.5, about 0x7F, which leaves room
    // for rounding above the limit of 0x60.
    EXPECT_GT(seen >> 16, 0x60u) << std::hex << seen << ": the sky shows through";
}

class WindowTest : public test::RenderFixtureTest {};

TEST_F(WindowTest, OpensDrawsAndTogglesUnderTheDummyDriver) {
    Window window;
    WindowOptions options;
    options.width = 640;
    options.height = 360;
    options.vsync = false;
    if (!window.Open(options)) GTEST_SKIP() << "no video driver: " << SDL_GetError();
    EXPECT_TRUE(window.isOpen());
    ASSERT_NE(window.renderer(), nullptr);
    // The window is 640x360, yet the renderer and the canvas both report 1280x720: drawing and UI
    // work in logical pixels whatever the window's size.
    EXPECT_EQ(window.renderer()->OutputSize(), Vector2(1280, 720));   // the logical size
    EXPECT_EQ(Canvas::ScreenSize(), Vector2(1280, 720));
    Engine::Instance().CreateObject("Main Camera")->AddComponent<Camera>();
    auto* r = Engine::Instance().CreateObject("Dot")->AddComponent<SpriteRenderer>();
    r->sprite = AssetDatabase::Instance().Load<Sprite>("sprite:tiny/red");
    window.DrawFrame();
    EXPECT_EQ(window.renderer()->stats().sprites, 1);
    // The braces zero the whole event, so the fields not set below are not left undefined. It goes
    // straight to HandleEvent, not through SDL's queue.
    SDL_Event f11{};
    f11.type = SDL_KEYDOWN;
    f11.key.keysym.sym = SDLK_F11;
    EXPECT_TRUE(window.HandleEvent(f11));
    SDL_Event other{};
    other.type = SDL_KEYDOWN;
    other.key.keysym.sym = SDLK_a;
    // False means that the window has no use for the key and leaves it to the caller.
    EXPECT_FALSE(window.HandleEvent(other));
    window.Close();
    EXPECT_FALSE(window.isOpen());
}

TEST_F(WindowTest, PointerPositionsAreLogicalWithTheOriginBottomLeft) {
    // Mouse y runs downwards and screen y upwards, so y becomes 720 - y.
    EXPECT_EQ(Window::MouseToScreen(0, 0), Vector2(0, 720));
    EXPECT_EQ(Window::MouseToScreen(1280, 720), Vector2(1280, 0));
    // Touches come as fractions of the window, again from the top: 0.5 * 1280 = 640 and (1 - 0.25)
    // * 720 = 540.
    EXPECT_EQ(Window::TouchToScreen(0.5f, 0.25f), Vector2(640, 540));
}

} // namespace
} // namespace fq
