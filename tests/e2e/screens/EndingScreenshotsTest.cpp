// The game's ending on real pictures, played from the settings popup once the game is finished:
// the meadow over the whole screen (nothing of the map or the popup shows through), the cream
// window with its words, the player's dog in the middle and the two friends beside it, each in its
// own coat, on the first page and on the credits. FQ_WRITE_DOCS=1 also copies the two pictures to
// docs/ (never done by default).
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

// Where things stand on the 1280x720 screen (top-left origin).
constexpr Box k_Window{170, 40, 1110, 400};
constexpr Box k_Title{400, 50, 880, 130};
constexpr Box k_Sky{0, 0, 140, 140};
constexpr Box k_LeftDog{220, 490, 460, 700};
constexpr Box k_MiddleDog{520, 490, 760, 700};
constexpr Box k_RightDog{820, 490, 1060, 700};

bool Sky(Rgb c) { return c.b > 200 && c.g > 170 && c.r < 190; }
bool Outline(Rgb c) { return Near(c, {43, 33, 64}, 30); }

const char* const k_Shots[] = {"thanks", "credits"};

class EndingScreenshotsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        work = new TempFolder;
        const std::string dir = work->path();
        const std::string script = dir + "/shots.fq";
        // Dog 2 plays: it stands in the middle, dogs 1 and 3 beside it.
        std::ofstream(script) << "seconds 2\n"
                                 "set data.numberOfStars[15] 2\n"
                                 "set data.charsUnlocked[2] true\n"
                                 "set data.charSelected 2\n"
                                 "press Map/btn_settings\n"
                                 "frames 2\n"
                                 "press SettingsPopup/Panel/btn_ending\n"
                                 "seconds 1\n"
                                 "expect-layout\n"
                                 "screenshot " << dir << "/thanks.png\n"
                                 "seconds 11\n"
                                 "expect Ending/EndingCtrl.page == 2\n"
                                 "expect-layout\n"
                                 "screenshot " << dir << "/credits.png\n";
        run = RunHeadless(dir, "Boot", script);
        shots = LoadPictures(dir, k_Shots);
        CopyToDocsWhenAsked(dir, FQ_TEST_DIR, {{"thanks.png", "ending.png"}, {"credits.png", "ending_credits.png"}});
    }
    static void TearDownTestSuite() {
        delete work;
        shots.clear();
    }
    void SetUp() override {
        ASSERT_EQ(run.exitCode, 0) << run.output;
        for (const char* name : k_Shots) ASSERT_TRUE(shots.count(name)) << name << ".png missing:\n" << run.output;
    }
    static inline TempFolder* work = nullptr;
    static inline GameRun run;
    static inline std::unordered_map<std::string, Picture> shots;
};

TEST_F(EndingScreenshotsTest, TheMeadowCoversTheWholeScreenWithTheWindowOnTop) {
    for (const char* name : k_Shots) {
        SCOPED_TRACE(name);
        const Picture& p = shots.at(name);
        // The map's coin counter stands there: the sky shows instead.
        EXPECT_GT(Count(p, k_Sky, Sky), k_Sky.Area() / 3);
        EXPECT_GT(Count(p, k_Window, Cream), k_Window.Area() / 2);
    }
}

TEST_F(EndingScreenshotsTest, EachPageShowsItsWordsInTheWindow) {
    // The title's letters (outlined) on the cream, and the two pages differ there.
    const int thanks = Count(shots.at("thanks"), k_Title, Outline);
    const int credits = Count(shots.at("credits"), k_Title, Outline);
    EXPECT_GT(thanks, 1500);
    EXPECT_GT(credits, 1500);
    EXPECT_NE(thanks, credits);
    EXPECT_GT(Count(shots.at("credits"), {200, 170, 1080, 360}, Outline), 6000);
}

TEST_F(EndingScreenshotsTest, ThePlayersDogStandsBetweenItsTwoFriends) {
    const struct {
        Box box;
        int dog;
    } places[] = {{k_LeftDog, 1}, {k_MiddleDog, 2}, {k_RightDog, 3}};
    for (const char* name : k_Shots)
        for (const auto& place : places) {
            SCOPED_TRACE(std::string(name) + ", dog " + std::to_string(place.dog));
            const Picture& p = shots.at(name);
            auto coat = [&](int dog) { return Count(p, place.box, NearTo(k_Coat[static_cast<std::size_t>(dog)], 14)); };
            // Its own coat, and far more of it than of either other coat (the husky's dark marks
            // come near the collie's).
            const int own = coat(place.dog);
            EXPECT_GT(own, 1500);
            for (int other = 1; other <= 3; ++other) {
                if (other == place.dog) continue;
                EXPECT_GT(own, 3 * coat(other)) << "dog " << other;
            }
        }
}

} // namespace
} // namespace fq::test
