// The effect and sound dispatchers: which template appears where, that effects go away, the crate
// fragments and sound, and that no cue plays while sound is off.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/DataCtrl.h"
#include "data/GameData.h"
#include "objects/AudioCtrl.h"
#include "objects/GFXCtrl.h"
#include "platform/audio/Audio.h"
#include "platform/content/Template.h"
#include "platform/core/Asset.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/storage/AppPaths.h"
#include "support/TestSupport.h"

namespace fq {
namespace {

using test::RunFrames;

/// A template of one empty object named `name`.
std::shared_ptr<Template> EffectTemplate(const std::string& name) {
    auto t = std::make_shared<Template>();
    ObjectPlan plan;
    plan.name = name;
    t->SetPlan(plan, "test");
    // The objects made from the template carry the plain name from the plan, and that is what
    // Named searches for. The prefixed name belongs to the template alone.
    t->name = "template:" + name;
    return t;
}

std::vector<GameObject*> Named(const std::string& name) {
    std::vector<GameObject*> out;
    Engine::Instance().ForEachObject([&](GameObject& go) {
        if (go.name == name) out.push_back(&go);
        // Returning true keeps the walk going, so objects that share a name are all collected, in
        // the order the engine visits them.
        return true;
    });
    return out;
}

class GFXCtrlTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Placed only after the templates are filled in, so the dispatcher is complete when its
        // creation code runs. Each slot gets its own object name, which lets a test tell from the
        // name alone which template was used.
        GameObject* go = Engine::Instance().CreateUnplacedObject("GFXCtrl", nullptr, nullptr);
        gfx = go->AddComponent<GFXCtrl>();
        gfx->gfx.gfx_coin_pickup = EffectTemplate("coin");
        gfx->gfx.gfx_bullet_pickup = EffectTemplate("bullet");
        gfx->gfx.gfx_player_lands = EffectTemplate("lands");
        gfx->gfx.gfx_fragment_1 = EffectTemplate("frag1");
        gfx->gfx.gfx_fragment_2 = EffectTemplate("frag2");
        gfx->gfx.gfx_splash = EffectTemplate("splash");
        gfx->gfx.gfx_enemy_explosion = EffectTemplate("explosion");
        gfx->gfx.gfx_arrow_hit = EffectTemplate("arrowhit");
        Engine::Instance().Place(*go);
    }
    GFXCtrl* gfx = nullptr;
};

struct EffectCase {
    // The operation is called by its name as text; the effect is the object name expected to
    // appear. Two operations may share one effect, as ShowKeySparkle and ShowBulletSparkle do.
    const char* operation;
    const char* effect;
};

class GFXEffectTest : public GFXCtrlTest, public ::testing::WithParamInterface<EffectCase> {};

TEST_P(GFXEffectTest, EachShowsItsTemplateAtThePositionAndItGoesAway) {
    // Different x and y values, so swapped coordinates would be noticed.
    const Vector3 at{3, 4, 0};
    ASSERT_TRUE(gfx->CallOperation(GetParam().operation, {Json{{"x", at.x}, {"y", at.y}, {"z", at.z}}}));
    const auto shown = Named(GetParam().effect);
    ASSERT_EQ(shown.size(), 1u) << GetParam().operation;
    EXPECT_TRUE(NearlyEqual(shown[0]->transform().position(), at));
    // Forty frames are about 1.3 s at 30 frames a second, the longest any of these effects may
    // last here.
    RunFrames(40);
    EXPECT_TRUE(Named(GetParam().effect).empty()) << "an effect never stays for good";
}

