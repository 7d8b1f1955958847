// Presentation checks of the map's counters, the settings popup and the level complete screen
// on real pictures: the program runs headless from the boot screen, and every showing widget of
// each screen must lie inside the 1280x720 frame (the run's layout checks) before the pictures
// are looked at. FQ_WRITE_DOCS=1 also copies the map and popup pictures to docs/ (never by default).
#include <gtest/gtest.h>


#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_map>

#include "e2e/screens/Pictures.h"
#include "support/TestSupport.h"

namespace fq::test {
namespace {

namespace fs = std::filesystem;
using namespace pictures;

// The art's colours (tools/art) beside the panels' cream and the buttons' green: the sliders' red
// fill, and the counters' light digits on their dark backdrops.
bool SliderRed(Rgb c) { return c.r > 200 && c.g < 120 && c.b < 120; }
bool Light(Rgb c) { return c.r > 215 && c.g > 215 && c.b > 200; }

// Where things stand on the 1280x720 screen.
constexpr Box k_CoinDigits{90, 25, 190, 80};
constexpr Box k_LifeDigits{280, 25, 380, 80};
constexpr Box k_BoneDigits{470, 25, 570, 80};
constexpr Box k_Popup{140, 60, 1140, 660};
constexpr Box k_Sliders{330, 185, 580, 345};
constexpr Box k_KeyButtons{850, 200, 1110, 500};

class MenuScreenshotsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        work = new TempFolder;
        const std::string dir = work->path();
        const std::string script = dir + "/menus.fq";
        std::ofstream(script) << "seconds 2\n"
                                 "expect scene.active == \"World_1\"\n"
                                 "screenshot " << dir << "/zero.png\n"
                                 "set data.coins 1250\n"
                                 "set data.lives 7\n"
                                 "set data.bones 40\n"
                                 "call Map/Counters/SignalListener.OnSignalRaised\n"
                                 "frames 1\n"
                                 "expect-layout\n"
                                 "screenshot " << dir << "/map.png\n"
                                 "press Map/btn_settings\n"
                                 "frames 2\n"
                                 "expect SettingsPopup.active == true\n"
                                 "expect-layout\n"
                                 "screenshot " << dir << "/settings.png\n"
                                 "press SettingsPopup/Panel/btn_close\n"
                                 "frames 1\n"
                                 // A good run of level 1, to its complete screen with the offer.
                                 "scene 1\n"
                                 "seconds 3.6\n"
                                 "call GameCtrl.UpdateScore \"Enemy\"\n"
                                 "call GameCtrl.UpdateScore \"Enemy\"\n"
                                 "call GameCtrl.UpdateScore \"Enemy\"\n"
                                 "call GameCtrl.UpdateScore \"Enemy\"\n"
                                 "call GameCtrl.UpdateScore \"Enemy\"\n"
                                 "set Player.position {\"x\": 115.5, \"y\": 5.05}\n"
                                 "frames 2\n"
                                 "seconds 5.2\n"
                                 "expect LevelCompletePanel/Panel/AdsX2.active == true\n"
                                 "expect-layout\n"
                                 "screenshot " << dir << "/complete.png\n";
        const GameRun run = RunHeadless(dir, "Boot", script);
        output = run.output;
        exitCode = run.exitCode;
        pictures = LoadPictures(dir, {"zero", "map", "settings", "complete"});
        CopyToDocsWhenAsked(dir, FQ_TEST_DIR, {{"map.png", "map_counters.png"}, {"settings.png", "settings_popup.png"}});
    }
    static void TearDownTestSuite() {
        delete work;
        pictures.clear();
    }
    void SetUp() override {
        // A widget outside the frame fails the run's layout check: its path is in the output.
        ASSERT_EQ(exitCode, 0) << output;
        for (const char* name : {"zero", "map", "settings", "complete"}) {
            ASSERT_TRUE(pictures.count(name)) << name << ".png missing; the run printed:\n" << output;
            ASSERT_EQ(pictures.at(name).width, 1280);
            ASSERT_EQ(pictures.at(name).height, 720);
        }
    }
    const Picture& Shot(const std::string& name) const { return pictures.at(name); }

    static inline TempFolder* work = nullptr;
    static inline std::string output;
    static inline int exitCode = -1;
    static inline std::unordered_map<std::string, Picture> pictures;
};

TEST_F(MenuScreenshotsTest, TheMapsCountersShowTheRecordsNumbers) {
    // "1250" has more light strokes than "0", "7" about as many as "3", "40" more than "0".
    const int zeroCoins = Count(Shot("zero"), k_CoinDigits, Light);
    const int coins = Count(Shot("map"), k_CoinDigits, Light);
    EXPECT_GT(zeroCoins, 40) << "no digit in the coin counter";
    EXPECT_GT(coins, zeroCoins * 2) << "four digits draw more than one";
    EXPECT_GT(Count(Shot("map"), k_LifeDigits, Light), 40) << "no digit in the life counter";
    EXPECT_GT(Count(Shot("map"), k_BoneDigits, Light), Count(Shot("zero"), k_BoneDigits, Light) * 3 / 2);
}

TEST_F(MenuScreenshotsTest, TheSettingsPopupShowsItsSlidersAndKeyButtonsOnItsPanel) {
    const Picture& popup = Shot("settings");
    EXPECT_GT(Count(popup, k_Popup, Cream), k_Popup.Area() * 4 / 10);
    EXPECT_GT(Count(popup, k_Sliders, SliderRed), 8000) << "the three sliders' fill";
    EXPECT_GT(Count(popup, k_KeyButtons, ButtonGreen), 20000) << "the five key buttons";
    EXPECT_LT(Count(Shot("map"), k_Popup, Cream), k_Popup.Area() / 10) << "the map alone has no such panel";
}

TEST_F(MenuScreenshotsTest, TheLevelCompleteScreenKeepsItsOfferInsideTheFrame) {
    // The layout check of the run holds the rectangles; here the offer's green shows near the
    // bottom edge without touching it.
    const Picture& complete = Shot("complete");
    EXPECT_GT(Count(complete, {0, 0, 1280, 715}, ButtonGreen), 5000);
    EXPECT_LT(Count(complete, {0, 716, 1280, 720}, ButtonGreen), 200) << "something green runs into the bottom edge";
}

} // namespace
} // namespace fq::test
