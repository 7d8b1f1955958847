// Input events as the backends, scripts and replays send them, and the keys and pad buttons
// that press the level's on-screen buttons.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/Input.h"
#include "platform/input/InputEvents.h"
#include "platform/input/OnScreenButtons.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Widgets.h"
#include "support/TestSupport.h"

namespace fq {
namespace {

/// Counts the responses of the buttons: Down/Up from event triggers, Click from buttons.
class ButtonLog : public Component {
public:
    // Kept in the order the responses ran, so tests compare whole sequences and an extra or
    // missing call shows up.
    std::vector<std::string> calls;
    void Note(const std::string& what) { calls.push_back(what); }
    // Makes Note callable by name; the responses built by the fixture refer to it as the text
    // "Note".
    void Describe(Describer& d) override { d.Call("Note", &ButtonLog::Note); }
};
FQ_REGISTER_COMPONENT(ButtonLog);

// Builds a canvas with four on-screen buttons in one row, each wired to the log. With a width of
// 150 they cover x 100 to 250 (left), 300 to 450 (right), 800 to 950 (fire) and 1000 to 1150
// (jump), all at y 50 to 200. Pointer tests pick their coordinates from these ranges.
class InputEventsTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Input, event system and held buttons are static state, so what an earlier test left is
        // cleared before the scene is built.
        Input::Reset();
        EventSystem::Reset();
        OnScreenButtons::ReleaseAll();
        Canvas::SetScreenSize({1280, 720});
        // The same size as the canvas, so that event coordinates match the button rectangles.
        InputEvents::SetScreenSize({1280, 720});
        canvas = Engine::Instance().CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        // Must exist before the buttons are made, because Note takes its target from log.
        log = Engine::Instance().CreateObject("Log")->AddComponent<ButtonLog>();
        MakeButton("btn_jump", 1000);
        MakeButton("btn_fire", 800);
        MakeTrigger("btn_move_left", 100);
        MakeTrigger("btn_move_right", 300);
    }
    void TearDown() override {
        // Held buttons are let go first, while the scene and the event system they act on are
        // still there.
        OnScreenButtons::ReleaseAll();
        EventSystem::Reset();
        Input::Reset();
        EngineTest::TearDown();
    }
    GameObject* Rect(const std::string& name, float x) {
        GameObject* go = Engine::Instance().CreateObject(name, nullptr, canvas);
        auto* rt = go->AddComponent<RectTransform>();
        // With anchors and pivot at zero, anchoredPosition is the rectangle's own corner, measured
        // from the canvas corner.
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->pivot = {0, 0};
        rt->anchoredPosition = {x, 50};
        rt->sizeDelta = {150, 150};
        go->AddComponent<Image>();
        return go;
    }
    Response Note(const std::string& what) {
        Response r;
        r.target.Reset(&log->gameObject());
        r.operation = "Note";
        // One argument, to match the single parameter of ButtonLog::Note.
        r.args = Json::array({what});
        return r;
    }
    // Logs only the click, which comes at release, so a press alone leaves no entry.
    void MakeButton(const std::string& name, float x) {
        auto* b = Rect(name, x)->AddComponent<Button>();
        b->onClick.responses.push_back(Note(name + " click"));
    }
    // Logs both edges, which lets tests see when a hold starts and ends.
    void MakeTrigger(const std::string& name, float x) {
        auto* t = Rect(name, x)->AddComponent<EventTrigger>();
        t->pointerDown.responses.push_back(Note(name + " down"));
        t->pointerUp.responses.push_back(Note(name + " up"));
    }
    // For events that must be accepted. A refusal fails the test with the event and its error but
    // does not stop it.
    void Apply(const Json& e) {
        std::string error;
        EXPECT_TRUE(InputEvents::Apply(e, error)) << e.dump() << ": " << error;
    }
    static Json Key(const char* key, bool down) { return {{"key", key}, {"down", down}}; }
    static Json Pad(const char* button, bool down) { return {{"pad", button}, {"down", down}}; }

    GameObject* canvas = nullptr;
    ButtonLog* log = nullptr;
};

struct KeyButtonCase {
    const char* key;
    // Empty for a key that drives no on-screen button, such as Escape.
    const char* button;   // the on-screen button object
};

