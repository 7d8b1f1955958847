// The map's counters and settings: counters that show the record when they start and when their
// signal comes, the volume sliders' decibel mapping both ways, Close saving what the sliders
// changed, the delete confirmation and the way back for Escape, the page buttons hidden without an
// address, the key rebinding section, the play statistics switch, and the map's Escape (the open
// panel, else the quit question).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include "analytics/Analytics.h"
#include "data/GameSignal.h"
#include "menus/CounterTexts.h"
#include "menus/DesktopSettings.h"
#include "menus/KeyBindingsPanel.h"
#include "menus/MenuBackKey.h"
#include "menus/MenuTestSupport.h"
#include "menus/SettingPopup.h"
#include "menus/SettingsCtrl.h"
#include "platform/analytics/AnalyticsServices.h"
#include "platform/analytics/LocalAnalytics.h"
#include "platform/audio/Audio.h"
#include "platform/core/BackgroundWriter.h"
#include "platform/device/Browser.h"
#include "platform/device/Display.h"
#include "platform/input/Input.h"
#include "platform/input/KeyBindings.h"
#include "platform/input/OnScreenControls.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/KeyValueStore.h"

namespace fq {
namespace {

// Builds the map's counters, settings panels and back key in code, drives them with signals,
// slider moves, key presses and direct calls, and checks the outcome in the labels, the mixer, the
// record in memory and the files on disk. Panels are mostly made hidden, wired up and then
// switched on, because they read their fields when they become active. Key bindings, the controls
// mode, input and the display switch are shared by the whole program, so the fixture resets them
// around a test. The derived fixtures add a key panel or a back key with two popups.
class SettingsTest : public test::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        KeyBindings::ResetToDefaults();
        OnScreenControls::SetMode(OnScreenControlsMode::Auto);
        Input::Reset();
        MakeStore();
    }
    // Display::Use(nullptr) drops the recording window a test may have installed. These resets run
    // before the base fixture takes its own setup down.
    void TearDown() override {
        KeyBindings::ResetToDefaults();
        OnScreenControls::SetMode(OnScreenControlsMode::Auto);
        Display::Use(nullptr);
        Input::Reset();
        MenuTest::TearDown();
    }

    /// The saved record as the next session reads it.
    static GameData SavedRecord() {
        // Saves are written in the background; reading before they finish could return the
        // previous file.
        BackgroundWriter::WaitForAll();
        // Read overwrites the record in memory, so the live one is set aside and put back. A test
        // can look at the file without losing changes it has not saved.
        const GameData now = Data();
        DataCtrl::Instance()->Read();
        GameData saved = Data();
        Data() = now;
        return saved;
    }

    /// The popup with its three sliders bound to their operations, as the map holds it.
    SettingPopup* MakePopup() {
        GameObject* root = Panel("SettingsPopup", false);
        auto* popup = root->AddComponent<SettingPopup>();
        popup->mixer = AudioMixer::MakeDefault("mixer:Test");
        // This list and the one below are paired by index: the first operation belongs to the
        // master slider, the second to music, the third to effects.
        const char* operations[] = {"MasterVolumeChangeValue", "MusicVolumeChangeValue", "MasterSFXVolumeChangeValue"};
        Ref<Slider>* sliders[] = {&popup->masterSlider, &popup->musicSlider, &popup->masterSFXSlider};
        for (int i = 0; i < 3; ++i) {
            Slider* s = Widget<Slider>(std::string(operations[i]) + "Slider", root);
            Response r;
            r.target = root->ref();
            // The component and the operation are found by their names at run time, so renaming
            // either in SettingPopup breaks this wiring without a compile error.
            r.component = "SettingPopup";
            r.operation = operations[i];
            // Hands the slider's new position to the operation: moving the master slider to 0.5
            // calls MasterVolumeChangeValue with 0.5.
            r.passValue = true;
            s->onValueChanged.responses.push_back(r);
            sliders[i]->Reset(s);
        }
        popup->PanelDeleteData = Panel("DeleteConfirm", false, root);
        return popup;
    }

    static float MixerValue(SettingPopup& popup, const char* parameter) {
        // A start value far outside the range of -80 to 0, so a parameter the mixer does not know
        // fails the comparison instead of matching by chance.
        float value = 1234;
        popup.mixer->GetFloat(parameter, value);
        return value;
    }
};

