// Presentation checks of level 1's sign dialogue box and pause panel on real pictures: the
// program runs headless, walks into the first sign and opens the pause panel with Escape, and
// the PNGs are looked at for the rounded panels, their words and buttons, and the dimmed game
// (each picture taken after a layout check: every showing widget inside the frame).
// FQ_WRITE_DOCS=1 also copies the two pictures to docs/ (never done by default).
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <sys/wait.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "e2e/screens/Pictures.h"
#include "support/TestSupport.h"

namespace fq::test {
namespace {

namespace fs = std::filesystem;

using namespace pictures;

// The art's outline and text ink, beside the panels' cream and the buttons' green.
bool Ink(Rgb c) { return Near(c, {43, 33, 64}, 40); }

// Where the panels stand on the 1280x720 screen.
constexpr Box k_DialogueBox{190, 145, 1090, 325};
constexpr Box k_DialogueWords{340, 165, 1080, 270};
constexpr Box k_BelowDialogue{0, 360, 1280, 720};
constexpr Box k_PausePanel{285, 95, 995, 625};
constexpr Box k_PauseButtons{300, 515, 980, 605};
constexpr Box k_SkyCorner{0, 150, 250, 400};

class PanelScreenshotsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        work = new TempFolder;
        const std::string dir = work->path();
        const std::string script = dir + "/panels.fq";
        std::ofstream(script) << "scene 1\n"
                                 "seconds 3.6\n"
                                 "hold btn_move_right\n"
                                 "seconds 2\n"
                                 "expect HUD/DialogueBox.active == true\n"
                                 "expect-layout\n"
                                 "screenshot " << dir << "/dialogue.png\n"
                                 "set HUD/DialogueBox.active false\n"
                                 "screenshot " << dir << "/nodialogue.png\n"
                                 "set HUD/DialogueBox.active true\n"
                                 "press btn_jump\n"
                                 "release btn_move_right\n"
                                 "seconds 1\n"
                                 "set data.coins 41\n"
                                 "set data.bones 12\n"
                                 "key Escape down\n"
                                 "frames 1\n"
                                 "key Escape up\n"
                                 "frames 1\n"
                                 "expect HUD/PausePanel.active == true\n"
                                 "expect HUD/PausePanel/Window/Totals/Coins/Text.text == \"41\"\n"
                                 "expect-layout\n"
                                 "screenshot " << dir << "/pause.png\n";
        const GameRun run = RunHeadless(dir, "1", script);
        output = run.output;
        exitCode = run.exitCode;
        pictures = LoadPictures(dir, {"dialogue", "nodialogue", "pause"});
        CopyToDocsWhenAsked(dir, FQ_TEST_DIR, {{"dialogue.png", "dialogue_box.png"}, {"pause.png", "pause_panel.png"}});
    }
    static void TearDownTestSuite() {
        delete work;
        pictures.clear();
    }
    void SetUp() override {
        ASSERT_EQ(exitCode, 0) << output;
        for (const char* name : {"dialogue", "nodialogue", "pause"}) {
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

TEST_F(PanelScreenshotsTest, TheSignsWordsShowInARoundedBoxAboveTheDog) {
    const Picture& with = Shot("dialogue");
    // Mostly the panel's cream, with the words in ink on it.
    EXPECT_GT(Count(with, k_DialogueBox, Cream), k_DialogueBox.Area() * 6 / 10);
    EXPECT_GT(Count(with, k_DialogueWords, Ink), 1500) << "no words in the box";
    EXPECT_GT(MeanDifference(with, Shot("nodialogue"), k_DialogueBox), 40);
    // The game stands still and the box covers nothing below: the dog, the sign and the controls
    // look as they would without it.
    EXPECT_LT(MeanDifference(with, Shot("nodialogue"), k_BelowDialogue), 1);
}

TEST_F(PanelScreenshotsTest, ThePausePanelShowsItsButtonsOverTheDimmedGame) {
    const Picture& pause = Shot("pause");
    EXPECT_GT(Count(pause, k_PausePanel, Cream), k_PausePanel.Area() * 4 / 10);
    EXPECT_GT(Count(pause, k_PauseButtons, ButtonGreen), 20000) << "the three green buttons";
    EXPECT_GT(Count(pause, {420, 200, 860, 290}, Ink), 800) << "the coin and bone totals";
    // Around the panel the game is dimmed.
    EXPECT_LT(MeanBrightness(pause, k_SkyCorner), MeanBrightness(Shot("nodialogue"), k_SkyCorner) - 30);
}

} // namespace
} // namespace fq::test
