// The JSON scene loader: fields of every kind, references resolved after every object exists,
// creation hooks that see them, and one clear log line per problem while the rest still loads.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "ContentTestSupport.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"

namespace fq::test {
namespace {

// Scenes are loaded by name with LoadSceneNow, and the outcome is read back from the engine's
// objects and from the log. The first tests use the fixture content and cover values, references
// and creation hooks. The later ones write their own scenes/Case.json into a temporary content
// root, so the file has to be written before the load. A table of broken files runs through one
// shared test, which wants a single matching log line and, where the file can be read at all, an
// intact Survivor object. The last tests check what the faulty object itself keeps.
class SceneLoaderTest : public ContentTest {};

TEST_F(SceneLoaderTest, ObjectPropertiesComeFromTheFile) {
    ASSERT_NE(SceneManager::LoadSceneNow("AllKinds"), nullptr);
    GameObject* hero = Engine::Instance().Find("Hero");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->tag, "Player");
    EXPECT_EQ(hero->layer, Layers::NameToLayer("Player"));
    EXPECT_TRUE(NearlyEqual(hero->transform().position(), Vector3(2, 3, 0)));
    EXPECT_NEAR(AngleZ(hero->transform().rotation()), 90, 1e-3);
    EXPECT_TRUE(NearlyEqual(hero->transform().localScale(), Vector3(2, 2, 1)));
    GameObject* feet = hero->FindChild("Feet");
    ASSERT_NE(feet, nullptr);
    EXPECT_EQ(feet->tag, "PlayerFeet");
    // Relative to Hero, which is itself moved, turned and scaled, so the local position is
    // compared and not the world one.
    EXPECT_TRUE(NearlyEqual(feet->transform().localPosition(), Vector3(0, -0.5f, 0)));
    // A disabled component is still returned by GetComponent; just its enabled flag differs.
    EXPECT_FALSE(feet->GetComponent<Marker>()->enabled());
    EXPECT_EQ(feet->GetComponent<Marker>()->label, "feet");
    // The second argument makes Find include inactive objects, and Sidekick is loaded inactive.
    GameObject* sidekick = Engine::Instance().Find("Sidekick", true);
    ASSERT_NE(sidekick, nullptr);
    EXPECT_FALSE(sidekick->activeSelf());
    EXPECT_EQ(sidekick->GetComponent<Everything>()->mood, Mood::Sleepy);   // an enum by number
}

TEST_F(SceneLoaderTest, FieldsOfEveryKindAreSet) {
    ASSERT_NE(SceneManager::LoadSceneNow("AllKinds"), nullptr);
    auto* e = Engine::Instance().Find("Hero")->GetComponent<Everything>();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->count, 42);
    EXPECT_FLOAT_EQ(e->speed, 2.5f);
    EXPECT_TRUE(e->flag);
    EXPECT_EQ(e->label, "Rex");
    EXPECT_EQ(e->mood, Mood::Angry);
    EXPECT_TRUE(NearlyEqual(e->v2, Vector2(1, 2)));
    EXPECT_TRUE(NearlyEqual(e->v3, Vector3(1, 2, 3)));
    EXPECT_FLOAT_EQ(e->colour.r, 1.0f);
    // A channel given in 255ths: 128 / 255 is about 0.50196 and not exactly one half, hence the
    // tight tolerance.
    EXPECT_NEAR(e->colour.g, 128 / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(e->colour.b, 0.0f);
    EXPECT_EQ(e->stats.lives, 5);
    EXPECT_FLOAT_EQ(e->stats.speed, 1.0f);   // not in the file: the default stays
    EXPECT_EQ(e->stats.scores, (std::vector<int>{1, 2}));
    EXPECT_EQ(e->numbers, (std::vector<int>{3, 1, 4}));
    EXPECT_EQ(e->words, (std::vector<std::string>{"a", "b"}));
    // The size is asserted first because stages[1] would be out of bounds in a shorter list.
    ASSERT_EQ(e->stages.size(), 2u);
    EXPECT_EQ(e->stages[1].lives, 2);
    EXPECT_FLOAT_EQ(e->stages[1].speed, 3.0f);
    EXPECT_EQ(e->flags, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(e->target.Get(), Engine::Instance().Find("Hero/Feet"));
    GameObject* sidekick = Engine::Instance().Find("Sidekick", true);
    // The same kind of lookup ends at a component here and at a game object for target: the type
    // of the field decides what a reference resolves to. It works for an inactive object too.
    EXPECT_EQ(e->other.Get(), sidekick->GetComponent<Everything>());
    ASSERT_NE(e->value, nullptr);
    EXPECT_FLOAT_EQ(e->value->value, 3.5f);
    // This field takes any JSON as it stands, mixed list included, so it is compared with a parsed
    // value.
    EXPECT_EQ(e->extra, Json::parse(R"({"anything": [1, "two"]})"));
    ASSERT_EQ(e->links.size(), 1u);
    EXPECT_EQ(e->links[0].to.Get(), sidekick);
    EXPECT_EQ(e->links[0].why, "friend");
    // Problem lines begin with the file's path, so a count of zero means the load had nothing at
    // all to report about this file.
    EXPECT_EQ(Log::Count("scenes/AllKinds.json"), 0u);
}

// The two objects refer to each other, so whichever is created first points at one that comes
// later. Each entry reads own name, colon, buddy's name; both can be right only if references are
// resolved before the first hook runs.
TEST_F(SceneLoaderTest, CreationHooksSeeReferencesToLaterObjects) {
    ASSERT_NE(SceneManager::LoadSceneNow("Hooks"), nullptr);
    EXPECT_EQ(HookProbe::created, (std::vector<std::string>{"First:Second", "Second:First"}));
}

// ---- problems: one line each, and everything else still loads ---------------------------------

struct ProblemCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores, as GoogleTest demands.
    const char* label;
    const char* scene;          // the file's text; "$SURVIVOR" stands for an object that must load
    const char* expectedLine;   // part of the one log line
    // False where the file as a whole cannot be used; the test then skips the look at the
    // survivor.
    bool survivorLoads = true;
};

// Its count of 7 shows that its fields were applied, not merely that the object was created.
constexpr const char* k_Survivor =
    R"({"name": "Survivor", "components": [{"type": "Everything", "fields": {"count": 7}}]})";

// The expected text is matched as a part of a line, so a row may stop early, but it must be
// specific enough to match once. Lines name the file, then the object, then the component and
// field. A problem inside a template names the template's file instead of the scene's. A refused
// range value also states what stays: delay 75 leaves 1.5, and the single 4 in stars [0, 3, 4]
// refuses the whole list, which stays empty. In the UnknownOperation row the first response is
// valid, so the line must come from the second alone.
const ProblemCase k_Problems[] = {
    {"UnknownType", R"({"objects": [{"name": "A", "components": [{"type": "NoSuchType"}]}, $SURVIVOR]})",
     "scenes/Case.json: A: unknown component type NoSuchType"},
    {"UnknownField", R"({"objects": [{"name": "A", "components": [{"type": "Everything", "fields": {"cuont": 1}}]}, $SURVIVOR]})",
     "scenes/Case.json: A: Everything: unknown field cuont"},
    {"WrongValueType", R"({"objects": [{"name": "A", "components": [{"type": "Everything", "fields": {"count": "three"}}]}, $SURVIVOR]})",
     "scenes/Case.json: A: Everything.count: wrong value type (a text)"},
    {"WrongEnumName", R"({"objects": [{"name": "A", "components": [{"type": "Everything", "fields": {"mood": "Grumpy"}}]}, $SURVIVOR]})",
     "scenes/Case.json: A: Everything.mood: wrong value type (a text)"},
    {"ReadOnlyField", R"({"objects": [{"name": "A", "components": [{"type": "Guarded", "fields": {"secret": 9}}]}, $SURVIVOR]})",
     "scenes/Case.json: A: Guarded.secret: read-only (the game keeps it itself); the value is ignored"},
    {"ReadOnlyRecord", R"({"objects": [{"name": "A", "components": [{"type": "Guarded", "fields": {"internal": {"lives": 1}}}]}, $SURVIVOR]})",
     "scenes/Case.json: A: Guarded.internal: read-only"},
    {"ComputedValue", R"({"objects": [{"name": "A", "components": [{"type": "Guarded", "fields": {"doubled": 4}}]}, $SURVIVOR]})",
     "scenes/Case.json: A: Guarded.doubled: read-only"},
    {"AboveMaximum", R"({"objects": [{"name": "A", "components": [{"type": "Guarded", "fields": {"delay": 75}}]}, $SURVIVOR]})",
     "scenes/Case.json: A: Guarded.delay: 75.0 is above the maximum 60; it keeps 1.5"},
    {"BelowMinimum", R"({"objects": [{"name": "A", "components": [{"type": "Guarded", "fields": {"budget": -1}}]}, $SURVIVOR]})",
     "scenes/Case.json: A: Guarded.budget: -1 is below the minimum 0; it keeps 10"},
    {"ListEntryOutOfRange", R"({"objects": [{"name": "A", "components": [{"type": "Guarded", "fields": {"stars": [0, 3, 4]}}]}, $SURVIVOR]})",
     "scenes/Case.json: A: Guarded.stars: entry 2: 4 is above the maximum 3; it keeps []"},
    {"MissingObject", R"({"objects": [{"name": "A", "components": [{"type": "Everything", "fields": {"target": "Nobody"}}]}, $SURVIVOR]})",
     "scenes/Case.json: A: reference to a missing object \"Nobody\""},
    {"MissingTemplate", R"({"objects": [{"name": "A", "template": "Nope"}, $SURVIVOR]})",
     "scenes/Case.json: A: missing template Nope"},
    {"UnknownOperation",
     R"({"objects": [{"name": "Target", "components": [{"type": "Receiver"}]},
                     {"name": "Button", "components": [{"type": "ResponseHolder", "fields": {"onClick": {"responses": [
                         {"target": "Target", "operation": "Hit"}, {"target": "Target", "operation": "Nope"}]}}}]},
                     $SURVIVOR]})",
     "scenes/Case.json: Button: ResponseHolder.onClick: no operation Nope on Target"},
    {"UnknownKey", R"({"objects": [{"name": "A", "positon": [1, 2]}, $SURVIVOR]})", "scenes/Case.json: A: unknown key positon"},
    {"UnknownLayer", R"({"objects": [{"name": "A", "layer": "Lava"}, $SURVIVOR]})", "scenes/Case.json: A: unknown layer Lava"},
    {"BadPosition", R"({"objects": [{"name": "A", "position": "left"}, $SURVIVOR]})",
     "scenes/Case.json: A: \"position\" must be a vector"},
    {"EntryNotAnObject", R"({"objects": [5, $SURVIVOR]})", "scenes/Case.json: an entry of \"objects\" is not an object"},
    {"FieldsNotAnObject", R"({"objects": [{"name": "A", "components": [{"type": "Everything", "fields": [1]}]}, $SURVIVOR]})",
     "scenes/Case.json: A: Everything: \"fields\" must be an object"},
    {"TemplateUsesItself", R"({"objects": [{"name": "A", "template": "Loop"}, $SURVIVOR]})",
     "templates/Loop.json: Loop/Loop: the template Loop uses itself"},
    {"KeyGivenTwice", R"({"objects": [{"name": "A", "components": [{"type": "NoSuchType", "type": "Everything"}]}, $SURVIVOR]})",
     "scenes/Case.json: the key \"type\" is given twice in one object; the last value counts"},
    {"InvalidJson", R"({"objects": [{"name": "A", )", "scenes/Case.json: invalid JSON", false},
    {"EmptyFile", "", "scenes/Case.json: invalid JSON", false},
    {"NoObjectList", R"({"things": []})", "scenes/Case.json: a scene needs a list \"objects\"", false},
};