TEST_F(SettingsTest, CountersShowTheRecordWhenTheyStartAndWhenTheirSignalComes) {
    Data().lives = 4;
    Data().coins = 1250;
    Data().bones = 0;
    auto* lives = Widget<MenuLives>("MenuLives");
    lives->lifeText = Widget<Text>("Text", &lives->gameObject());
    auto* life = Widget<LifeTextManager>("Lives");
    life->lifeText = Widget<Text>("Text", &life->gameObject());
    auto* coins = Widget<CoinTextManager>("Coins");
    coins->coinText = Widget<Text>("Text", &coins->gameObject());
    auto* bones = Widget<BoneTextManager>("Bones");
    bones->boneText = Widget<Text>("Text", &bones->gameObject());

    auto signal = std::make_shared<GameSignal>();
    // Left unplaced until its responses are filled in; Place below brings the finished listener
    // into the engine.
    GameObject* listenerObject = Engine::Instance().CreateUnplacedObject("Counters", nullptr, nullptr);
    auto* listener = listenerObject->AddComponent<SignalListener>();
    listener->signal = signal;
    for (auto [target, component, operation] :
         {std::tuple{&life->gameObject(), "LifeTextManager", "UpdateLifeCount"},
          std::tuple{&coins->gameObject(), "CoinTextManager", "UpdateCoinCount"},
          std::tuple{&bones->gameObject(), "BoneTextManager", "UpdateBoneCount"},
          std::tuple{&lives->gameObject(), "MenuLives", "UpdateLife"}}) {
        Response r;
        r.target = target->ref();
        r.component = component;
        r.operation = operation;
        listener->signalEvent.responses.push_back(r);
    }
    Engine::Instance().Place(*listenerObject);
    test::RunFrames(1);
    EXPECT_EQ(lives->lifeText->text, "Lives: 4");
    EXPECT_EQ(life->lifeText->text, "4");
    EXPECT_EQ(coins->coinText->text, "1250");
    EXPECT_EQ(bones->boneText->text, "0");

    // A purchase changes the record: the counters hold their numbers until the signal.
    Data().lives = 5;
    Data().coins = 250;
    Data().bones = 10;
    // A whole frame passes without the labels changing, which shows that the counters do not poll
    // the record.
    test::RunFrames(1);
    EXPECT_EQ(coins->coinText->text, "1250");
    // The labels are checked with no frame in between: Raise calls the listeners' responses before
    // it returns.
    signal->Raise();
    EXPECT_EQ(lives->lifeText->text, "Lives: 5");
    EXPECT_EQ(life->lifeText->text, "5");
    EXPECT_EQ(coins->coinText->text, "250");
    EXPECT_EQ(bones->boneText->text, "10");
}

// One point of the straight line between a slider position from 0 to 1 and decibels from -80 to 0:
// decibels = position * 80 - 80. Position 0.875 gives 70 - 80 = -10.
struct VolumeCase {
    float position;
    float decibels;
};

// Joins the fixture with the case parameter, so each position runs with a fresh store and popup.
class SettingsVolumeTest : public SettingsTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(SettingsVolumeTest, APositionIsItsDecibelsAndBack) {
    const VolumeCase& c = GetParam();
    EXPECT_FLOAT_EQ(SettingPopup::SliderToDecibels(c.position), c.decibels);
    EXPECT_FLOAT_EQ(SettingPopup::DecibelsToSlider(c.decibels), c.position);

    SettingPopup* popup = MakePopup();
    popup->Open();
    // Taken before the sliders move, to compare with the file at the end.
    const float savedMusic = SavedRecord().musicVolume;
    popup->masterSlider->SetValue(c.position == 0 ? 0.01f : 0);   // a change, then the case
    popup->masterSlider->SetValue(c.position);
    // Moving elsewhere first makes the second call a real change whatever Open had shown: the case
    // 1 goes to 0.99 and then to 1, the others go to 1 first.
    popup->musicSlider->SetValue(c.position == 1 ? 0.99f : 1);
    popup->musicSlider->SetValue(c.position);
    EXPECT_FLOAT_EQ(MixerValue(*popup, "MasterVolume"), c.decibels);
    EXPECT_FLOAT_EQ(MixerValue(*popup, "MusicVolume"), c.decibels);
    EXPECT_FLOAT_EQ(Data().masterVolume, c.decibels);
    EXPECT_FLOAT_EQ(Data().musicVolume, c.decibels);
    EXPECT_FLOAT_EQ(SavedRecord().musicVolume, savedMusic) << "a slider alone saves nothing";
}