// The cases are named after the operation because test names must be unique, and effect names such
// as "lands" occur twice.
INSTANTIATE_TEST_SUITE_P(Operations, GFXEffectTest,
                         ::testing::Values(EffectCase{"ShowCoinSparkle", "coin"}, EffectCase{"EnemyExplosion", "explosion"},
                                           EffectCase{"ShowEnemyPoof", "lands"}, EffectCase{"ShowKeySparkle", "bullet"},
                                           EffectCase{"ShowBulletSparkle", "bullet"},
                                           EffectCase{"ShowPlayerLanding", "lands"}, EffectCase{"ShowSplash", "splash"},
                                           EffectCase{"ShowArrowHit", "arrowhit"}),
                         test::NameCasesBy([](const EffectCase& c) { return c.operation; }));

TEST_F(GFXCtrlTest, BoxBreakingShowsFourFragmentsAroundTheCrate) {
    gfx->HandleBoxBreaking({10, 5, 0});
    std::vector<Vector3> one, two;
    for (GameObject* g : Named("frag1")) one.push_back(g->transform().position());
    for (GameObject* g : Named("frag2")) two.push_back(g->transform().position());
    ASSERT_EQ(one.size(), 2u);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_TRUE(NearlyEqual(one[0], {9.7f, 5, 0}));
    EXPECT_TRUE(NearlyEqual(one[1], {10.3f, 5.3f, 0}));
    EXPECT_TRUE(NearlyEqual(two[0], {10.3f, 5, 0}));
    EXPECT_TRUE(NearlyEqual(two[1], {9.7f, 4.7f, 0}));
}

TEST_F(GFXCtrlTest, AMissingTemplateShowsNothing) {
    gfx->gfx.gfx_splash.reset();
    // Counting live objects also catches an empty object left behind, which a search by name could
    // miss.
    const std::size_t before = Engine::Instance().LiveObjectCount();
    gfx->ShowSplash({0, 0, 0});
    EXPECT_EQ(Engine::Instance().LiveObjectCount(), before);
}

TEST_F(GFXCtrlTest, TheFirstDispatcherStaysTheInstance) {
    // This dispatcher joins a live scene in which one is already registered, and it must not take
    // over the static instance.
    Engine::Instance().CreateObject("GFXCtrl 2")->AddComponent<GFXCtrl>();
    EXPECT_EQ(GFXCtrl::instance.Get(), gfx);
}

class AudioCtrlTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Set before the store is created, so that the store works in the temporary folder from
        // the start.
        AppPaths::SetDataFolder(m_folder.path());
        GameObject* store = Engine::Instance().CreateObject("DataCtrl");
        store->AddComponent<DataCtrl>();
        DataCtrl::Instance()->gameData().playSound = true;
        GameObject* go = Engine::Instance().CreateObject("AudioCtrl");
        source = go->AddComponent<AudioSource>();
        audio = go->AddComponent<AudioCtrl>();
        // A cue needs both this switch and the saved playSound. Both are on here, so a test can
        // turn off one and know which of them caused the silence.
        audio->soundOn = true;
        // Only these three clips are set; the other cues stay without one, which the last test
        // relies on.
        audio->playerAudio.playerJump = Clip("jump");
        audio->playerAudio.breakCrates = Clip("crate_break");
        audio->playerAudio.coinPickup = Clip("coin");
        gfx = Engine::Instance().CreateObject("GFXCtrl")->AddComponent<GFXCtrl>();
        gfx->gfx.gfx_fragment_1 = EffectTemplate("frag1");
        gfx->gfx.gfx_fragment_2 = EffectTemplate("frag2");
        RunFrames(1);
    }
    void TearDown() override {
        // The engine is torn down before the folder is changed, so anything written during the
        // teardown still goes to the temporary folder, which lives until the fixture itself is
        // destroyed.
        EngineTest::TearDown();
        AppPaths::SetDataFolder("");
    }
    static std::shared_ptr<AudioClip> Clip(const std::string& name) {
        return AssetDatabase::Instance().Load<AudioClip>("clip:" + name);
    }
    // Lists the one-shots the source holds, in the order they were started, so a test can check
    // both which cues played and their sequence.
    std::vector<std::string> Playing() const {
        std::vector<std::string> out;
        for (const auto& shot : source->state().oneShots) out.push_back(shot.clipName);
        return out;
    }
    test::TempFolder m_folder;
    AudioSource* source = nullptr;
    AudioCtrl* audio = nullptr;
    GFXCtrl* gfx = nullptr;
};

