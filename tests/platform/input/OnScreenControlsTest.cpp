// The desktop choice of on-screen controls (auto, always, never): when they show and take taps,
// and the choice kept in prefs.json; and the fullscreen and smooth motion choices beside it.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/device/Display.h"
#include "platform/input/Input.h"
#include "platform/input/OnScreenControls.h"
#include "platform/storage/KeyValueStore.h"
#include "support/TestSupport.h"

namespace fq {
namespace {

using Mode = OnScreenControlsMode;

// Pairs one situation (the player's choice, the device, and whether a pad or the keyboard drives
// the game) with two separate answers: whether the controls are drawn and whether they take taps.
// The two differ when the keyboard is in use under Auto on a desktop, where the controls are
// hidden but a tap still works. Each row is checked first as a plain function of its four values
// and then through the live state.
struct ShownCase {
    Mode mode;
    DeviceKind device;
    bool gamepad;
    bool keyboard;
    bool shown;
    bool tappable;
};

// Builds the test name from the inputs, so two rows with the same inputs would collide. The row
// with Auto, a desktop and the keyboard ends in "DesktopKeys"; with neither pad nor keyboard the
// ending is "Touch".
std::string CaseName(const ShownCase& c) {
    return std::string(OnScreenControls::Name(c.mode)) + (c.device == DeviceKind::Desktop ? "Desktop" : "Handheld") +
           (c.gamepad ? "Pad" : "") + (c.keyboard ? "Keys" : "") + (!c.gamepad && !c.keyboard ? "Touch" : "");
}

class OnScreenControlsShownTest : public test::EngineTest, public ::testing::WithParamInterface<ShownCase> {
protected:
    // The mode, the device and the input state are set through static calls and outlive the test,
    // so each is put back here. No SetUp is needed, because the test sets all three itself.
    void TearDown() override {
        OnScreenControls::SetMode(Mode::Auto);
        AppPaths::SetDevice(DeviceKind::Desktop);
        Input::Reset();
        EngineTest::TearDown();
    }
};

TEST_P(OnScreenControlsShownTest, FollowsTheChoiceTheDeviceAndWhatDrivesTheDog) {
    const ShownCase& c = GetParam();
    // This overload takes everything as arguments and is asked before any state is set, so a
    // failure here points to the rule itself and one further down to the way the live state is
    // gathered.
    EXPECT_EQ(OnScreenControls::Shown(c.mode, c.device, c.gamepad, c.keyboard), c.shown);

    OnScreenControls::SetMode(c.mode);
    AppPaths::SetDevice(c.device);
    // The reset comes before the pad and key are set; after them it would wipe out the situation
    // the row describes.
    Input::Reset();
    Input::SetGamepadInUse(c.gamepad);
    // The keyboard has no setter of its own like the pad's. It comes into use through a press of a
    // key that is bound to an action, here Right for moving right.
    if (c.keyboard) Input::SetKey("Right", true);
    EXPECT_EQ(OnScreenControls::ShownNow(), c.shown);
    EXPECT_EQ(OnScreenControls::TappableNow(), c.tappable);
}

constexpr auto D = DeviceKind::Desktop;
constexpr auto H = DeviceKind::Handheld;

// Under Auto a pad hides the controls and stops taps, while the keyboard only hides them. Always
// and Never ignore both on a desktop. The handheld rows pick the choice that contradicts the
// automatic rule: Never still shows the controls, and Always still hides them for a pad.
INSTANTIATE_TEST_SUITE_P(Choices, OnScreenControlsShownTest,
                         ::testing::Values(
                             // mode, device, pad, keys, shown, tappable
                             ShownCase{Mode::Auto, D, false, false, true, true},
                             ShownCase{Mode::Auto, D, true, false, false, false},
                             ShownCase{Mode::Auto, D, false, true, false, true},
                             ShownCase{Mode::Always, D, true, false, true, true},
                             ShownCase{Mode::Always, D, false, true, true, true},
                             ShownCase{Mode::Never, D, false, false, false, false},
                             ShownCase{Mode::Never, D, false, true, false, false},
                             // A handheld always follows the automatic rule.
                             ShownCase{Mode::Never, H, false, false, true, true},
                             ShownCase{Mode::Always, H, true, false, false, false}),
                         test::NameCasesBy(CaseName));

class DesktopChoicesTest : public test::EngineTest {
protected:
    void TearDown() override {
        OnScreenControls::SetMode(Mode::Auto);
        // Takes the recording window away again, so that the next test starts headless.
        Display::Use(nullptr);
        EngineTest::TearDown();
    }
};

TEST_F(DesktopChoicesTest, TheControlsChoiceIsKeptAndABadOneReadsAsAuto) {
    KeyValueStore prefs(dataFolder.path());
    OnScreenControls::Load(prefs);
    EXPECT_EQ(OnScreenControls::Mode(), Mode::Auto);
    OnScreenControls::SetMode(Mode::Never);
    ASSERT_TRUE(OnScreenControls::Save(prefs));
    // Set back to Auto so that the Never read below must come from the file, through a store
    // opened afresh.
    OnScreenControls::SetMode(Mode::Auto);
    OnScreenControls::Load(KeyValueStore(dataFolder.path()));
    EXPECT_EQ(OnScreenControls::Mode(), Mode::Never);

    // The mode is Never when this text is loaded, so ending at Auto shows that a bad text replaces
    // the current mode and doesn't merely leave it alone.
    ASSERT_TRUE(prefs.SetString(OnScreenControls::k_PrefsKey, "sometimes"));
    OnScreenControls::Load(prefs);
    EXPECT_EQ(OnScreenControls::Mode(), Mode::Auto);
    EXPECT_EQ(Log::Count("'sometimes' is unknown"), 1u);
}

TEST_F(DesktopChoicesTest, FullscreenActsOnTheWindowAndIsKept) {
    KeyValueStore prefs(dataFolder.path());
    EXPECT_FALSE(Display::FullscreenPreferred(prefs)) << "a window until the player asks";
    // Headless: no window, only the choice.
    ASSERT_TRUE(Display::SetFullscreen(true, prefs));
    EXPECT_TRUE(Display::IsFullscreen(prefs));

    // The new window starts out not fullscreen while the stored choice is already true from the
    // headless call, so the two disagree and the next check can tell which one is asked.
    auto window = std::make_shared<RecordingDisplaySwitch>();
    Display::Use(window);
    EXPECT_FALSE(Display::IsFullscreen(prefs)) << "the window's state wins over the stored choice";
    ASSERT_TRUE(Display::SetFullscreen(true, prefs));
    EXPECT_TRUE(window->fullscreen);
    // The second request matches the window's state. It succeeds, but the count of changes stays
    // at the 1 made by the first.
    ASSERT_TRUE(Display::SetFullscreen(true, prefs));
    EXPECT_EQ(window->changes, 1) << "already fullscreen: the window is left alone";
    ASSERT_TRUE(Display::SetFullscreen(false, prefs));
    EXPECT_FALSE(window->fullscreen);
    EXPECT_FALSE(Display::FullscreenPreferred(KeyValueStore(dataFolder.path())));

    // F11 in the window: remembered as the choice.
    window->fullscreen = true;
    ASSERT_TRUE(Display::Remember(window->fullscreen, prefs));
    EXPECT_TRUE(Display::FullscreenPreferred(KeyValueStore(dataFolder.path())));

    // The stored choice was true until now, so the false below comes from the unreadable text and
    // not from an earlier value.
    ASSERT_TRUE(prefs.SetString(Display::k_FullscreenPrefsKey, "yes please"));
    EXPECT_FALSE(Display::FullscreenPreferred(prefs)) << "an unreadable choice is a window";
}

// Follows the same path as the fullscreen test, with one difference: with nothing stored the
// answer depends on the device, on for a desktop and off for a handheld.
TEST_F(DesktopChoicesTest, SmoothMotionIsOnForADesktopActsOnTheWindowAndIsKept) {
    KeyValueStore prefs(dataFolder.path());
    EXPECT_TRUE(Display::SmoothMotionPreferred(prefs, DeviceKind::Desktop));
    EXPECT_FALSE(Display::SmoothMotionPreferred(prefs, DeviceKind::Handheld)) << "a battery: one picture per step";
    // Headless: only the choice.
    ASSERT_TRUE(Display::SetSmoothMotion(false, prefs));
    EXPECT_FALSE(Display::IsSmoothMotion(prefs));
    EXPECT_FALSE(Display::SmoothMotionPreferred(KeyValueStore(dataFolder.path()), DeviceKind::Desktop));

    // This window starts with smooth motion on while the stored choice is off, so the check below
    // shows that the window is asked first.
    auto window = std::make_shared<RecordingDisplaySwitch>();
    Display::Use(window);
    EXPECT_TRUE(Display::IsSmoothMotion(prefs)) << "the window's state (a command line's for one run) wins";
    ASSERT_TRUE(Display::SetSmoothMotion(false, prefs));
    EXPECT_FALSE(window->smoothMotion);
    ASSERT_TRUE(Display::SetSmoothMotion(false, prefs));
    EXPECT_EQ(window->changes, 1) << "already off: the window is left alone";
    ASSERT_TRUE(Display::SetSmoothMotion(true, prefs));
    EXPECT_TRUE(window->smoothMotion);
    EXPECT_FALSE(window->fullscreen) << "the other switch is untouched";
    // Asked for a handheld on purpose. Its own default is off, so a true here can only be the
    // stored choice.
    EXPECT_TRUE(Display::SmoothMotionPreferred(KeyValueStore(dataFolder.path()), DeviceKind::Handheld))
        << "a kept choice holds on any device";

    ASSERT_TRUE(prefs.SetString(Display::k_SmoothMotionPrefsKey, "sometimes"));
    EXPECT_TRUE(Display::SmoothMotionPreferred(prefs, DeviceKind::Desktop)) << "an unreadable choice is the device's default";
}

} // namespace
} // namespace fq
