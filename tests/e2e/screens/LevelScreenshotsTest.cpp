// Presentation checks on real pictures of level 1: the program runs headless, a script takes
// screenshots during the countdown, while running and at the top of a jump, and the PNGs are
// looked at for a drawn world, the HUD, the controls, the countdown number and the dog; before
// each picture every showing widget must lie inside the frame (the run's layout check).
// FQ_WRITE_DOCS=1 also copies the three pictures to docs/ (never done by default).
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "e2e/screens/Pictures.h"
#include "support/TestSupport.h"

namespace fq::test {
namespace {

namespace fs = std::filesystem;

using namespace pictures;

// Colours of the art (tools/art): the hero's sandy coat and the HUD's hearts. The dirt of the
// ground is a duller brown, far enough from the coat not to count as dog.
bool DogCoat(Rgb c) { return Near(c, {242, 165, 65}, 26); }
bool HeartRed(Rgb c) { return Near(c, {255, 77, 109}, 30); }
// The countdown digit: a saturated yellow (much more red and green than blue).
bool Yellow(Rgb c) { return c.r > 220 && c.g > 170 && c.b < 110; }

struct Vec {
    double x = 0, y = 0;
};

/// Every value printed for `name` (`NAME = {"x":..,"y":..}`), in order.
std::vector<Vec> Vectors(const std::string& output, const std::string& name) {
    std::vector<Vec> out;
    for (const std::string& rest : RestsOfLinesAfter(output, name + R"( = {"x":)")) {
        const std::size_t y = rest.find(R"(,"y":)");
        if (y == std::string::npos) continue;
        out.push_back({LeadingNumber(rest, 0), LeadingNumber(rest.substr(y + 5), 0)});
    }
    return out;
}

double Number(const std::string& output, const std::string& name) {
    const auto rests = RestsOfLinesAfter(output, name + " = ");
    return rests.empty() ? 0 : LeadingNumber(rests.front(), 0);
}

/// Where the dog's feet are drawn (PNG pixels, top-left origin), from the world→screen mapping
/// of an orthographic camera: 720 px show 2 * orthographicSize world units.
Vec FeetOnScreen(Vec player, Vec camera, double orthographicSize) {
    const double ppu = k_Height / (2 * orthographicSize);
    return {(player.x - camera.x) * ppu + k_Width / 2.0, k_Height / 2.0 - (player.y - camera.y) * ppu};
}

/// The box the dog's sprite covers around its feet: 1.25 units wide, 1 unit high, pivot at the
/// bottom centre; a little slack for the run cycle's stretch and flips.
Box DogBox(Vec feet, double orthographicSize) {
    const double ppu = k_Height / (2 * orthographicSize);
    return {static_cast<int>(feet.x - 0.8 * ppu), static_cast<int>(feet.y - 1.2 * ppu), static_cast<int>(feet.x + 0.8 * ppu),
            static_cast<int>(feet.y + 0.2 * ppu)};
}

int DistinctColours(const Picture& p) {
    std::unordered_set<std::uint32_t> seen;
    for (const Rgb& c : p.pixels) seen.insert(static_cast<std::uint32_t>(c.r << 16 | c.g << 8 | c.b));
    return static_cast<int>(seen.size());
}

double MostCommonShare(const Picture& p) {
    std::unordered_map<std::uint32_t, int> counts;
    int best = 0;
    for (const Rgb& c : p.pixels) best = std::max(best, ++counts[static_cast<std::uint32_t>(c.r << 16 | c.g << 8 | c.b)]);
    return p.pixels.empty() ? 1 : static_cast<double>(best) / p.pixels.size();
}

// The HUD's fixed places on the 1280x720 screen: lives and bones at the top left, the move
// buttons at the bottom left, fire and jump at the bottom right.
constexpr Box k_TopLeftHud{0, 0, 340, 110};
constexpr Box k_TopHearts{480, 0, 800, 110};
constexpr Box k_MoveButtons{30, 500, 430, 690};
constexpr Box k_ActionButtons{850, 500, 1250, 690};
constexpr Box k_Centre{560, 230, 720, 370};

class LevelScreenshotsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        work = new TempFolder;
        const std::string dir = work->path();
        const std::string script = dir + "/shots.fq";
        // The countdown ends at about 3.4 s; the first picture is 1 s in, then the dog runs
        // right for 1.5 s, then jumps and is near the top of the jump 0.3 s later.
        std::ofstream(script) << "scene 1\n"
                                 "seconds 1\n"
                                 "expect GameCtrl.currentState == \"Loading\"\n"
                                 "get Camera.orthographicSize\n"
                                 "get Player.position\n"
                                 "get 'Main Camera'.position\n"
                                 "expect-layout\n"
                                 "screenshot " << dir << "/countdown.png\n"
                                 "seconds 2.5\n"
                                 "expect GameCtrl.currentState == \"Move\"\n"
                                 "hold btn_move_right\n"
                                 "seconds 1.5\n"
                                 "get Player.position\n"
                                 "get 'Main Camera'.position\n"
                                 "expect-layout\n"
                                 "screenshot " << dir << "/running.png\n"
                                 "set HUD/MobileControls.active false\n"
                                 "screenshot " << dir << "/nobuttons.png\n"
                                 "set HUD/MobileControls.active true\n"
                                 "press btn_jump\n"
                                 "seconds 0.3\n"
                                 "get Player.position\n"
                                 "get 'Main Camera'.position\n"
                                 "expect-layout\n"
                                 "screenshot " << dir << "/jump.png\n"
                                 "release btn_move_right\n"
                                 "set Player/SpriteRenderer.enabled false\n"
                                 "frames 1\n"
                                 "get Player.position\n"
                                 "get 'Main Camera'.position\n"
                                 "screenshot " << dir << "/nodog.png\n";
        run = new GameRun(RunHeadless(dir, "1", script));
        pictures = LoadPictures(dir, {"countdown", "running", "nobuttons", "jump", "nodog"});
        CopyToDocsWhenAsked(dir, FQ_TEST_DIR, {{"countdown.png", "level1_countdown.png"}, {"running.png", "level1_running.png"},
                                               {"jump.png", "level1_jump.png"}});
    }
    static void TearDownTestSuite() {
        delete run;
        delete work;
        pictures.clear();
    }

