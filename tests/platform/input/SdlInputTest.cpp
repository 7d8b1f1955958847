// The SDL backend's translation of device events into input events (no window or device needed:
// the events are made here).
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/input/SdlInput.h"
#include "support/TestSupport.h"

namespace fq {
namespace {

// Feeds hand-made SDL events to one SdlInput and compares the JSON events that come out. The
// SdlInput is a member, so within a test it remembers what went before, such as a held mouse
// button, the numbers given to fingers and whether the pad is in use, and the order of the calls
// matters. Each test gets a new one.
class SdlInputTest : public test::EngineTest {
protected:
    // Returns just the events made from this one SDL event and drops the translator's own bool
    // result; a test that needs that result calls input.Translate itself.
    std::vector<Json> Translate(const SDL_Event& e) {
        std::vector<Json> out;
        input.Translate(e, out);
        return out;
    }
    static SDL_Event KeyEvent(SDL_Keycode key, bool down, bool repeat = false) {
        // Zeroing the event first matters in these builders, since SDL_Event is a union and unset
        // fields would otherwise hold garbage.
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = key;
        e.key.repeat = repeat ? 1 : 0;
        return e;
    }
    static SDL_Event MouseButton(bool down, int x, int y) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        // Id 0 stands for an ordinary mouse. SDL gives mouse events that it makes out of touches
        // the special id SDL_TOUCH_MOUSEID.
        e.button.which = 0;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    // SDL gives finger positions as fractions of the window from 0 to 1, with y counted from the
    // top, unlike the mouse's pixels.
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event PadButton(SDL_GameControllerButton b, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = static_cast<Uint8>(b);
        return e;
    }
    static SDL_Event Axis(SDL_GameControllerAxis a, Sint16 value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = static_cast<Uint8>(a);
        e.caxis.value = value;
        return e;
    }
    SdlInput input;
};

TEST_F(SdlInputTest, KeysByTheirSdlNamesWithoutRepeats) {
    EXPECT_EQ(Translate(KeyEvent(SDLK_SPACE, true)), (std::vector<Json>{{{"key", "Space"}, {"down", true}}}));
    // Holding a key makes the system send further key-downs marked as repeats. They yield no
    // event, so a held key counts as one press.
    EXPECT_TRUE(Translate(KeyEvent(SDLK_SPACE, true, true)).empty());
    EXPECT_EQ(Translate(KeyEvent(SDLK_LCTRL, false)), (std::vector<Json>{{{"key", "Left Ctrl"}, {"down", false}}}));
    EXPECT_EQ(Translate(KeyEvent(SDLK_a, true)), (std::vector<Json>{{{"key", "A"}, {"down", true}}}));
}

TEST_F(SdlInputTest, TheMouseIsPointerMinusOneFromTheBottomLeft) {
    const auto down = Translate(MouseButton(true, 100, 700));
    // One press is told in three forms: the mouse state, a touch with id -1 and a pointer event.
    // SDL counts y from the top, so on a screen 720 high 700 becomes 720 - 700 = 20, and 690 below
    // becomes 30.
    const std::vector<Json> expected{{{"mouse", {100, 20, true}}},
                                     {{"touches", {{-1, 100, 20, "began"}}}},
                                     {{"pointer", "down"}, {"id", -1}, {"x", 100}, {"y", 20}}};
    EXPECT_EQ(down, expected);
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 110;
    move.motion.y = 690;
    input.BeginFrame();
    const auto moved = Translate(move);
    EXPECT_EQ(moved[1], (Json{{"touches", {{-1, 110, 30, "moved"}}}}));
    EXPECT_EQ(moved.back(), (Json{{"pointer", "move"}, {"id", -1}, {"x", 110}, {"y", 30}}));
    const auto up = Translate(MouseButton(false, 110, 690));
    EXPECT_EQ(up[1], (Json{{"touches", {{-1, 110, 30, "ended"}}}}));
    EXPECT_EQ(up.back(), (Json{{"pointer", "up"}, {"id", -1}, {"x", 110}, {"y", 30}}));
    input.BeginFrame();
    // Only x is changed; y is still 690 from the earlier motion. With the button up, one event is
    // left, without the touch and pointer forms.
    move.motion.x = 120;
    EXPECT_EQ(Translate(move).size(), 1u);   // no pointer move while the button is up
}

TEST_F(SdlInputTest, FingersBecomeNumberedTouchesAndPointers) {
    auto out = Translate(Finger(SDL_FINGERDOWN, 9001, 0.5f, 0.25f));
    ASSERT_EQ(out.size(), 2u);
    // The screen is 1280 by 720: x is 0.5 * 1280 = 640 and y is (1 - 0.25) * 720 = 540. SDL's
    // finger id 9001 is replaced by the small number 0.
    EXPECT_EQ(out[0], (Json{{"touches", {{0, 640, 540, "began"}}}}));
    EXPECT_EQ(out[1], (Json{{"pointer", "down"}, {"id", 0}, {"x", 640}, {"y", 540}}));
    out = Translate(Finger(SDL_FINGERDOWN, 77, 0.0f, 1.0f));
    EXPECT_EQ(out.back()["id"], 1);
    input.BeginFrame();
    out = Translate(Finger(SDL_FINGERMOTION, 9001, 0.25f, 0.5f));
    // The list holds the fingers that are down, not just the one that moved. The second one, at
    // the bottom left corner, is reported as stationary.
    EXPECT_EQ(out[0], (Json{{"touches", {{0, 320, 360, "moved"}, {1, 0, 0, "stationary"}}}}));
    out = Translate(Finger(SDL_FINGERUP, 9001, 0.25f, 0.5f));
    EXPECT_EQ(out[0]["touches"][0][3], "ended");
    EXPECT_EQ(out[1]["pointer"], "up");
    input.BeginFrame();
    // The finger numbered 1 is still down, so the new finger fills the gap at 0 and does not get
    // 2.
    out = Translate(Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f));
    EXPECT_EQ(out.back()["id"], 0);   // the freed number is used again
}

TEST_F(SdlInputTest, TouchAndMouseTurnTheGamepadFlagOff) {
    auto out = Translate(PadButton(SDL_CONTROLLER_BUTTON_A, true));
    // padInUse is sent when the flag changes and comes ahead of the event that caused it. The
    // release below leaves the flag as it is and so yields the button alone.
    const std::vector<Json> expected{{{"padInUse", true}}, {{"pad", "a"}, {"down", true}}};
    EXPECT_EQ(out, expected);
    out = Translate(PadButton(SDL_CONTROLLER_BUTTON_A, false));
    EXPECT_EQ(out, (std::vector<Json>{{{"pad", "a"}, {"down", false}}}));
    out = Translate(MouseButton(true, 0, 0));
    EXPECT_EQ(out.front(), (Json{{"padInUse", false}}));
}

TEST_F(SdlInputTest, SticksHaveADeadZoneAndUpIsPositive) {
    EXPECT_TRUE(Translate(Axis(SDL_CONTROLLER_AXIS_LEFTX, 3000)).empty());   // inside the dead zone: still 0
    auto out = Translate(Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767));
    EXPECT_EQ(out.back(), (Json{{"axis", "Horizontal"}, {"value", 1.0}}));
    EXPECT_EQ(out.front(), (Json{{"padInUse", true}}));
    // SDL's vertical axis is negative when pushed up, so the sign is turned round. The lowest raw
    // value, -32768, still gives exactly 1.0.
    out = Translate(Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768));
    EXPECT_EQ(out.back(), (Json{{"axis", "Vertical"}, {"value", 1.0}}));
    out = Translate(Axis(SDL_CONTROLLER_AXIS_LEFTX, -16384));
    // Half a push gives about -0.38 and not -0.5: the travel outside the dead zone is stretched
    // over the full range, so the value grows from 0 at the zone's edge with no jump.
    EXPECT_NEAR(out.back()["value"].get<double>(), -0.38, 0.011);
    EXPECT_TRUE(Translate(Axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767)).empty());
}

TEST_F(SdlInputTest, OtherEventsAreNotInput) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    std::vector<Json> out;
    // The result and the list say different things. A window event returns false, as not the
    // translator's business; the controller removal below returns true, since it is dealt with,
    // although it yields no events.
    EXPECT_FALSE(input.Translate(e, out));
    EXPECT_TRUE(out.empty());
    e.type = SDL_CONTROLLERDEVICEREMOVED;
    e.cdevice.which = 1234;   // never opened
    EXPECT_TRUE(input.Translate(e, out));
    EXPECT_TRUE(out.empty());
}

} // namespace
} // namespace fq
