// The coin shop and the map's dog panel on real pictures: the shop's section menu, its power-up
// cards (green buy buttons only for what the coins can pay), its dogs, and the level panel's dog
// panel, each drawn over the dimmed map. FQ_WRITE_DOCS=1 also copies the pictures to docs/
// (never done by default).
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

// Where the panels stand on the 1280x720 screen.
constexpr Box k_ShopWindow{140, 60, 1140, 660};
constexpr Box k_MapCorner{0, 300, 120, 500};   // left of the shop's window: the map, dimmed
constexpr Box k_Cards{180, 160, 1100, 600};
constexpr Box k_DogCards{190, 230, 1090, 600};
constexpr Box k_PickPanel{150, 70, 1130, 650};

const char* const k_Shots[] = {"map", "shop", "powerups", "powerups_broke", "dogs", "pick"};

class ShopScreenshotsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        work = new TempFolder;
        const std::string dir = work->path();
        const std::string script = dir + "/shots.fq";
        std::ofstream(script) << "seconds 2\n"
                                 "set data.coins 400\n"
                                 "screenshot " << dir << "/map.png\n"
                                 "press Map/btn_shop\n"
                                 "frames 2\n"
                                 "screenshot " << dir << "/shop.png\n"
                                 "press Shop/Window/ContentPanel/btn_powerups\n"
                                 "frames 2\n"
                                 "screenshot " << dir << "/powerups.png\n"
                                 "set data.coins 0\n"
                                 "set Shop/Window/PowerUpPanel.active false\n"
                                 "set Shop/Window/PowerUpPanel.active true\n"
                                 "frames 2\n"
                                 "screenshot " << dir << "/powerups_broke.png\n"
                                 "set data.coins 400\n"
                                 "press Shop/Window/PowerUpPanel/btn_back\n"
                                 "frames 2\n"
                                 "press Shop/Window/ContentPanel/btn_dogs\n"
                                 "frames 2\n"
                                 "screenshot " << dir << "/dogs.png\n"
                                 "press Shop/Window/btn_close\n"
                                 "frames 2\n"
                                 "expect Shop.active == false\n"
                                 "press 'Map/Board/Levels/1'\n"
                                 "frames 2\n"
                                 "press LevelConfirm/ConfirmPanel/Panel/btn_character\n"
                                 "frames 2\n"
                                 "screenshot " << dir << "/pick.png\n";
        run = new GameRun(RunHeadless(dir, "Boot", script));
        shots = LoadPictures(dir, k_Shots);
        CopyToDocsWhenAsked(dir, FQ_TEST_DIR, {{"shop.png", "shop_sections.png"}, {"powerups.png", "shop_powerups.png"},
                                               {"dogs.png", "shop_dogs.png"}, {"pick.png", "character_panel.png"}});
    }
    static void TearDownTestSuite() {
        delete run;
        delete work;
        shots.clear();
    }

    void SetUp() override {
        ASSERT_EQ(run->exitCode, 0) << run->output;
        for (const char* name : k_Shots) {
            ASSERT_TRUE(shots.count(name)) << name << ".png missing or unreadable; the run printed:\n" << run->output;
            ASSERT_EQ(shots.at(name).width, k_Width);
        }
    }
    static const Picture& Shot(const std::string& name) { return shots.at(name); }

    static inline TempFolder* work = nullptr;
    static inline GameRun* run = nullptr;
    static inline std::unordered_map<std::string, Picture> shots;
};

TEST_F(ShopScreenshotsTest, TheShopIsAWindowOverTheDimmedMap) {
    EXPECT_GT(Count(Shot("shop"), k_ShopWindow, Cream), k_ShopWindow.Area() / 3);
    EXPECT_LT(Count(Shot("map"), k_ShopWindow, Cream), k_ShopWindow.Area() / 10);
    EXPECT_LT(MeanBrightness(Shot("shop"), k_MapCorner), MeanBrightness(Shot("map"), k_MapCorner) - 30);
    // The two quick buys are green while the coins pay for them.
    EXPECT_GT(Count(Shot("shop"), {300, 500, 980, 640}, ButtonGreen), 20000);
}

TEST_F(ShopScreenshotsTest, PowerUpCardsAreGreenOnlyWhileTheCoinsPayForThem) {
    // 400 coins pay for five of the six items (not the endless bones); with none, no card is green.
    const int rich = Count(Shot("powerups"), k_Cards, ButtonGreen);
    const int broke = Count(Shot("powerups_broke"), k_Cards, ButtonGreen);
    EXPECT_GT(rich, 5 * 8000) << "five green buy buttons";
    EXPECT_LT(broke, rich / 10);
}

TEST_F(ShopScreenshotsTest, TheDogPagesShowAllThreeDogs) {
    for (const char* name : {"dogs", "pick"})
        for (int dog = 1; dog <= 3; ++dog)
            EXPECT_GT(Count(Shot(name), k_DogCards, NearTo(k_Coat[static_cast<std::size_t>(dog)], 24)), 1500)
                << name << ": dog " << dog << "'s portrait";
    EXPECT_GT(Count(Shot("pick"), k_PickPanel, Cream), k_PickPanel.Area() / 3);
}

} // namespace
} // namespace fq::test
