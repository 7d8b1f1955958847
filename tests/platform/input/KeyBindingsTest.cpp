// The player's key bindings: a rebind that refuses a taken or reserved key, the input model and
// the on-screen buttons following a rebound key, the text kept in prefs.json and what happens to
// a stored text that is not usable.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/KeyBindings.h"
#include "platform/input/OnScreenButtons.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/KeyValueStore.h"
#include "support/TestSupport.h"

namespace fq {
namespace {

// Runs each test against key bindings and an input model that are reached through static calls, so
// what one test binds or holds down would leak into the next. Both are therefore put back before
// and after each test. The tests change a binding through Bind, Load or FromJson and then watch it
// from the outside: through the button and axis queries of Input, the HUD button that
// OnScreenButtons gives for a key, and the generation number that moves when a binding really
// changes.
class KeyBindingsTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        KeyBindings::ResetToDefaults();
        Input::Reset();
    }
    // Undoes SetUp in mirror order: the bindings and the input are put back while the engine
    // fixture is still up, and the base class goes last.
    void TearDown() override {
        KeyBindings::ResetToDefaults();
        Input::Reset();
        EngineTest::TearDown();
    }

    /// A key's press and release as one input frame sees them.
    static void Tap(const char* key, bool down) {
        // A new frame is opened before the key is set, so a press and its release take two calls
        // and GetButtonDown can be asked in between.
        Input::BeginFrame();
        Input::SetKey(key, down);
    }
};

TEST_F(KeyBindingsTest, DefaultsDriveTheInputAndTheButtonsAsBefore) {
    EXPECT_TRUE(KeyBindings::IsDefault());
    EXPECT_EQ(KeyBindings::DisplayKeys(KeyAction::Left), "Left, A");
    EXPECT_EQ(KeyBindings::DisplayKeys(KeyAction::Jump), "Space, W, Up");
    // The display text names Ctrl without a side, while the lookups below use SDL's full key
    // names. Left Ctrl fires here, and the refused case with Right Ctrl shows that the other side
    // belongs to Fire too.
    EXPECT_EQ(KeyBindings::DisplayKeys(KeyAction::Fire), "X, Ctrl");
    EXPECT_EQ(KeyBindings::DisplayKeys(KeyAction::Pause), "Escape");
    EXPECT_EQ(OnScreenButtons::ForKey("Space"), "btn_jump");
    EXPECT_EQ(OnScreenButtons::ForKey("Left Ctrl"), "btn_fire");
    EXPECT_EQ(OnScreenButtons::ForKey("A"), "btn_move_left");
    // Escape is the pause button of the input model, never a press of the HUD's pause button.
    EXPECT_EQ(OnScreenButtons::ForKey("Escape"), "");
}

// One Bind call that has to fail. The holder is the action that already owns the key and is filled
// in for Taken alone; Reserved and NotAKey expect nullopt. The name ends up in the test's name, so
// it must be unique and made of letters and digits.
struct RefusedCase {
    const char* name;
    KeyAction action;
    const char* key;
    KeyBindings::Result result;
    std::optional<KeyAction> holder;
};

class KeyBindingsRefusedTest : public KeyBindingsTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(KeyBindingsRefusedTest, ChangesNothing) {
    const RefusedCase& c = GetParam();
    // The generation is read before the call because a refusal must leave it alone: whoever
    // compares generations to notice a rebind should see nothing new.
    const auto generation = KeyBindings::Generation();
    const KeyBindings::Outcome outcome = KeyBindings::Bind(c.action, c.key);
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_EQ(outcome.holder, c.holder);
    EXPECT_TRUE(KeyBindings::IsDefault());
    EXPECT_EQ(KeyBindings::Generation(), generation);
}

// Three cases for each kind of refusal. The lower-case "space" and "f11" show that keys are
// compared without regard to case, and PauseOnF11 that F11 is refused even to Pause, unlike
// Escape, which is among that action's own defaults.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyBindingsRefusedTest,
    ::testing::Values(RefusedCase{"JumpOnLeftsKey", KeyAction::Jump, "A", KeyBindings::Result::Taken, KeyAction::Left},
                      RefusedCase{"FireOnJumpsKey", KeyAction::Fire, "space", KeyBindings::Result::Taken, KeyAction::Jump},
                      RefusedCase{"PauseOnFiresKey", KeyAction::Pause, "Right Ctrl", KeyBindings::Result::Taken,
                                  KeyAction::Fire},
                      RefusedCase{"LeftOnEscape", KeyAction::Left, "Escape", KeyBindings::Result::Reserved, std::nullopt},
                      RefusedCase{"JumpOnF11", KeyAction::Jump, "F11", KeyBindings::Result::Reserved, std::nullopt},
                      RefusedCase{"PauseOnF11", KeyAction::Pause, "f11", KeyBindings::Result::Reserved, std::nullopt},
                      RefusedCase{"EmptyName", KeyAction::Jump, "", KeyBindings::Result::NotAKey, std::nullopt},
                      RefusedCase{"ControlCharacter", KeyAction::Jump, "k\n", KeyBindings::Result::NotAKey, std::nullopt},
                      RefusedCase{"OverlongName", KeyAction::Jump, "a key name far longer than any SDL key has",
                                  KeyBindings::Result::NotAKey, std::nullopt}),
    test::NameCasesBy([](const RefusedCase& c) { return std::string(c.name); }));