// Both ends of the slider and three points between them; the position becomes part of the test's
// name.
INSTANTIATE_TEST_SUITE_P(Positions, SettingsVolumeTest,
                         ::testing::Values(VolumeCase{0, -80}, VolumeCase{0.25f, -60}, VolumeCase{0.5f, -40},
                                           VolumeCase{0.875f, -10}, VolumeCase{1, 0}),
                         test::NameCasesBy([](const VolumeCase& c) { return test::NumberName(c.position); }));

TEST_F(SettingsTest, DecibelsOutsideTheSliderKeepItInsideAndANaNPositionChangesNothing) {
    // The inverse is decibels / 80 + 1, held between 0 and 1: 12 would give 1.15 and becomes 1,
    // -200 would give -1.5 and becomes 0.
    EXPECT_EQ(SettingPopup::DecibelsToSlider(12), 1);
    EXPECT_EQ(SettingPopup::DecibelsToSlider(-200), 0);
    SettingPopup* popup = MakePopup();
    popup->Open();
    popup->masterSFXSlider->SetValue(0.5f);
    const float before = Data().masterSFXVolume;
    // Called directly, past the slider. The mixer must stay at the -40 that position 0.5 gave it,
    // and the record at the value noted above.
    popup->MasterSFXVolumeChangeValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(Data().masterSFXVolume, before);
    EXPECT_FLOAT_EQ(MixerValue(*popup, "MasterSFXVolume"), -40);
    EXPECT_EQ(Log::Count("not a number is ignored"), 1u);
}

