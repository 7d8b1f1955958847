// The input model: axes and buttons from keys and the gamepad, edges across input frames,
// touches, and the snapshot that replays use.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "support/TestSupport.h"

namespace fq {
namespace {

// Feeds the static Input model through its setters and checks what its getters answer. A setter
// takes effect at once, and its down or up edge lasts until BeginFrame starts the next input
// frame, so the place of that call decides what each check means. Buttons and axes are combined
// from several keys and pad sources, which the parameter tables go through one by one. The
// smoothed axis needs whole engine frames instead, and the snapshot tests save and restore the
// state of one frame. Reset runs around each test because the model outlives the fixture.
class InputTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Input::Reset();
    }
    void TearDown() override {
        Input::Reset();
        EngineTest::TearDown();
    }
};

// One source for one button: exactly one of key and pad is set, and pad is read only when key is
// null.
struct ButtonCase {
    const char* button;
    const char* key;      // nullptr: use the pad button
    const char* pad;
};

class InputButtonTest : public InputTest, public ::testing::WithParamInterface<ButtonCase> {};

// Goes through a full press: held with a down edge, held without it after BeginFrame, then
// released with an up edge that the next BeginFrame clears.
TEST_P(InputButtonTest, ButtonFollowsItsSourceWithEdges) {
    const ButtonCase& c = GetParam();
    auto set = [&](bool down) {
        if (c.key) Input::SetKey(c.key, down);
        else Input::SetGamepadButton(c.pad, down);
    };
    set(true);
    EXPECT_TRUE(Input::GetButton(c.button));
    EXPECT_TRUE(Input::GetButtonDown(c.button));
    EXPECT_FALSE(Input::GetButtonUp(c.button));
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetButton(c.button));
    EXPECT_FALSE(Input::GetButtonDown(c.button));
    set(false);
    EXPECT_FALSE(Input::GetButton(c.button));
    EXPECT_TRUE(Input::GetButtonUp(c.button));
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetButtonUp(c.button));
}

INSTANTIATE_TEST_SUITE_P(Bindings, InputButtonTest,
                         ::testing::Values(ButtonCase{"Jump", "Space", nullptr}, ButtonCase{"Jump", "W", nullptr},
                                           ButtonCase{"Jump", "Up", nullptr}, ButtonCase{"Jump", nullptr, "a"},
                                           ButtonCase{"Fire", "X", nullptr}, ButtonCase{"Fire", "Left Ctrl", nullptr},
                                           ButtonCase{"Fire", "Right Ctrl", nullptr}, ButtonCase{"Fire", nullptr, "x"},
                                           ButtonCase{"Fire", nullptr, "b"}, ButtonCase{"Pause", "Escape", nullptr},
                                           ButtonCase{"Pause", nullptr, "start"}),
                         test::NameCasesBy([](const ButtonCase& c) {
                             // The source belongs in the name because several cases share a
                             // button, and test names must differ.
                             return std::string(c.button) + (c.key ? std::string("Key ") + c.key : std::string("Pad ") + c.pad);
                         }));

TEST_F(InputTest, KeysCompareWithoutCaseAndKeepEdgesForOneFrame) {
    // Set in lower case and read in two other spellings, so the name is matched without case on
    // both sides.
    Input::SetKey("space", true);
    EXPECT_TRUE(Input::GetKey("Space"));
    EXPECT_TRUE(Input::GetKeyDown("SPACE"));
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKey("Space"));
    EXPECT_FALSE(Input::GetKeyDown("Space"));
    Input::SetKey("Space", false);
    EXPECT_TRUE(Input::GetKeyUp("Space"));
    EXPECT_FALSE(Input::GetKey("Space"));
}

// Press and release arrive before any BeginFrame. The key is already up, yet both edges stay
// readable, so a quick tap is not lost to code that looks once a frame.
TEST_F(InputTest, ATapWithinOneFrameShowsBothEdges) {
    Input::SetKey("Space", true);
    Input::SetKey("Space", false);
    EXPECT_FALSE(Input::GetKey("Space"));
    EXPECT_TRUE(Input::GetKeyDown("Space"));
    EXPECT_TRUE(Input::GetKeyUp("Space"));
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    EXPECT_TRUE(Input::GetButtonUp("Jump"));
}

// Edges belong to the button as a whole, not to its keys. W joins while Space holds Jump, so there
// is no second down; Space then leaves while W holds, so there is no up.
TEST_F(InputTest, ASecondSourceOfAHeldButtonMakesNoNewPress) {
    Input::SetKey("Space", true);
    Input::BeginFrame();
    Input::SetKey("W", true);
    EXPECT_FALSE(Input::GetButtonDown("Jump"));
    Input::SetKey("Space", false);
    EXPECT_FALSE(Input::GetButtonUp("Jump"));   // W still holds it
    EXPECT_TRUE(Input::GetButton("Jump"));
}

struct AxisCase {
    std::vector<const char*> keys;
    std::vector<const char*> pad;
    float stick;
    float expected;
};

class InputAxisTest : public InputTest, public ::testing::WithParamInterface<AxisCase> {};