    void SetUp() override {
        ASSERT_EQ(run->exitCode, 0) << run->output;
        players = Vectors(run->output, "Player.position");
        cameras = Vectors(run->output, "'Main Camera'.position");
        size = Number(run->output, "Camera.orthographicSize");
        ASSERT_EQ(players.size(), 4u) << run->output;
        ASSERT_EQ(cameras.size(), 4u) << run->output;
        ASSERT_GT(size, 1) << run->output;
        for (const char* name : {"countdown", "running", "nobuttons", "jump", "nodog"}) {
            ASSERT_TRUE(pictures.count(name)) << name << ".png missing or unreadable; the run printed:\n" << run->output;
            ASSERT_EQ(pictures.at(name).width, k_Width);
            ASSERT_EQ(pictures.at(name).height, k_Height);
        }
    }
    const Picture& Shot(const std::string& name) const { return pictures.at(name); }
    /// Coat-coloured pixels where the dog stands in picture `index` (0 countdown .. 3 no dog).
    int DogPixels(const std::string& name, std::size_t index) const {
        return Count(Shot(name), DogBox(FeetOnScreen(players[index], cameras[index], size), size), DogCoat);
    }

    static inline TempFolder* work = nullptr;
    static inline GameRun* run = nullptr;
    static inline std::unordered_map<std::string, Picture> pictures;
    std::vector<Vec> players;
    std::vector<Vec> cameras;
    double size = 0;
};