TEST_F(SettingsTest, OpeningWithTheMusicSwitchedOffShowsZeroAndKeepsTheSavedVolume) {
    SettingPopup* popup = MakePopup();
    Data().musicVolume = -10;
    // The mixer and the record now disagree on purpose: the mixer is silent while the record
    // remembers -10. Open takes the slider's position from the mixer, and -80 is position 0. If
    // placing the slider ran its response, the record would become -80 and the player's volume
    // would be lost.
    popup->mixer->SetFloat("MusicVolume", -80);   // the music switch is off
    popup->Open();
    EXPECT_TRUE(popup->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(popup->musicSlider->value(), 0);
    EXPECT_FLOAT_EQ(Data().musicVolume, -10) << "showing the mixer's value must not write it into the record";
    EXPECT_FLOAT_EQ(MixerValue(*popup, "MusicVolume"), -80);
}

TEST_F(SettingsTest, CloseSavesTheVolumesAndHidesThePopup) {
    SettingPopup* popup = MakePopup();
    popup->Open();
    popup->masterSlider->SetValue(0.5f);
    popup->masterSFXSlider->SetValue(0.25f);
    // The sliders have already changed the record in memory; Close is the step that writes it.
    // Positions 0.5 and 0.25 are read back as -40 and -60.
    popup->Close();
    EXPECT_FALSE(popup->gameObject().activeSelf());
    const GameData saved = SavedRecord();
    EXPECT_FLOAT_EQ(saved.masterVolume, -40);
    EXPECT_FLOAT_EQ(saved.masterSFXVolume, -60);
}

TEST_F(SettingsTest, EscapeLeavesACaptureThenTheConfirmationThenThePopup) {
    SettingPopup* popup = MakePopup();
    auto* keys = popup->gameObject().AddComponent<KeyBindingsPanel>();
    popup->keyBindings = keys;
    popup->Open();
    popup->DeleteData();
    ASSERT_TRUE(popup->PanelDeleteData->activeSelf());
    // Three layers are now open at once: the popup, the delete confirmation and the key capture.
    // Back must undo them one at a time, the latest first.
    keys->Rebind("jump");
    ASSERT_TRUE(keys->IsCapturing());

    popup->Back();
    EXPECT_FALSE(keys->IsCapturing());
    EXPECT_TRUE(popup->PanelDeleteData->activeSelf());
    popup->Back();
    EXPECT_FALSE(popup->PanelDeleteData->activeSelf());
    EXPECT_TRUE(popup->gameObject().activeSelf());
    // A change made just before the last Back, so that there is something new to find in the file.
    popup->masterSlider->SetValue(0.5f);
    popup->Back();
    EXPECT_FALSE(popup->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(SavedRecord().masterVolume, -40) << "going back is Close: it saves";

    // Reopened, the confirmation starts hidden.
    popup->DeleteData();
    popup->Open();
    EXPECT_FALSE(popup->PanelDeleteData->activeSelf());
}

TEST_F(SettingsTest, PageButtonsWithoutAUsableAddressAreHiddenAndTheOthersOpenTheirPage) {
    // Records the addresses it is asked to open, so no browser starts during the test.
    auto opener = std::make_shared<RecordingUrlOpener>();
    Browser::Use(opener);
    GameObject* root = Panel("Settings", false);
    auto* pages = root->AddComponent<SettingsCtrl>();
    GameObject* row = Panel("Pages", true, root);
    pages->pageButtons = row;
    pages->facebookButton = Panel("btn_facebook", true, row);
    pages->twitterButton = Panel("btn_twitter", true, row);
    pages->googlePlusButton = Panel("btn_googleplus", true, row);
    pages->ratingButton = Panel("btn_rating", true, row);
    pages->ratingURL = "https://example.org/fetch-quest/rate";
    // An address with a scheme other than http or https counts as unusable: its button is hidden
    // and the mistake is logged. The Facebook and Google Plus addresses stay empty, which hides
    // their buttons too.
    pages->twitterURL = "javascript:alert(1)";
    // Switching the panel on decides which buttons show, so the addresses must be set before this.
    root->SetActive(true);
    EXPECT_FALSE(pages->facebookButton->activeSelf());
    EXPECT_FALSE(pages->twitterButton->activeSelf());
    EXPECT_FALSE(pages->googlePlusButton->activeSelf());
    EXPECT_TRUE(pages->ratingButton->activeSelf());
    EXPECT_TRUE(row->activeSelf());
    EXPECT_EQ(Log::Count("twitterURL is not an http or https address"), 1u);
    EXPECT_EQ(Log::Count("facebookURL"), 0u) << "an empty address is no mistake";

    pages->Rating();
    EXPECT_EQ(opener->opened, std::vector<std::string>{"https://example.org/fetch-quest/rate"});

    pages->ratingURL.clear();
    // The return value tells whether a button is left. Addresses changed while the panel is open
    // need this call before the buttons follow.
    EXPECT_FALSE(pages->UpdateButtons());
    EXPECT_FALSE(row->activeSelf()) << "a row with no button is hidden with its heading";
    // Even when called directly, an empty address opens nothing: the count stays at the one page
    // opened before.
    pages->Rating();
    EXPECT_EQ(opener->opened.size(), 1u);
}

// Adds a key panel with its labels, and simulated key presses, to the settings fixture. A capture
// started by Rebind takes its key from the input of a later frame, so these tests run frames
// between the press and the check.
class KeyRebindTest : public SettingsTest {
protected:
    KeyBindingsPanel* MakeKeysPanel() {
        GameObject* root = Panel("Keys", false);
        auto* keys = root->AddComponent<KeyBindingsPanel>();
        keys->jumpKeys = Widget<Text>("JumpKeys", root);
        keys->leftKeys = Widget<Text>("LeftKeys", root);
        keys->hintText = Widget<Text>("Hint", root);
        // Switched on last, when the labels it fills are in place.
        root->SetActive(true);
        return keys;
    }
    /// A key pressed during the next frame.
    static void PressKey(const char* key) {
        // The key is released again before the method returns, so several calls in one test count
        // as separate presses.
        Input::SetKey(key, true);
        test::RunFrames(1);
        Input::BeginFrame();
        Input::SetKey(key, false);
        test::RunFrames(1);
        Input::BeginFrame();
    }
};

TEST_F(KeyRebindTest, TheNextKeyBecomesTheActionsKeyAndIsKeptInPrefs) {
    KeyBindingsPanel* keys = MakeKeysPanel();
    test::RunFrames(1);
    EXPECT_EQ(keys->jumpKeys->text, "Space, W, Up");
    EXPECT_EQ(keys->hintText->text, KeyBindingsPanel::k_IdleHint);
    keys->Rebind("jump");
    EXPECT_EQ(keys->CapturingAction(), "jump");
    EXPECT_EQ(keys->jumpKeys->text, "Press a key");

    // The new key replaces the whole list of defaults: Space, W and Up all give way to K.
    PressKey("K");
    EXPECT_FALSE(keys->IsCapturing());
    EXPECT_EQ(keys->jumpKeys->text, "K");
    EXPECT_EQ(keys->hintText->text, "Jump: K");
    // A new store opened on the same folder reads what was really kept. The key is stored in lower
    // case inside a list, while the label shows "K".
    const Json stored = Json::parse(KeyValueStore(dataFolder.path()).GetString(KeyBindings::k_PrefsKey));
    EXPECT_EQ(stored["jump"], Json::array({"k"}));
}

TEST_F(KeyRebindTest, ATakenKeyIsRefusedAndTheCaptureWaitsForAnother) {
    KeyBindingsPanel* keys = MakeKeysPanel();
    test::RunFrames(1);
    keys->Rebind("jump");
    // A is one of Left's default keys. Refusing it must leave both actions as they were, since a
    // key may serve one action at a time.
    PressKey("A");
    EXPECT_TRUE(keys->IsCapturing());
    EXPECT_EQ(keys->hintText->text, "A already does Left: press another key");
    EXPECT_EQ(KeyBindings::Keys(KeyAction::Jump), KeyBindings::DefaultKeys(KeyAction::Jump));
    EXPECT_EQ(KeyBindings::Keys(KeyAction::Left), KeyBindings::DefaultKeys(KeyAction::Left));
    PressKey("F11");
    EXPECT_EQ(keys->hintText->text, "F11 is kept for the game: press another key");
    // Escape is the way back, never a key to bind.
    PressKey("Escape");
    EXPECT_TRUE(keys->IsCapturing());
    EXPECT_FALSE(KeyValueStore(dataFolder.path()).HasKey(KeyBindings::k_PrefsKey)) << "nothing was kept";
    // Completes the capture begun by the single Rebind above; three refused or ignored keys have
    // not ended it.
    PressKey("J");
    EXPECT_EQ(keys->jumpKeys->text, "J");
}

TEST_F(KeyRebindTest, TheSameButtonAgainOrAClosedPopupEndsTheCapture) {
    KeyBindingsPanel* keys = MakeKeysPanel();
    test::RunFrames(1);
    keys->Rebind("jump");
    // The same action's button again cancels.
    keys->Rebind("jump");
    EXPECT_FALSE(keys->IsCapturing());
    EXPECT_EQ(keys->jumpKeys->text, "Space, W, Up");
    keys->Rebind("jump");
    // Hiding the panel ends the capture; otherwise the first key pressed after reopening would be
    // bound by surprise.
    keys->gameObject().SetActive(false);
    keys->gameObject().SetActive(true);
    EXPECT_FALSE(keys->IsCapturing()) << "reopened, it starts clean";
    // An unknown action name is logged and starts no capture, so no later key press is swallowed.
    keys->Rebind("dash");
    EXPECT_EQ(Log::Count("there is no action called 'dash'"), 1u);
    EXPECT_FALSE(keys->IsCapturing());
}

TEST_F(KeyRebindTest, ResetBringsTheDefaultsBackAndKeepsThem) {
    KeyBindingsPanel* keys = MakeKeysPanel();
    test::RunFrames(1);
    // Binds straight through KeyBindings, without the panel, to give ResetKeys something to undo.
    ASSERT_EQ(KeyBindings::Bind(KeyAction::Jump, "K").result, KeyBindings::Result::Bound);
    keys->ResetKeys();
    EXPECT_TRUE(KeyBindings::IsDefault());
    EXPECT_EQ(keys->jumpKeys->text, "Space, W, Up");
    EXPECT_EQ(keys->hintText->text, "The default keys are back");
    // This bind changes the memory alone. Load then replaces it with what the prefs hold, and
    // finding the defaults shows that the reset lasts into the next start.
    KeyBindings::Bind(KeyAction::Jump, "K");
    KeyBindings::Load(KeyValueStore(dataFolder.path()));
    EXPECT_TRUE(KeyBindings::IsDefault());
}

TEST_F(SettingsTest, DesktopSwitchesShowTheirStateAndKeepIt) {
    // Stands in for the window and records the switches it is given, so no real window changes.
    auto window = std::make_shared<RecordingDisplaySwitch>();
    Display::Use(window);
    GameObject* root = Panel("Settings", false);
    auto* desktop = root->AddComponent<DesktopSettings>();
    desktop->fullscreenText = Widget<Text>("Fullscreen", root);
    desktop->smoothMotionText = Widget<Text>("SmoothMotion", root);
    desktop->controlsText = Widget<Text>("Controls", root);
    desktop->statisticsText = Widget<Text>("Statistics", root);
    desktop->desktopOnly = Panel("DesktopRows", true, root);
    root->SetActive(true);
    EXPECT_EQ(desktop->fullscreenText->text, "Off");
    EXPECT_EQ(desktop->smoothMotionText->text, "On");
    EXPECT_EQ(desktop->controlsText->text, "Auto");
    EXPECT_EQ(desktop->statisticsText->text, "On");

    desktop->ToggleFullscreen();
    EXPECT_TRUE(window->fullscreen);
    EXPECT_EQ(desktop->fullscreenText->text, "On");
    // F11 in the window while the popup is open: the label follows.
    window->fullscreen = false;
    test::RunFrames(1);
    EXPECT_EQ(desktop->fullscreenText->text, "Off");

    desktop->ToggleSmoothMotion();
    EXPECT_FALSE(window->smoothMotion) << "the window draws once per step from now on";
    EXPECT_EQ(desktop->smoothMotionText->text, "Off");
    EXPECT_EQ(KeyValueStore(dataFolder.path()).GetString(Display::k_SmoothMotionPrefsKey), "false");
    desktop->ToggleSmoothMotion();
    EXPECT_TRUE(window->smoothMotion);
    EXPECT_EQ(desktop->smoothMotionText->text, "On");

    // Starting from Auto, three presses go once round the circle and end on Auto again.
    const char* modes[] = {"Always", "Never", "Auto"};
    for (const char* mode : modes) {
        desktop->NextControlsMode();
        EXPECT_EQ(desktop->controlsText->text, mode);
        // The store is opened anew for each step, so the choice must be kept at once and not when
        // the panel closes.
        EXPECT_EQ(KeyValueStore(dataFolder.path()).GetString(OnScreenControls::k_PrefsKey),
                  OnScreenControls::Name(OnScreenControls::Mode()));
    }
    desktop->ToggleStatistics();
    EXPECT_EQ(desktop->statisticsText->text, "Off");
    EXPECT_EQ(KeyValueStore(dataFolder.path()).GetString("analytics.keepStatistics"), "false");
    // Switched back on, so the test ends with the setting it began with.
    desktop->ToggleStatistics();

    // A handheld has no window to fill and no desktop choice of controls.
    root->SetActive(false);
    // The device is changed while the panel is hidden, because the desktop rows are shown or
    // hidden when it is switched on.
    AppPaths::SetDevice(DeviceKind::Handheld);
    root->SetActive(true);
    EXPECT_FALSE(desktop->desktopOnly->activeSelf());
    // The device kind is shared by the whole program and this fixture's TearDown does not restore
    // it, so it is put back here.
    AppPaths::SetDevice(DeviceKind::Desktop);
}

TEST_F(SettingsTest, WithPlayStatisticsOffTheGamesEventsAreNoLongerWritten) {
    AnalyticsServices::UseLocal();
    const std::string file = FileSystem::Join(dataFolder.path(), LocalAnalytics::k_FileName);
    // Opens the file anew at each call and counts its lines, one per event. A file that does not
    // exist yet counts as 0.
    auto lines = [&] {
        std::ifstream in(file);
        std::size_t n = 0;
        for (std::string line; std::getline(in, line);) ++n;
        return n;
    };
    Analytics::LogEvent("Level_Start", "Level_Name", "1");
    Analytics::CustomEvent("Level_Start", {{"Level_Name", "1"}});
    Analytics::LogEvent("Level Score", "Highscore", 120);
    // An ASSERT, because the later counts mean nothing unless the three calls above gave three
    // lines.
    ASSERT_EQ(lines(), 3u) << "the game's events reach the local event log";

    GameObject* root = Panel("Settings", false);
    auto* desktop = root->AddComponent<DesktopSettings>();
    desktop->statisticsText = Widget<Text>("Statistics", root);
    root->SetActive(true);
    desktop->ToggleStatistics();
    ASSERT_EQ(desktop->statisticsText->text, "Off");
    Analytics::LogEvent("Level_Complete", "Level_Name", "1");
    Analytics::CustomEvent("LEVEL_COMPLETE:1");
    EXPECT_EQ(lines(), 3u);
    EXPECT_TRUE(Log::Contains("Analytics event log: Level_Complete")) << "the log line stays";
    // Events sent while the switch was off are dropped, not held back: one more event after
    // switching on makes 3 + 1 = 4 lines.
    desktop->ToggleStatistics();
    Analytics::CustomEvent("LEVEL_COMPLETE:1");
    EXPECT_EQ(lines(), 4u);
}

// Sets up a back key with a quit question and two popups, all hidden at the start. The list of
// panels decides which one Escape closes first when several are open.
class MapBackTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        GameObject* go = Engine::Instance().CreateUnplacedObject("MenuBack", nullptr, nullptr);
        back = go->AddComponent<MenuBackKey>();
        quit = Panel("QuitConfirm", false);
        back->quitConfirm = quit;
        // Two popups stand for the map's panels: each one's Back closes it.
        for (int i = 0; i < 2; ++i) {
            SettingPopup* p = MakePopup();
            MenuBackKey::Panel entry;
            entry.panel = &p->gameObject();
            // Reaches SettingPopup::Back by name, so Escape closes a popup the same way its own
            // Back does, saving included.
            entry.onBack.Add(p->gameObject().ref(), "SettingPopup", "Back");
            // The order matters: an earlier entry counts as lying on top, so panels[0] closes
            // before panels[1].
            back->panels.push_back(entry);
        }
        popup = back->panels[0].panel.Get();
        panel = back->panels[1].panel.Get();
        // Placed once the list and the quit question are complete, then given a frame to start.
        Engine::Instance().Place(*go);
        test::RunFrames(1);
    }
    void Escape() {
        // Press and release get a frame each, so one call is one Escape and closes one layer.
        Input::SetKey("Escape", true);
        test::RunFrames(1);
        Input::BeginFrame();
        Input::SetKey("Escape", false);
        test::RunFrames(1);
        Input::BeginFrame();
    }
    MenuBackKey* back = nullptr;
    GameObject* quit = nullptr;
    GameObject* popup = nullptr;
    GameObject* panel = nullptr;
};

TEST_F(MapBackTest, EscapeClosesTheTopmostOpenPanelElseAsksBeforeQuitting) {
    // Both are opened at once. The first Escape may close just the popup, the second the panel;
    // the third finds nothing open and shows the quit question.
    popup->SetActive(true);
    panel->SetActive(true);
    Escape();
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(quit->activeSelf());
    Escape();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(quit->activeSelf());
    Escape();
    EXPECT_TRUE(quit->activeSelf()) << "nothing open: the quit question";
    Escape();
    EXPECT_FALSE(quit->activeSelf()) << "Escape again is its No";
    // Showing and dismissing the question must not ask the engine to quit.
    EXPECT_FALSE(Engine::Instance().QuitRequested());
}

TEST_F(MapBackTest, TheReboundPauseKeyGoesBackToo) {
    // The back key follows the Pause action's binding, so P works here just as Escape does in the
    // test above.
    ASSERT_EQ(KeyBindings::Bind(KeyAction::Pause, "P").result, KeyBindings::Result::Bound);
    popup->SetActive(true);
    Input::SetKey("P", true);
    test::RunFrames(1);
    EXPECT_FALSE(popup->activeSelf());
}

} // namespace
} // namespace fq
