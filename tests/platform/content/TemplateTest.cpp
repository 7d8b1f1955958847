// Templates and copies: overrides by component type and child path, references inside a copy that
// point into the copy, copies made at run time, and deep copies of live objects.
#include <gtest/gtest.h>

#include "ContentTestSupport.h"
#include "platform/content/Instantiate.h"
#include "platform/content/Template.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"

namespace fq::test {
namespace {

// The empty fixture gives these tests a suite name of their own, while set-up and tear-down stay
// those of ContentTest.
class TemplateTest : public ContentTest {};

TEST_F(TemplateTest, SceneCopiesReferToTheirOwnInsides) {
    ASSERT_NE(SceneManager::LoadSceneNow("Critters"), nullptr);
    GameObject* player = Engine::Instance().Find("Player");
    for (const char* name : {"Critter1", "Critter2"}) {
        SCOPED_TRACE(name);
        GameObject* critter = Engine::Instance().Find(name);
        ASSERT_NE(critter, nullptr);
        auto* patrol = critter->GetComponent<Patroller>();
        ASSERT_NE(patrol, nullptr);
        // Both critters have a child called Head, so the pointer is compared with this critter's
        // own child; a reference left on the other copy's Head would fail here.
        EXPECT_EQ(patrol->head.Get(), critter->FindChild("Head"));
        EXPECT_EQ(patrol->self.Get(), patrol);
        EXPECT_EQ(patrol->player.Get(), player);   // not in the copy: found in the file
        // The path was recorded while the component was being created, so it shows that head was
        // already set and that the object already had its scene name by then. Copies made at run
        // time give "Critter/Head" instead.
        EXPECT_EQ(patrol->headSeenAtCreate, std::string(name) + "/Head");
        EXPECT_EQ(critter->tag, "Enemy");
        EXPECT_EQ(critter->layer, Layers::NameToLayer("Enemy"));
    }
}

TEST_F(TemplateTest, OverridesMergeIntoTheTemplate) {
    ASSERT_NE(SceneManager::LoadSceneNow("Critters"), nullptr);
    GameObject* one = Engine::Instance().Find("Critter1");
    GameObject* two = Engine::Instance().Find("Critter2");
    // Components merge by type: only the named field changes.
    EXPECT_EQ(one->GetComponents<Patroller>().size(), 1u);
    // The two critters are read as a pair: Critter1 has health 3 and rightBound 4, Critter2 has 1
    // and 9, so each override changes one field and leaves the other at the template's value.
    EXPECT_EQ(one->GetComponent<Patroller>()->health, 3);
    EXPECT_FLOAT_EQ(one->GetComponent<Patroller>()->rightBound, 4.0f);
    EXPECT_TRUE(NearlyEqual(one->transform().position(), Vector3(1, 2, 0)));
    // Children merge by name; new names add children; overrides reach a child's component by path.
    ASSERT_EQ(two->children().size(), 2u);
    EXPECT_EQ(two->FindChild("Head")->tag, "BigHead");
    EXPECT_EQ(two->FindChild("Head")->GetComponent<Marker>()->label, "big");
    EXPECT_NE(two->FindChild("Tail"), nullptr);
    EXPECT_FLOAT_EQ(two->GetComponent<Patroller>()->rightBound, 9.0f);
    EXPECT_EQ(two->GetComponent<Patroller>()->health, 1);
    // The template itself is untouched.
    EXPECT_EQ(one->FindChild("Head")->GetComponent<Marker>()->label, "head");
    EXPECT_EQ(one->FindChild("Head")->tag, "EnemyHead");
}

TEST_F(TemplateTest, NestedCopiesResolveInTheInnermostCopyFirst) {
    ASSERT_NE(SceneManager::LoadSceneNow("Critters"), nullptr);
    GameObject* nest = Engine::Instance().Find("Nest");
    ASSERT_NE(nest, nullptr);
    auto* e = nest->GetComponent<Everything>();
    EXPECT_EQ(e->target.Get(), nest->FindChild("Head"));
    EXPECT_EQ(e->other.Get(), nest->FindChild("Egg")->GetComponent<Everything>());
    // The reference back up to the nest shows that the search inside a copy covers the copy's root
    // as well as its children.
    EXPECT_EQ(nest->FindChild("Egg")->GetComponent<Everything>()->target.Get(), nest);
    GameObject* baby = nest->FindChild("Baby");
    ASSERT_NE(baby, nullptr);
    // The inner copy's "Head" is its own, not the nest's.
    EXPECT_EQ(baby->GetComponent<Patroller>()->head.Get(), baby->FindChild("Head"));
    EXPECT_TRUE(NearlyEqual(baby->transform().position(), Vector3(11, 0, 0)));
}

TEST_F(TemplateTest, RunTimeCopiesAreSeparateAndUnrotated) {
    Engine::Instance().CreateScene("Level");
    // The player is not part of the template, so it is created first for the copies' player
    // reference to find in the scene.
    GameObject* player = Engine::Instance().CreateObject("Player");
    auto tpl = Template::Find("Critter");
    ASSERT_NE(tpl, nullptr);
    GameObject* a = Instantiate(tpl, {3, 1, 0});
    GameObject* b = Instantiate(tpl, {7, 1, 0});
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    for (GameObject* copy : {a, b}) {
        auto* patrol = copy->GetComponent<Patroller>();
        EXPECT_EQ(patrol->head.Get(), copy->FindChild("Head"));
        EXPECT_EQ(patrol->self.Get(), patrol);
        EXPECT_EQ(patrol->player.Get(), player);
        EXPECT_EQ(patrol->headSeenAtCreate, "Critter/Head");   // hooks ran with references set
        EXPECT_NEAR(AngleZ(copy->transform().rotation()), 0, 1e-4);   // the template's 30° is dropped
        EXPECT_TRUE(copy->activeInHierarchy());
    }
    EXPECT_TRUE(NearlyEqual(a->transform().position(), Vector3(3, 1, 0)));
    // Head sits half a unit above its root, so a root at (7, 1) puts it at (7, 1.5). Had the
    // template's 30° turn been kept, the child would have swung to about (6.75, 1.43), so this
    // checks the dropped rotation a second time, through a child.
    EXPECT_TRUE(NearlyEqual(b->FindChild("Head")->transform().position(), Vector3(7, 1.5f, 0)));
    EXPECT_EQ(Template::Find("Critter"), tpl);   // parsed once, cached
}

TEST_F(TemplateTest, CopyUnderAParentTakesAWorldPosition) {
    Engine::Instance().CreateScene("Level");
    GameObject* holder = Engine::Instance().CreateObject("Holder");
    holder->transform().SetPosition({10, 0, 0});
    GameObject* copy = Instantiate(Template::Find("Critter"), {12, 1, 0}, holder);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parent(), holder);
    // World (12, 1) less the holder's (10, 0) leaves (2, 1); a position taken as local would read
    // (12, 1) here.
    EXPECT_TRUE(NearlyEqual(copy->transform().localPosition(), Vector3(2, 1, 0)));
}

TEST_F(TemplateTest, MissingTemplateHandleLogsAndReturnsNothing) {
    EXPECT_EQ(Template::Find("NoSuchTemplate"), nullptr);
    EXPECT_EQ(Instantiate(Template::Find("NoSuchTemplate"), {0, 0, 0}), nullptr);
    // Find fails twice above but Instantiate runs once, so a count of one ties this message to
    // Instantiate, which has to accept a null template and return null.
    EXPECT_EQ(Log::Count("Instantiate: no template given"), 1u);
}

TEST_F(TemplateTest, DeepCopyRemapsInnerReferencesAndKeepsOuterOnes) {
    Engine& engine = Engine::Instance();
    engine.CreateScene("Level");
    GameObject* player = engine.CreateObject("Player");
    // Boss and gun are put together outside the scene; Place below brings the tree in once its
    // components and references are complete.
    GameObject* boss = engine.CreateUnplacedObject("Boss", nullptr, nullptr);
    GameObject* gun = engine.CreateUnplacedObject("Gun", nullptr, boss);
    boss->tag = "Boss";
    boss->transform().SetLocalRotation(RotationZ(45));
    gun->transform().SetLocalPosition({1, 0, 0});
    gun->SetActive(false);
    auto* patrol = boss->AddComponent<Patroller>();
    patrol->head = gun;
    patrol->self = patrol;
    patrol->player = player;
    patrol->health = 8;
    patrol->waypoints = {{1, 2}, {3, 4}};
    auto* e = gun->AddComponent<Everything>();
    e->target = boss;
    e->other = e;
    e->label = "bang";
    e->mood = Mood::Angry;
    e->stats.lives = 9;
    // One link points into the tree and one out of it, so the elements of a list are treated one
    // by one: the first is remapped to the new boss, the second keeps the same player.
    e->links = {{boss, "owner"}, {player, "enemy"}};
    e->flags = {true, false};
    e->extra = {{"k", 1}};
    e->value = std::make_shared<TestValue>();   // made in code, without a name
    // The component is disabled while its object is inactive. These are separate flags, and the
    // copy is checked for both.
    gun->AddComponent<Marker>()->SetEnabled(false);
    engine.Place(*boss);

    GameObject* copy = Instantiate(*boss, {20, 5, 0});
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, boss);
    GameObject* copyGun = copy->FindChild("Gun");
    ASSERT_NE(copyGun, nullptr);
    EXPECT_EQ(copy->tag, "Boss");
    EXPECT_TRUE(NearlyEqual(copy->transform().position(), Vector3(20, 5, 0)));
    // The boss's 45° turn is dropped, as with template copies, but that concerns the root alone:
    // the gun keeps its local offset of (1, 0, 0).
    EXPECT_NEAR(AngleZ(copy->transform().rotation()), 0, 1e-4);
    EXPECT_FALSE(copyGun->activeSelf());
    EXPECT_TRUE(NearlyEqual(copyGun->transform().localPosition(), Vector3(1, 0, 0)));

