// A watched value: every write reaches the observer, copies do not carry the watch, and Describe,
// the loader and scripts see the plain value. Also the engine's one way to read a described field.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/Watched.h"
#include "support/TestSupport.h"

namespace fq {
namespace {

enum class Mood : std::int32_t { Calm = 0, Cross = 1, Sleepy = 2 };

} // namespace
} // namespace fq

FQ_ENUM_NAMES(fq::Mood, "Calm", "Cross", "Sleepy");

namespace fq {
namespace {

class Moody : public Component {
public:
    Watched<Mood> mood = Mood::Calm;
    Watched<int> count = 3;
    void Describe(Describer& d) override {
        d.Field("mood", mood);
        d.Field("count", count);
    }
};
FQ_REGISTER_COMPONENT(Moody);

using WatchedTest = test::EngineTest;

TEST_F(WatchedTest, EveryWriteReachesTheObserverInOrderAlsoAnUnchangedValue) {
    Watched<Mood> mood = Mood::Calm;
    std::vector<Mood> seen;
    mood.Watch([&](const Mood& m) { seen.push_back(m); });
    mood = Mood::Cross;
    mood = Mood::Sleepy;
    mood = Mood::Sleepy;
    mood = Mood::Calm;
    EXPECT_EQ(seen, (std::vector<Mood>{Mood::Cross, Mood::Sleepy, Mood::Sleepy, Mood::Calm}));
    EXPECT_TRUE(mood == Mood::Calm);
    EXPECT_FALSE(mood != Mood::Calm);

    mood.Watch(nullptr);
    mood = Mood::Cross;
    EXPECT_EQ(seen.size(), 4u) << "an empty observer ends the watch";
    EXPECT_EQ(mood.Get(), Mood::Cross);
}

TEST_F(WatchedTest, ACopyTakesTheValueButNotTheWatch) {
    Watched<int> a = 1;
    int calls = 0;
    a.Watch([&](const int&) { ++calls; });
    Watched<int> b = a;
    b = 5;
    EXPECT_EQ(calls, 0);
    a = b;   // assigning into the watched one is a write
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(static_cast<const int&>(a), 5);
}

TEST_F(WatchedTest, DescribedLoadedAndReadAsThePlainValue) {
    auto* moody = Engine::Instance().CreateObject("M")->AddComponent<Moody>();
    std::vector<Mood> seen;
    moody->mood.Watch([&](const Mood& m) { seen.push_back(m); });

    EXPECT_EQ(moody->ReadField("mood"), Json("Calm"));
    EXPECT_EQ(moody->ReadField("count"), Json(3));
    EXPECT_FALSE(moody->ReadField("nothing").has_value());
    EXPECT_STREQ(EnumName(moody->mood), "Calm");

    LoadContext ctx;
    ReadRecordFields(moody, [](void* c, Describer& d) { static_cast<Component*>(c)->Describe(d); },
                     Json{{"mood", "Sleepy"}, {"count", 7}}, ctx, "Moody");
    EXPECT_EQ(moody->mood.Get(), Mood::Sleepy);
    EXPECT_EQ(moody->count.Get(), 7);
    EXPECT_EQ(seen, std::vector<Mood>{Mood::Sleepy}) << "a loaded value is a write";

    // A value that does not fit leaves the field and tells nobody.
    ReadRecordFields(moody, [](void* c, Describer& d) { static_cast<Component*>(c)->Describe(d); },
                     Json{{"mood", "Furious"}}, ctx, "Moody");
    EXPECT_EQ(moody->mood.Get(), Mood::Sleepy);
    EXPECT_EQ(seen.size(), 1u);
}

} // namespace
} // namespace fq
