// Small components and a fixture shared by the content tests.
#include "ContentTestSupport.h"

#include "StandIns.h"

#include "platform/content/ContentLoaders.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TypeRegistry.h"

namespace fq::test {

// Registers the test asset and components with the type registry and lists the fields through
// which content files and tests reach them. The creation hooks copy what they see into strings, so
// a test can check later what was already set at that moment. The fixture resets the scene
// manager, asset database and hook records, which are shared by all tests.
FQ_REGISTER_ASSET(TestValue);
FQ_REGISTER_COMPONENT(Everything);
FQ_REGISTER_COMPONENT(Marker);
FQ_REGISTER_COMPONENT(Patroller);
FQ_REGISTER_COMPONENT(HookProbe);
FQ_REGISTER_COMPONENT(Receiver);
FQ_REGISTER_COMPONENT(ResponseHolder);
FQ_REGISTER_COMPONENT(Guarded);

void Guarded::Describe(Describer& d) {
    d.Field("delay", delay, Range(0, 60));
    d.Field("stars", stars, Range(0, 3));
    d.Field("budget", budget, AtLeast(0));
    d.ReadOnly("secret", secret);
    d.ReadOnly("internal", internal);
    // Each read calls Doubled, which gives 10 for the default secret of 5 and raises the static
    // `reads`. The fixture doesn't reset that counter, so compare against its value before the
    // read.
    d.Computed<&Guarded::Doubled>("doubled", *this);
}

void Everything::Describe(Describer& d) {
    d.Field("count", count);
    d.Field("speed", speed);
    d.Field("flag", flag);
    d.Field("label", label);
    d.Field("mood", mood);
    d.Field("v2", v2);
    d.Field("v3", v3);
    d.Field("colour", colour);
    d.Field("stats", stats);
    d.Field("numbers", numbers);
    d.Field("words", words);
    d.Field("stages", stages);
    d.Field("flags", flags);
    d.Field("target", target);
    d.Field("other", other);
    d.Field("value", value);
    d.Field("extra", extra);
    d.Field("links", links);
}

void Patroller::OnCreate() {
    // These strings are not described as fields, so they hold only what this hook saw. "null"
    // marks a reference that was unset at creation.
    headSeenAtCreate = head ? head->Path() : "null";
    playerSeenAtCreate = player ? player->name : "null";
}

void Patroller::Describe(Describer& d) {
    d.Field("head", head);
    d.Field("self", self);
    d.Field("player", player);
    d.Field("leftBound", leftBound);
    d.Field("rightBound", rightBound);
    d.Field("health", health);
    d.Field("area", area);
    d.Field("waypoints", waypoints);
}

// Entries look like "Door:Key" or "Door:null" and follow the order of creation.
void HookProbe::OnCreate() { created.push_back(gameObject().name + ":" + (buddy ? buddy->name : "null")); }

void ContentTest::SetUp() {
    EngineTest::SetUp();
    SceneManager::Reset();
    SceneManager::SetBuildList({});
    AssetDatabase::Instance().Clear();
    AssetDatabase::SetContentRoot(FixturesDir());
    InstallContentLoaders();
    EnsureStandIns();
    HookProbe::created.clear();
    Log::SetEchoLevel(LogLevel::Error);
}

void ContentTest::TearDown() {
    SceneManager::Reset();
    SceneManager::SetBuildList({});
    // Puts back the budget for tests that changed it, since the static value would carry over into
    // the next one.
    SceneManager::backgroundBudgetObjects = 40;
    EngineTest::TearDown();
    AssetDatabase::SetContentRoot(FixturesDir());
}

std::string ContentTest::FixturesDir() { return std::string(FQ_TEST_DIR) + "/platform/content/fixtures"; }

// A null component, an unknown field and a field whose value is null all give the same JSON null.
Json FieldOf(Component* c, const std::string& name) { return c ? c->ReadField(name).value_or(Json(nullptr)) : Json(nullptr); }

} // namespace fq::test