TEST_P(InputAxisTest, HorizontalRawCombinesKeysAndPad) {
    const AxisCase& c = GetParam();
    for (const char* k : c.keys) Input::SetKey(k, true);
    for (const char* p : c.pad) Input::SetGamepadButton(p, true);
    Input::SetGamepadAxis("Horizontal", c.stick);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, InputAxisTest,
    ::testing::Values(AxisCase{{}, {}, 0, 0}, AxisCase{{"Left"}, {}, 0, -1}, AxisCase{{"A"}, {}, 0, -1},
                      AxisCase{{"Right"}, {}, 0, 1}, AxisCase{{"D"}, {}, 0, 1}, AxisCase{{"Left", "Right"}, {}, 0, 0},
                      AxisCase{{}, {}, 0.4f, 0.4f}, AxisCase{{}, {}, -3.0f, -1}, AxisCase{{}, {"dpleft"}, 0.4f, -1},
                      AxisCase{{}, {"dpright"}, 0, 1}, AxisCase{{"Left"}, {}, 0.5f, -1}),
                         test::NameCasesBy([](const AxisCase& c) {
                          std::string name;
                          for (const char* k : c.keys) name += std::string(k) + " ";
                          for (const char* p : c.pad) name += std::string(p) + " ";
                          if (c.stick != 0) name += "Stick" + test::NumberName(c.stick);
                          // The case without any source would have an empty name, which a test may
                          // not have.
                          return name.empty() ? std::string("Nothing") : name;
                      }));

TEST_F(InputTest, SmoothedAxisEasesInOverFramesAndSnapsOnReversal) {
    Input::SetKey("Right", true);
    test::RunFrames(1);
    const float first = Input::GetAxis("Horizontal");
    EXPECT_NEAR(first, 0.1f, 1e-4f);   // 3 units per second over one 1/30 s frame
    test::RunFrames(20);
    // Ten frames of 0.1 would reach 1; the 21 run so far show that the value stops there.
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    Input::SetKey("Right", false);
    Input::SetKey("Left", true);
    test::RunFrames(1);
    // The reversal drops the old 1.0 to 0 before easing, so one frame gives -0.1. Easing down from
    // 1.0 would give 0.9. The raw value is at -1 at once.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.1f, 1e-4f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);
}

// Dance is asked for twice but logged once, so a wrong name read every frame does not fill the
// log.
TEST_F(InputTest, UnknownNamesReadNothingAndWarnOnce) {
    EXPECT_FALSE(Input::GetButton("Dance"));
    EXPECT_FALSE(Input::GetButtonDown("Dance"));
    EXPECT_EQ(Input::GetAxis("Sideways"), 0.0f);
    EXPECT_EQ(Log::Count("Input: unknown button Dance"), 1u);
    EXPECT_EQ(Log::Count("Input: unknown axis Sideways"), 1u);
}

TEST_F(InputTest, TouchesEndAtTheNextFrame) {
    Input::SetTouches({{3, {10, 20}, TouchPhase::Began}, {4, {30, 40}, TouchPhase::Ended}});
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
    // An index past the end gives a default touch with id 0, so callers should check touchCount
    // first.
    EXPECT_EQ(Input::GetTouch(5).fingerId, 0);
    // Drops the ended touch and turns Began into Stationary at the same position, as no new touch
    // data came in.
    Input::BeginFrame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(10, 20));
}

TEST_F(InputTest, MouseAndGamepadFlag) {
    Input::SetMouse({5, 6}, true);
    EXPECT_EQ(Input::mousePosition(), Vector2(5, 6));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButton(1));
    Input::SetGamepadInUse(true);
    EXPECT_TRUE(Input::gamepadInUse());
    Input::Reset();
    EXPECT_FALSE(Input::gamepadInUse());
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(InputTest, SnapshotRoundTripRestoresTheFrame) {
    Input::SetKey("Space", true);
    // Separates the edges: Space was pressed in the frame before and has only its up edge in the
    // snapshot, while Left has its down edge.
    Input::BeginFrame();
    Input::SetKey("Left", true);
    Input::SetKey("Space", false);
    Input::SetGamepadButton("start", true);
    Input::SetGamepadAxis("Horizontal", 0.25f);
    Input::SetTouches({{1, {100, 200}, TouchPhase::Moved}});
    Input::SetMouse({7, 8}, true);
    Input::SetGamepadInUse(true);
    const std::string snap = Input::Snapshot();

    // Clears everything first, so the values checked below can only come from the snapshot.
    Input::Reset();
    EXPECT_FALSE(Input::GetKey("Left"));
    ASSERT_TRUE(Input::ApplySnapshot(snap));
    EXPECT_TRUE(Input::GetKey("Left"));
    EXPECT_TRUE(Input::GetKeyDown("Left"));
    EXPECT_TRUE(Input::GetKeyUp("Space"));
    EXPECT_TRUE(Input::GetButtonUp("Jump"));
    EXPECT_TRUE(Input::GetButtonDown("Pause"));
    // From the held Left key, which outranks the stick's 0.25; the stick value itself is not read
    // here.
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::mousePosition(), Vector2(7, 8));
    EXPECT_TRUE(Input::gamepadInUse());
    // Taking the snapshot again must give the same text, which also covers recorded state that has
    // no check of its own above.
    EXPECT_EQ(Input::Snapshot(), snap);
}

TEST_F(InputTest, BadSnapshotsChangeNothing) {
    // Pressed once before the loop, so the key must survive all six refusals. A snapshot that was
    // partly applied before being refused could lose it.
    Input::SetKey("Space", true);
    for (const char* bad : {"", "nonsense", "[1,2]", R"({"k":[["space",1,0,0]]})", R"({"t":[[1,2,3,"sideways"]]})",
                            R"({"m":[1,2]})"}) {
        EXPECT_FALSE(Input::ApplySnapshot(bad)) << bad;
        EXPECT_TRUE(Input::GetKey("Space")) << bad;
    }
}

} // namespace
} // namespace fq
