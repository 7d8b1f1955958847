// Presentation checks of the rewarded offers and the house video card on real pictures: the
// program runs headless from the boot scene with no lives, opens level 1's no-lives panel, plays
// the extra-lives video and lets it end; the PNGs are looked at for the green offer button, the
// card over the dimmed map with its words, the growing progress bar, and the map after the card.
// FQ_WRITE_DOCS=1 also copies two pictures to docs/ (never done by default).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unordered_map>

#include "Pictures.h"
#include "support/TestSupport.h"

namespace fq::test {
namespace {

namespace fs = std::filesystem;
using namespace pictures;

bool Ink(Rgb c) { return Near(c, {43, 33, 64}, 40); }
bool BarRed(Rgb c) { return c.r > 200 && c.g < 140 && c.b < 140; }

// Where things stand on the 1280x720 screen.
constexpr Box k_VideoButton{500, 400, 780, 480};
constexpr Box k_Card{210, 90, 1070, 610};
constexpr Box k_CardTitle{400, 135, 880, 200};
constexpr Box k_ProgressBar{295, 530, 985, 550};
constexpr Box k_LeftOfCard{0, 150, 180, 700};

class AdsScreenshotsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        work = new TempFolder;
        const std::string dir = work->path();
        const std::string script = dir + "/ads.fq";
        std::ofstream(script) << "seconds 2\n"
                                 "set data.lives 0\n"
                                 "set data.coins 0\n"
                                 "call LifeTextManager.UpdateLifeCount\n"
                                 "call CoinTextManager.UpdateCoinCount\n"
                                 "press 'Map/Board/Levels/1'\n"
                                 "seconds 1.5\n"
                                 "expect LevelConfirm/ExtraLifePanel/Panel/btn_video.Button.interactable == true\n"
                                 "screenshot " << dir << "/offer.png\n"
                                 "press LevelConfirm/ExtraLifePanel/Panel/btn_video\n"
                                 "seconds 1\n"
                                 "screenshot " << dir << "/early.png\n"
                                 "seconds 4\n"
                                 "screenshot " << dir << "/later.png\n"
                                 "seconds 6\n"
                                 "expect data.lives == 3\n"
                                 "screenshot " << dir << "/after.png\n";
        const GameRun run = RunHeadless(dir, "Boot", script);
        output = run.output;
        exitCode = run.exitCode;
        pictures = LoadPictures(dir, {"offer", "early", "later", "after"});
        CopyToDocsWhenAsked(dir, FQ_TEST_DIR, {{"later.png", "house_video.png"}, {"offer.png", "offer_no_lives.png"}});
    }
    static void TearDownTestSuite() {
        delete work;
        pictures.clear();
    }
    void SetUp() override {
        ASSERT_EQ(exitCode, 0) << output;
        for (const char* name : {"offer", "early", "later", "after"}) {
            ASSERT_TRUE(pictures.count(name)) << name << ".png missing; the run printed:\n" << output;
            ASSERT_EQ(pictures.at(name).width, 1280);
        }
    }
    const Picture& Shot(const std::string& name) const { return pictures.at(name); }

    static inline TempFolder* work = nullptr;
    static inline std::string output;
    static inline int exitCode = -1;
    static inline std::unordered_map<std::string, Picture> pictures;
};

TEST_F(AdsScreenshotsTest, TheNoLivesPanelOffersAGreenVideoButton) {
    EXPECT_GT(Count(Shot("offer"), k_VideoButton, ButtonGreen), k_VideoButton.Area() / 2);
}

TEST_F(AdsScreenshotsTest, TheCardPlaysOverTheDimmedMapWithItsWordsAndAGrowingBar) {
    const Picture& early = Shot("early");
    const Picture& later = Shot("later");
    EXPECT_GT(Count(later, k_Card, Cream), k_Card.Area() / 2);
    EXPECT_GT(Count(later, k_CardTitle, Ink), 1500) << "no title on the card";
    const int barEarly = Count(early, k_ProgressBar, BarRed), barLater = Count(later, k_ProgressBar, BarRed);
    EXPECT_GT(barLater, barEarly + 2000) << "the bar does not grow: " << barEarly << " then " << barLater;
    EXPECT_LT(MeanBrightness(later, k_LeftOfCard), MeanBrightness(Shot("after"), k_LeftOfCard) - 40);
}

TEST_F(AdsScreenshotsTest, AfterTheVideoTheCardAndThePanelAreGone) {
    const Picture& after = Shot("after");
    EXPECT_LT(Count(after, k_Card, Cream), k_Card.Area() / 10);
    EXPECT_LT(Count(after, k_VideoButton, ButtonGreen), Count(Shot("offer"), k_VideoButton, ButtonGreen) / 2);
}

} // namespace
} // namespace fq::test