TEST_F(AudioCtrlTest, TwoCuesInOneFrameBothPlay) {
    // Makes sure the clip was loaded, since a cue without a clip is silently skipped and the
    // failure below would be harder to read.
    ASSERT_TRUE(audio->playerAudio.playerJump);
    audio->PlayerJump({0, 0, 0});
    audio->CoinPickup({5, 5, 0});
    EXPECT_EQ(Playing(), (std::vector<std::string>{"clip:jump", "clip:coin"}));
}

TEST_F(AudioCtrlTest, WithSoundOffEveryCueIsSilentButCrateFragmentsStillAppear) {
    audio->soundOn = false;
    audio->PlayerJump({0, 0, 0});
    // Breaking a box does two things, showing fragments and playing a sound; the sound switch may
    // stop only the second.
    gfx->HandleBoxBreaking({0, 0, 0});
    EXPECT_TRUE(Playing().empty());
    EXPECT_EQ(Named("frag1").size(), 2u);
}

TEST_F(AudioCtrlTest, TheSavedSoundSwitchSilencesTheCuesToo) {
    // soundOn stays true here, so the silence comes from the saved switch alone.
    DataCtrl::Instance()->gameData().playSound = false;
    audio->PlayerJump({0, 0, 0});
    EXPECT_TRUE(Playing().empty());
}

TEST_F(AudioCtrlTest, BoxBreakingPlaysTheCrateSound) {
    // The call goes to the effect dispatcher, which has to pass the crate sound on to the
    // AudioCtrl.
    gfx->HandleBoxBreaking({0, 0, 0});
    EXPECT_EQ(Playing(), (std::vector<std::string>{"clip:crate_break"}));
}

TEST_F(AudioCtrlTest, EnemyCuesAreHeardOnlyNearTheCameraAndFadeOutBeyondIt) {
    audio->audioFX.arrowShot = Clip("arrow");
    audio->audioFX.fishLeap = Clip("fish_leap");
    GameObject* cam = Engine::Instance().CreateObject("Main Camera");
    cam->AddComponent<Camera>();
    cam->transform().SetPosition({0, 0, -10});
    RunFrames(1);
    // Half the visible width. The camera stands at x = 0, so this is also the x position of the
    // right screen edge.
    const float edge = cam->GetComponent<Camera>()->HalfExtents(Camera::aspect).x;
    audio->ArrowShot({edge - 1, 0, 0});   // on screen: full
    // Volume falls in a straight line across the margin: a quarter of the way out leaves 1 - 0.25
    // = 0.75.
    audio->FishLeap({edge + AudioCtrl::k_HearingMargin / 4, 0, 0});   // just off screen: fainter
    audio->ArrowShot({edge + AudioCtrl::k_HearingMargin + 2, 0, 0});   // far off: nothing
    ASSERT_EQ(Playing(), (std::vector<std::string>{"clip:arrow", "clip:fish_leap"}));
    EXPECT_FLOAT_EQ(source->state().oneShots[0].volumeScale, 1);
    EXPECT_NEAR(source->state().oneShots[1].volumeScale, 0.75f, 1e-4f);
    audio->soundOn = false;
    // Right in front of the camera, where distance cannot be the reason for silence; the count
    // stays at the two earlier cues.
    audio->ArrowShot({0, 0, 0});
    EXPECT_EQ(Playing().size(), 2u);
}

TEST_F(AudioCtrlTest, ACueWithoutAClipPlaysNothing) {
    // Both sound switches are on, so the missing clip is what keeps this cue silent, and the call
    // must cope with it.
    audio->KeyFound({0, 0, 0});
    EXPECT_TRUE(Playing().empty());
}

} // namespace
} // namespace fq