    auto* p = copy->GetComponent<Patroller>();
    EXPECT_EQ(p->head.Get(), copyGun);
    EXPECT_EQ(p->self.Get(), p);
    EXPECT_EQ(p->player.Get(), player);   // outside the tree: kept
    EXPECT_EQ(p->health, 8);
    EXPECT_EQ(p->waypoints.size(), 2u);
    EXPECT_EQ(p->headSeenAtCreate, "Boss/Gun");

    auto* c = copyGun->GetComponent<Everything>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->target.Get(), copy);
    EXPECT_EQ(c->other.Get(), c);
    EXPECT_EQ(c->label, "bang");
    EXPECT_EQ(c->mood, Mood::Angry);
    EXPECT_EQ(c->stats.lives, 9);
    ASSERT_EQ(c->links.size(), 2u);
    EXPECT_EQ(c->links[0].to.Get(), copy);
    EXPECT_EQ(c->links[1].to.Get(), player);
    // The extra parentheses keep the preprocessor from splitting the macro argument at the comma
    // inside the braces.
    EXPECT_EQ(c->flags, (std::vector<bool>{true, false}));
    EXPECT_EQ(c->extra, e->extra);
    // Equality of shared pointers compares addresses, so the copy must share the same value
    // object; a duplicate with equal contents would fail.
    EXPECT_EQ(c->value, e->value);
    EXPECT_FALSE(copyGun->GetComponent<Marker>()->enabled());
    // The original is untouched.
    EXPECT_EQ(patrol->head.Get(), gun);
    EXPECT_EQ(e->target.Get(), boss);
}

} // namespace
} // namespace fq::test