TEST_F(KeyBindingsTest, ReboundJumpAnswersToItsNewKeyAloneEverywhere) {
    const auto generation = KeyBindings::Generation();
    EXPECT_EQ(KeyBindings::Bind(KeyAction::Jump, "K").result, KeyBindings::Result::Bound);
    EXPECT_GT(KeyBindings::Generation(), generation);
    // Bind replaces the action's whole list: Space, W and Up are gone and one key is left. The
    // name is kept in lower case, so "K" goes in and "k" comes out.
    EXPECT_EQ(KeyBindings::Keys(KeyAction::Jump), std::vector<std::string>{"k"});

    Tap("K", true);
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    EXPECT_TRUE(Input::keyboardInUse());
    Tap("K", false);
    // K was released in a frame of its own first. Were it still held, Jump would be down whatever
    // Space does.
    Tap("Space", true);
    EXPECT_FALSE(Input::GetButton("Jump"));
    Tap("Space", false);

    EXPECT_EQ(OnScreenButtons::ForKey("k"), "btn_jump");
    EXPECT_EQ(OnScreenButtons::ForKey("Space"), "");
    // Space is free again: another action may take it.
    EXPECT_EQ(KeyBindings::Bind(KeyAction::Fire, "Space").result, KeyBindings::Result::Bound);
    EXPECT_EQ(OnScreenButtons::ForKey("Space"), "btn_fire");
    // The same key again changes nothing.
    const auto after = KeyBindings::Generation();
    // The result is Bound here as well, so it can't tell a caller whether anything changed; the
    // unchanged generation does.
    EXPECT_EQ(KeyBindings::Bind(KeyAction::Fire, "space").result, KeyBindings::Result::Bound);
    EXPECT_EQ(KeyBindings::Generation(), after);
}

// Binding L drops the default Right key from the action, so L alone moves the axis to 1 and the
// old key leaves it at 0. The release of L in between matters, as a held L would keep the axis at
// 1.
TEST_F(KeyBindingsTest, ReboundMovementDrivesTheHorizontalAxis) {
    ASSERT_EQ(KeyBindings::Bind(KeyAction::Right, "L").result, KeyBindings::Result::Bound);
    Tap("L", true);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
    Tap("L", false);
    Tap("Right", true);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
}

TEST_F(KeyBindingsTest, EscapePausesWhateverThePauseKeyIs) {
    ASSERT_EQ(KeyBindings::Bind(KeyAction::Pause, "P").result, KeyBindings::Result::Bound);
    // Both keys must work side by side: P because it was bound, Escape although Bind has just
    // replaced the list that held it.
    for (const char* key : {"P", "Escape"}) {
        SCOPED_TRACE(key);
        Tap(key, true);
        EXPECT_TRUE(Input::GetButtonDown("Pause"));
        // Pausing is not driving the dog: the on-screen controls stay.
        EXPECT_FALSE(Input::keyboardInUse());
        EXPECT_EQ(OnScreenButtons::ForKey(key), "");
        // Released so that the next key starts from a Pause button that is up; GetButtonDown
        // reports the change from up to down, not a button that stays held.
        Tap(key, false);
    }
    // Escape stays free of the other actions even though the pause action let it go.
    EXPECT_EQ(KeyBindings::Bind(KeyAction::Jump, "Escape").result, KeyBindings::Result::Reserved);
}

// The keyboard counts as in use from a key press until another device speaks. A touch and a mouse
// press are tried in turn, with the keyboard brought back in between.
TEST_F(KeyBindingsTest, TouchOrMouseEndsTheKeyboardsTurn) {
    Tap("Space", true);
    ASSERT_TRUE(Input::keyboardInUse());
    Input::SetTouches({Touch{0, {10, 10}, TouchPhase::Began}});
    EXPECT_FALSE(Input::keyboardInUse());
    // Space has not been released since the first Tap, yet setting it down again is enough to give
    // the turn back to the keyboard.
    Tap("Space", true);
    ASSERT_TRUE(Input::keyboardInUse());
    Input::SetMouse({5, 5}, true);
    EXPECT_FALSE(Input::keyboardInUse());
}