class SceneProblemTest : public ContentTest, public ::testing::WithParamInterface<ProblemCase> {
protected:
    // The scenes folder is made by hand because an ofstream does not create missing directories.
    // The templates are copied because the content root moves away from the fixtures, and the
    // TemplateUsesItself row needs the Loop template under the new root. Without further options
    // the copy takes the files directly in that folder, not those in subfolders.
    void SetUp() override {
        ContentTest::SetUp();
        std::filesystem::create_directories(m_folder.path() + "/scenes");
        std::filesystem::copy(FixturesDir() + "/templates", m_folder.path() + "/templates");
        AssetDatabase::SetContentRoot(m_folder.path());
    }
    TempFolder m_folder;
};

TEST_P(SceneProblemTest, OneClearLineAndTheRestLoads) {
    const ProblemCase& c = GetParam();
    std::string text = c.scene;
    // 9 is the length of "$SURVIVOR". Rows without the placeholder, such as EmptyFile, are written
    // unchanged.
    if (auto at = text.find("$SURVIVOR"); at != std::string::npos) text.replace(at, 9, k_Survivor);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the loader opens the file.
    std::ofstream(m_folder.path() + "/scenes/Case.json") << text;

    Scene* scene = SceneManager::LoadSceneNow("Case");
    ASSERT_NE(scene, nullptr) << "a broken file still gives a scene";
    // Exactly one: a missing report fails, and so does the same problem reported twice.
    EXPECT_EQ(Log::Count(c.expectedLine), 1u) << "expected one line containing: " << c.expectedLine;
    GameObject* survivor = Engine::Instance().Find("Survivor");
    // The lookup above may give null for a broken file, so the pointer is not touched unless the
    // row promises a survivor.
    if (c.survivorLoads) {
        ASSERT_NE(survivor, nullptr);
        EXPECT_EQ(survivor->GetComponent<Everything>()->count, 7);
    }
}

