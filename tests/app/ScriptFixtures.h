// Components and a host made for the script tests: one field of every described kind, a few
// operations, and a host that runs plain engine frames and keeps the input it is given.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/ScriptRunner.h"
#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "support/TestSupport.h"

namespace fq::test {

enum class Mood { Calm, Happy, Angry };

} // namespace fq::test

FQ_ENUM_NAMES(fq::test::Mood, "Calm", "Happy", "Angry");

namespace fq::test {

class ScriptValueAsset : public Asset {
public:
    float amount = 2.5f;
    std::string note = "fresh";
    void Describe(Describer& d) override {
        d.Field("amount", amount);
        d.Field("note", note);
    }
};

class Gadget;

struct GadgetPart {
    int count = 3;
    std::vector<bool> flags{true, false};
    Ref<GameObject> holder;
    Ref<Gadget> buddy;
    void Describe(Describer& d) {
        d.Field("count", count);
        d.Field("flags", flags);
        d.Field("holder", holder);
        d.Field("buddy", buddy);
    }
};

class Gadget : public Component {
public:
    bool on = true;
    int count = 7;
    float speed = 1.5f;
    std::string label = "gizmo";
    Mood mood = Mood::Happy;
    Vector2 offset{1, 2};
    Vector3 spot{1, 2, 3};
    Color tint{1, 0.5f, 0, 1};
    GadgetPart part;
    std::vector<int> numbers{10, 20, 30};
    std::vector<bool> switches{false, true};
    std::vector<GadgetPart> parts{GadgetPart{}, GadgetPart{}};
    Ref<GameObject> target;
    Ref<Gadget> partner;
    std::shared_ptr<ScriptValueAsset> value;
    Json extra = {{"level", 4}, {"tags", {"a", "b"}}};

    int calls = 0;

    void Describe(Describer& d) override {
        d.Field("on", on);
        d.Field("count", count);
        d.Field("speed", speed);
        d.Field("label", label);
        d.Field("mood", mood);
        d.Field("offset", offset);
        d.Field("spot", spot);
        d.Field("tint", tint);
        d.Field("part", part);
        d.Field("numbers", numbers);
        d.Field("switches", switches);
        d.Field("parts", parts);
        d.Field("target", target);
        d.Field("partner", partner);
        d.Field("value", value);
        d.Field("extra", extra);
        d.Call("Add", &Gadget::Add);
        d.Call("Poke", &Gadget::Poke);
        d.Call("Greet", &Gadget::Greet);
        d.Call("Aim", &Gadget::Aim);
    }
    int Add(int a, int b) { return a + b; }
    void Poke() { ++calls; }
    std::string Greet(std::string who) { return "hello " + who; }
    void Aim(Ref<GameObject> at) { target = at; }
};

class Widget : public Component {
public:
    int size = 1;
    void Describe(Describer& d) override { d.Field("size", size); }
};

/// Ranged fields, read-only state and a computed value, on the object "Gauge" of GaugeTest.
class Gauge : public Component {
public:
    float level = 0.5f;
    std::vector<int> stars{1, 2};
    int secret = 5;
    GadgetPart inner;
    std::vector<int> history{1};
    int Twice() const { return 2 * secret; }
    void Describe(Describer& d) override {
        d.Field("level", level, Range(0, 1));
        d.Field("stars", stars, Range(0, 3));
        d.ReadOnly("secret", secret);
        d.ReadOnly("inner", inner);
        d.ReadOnly("history", history);
        d.Computed<&Gauge::Twice>("twice", *this);
    }
};

/// Runs engine frames and keeps every input event and noted command it gets.
class RecordingHost : public ScriptHost {
public:
    void RunFrame() override {
        ++frames;
        Engine::Instance().Step();
    }
    bool ApplyInput(const Json& event, std::string&) override {
        events.push_back(event);
        return true;
    }
    void NoteCommand(const std::string& line) override { noted.push_back(line); }
    bool SceneExists(const std::string& name) override { return name == "Other" || name == "Broken"; }
    void RequestScene(const std::string& name) override {
        if (name == "Broken") return;   // exists, but its load fails
        Engine::Instance().AtEndOfFrame([this, name] {
            Engine::Instance().SetActiveScene(Engine::Instance().CreateScene(name));
            ++loads[name];
        });
    }
    std::uint64_t SceneLoadCount(const std::string& name) override { return loads[name]; }

    int frames = 0;
    std::vector<Json> events;
    std::vector<std::string> noted;
    std::map<std::string, std::uint64_t> loads;
};

/// A small scene: Player (tag Player, Gadget), Box (Gadget, Widget), Enemy x2 (tag Enemy, one
/// inactive), Canvas/Button child.
class ScriptTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    GameObject* player = nullptr;
    GameObject* box = nullptr;
    GameObject* enemyA = nullptr;
    GameObject* enemyB = nullptr;
    GameObject* canvas = nullptr;
    GameObject* button = nullptr;
    Gadget* gadget = nullptr;      // on Player
    Gadget* boxGadget = nullptr;   // on Box
    std::shared_ptr<ScriptValueAsset> asset;
};

} // namespace fq::test
