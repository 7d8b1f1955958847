// Each dog's own look on real pictures of level 1: the program runs headless once per dog with
// that dog chosen, and at the same moment of the same run the pictures differ where the dog
// stands and in the HUD's portrait, each showing its own coat. FQ_WRITE_DOCS=1 also copies the
// pictures to docs/ (never done by default).
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/screens/Pictures.h"
#include "support/TestSupport.h"

namespace fq::test {
namespace {

namespace fs = std::filesystem;
using namespace pictures;

/// Pixels within 24 per channel of `coat` inside the box.
int CoatPixels(const Picture& p, Box b, Rgb coat) { return Count(p, b, NearTo(coat, 24)); }

/// The lives icon, which shows the playing dog's portrait.
constexpr Box k_LivesIcon{0, 0, 110, 110};

struct DogRun {
    int exitCode = -1;
    std::string output;
    Picture shot;
};

class DogLooksTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        work = new TempFolder;
        for (int dog = 1; dog <= 3; ++dog) {
            const std::string dir = work->path() + "/dog" + std::to_string(dog);
            fs::create_directories(dir);
            const std::string script = dir + "/shots.fq";
            // Every dog is owned and the chosen one saved before the level loads again; after the
            // countdown the dog runs right to the first sign, jumps its dialogue away and runs on.
            std::ofstream(script) << "set data.charsUnlocked [false, true, true, true]\n"
                                     "set data.charSelected " << dog << "\n"
                                     "call DataCtrl.Save\n"
                                     "scene 1\n"
                                     "expect PlayerSelecter.chosen == " << dog << "\n"
                                     "expect count(#Player) == 1\n"
                                     "seconds 3.6\n"
                                     "hold btn_move_right\n"
                                     "seconds 1\n"
                                     "press btn_jump\n"
                                     "seconds 1.2\n"
                                     "get #Player.position\n"
                                     "get 'Main Camera'.position\n"
                                     "get Camera.orthographicSize\n"
                                     "screenshot " << dir << "/level1.png\n";
            const GameRun game = RunHeadless(dir, "1", script);
            DogRun& run = runs[static_cast<std::size_t>(dog)];
            run.exitCode = game.exitCode;
            run.output = game.output;
            LoadPicture(dir + "/level1.png", run.shot);
        }
        const char* docs = std::getenv("FQ_WRITE_DOCS");
        if (docs && *docs && std::string(docs) != "0") {
            const fs::path target = fs::path(FQ_TEST_DIR).parent_path() / "docs";
            fs::create_directories(target);
            for (int dog = 1; dog <= 3; ++dog)
                fs::copy_file(work->path() + "/dog" + std::to_string(dog) + "/level1.png",
                              target / ("level1_dog" + std::to_string(dog) + ".png"), fs::copy_options::overwrite_existing);
        }
    }
    static void TearDownTestSuite() {
        delete work;
        work = nullptr;
    }

    void SetUp() override {
        for (int dog = 1; dog <= 3; ++dog) {
            const DogRun& run = runs[static_cast<std::size_t>(dog)];
            ASSERT_EQ(run.exitCode, 0) << "dog " << dog << ":\n" << run.output;
            ASSERT_EQ(run.shot.width, k_Width) << "dog " << dog << ": no picture";
            ASSERT_EQ(run.shot.height, k_Height);
        }
    }

    /// Where the pictures differ from one another: the dog and its portrait, nothing else.
    static Box Differences() {
        Box b{k_Width, k_Height, 0, 0};
        const Picture& first = runs[1].shot;
        for (int dog = 2; dog <= 3; ++dog)
            for (int y = 0; y < k_Height; ++y)
                for (int x = 0; x < k_Width; ++x) {
                    const Rgb p = first.At(x, y), q = runs[static_cast<std::size_t>(dog)].shot.At(x, y);
                    if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 30) {
                        b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x + 1), std::max(b.y1, y + 1)};
                    }
                }
        return b;
    }

    static inline TempFolder* work = nullptr;
    static inline std::array<DogRun, 4> runs;
};

TEST_F(DogLooksTest, EachDogShowsItsOwnCoatWhereItRunsAndOnTheHud) {
    // Outside the lives icon, the pictures differ only in a dog-sized patch: the dogs share
    // their movement, so they stand at the same place at the same moment.
    Box world = Differences();
    ASSERT_LT(world.x0, world.x1) << "the three dogs look the same";
    // The lives icon is one difference; the dog the other. Look at the dog below the HUD row.
    const Box dogArea{0, 120, k_Width, k_Height};
    for (int dog = 1; dog <= 3; ++dog) {
        const Rgb own = k_Coat[static_cast<std::size_t>(dog)];
        for (int other = 1; other <= 3; ++other) {
            if (other == dog) continue;
            const Picture& mine = runs[static_cast<std::size_t>(dog)].shot;
            const Picture& theirs = runs[static_cast<std::size_t>(other)].shot;
            // The same place and moment: more of this dog's coat in its own picture than in another dog's.
            EXPECT_GT(CoatPixels(mine, dogArea, own), CoatPixels(theirs, dogArea, own) + 150)
                << "dog " << dog << "'s coat where it runs, against dog " << other << "'s picture";
            EXPECT_GT(CoatPixels(mine, k_LivesIcon, own), CoatPixels(theirs, k_LivesIcon, own) + 150)
                << "dog " << dog << "'s portrait on the HUD, against dog " << other << "'s";
        }
    }
    const int width = world.x1 - world.x0;
    EXPECT_LT(width, k_Width / 2) << "the pictures differ far beyond the dog and its portrait";
}

} // namespace
} // namespace fq::test
