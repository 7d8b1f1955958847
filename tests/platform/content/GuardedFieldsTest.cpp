// Read-only, computed and ranged fields outside the loader: what describing exposes, what a
// description costs, what the written values hold (the state checksum writes them), and what a
// deep copy takes over.
#include <limits>

#include <gtest/gtest.h>

#include "ContentTestSupport.h"
#include "platform/content/Instantiate.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace fq::test {
namespace {

// The tests work on one Guarded component without loading a scene: they change its members
// directly, then look at it through its description. FindField, FieldNames and WriteRecordFields
// are given the component's address and this function, which turns the untyped pointer back into a
// Component and makes the virtual Describe call. What comes back is compared as field names,
// ranges, JSON values or range messages, and one test compares a copied object instead.
void DescribeComponent(void* c, Describer& d) { static_cast<Component*>(c)->Describe(d); }

class GuardedFieldsTest : public ContentTest {
protected:
    // The counter is static and so outlives a single test. It is zeroed last, after the component
    // exists, so that the tests count their own reads and nothing from the setup.
    void SetUp() override {
        ContentTest::SetUp();
        GameObject* go = Engine::Instance().CreateObject("Guard");
        guard = go->AddComponent<Guarded>();
        Guarded::reads = 0;
    }
    Guarded* guard = nullptr;
};

TEST_F(GuardedFieldsTest, DescriptionsCarryTheKindAndTheRangeOfEachField) {
    struct Expected {
        const char* name;
        bool readOnly;
        double min, max;
    };
    // An infinite bound means no limit on that side: budget is limited below but not above, and
    // the three read-only fields have no limits at all.
    constexpr double inf = std::numeric_limits<double>::infinity();
    for (const Expected& e : {Expected{"delay", false, 0, 60}, Expected{"stars", false, 0, 3},
                              Expected{"budget", false, 0, inf}, Expected{"secret", true, -inf, inf},
                              Expected{"internal", true, -inf, inf}, Expected{"doubled", true, -inf, inf}}) {
        SCOPED_TRACE(e.name);
        const FieldAccess f = FindField(guard, &DescribeComponent, e.name);
        // ASSERT leaves the whole test, not just this round, because f must not be used when the
        // field was not found.
        ASSERT_TRUE(f);
        EXPECT_EQ(f.readOnly, e.readOnly);
        EXPECT_EQ(f.range.min, e.min);
        EXPECT_EQ(f.range.max, e.max);
    }
}

TEST_F(GuardedFieldsTest, ComputedValuesAreWorkedOutOnlyWhenRead) {
    EXPECT_EQ(FieldNames(guard, &DescribeComponent),
              (std::vector<std::string>{"delay", "stars", "budget", "secret", "internal", "doubled"}));
    // Found before secret changes on purpose: had the value been computed here, the later read
    // could not give 2 * 21 = 42.
    const FieldAccess doubled = FindField(guard, &DescribeComponent, "doubled");
    EXPECT_EQ(Guarded::reads, 0) << "describing computes nothing";
    guard->secret = 21;
    EXPECT_EQ(doubled.type->toJson(doubled.ptr), Json(42)) << "a value found earlier is current when read";
    EXPECT_EQ(Guarded::reads, 1);
}

TEST_F(GuardedFieldsTest, WrittenValuesHoldReadOnlyAndComputedFields) {
    guard->secret = 7;
    guard->internal.lives = 1;
    const Json written = WriteRecordFields(guard, &DescribeComponent);
    EXPECT_EQ(written["secret"], Json(7));
    EXPECT_EQ(written["internal"]["lives"], Json(1));
    EXPECT_EQ(written["doubled"], Json(14));
    // The untouched default. 1.5 has an exact binary form, so comparing for equality is sound
    // here.
    EXPECT_EQ(written["delay"], Json(1.5f));
}

TEST_F(GuardedFieldsTest, ADeepCopyTakesDesignerValuesButStartsItsOwnStateAfresh) {
    guard->delay = 4;
    guard->stars = {1, 2};
    guard->secret = 99;
    guard->internal.lives = 0;
    // All four fields differ from their defaults by now, so each check below can tell a copied
    // value from a fresh one: secret falls back from 99 to 5, lives from 0 to 3.
    GameObject* copy = Instantiate(guard->gameObject(), {3, 0, 0});
    ASSERT_NE(copy, nullptr);
    auto* c = copy->GetComponent<Guarded>();
    EXPECT_FLOAT_EQ(c->delay, 4.0f);
    EXPECT_EQ(c->stars, (std::vector<int>{1, 2}));
    EXPECT_EQ(c->secret, 5);
    EXPECT_EQ(c->internal.lives, 3);
    EXPECT_TRUE(Log::Lines().empty()) << "nothing to report: the copy never asks for read-only fields";
}

TEST_F(GuardedFieldsTest, RangeProblemsNameTheValueAndTheBound) {
    // The three accesses point into the component, so the assignments below show through them
    // without another lookup.
    const FieldAccess delay = FindField(guard, &DescribeComponent, "delay");
    const FieldAccess stars = FindField(guard, &DescribeComponent, "stars");
    const FieldAccess budget = FindField(guard, &DescribeComponent, "budget");
    EXPECT_EQ(RangeProblem(delay), "");
    guard->delay = 60.25f;
    EXPECT_EQ(RangeProblem(delay), "60.25 is above the maximum 60");
    guard->delay = 0;
    EXPECT_EQ(RangeProblem(delay), "");
    // 3 and 0 sit on the bounds and pass. Entries count from zero, so the offending -2 is entry 2.
    guard->stars = {3, 0, -2};
    EXPECT_EQ(RangeProblem(stars), "entry 2: -2 is below the minimum 0");
    guard->budget = std::numeric_limits<int>::min();
    EXPECT_EQ(RangeProblem(budget), "-2147483648 is below the minimum 0");
    EXPECT_EQ(RangeProblem(FindField(guard, &DescribeComponent, "secret")), "") << "no range, no problem";
}

TEST_F(GuardedFieldsTest, AFloatAtItsBoundIsInsideTheRange) {
    // Describing needs no game object, so a plain local component is enough.
    struct Tenth : Component {
        float level = 0.1f;
        void Describe(Describer& d) override { d.Field("level", level, Range(-0.1, 0.1)); }
    } tenth;
    EXPECT_EQ(RangeProblem(FindField(&tenth, &DescribeComponent, "level")), "") << "0.1f lies a little above 0.1";
    tenth.level = -0.1f;
    EXPECT_EQ(RangeProblem(FindField(&tenth, &DescribeComponent, "level")), "");
    // The leeway for float rounding is small: 0.11f is a real overstep and must still be reported.
    tenth.level = 0.11f;
    EXPECT_NE(RangeProblem(FindField(&tenth, &DescribeComponent, "level")), "");
}

} // namespace
} // namespace fq::test