// Names each case by its label in place of a running number, so a failure shows which row it was.
INSTANTIATE_TEST_SUITE_P(Problems, SceneProblemTest, ::testing::ValuesIn(k_Problems),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(SceneProblemTest, TextAfterANulByteIsNotLoadedAsIfTheFileEndedThere) {
    // The parser alone would read the empty scene before the NUL and drop the rest unseen.
    const std::string bytes = std::string(R"({"objects": []})") + '\0' + R"({"objects": [{"name": "Hidden"}]})";
    // Writing a std::string goes by its length, so the NUL and the text behind it reach the file.
    // Binary mode keeps the bytes as they are. The first object, {"objects": []}, is 15 characters
    // long, which puts the NUL at offset 15.
    std::ofstream(m_folder.path() + "/scenes/Case.json", std::ios::binary) << bytes;
    ASSERT_NE(SceneManager::LoadSceneNow("Case"), nullptr);
    EXPECT_EQ(Log::Count("scenes/Case.json: invalid JSON: a NUL byte at offset 15"), 1u);
}

// Good and bad fields alternate within one component, so a loader that stopped at the first
// problem would lose count or label.
TEST_F(SceneProblemTest, TheObjectWithTheProblemKeepsItsOtherValues) {
    std::ofstream(m_folder.path() + "/scenes/Case.json") << R"({"objects": [{"name": "A", "tag": "Enemy", "components": [
        {"type": "Everything", "fields": {"target": "Nobody", "count": 5, "speed": "fast", "label": "kept"}}]}]})";
    ASSERT_NE(SceneManager::LoadSceneNow("Case"), nullptr);
    GameObject* a = Engine::Instance().Find("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->tag, "Enemy");
    auto* e = a->GetComponent<Everything>();
    EXPECT_EQ(e->count, 5);
    EXPECT_EQ(e->label, "kept");
    // The text "fast" is refused, and speed keeps its default of 0.
    EXPECT_FLOAT_EQ(e->speed, 0.0f);
    // A reference that finds no object ends up empty, which tests as false.
    EXPECT_FALSE(e->target);
}