// One test per topic, few of them: each test program run starts the game once.
TEST_F(LevelScreenshotsTest, FramesAreFullPicturesWithTheHudAndTheControls) {
    // Not a flat or black frame.
    for (const char* name : {"countdown", "running", "jump"}) {
        EXPECT_GT(DistinctColours(Shot(name)), 1000) << name;
        EXPECT_LT(MostCommonShare(Shot(name)), 0.5) << name;
    }

    // The lives icon is the playing dog's portrait (about 70 px across, the terrier's sandy coat
    // on well over a thousand pixels) in a corner otherwise sky, sun and bone.
    for (const char* name : {"countdown", "running", "jump"}) EXPECT_GT(Count(Shot(name), k_TopLeftHud, DogCoat), 600) << name;
    // The three hearts of the health row, top centre (some 1300 red pixels each).
    for (const char* name : {"countdown", "running", "jump"}) EXPECT_GT(Count(Shot(name), k_TopHearts, HeartRed), 3000) << name;

    // The on-screen buttons show after the countdown.
    // The second picture is the same frame with the controls switched off, so the world behind
    // the corners is the same in both and only the buttons can differ.
    const double moveDiff = MeanDifference(Shot("nobuttons"), Shot("running"), k_MoveButtons);
    const double actionDiff = MeanDifference(Shot("nobuttons"), Shot("running"), k_ActionButtons);
    EXPECT_GT(moveDiff, 10) << "the move buttons are not drawn";
    EXPECT_GT(actionDiff, 10) << "the jump and fire buttons are not drawn";
    // The middle of the bottom edge, between the groups, has no button: it stays as it was.
    EXPECT_LT(MeanDifference(Shot("nobuttons"), Shot("running"), {470, 600, 820, 700}), 5);
    // During the countdown they are hidden: the corners look like the picture without them
    // wherever the camera stands still (checked only then, since the world may scroll).
    if (std::abs(cameras[0].x - cameras[1].x) < 0.02 && std::abs(cameras[0].y - cameras[1].y) < 0.02) {
        EXPECT_LT(MeanDifference(Shot("countdown"), Shot("nobuttons"), k_ActionButtons), 5);
    }
}

TEST_F(LevelScreenshotsTest, TheCountdownNumberIsInTheCentreOnlyDuringTheCountdown) {
    const int during = Count(Shot("countdown"), k_Centre, Yellow);
    const int after = Count(Shot("running"), k_Centre, Yellow);
    EXPECT_GT(during, 250) << "no countdown digit in the centre";
    EXPECT_LT(after, 50) << "something yellow is left in the centre after the countdown";
}

TEST_F(LevelScreenshotsTest, TheDogIsDrawnWhereThePlayerIsAndHigherInTheJump) {
    // A whole dog shows some 400 coat pixels; a coin's sparkle may hide part of it.
    EXPECT_GT(DogPixels("countdown", 0), 150);
    EXPECT_GT(DogPixels("running", 1), 150);
    EXPECT_GT(DogPixels("jump", 2), 150);
    // It ran right: its pixels moved with it.
    EXPECT_GT(players[1].x, players[0].x + 2);

    // Guards the check above: the same place with the dog's sprite switched off shows no coat.
    EXPECT_LT(DogPixels("nodog", 3), 40);

    const Vec running = FeetOnScreen(players[1], cameras[1], size);
    const Vec jumping = FeetOnScreen(players[2], cameras[2], size);
    const double ppu = k_Height / (2 * size);
    const bool higher = jumping.y < running.y - 0.8 * ppu;
    const bool scrolled = std::abs(cameras[2].y - cameras[1].y) > 0.8;
    EXPECT_TRUE(higher || scrolled) << "feet at y " << running.y << " running, " << jumping.y << " jumping";
    // The coat really moved up: there is far less of it on the ground where the jump started.
    EXPECT_LT(Count(Shot("jump"), DogBox({jumping.x, running.y}, size), DogCoat), DogPixels("jump", 2) / 3);
}

} // namespace
} // namespace fq::test
