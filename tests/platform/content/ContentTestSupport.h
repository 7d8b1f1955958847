// Small components and a fixture shared by the content tests: one field of every kind, a patrol
// with references into its own template, a hook probe and a response holder.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/Response.h"
#include "support/TestSupport.h"

namespace fq::test {

enum class Mood { Calm, Angry, Sleepy };

class TestValue : public Asset {
public:
    float value = 0;
    void Describe(Describer& d) override { d.Field("value", value); }
};

struct Stats {
    int lives = 3;
    float speed = 1;
    std::vector<int> scores;
    void Describe(Describer& d) {
        d.Field("lives", lives);
        d.Field("speed", speed);
        d.Field("scores", scores);
    }
};

struct Link {
    Ref<GameObject> to;
    std::string why;
    void Describe(Describer& d) {
        d.Field("to", to);
        d.Field("why", why);
    }
};

class Everything : public Component {
public:
    int count = 0;
    float speed = 0;
    bool flag = false;
    std::string label;
    Mood mood = Mood::Calm;
    Vector2 v2{0, 0};
    Vector3 v3{0, 0, 0};
    Color colour;
    Stats stats;
    std::vector<int> numbers;
    std::vector<std::string> words;
    std::vector<Stats> stages;
    std::vector<bool> flags;
    Ref<GameObject> target;
    Ref<Everything> other;
    std::shared_ptr<TestValue> value;
    Json extra;
    std::vector<Link> links;
    void Describe(Describer& d) override;
};

class Marker : public Component {
public:
    std::string label;
    void Describe(Describer& d) override { d.Field("label", label); }
};

/// Records, at creation, what its references point at: creation hooks must see them set.
class Patroller : public Component {
public:
    Ref<GameObject> head;
    Ref<Patroller> self;
    Ref<GameObject> player;
    float leftBound = 0;
    float rightBound = 0;
    int health = 1;
    Vector2 area{0, 0};
    std::vector<Vector2> waypoints;
    std::string headSeenAtCreate;
    std::string playerSeenAtCreate;
    void OnCreate() override;
    void Describe(Describer& d) override;
};

/// Fields with ranges, state the component keeps for itself (read-only) and a value computed on
/// each read, which counts its reads.
class Guarded : public Component {
public:
    float delay = 1.5f;          // 0..60
    std::vector<int> stars;      // each 0..3
    int budget = 10;             // at least 0
    int secret = 5;              // read-only
    Stats internal;              // read-only record
    static inline int reads = 0;
    int Doubled() const {
        ++reads;
        return 2 * secret;
    }
    void Describe(Describer& d) override;
};

/// Counts creations (for "not placed yet" checks during background loads).
class HookProbe : public Component {
public:
    Ref<GameObject> buddy;
    static inline std::vector<std::string> created;
    void OnCreate() override;
    void Describe(Describer& d) override { d.Field("buddy", buddy); }
};

class Receiver : public Component {
public:
    int hits = 0;
    void Hit() { ++hits; }
    void Describe(Describer& d) override {
        d.Field("hits", hits);
        d.Call("Hit", &Receiver::Hit);
    }
};

class ResponseHolder : public Component {
public:
    ResponseList onClick;
    void Describe(Describer& d) override { d.Field("onClick", onClick); }
};

/// A fresh engine with the content folder at tests/platform/content/fixtures.
class ContentTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;
    static std::string FixturesDir();
};

/// A described field of a component as JSON (null when there is no such field).
Json FieldOf(Component* c, const std::string& name);

} // namespace fq::test

FQ_ENUM_NAMES(fq::test::Mood, "Calm", "Angry", "Sleepy");