// Object A mixes three refused fields with two accepted ones: budget 0 and stars [0, 3] lie
// exactly on their bounds, while delay 60.5 is just past 60. Object B gives delay exactly 60 and
// must get it.
TEST_F(SceneProblemTest, RefusedValuesKeepTheirDefaultsAndTheRestOfTheComponentLoads) {
    std::ofstream(m_folder.path() + "/scenes/Case.json") << R"({"objects": [{"name": "A", "components": [
        {"type": "Guarded", "fields": {"secret": 9, "delay": 60.5, "budget": 0, "stars": [0, 3],
                                       "internal": {"lives": 1}}}]},
        {"name": "B", "components": [{"type": "Guarded", "fields": {"delay": 60}}]}]})";
    ASSERT_NE(SceneManager::LoadSceneNow("Case"), nullptr);
    auto* a = Engine::Instance().Find("A")->GetComponent<Guarded>();
    EXPECT_EQ(a->secret, 5);
    EXPECT_EQ(a->internal.lives, 3);
    EXPECT_FLOAT_EQ(a->delay, 1.5f);
    EXPECT_EQ(a->budget, 0);   // the bounds belong to the range
    EXPECT_EQ(a->stars, (std::vector<int>{0, 3}));
    EXPECT_FLOAT_EQ(Engine::Instance().Find("B")->GetComponent<Guarded>()->delay, 60.0f);
    // This counts the lines that name the file, so it also shows that neither the accepted bounds
    // nor object B caused a message.
    EXPECT_EQ(Log::Count("scenes/Case.json"), 3u);   // secret, delay, internal
}

} // namespace
} // namespace fq::test