TEST_F(KeyBindingsTest, KeptInPrefsAndReadBackInTheNextSession) {
    KeyValueStore prefs(dataFolder.path());
    ASSERT_EQ(KeyBindings::Bind(KeyAction::Jump, "K").result, KeyBindings::Result::Bound);
    ASSERT_EQ(KeyBindings::Bind(KeyAction::Pause, "P").result, KeyBindings::Result::Bound);
    ASSERT_TRUE(KeyBindings::Save(prefs));

    // The bindings in memory go back to the defaults first, so a K found after Load can only have
    // come from the stored text. The second store is opened on the same folder to read what was
    // really written, not what the first one remembers.
    KeyBindings::ResetToDefaults();
    KeyValueStore nextSession(dataFolder.path());
    const Json stored = Json::parse(nextSession.GetString(KeyBindings::k_PrefsKey));
    EXPECT_EQ(stored["jump"], Json::array({"k"}));
    // Left was never rebound but is in the text too: Save writes its keys out and not just the
    // changes.
    EXPECT_EQ(stored["left"], Json::array({"left", "a"}));
    KeyBindings::Load(nextSession);
    EXPECT_EQ(KeyBindings::Keys(KeyAction::Jump), std::vector<std::string>{"k"});
    EXPECT_EQ(KeyBindings::Keys(KeyAction::Pause), std::vector<std::string>{"p"});
    EXPECT_EQ(KeyBindings::Keys(KeyAction::Fire), KeyBindings::DefaultKeys(KeyAction::Fire));

    // No entry at all: the defaults, with nothing logged.
    KeyValueStore empty(dataFolder.path() + "/elsewhere");
    // Jump and Pause still have their loaded keys at this point, so IsDefault also shows that a
    // Load without an entry clears earlier bindings.
    KeyBindings::Load(empty);
    EXPECT_TRUE(KeyBindings::IsDefault());
    EXPECT_FALSE(Log::Contains("Key bindings"));
}

// A text put into the store as it stands, and the reason the log must give for turning it down.
struct StoredCase {
    const char* name;
    const char* text;
    const char* error;   // a part of the warning
};

class KeyBindingsStoredTest : public KeyBindingsTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(KeyBindingsStoredTest, UnusableTextGivesTheDefaultsAndOneLine) {
    const StoredCase& c = GetParam();
    KeyValueStore prefs(dataFolder.path());
    ASSERT_TRUE(prefs.SetString(KeyBindings::k_PrefsKey, c.text));
    // Jump is moved off its defaults first. Without this, IsDefault would hold even if Load gave
    // up early and left the bindings as they were.
    ASSERT_EQ(KeyBindings::Bind(KeyAction::Jump, "K").result, KeyBindings::Result::Bound);
    KeyBindings::Load(prefs);
    EXPECT_TRUE(KeyBindings::IsDefault());
    // One bad entry discards the whole text, not just the action it belongs to, and a single line
    // reports it.
    EXPECT_EQ(Log::Count("the default keys are used"), 1u);
    EXPECT_TRUE(Log::Contains(c.error)) << c.error;
}

// The texts fail at different depths: parsing, the outer type, the length of a list, the type of
// an entry, then the rules about keys. In OneKeyForTwoActions "k" and "K" count as the same key.
// In the last case the text names jump alone, so left keeps its default keys Left and A, and the A
// given to jump clashes with them.
INSTANTIATE_TEST_SUITE_P(
    Texts, KeyBindingsStoredTest,
    ::testing::Values(StoredCase{"NotJson", "{jump: k", "not JSON"},
                      StoredCase{"NotAnObject", "[\"k\"]", "not a JSON object"},
                      StoredCase{"EmptyList", R"({"jump": []})", "jump needs a list"},
                      StoredCase{"TooManyKeys", R"({"jump": ["a1", "a2", "a3", "a4", "a5"]})", "jump needs a list"},
                      StoredCase{"NumberForAKey", R"({"fire": [7]})", "fire has an entry that is not a key name"},
                      StoredCase{"EscapeOnJump", R"({"jump": ["escape"]})", "jump may not use the key Escape"},
                      StoredCase{"OneKeyForTwoActions", R"({"jump": ["k"], "fire": ["K"]})",
                                 "the key K is bound to both jump and fire"},
                      StoredCase{"DefaultKeyTakenWithoutItsOwnerMoving", R"({"jump": ["a"]})",
                                 "the key A is bound to both left and jump"}),
    test::NameCasesBy([](const StoredCase& c) { return std::string(c.name); }));

TEST_F(KeyBindingsTest, ActionsOfALaterVersionAreLeftAlone) {
    std::string error;
    // An unknown action is neither an error nor a binding: FromJson accepts the text, takes over
    // jump, and leaves q without an action, so it stays free for others.
    EXPECT_TRUE(KeyBindings::FromJson(Json::parse(R"({"jump": ["k"], "dash": ["q"]})"), error)) << error;
    EXPECT_EQ(KeyBindings::Keys(KeyAction::Jump), std::vector<std::string>{"k"});
    EXPECT_EQ(KeyBindings::ActionOf("q"), std::nullopt);
}

} // namespace
} // namespace fq