class KeyButtonTest : public InputEventsTest, public ::testing::WithParamInterface<KeyButtonCase> {};

TEST_P(KeyButtonTest, KeysPressTheButtonsTheyDrive) {
    EXPECT_EQ(OnScreenButtons::ForKey(GetParam().key), GetParam().button);
}

// Lower-case "d" stands among upper-case letters to show that key names match without regard to
// case.
INSTANTIATE_TEST_SUITE_P(
    Bindings, KeyButtonTest,
    ::testing::Values(KeyButtonCase{"Left", "btn_move_left"}, KeyButtonCase{"A", "btn_move_left"},
                      KeyButtonCase{"Right", "btn_move_right"}, KeyButtonCase{"d", "btn_move_right"},
                      KeyButtonCase{"Space", "btn_jump"}, KeyButtonCase{"W", "btn_jump"}, KeyButtonCase{"Up", "btn_jump"},
                      KeyButtonCase{"X", "btn_fire"}, KeyButtonCase{"Left Ctrl", "btn_fire"},
                      KeyButtonCase{"Right Ctrl", "btn_fire"}, KeyButtonCase{"Escape", ""},
                      KeyButtonCase{"Q", ""}),
                         test::NameCasesBy([](const KeyButtonCase& c) { return c.key; }));

TEST_F(InputEventsTest, PadButtonsDriveTheSameButtons) {
    EXPECT_EQ(OnScreenButtons::ForPadButton("dpleft"), "btn_move_left");
    EXPECT_EQ(OnScreenButtons::ForPadButton("dpright"), "btn_move_right");
    EXPECT_EQ(OnScreenButtons::ForPadButton("a"), "btn_jump");
    EXPECT_EQ(OnScreenButtons::ForPadButton("x"), "btn_fire");
    EXPECT_EQ(OnScreenButtons::ForPadButton("b"), "btn_fire");
    EXPECT_EQ(OnScreenButtons::ForPadButton("start"), "");   // the input button "Pause", read by the game
    EXPECT_EQ(OnScreenButtons::ForPadButton("y"), "");
}

TEST_F(InputEventsTest, AKeyFeedsTheInputModelAndClicksItsButtonOnRelease) {
    Apply(Key("Space", true));
    EXPECT_TRUE(Input::GetKey("Space"));
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    EXPECT_TRUE(log->calls.empty());
    Apply(Key("Space", false));
    EXPECT_EQ(log->calls, std::vector<std::string>{"btn_jump click"});
}

// Left presses the button and A only joins the hold. Releasing Left logs nothing because A still
// holds it; the up response comes with the last key.
TEST_F(InputEventsTest, TwoKeysOnOneButtonHoldItUntilBothAreUp) {
    Apply(Key("Left", true));
    Apply(Key("A", true));
    Apply(Key("Left", false));
    EXPECT_EQ(log->calls, std::vector<std::string>{"btn_move_left down"});
    Apply(Key("A", false));
    const std::vector<std::string> expected{"btn_move_left down", "btn_move_left up"};
    EXPECT_EQ(log->calls, expected);
}

TEST_F(InputEventsTest, RepeatedKeyDownsChangeNothing) {
    Apply(Key("Right", true));
    // Ends the edge of the first press; without it GetKeyDown below would be true even if the
    // repeat were ignored.
    Input::BeginFrame();
    Apply(Key("Right", true));
    EXPECT_FALSE(Input::GetKeyDown("Right"));
    Apply(Key("Right", false));
    const std::vector<std::string> expected{"btn_move_right down", "btn_move_right up"};
    EXPECT_EQ(log->calls, expected);
}

TEST_F(InputEventsTest, PadButtonsAndTheStickPressButtons) {
    Apply(Pad("b", true));
    EXPECT_TRUE(Input::GetButton("Fire"));
    Apply(Pad("b", false));
    Apply({{"axis", "Horizontal"}, {"value", -0.6}});
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), -0.6f);
    Apply({{"axis", "Horizontal"}, {"value", -0.4}});   // still past the release point
    Apply({{"axis", "Horizontal"}, {"value", 0.7}});    // straight across: left up, right down
    Apply({{"axis", "Horizontal"}, {"value", 0.1}});
    const std::vector<std::string> expected{"btn_fire click", "btn_move_left down", "btn_move_left up",
                                            "btn_move_right down", "btn_move_right up"};
    EXPECT_EQ(log->calls, expected);
}

// Pressed by path and released by name; the single click shows that both found the same object.
TEST_F(InputEventsTest, PressAndReleaseReachButtonsByNameOrPath) {
    Apply({{"press", "Canvas/btn_fire"}});
    Apply({{"release", "btn_fire"}});
    EXPECT_EQ(log->calls, std::vector<std::string>{"btn_fire click"});
    std::string error;
    EXPECT_FALSE(InputEvents::Apply({{"press", "btn_fly"}}, error));
    EXPECT_EQ(error, "no object named btn_fly");
}

TEST_F(InputEventsTest, PointersTouchesAndMouse) {
    // x 1050, y 100 lies inside btn_jump, and down and up at the same spot make a click.
    Apply({{"pointer", "down"}, {"id", 0}, {"x", 1050}, {"y", 100}});
    Apply({{"pointer", "up"}, {"id", 0}, {"x", 1050}, {"y", 100}});
    EXPECT_EQ(log->calls, std::vector<std::string>{"btn_jump click"});
    // Each row is finger id, x, y and phase.
    Apply({{"touches", {{0, 10, 20, "began"}, {1, 30, 40, "moved"}}}});
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
    Apply({{"mouse", {5, 6, true}}});
    EXPECT_TRUE(Input::GetMouseButton(0));
    Apply({{"padInUse", true}});
    EXPECT_TRUE(Input::gamepadInUse());
    // Holds a button through the reset, which must clear the input model and also let go of the
    // on-screen button, so its up response is the last entry.
    Apply(Key("Left", true));
    Apply({{"reset", true}});
    EXPECT_FALSE(Input::GetKey("Left"));
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(log->calls.back(), "btn_move_left up");
}

// One touch event serves two readers: the touch list follows the finger's phase, while the event
// system sees a pointer. The finger goes from x 850 to 870, staying within btn_fire, so lifting it
// clicks.
TEST_F(InputEventsTest, OneFingerFeedsTheTouchListAndTheEventSystem) {
    Apply({{"touch", "down"}, {"id", 3}, {"x", 850}, {"y", 100}});
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Apply({{"touch", "move"}, {"id", 3}, {"x", 860}, {"y", 100}});
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);   // still the frame it began
    // Only after a new frame may the phase go from Began to Moved; game code would otherwise miss
    // the start of the touch.
    Input::BeginFrame();
    Apply({{"touch", "move"}, {"id", 3}, {"x", 870}, {"y", 100}});
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(870, 100));
    Apply({{"touch", "up"}, {"id", 3}, {"x", 870}, {"y", 100}});
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(log->calls, std::vector<std::string>{"btn_fire click"});
    Input::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 0);
    std::string error;
    EXPECT_FALSE(InputEvents::Apply({{"touch", "up"}, {"id", 3}, {"x", 1}, {"y", 1}}, error));
    // rfind from position 0 tests for a prefix, so the rest of the message is free to change.
    EXPECT_EQ(error.rfind("touch 3 is not down", 0), 0u) << error;
}

// Covers a wrong top-level type, missing or empty fields, wrong value types, unknown words and an
// unknown event. Each must return false with an error text, and none may run a button response.
TEST_F(InputEventsTest, MalformedEventsAreRefused) {
    for (const char* bad : {R"([1])", R"({"key":"Space"})", R"({"key":"","down":true})", R"({"pad":3,"down":true})",
                            R"({"axis":"Horizontal"})", R"({"padInUse":1})", R"({"press":5})",
                            R"({"pointer":"hover","id":0,"x":1,"y":2})", R"({"pointer":"down","x":1,"y":2})",
                            R"({"touches":[[0,1,2,"sideways"]]})", R"({"mouse":[1,2]})", R"({"dance":true})"}) {
        std::string error;
        EXPECT_FALSE(InputEvents::Apply(Json::parse(bad), error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
    EXPECT_TRUE(log->calls.empty());
}

} // namespace
} // namespace fq
