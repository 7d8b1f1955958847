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

#include "support/TestSupport.h"

namespace fq::test {
namespace {

namespace fs = std::filesystem;

std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

struct Rgb {
    int r = 0, g = 0, b = 0;
};

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;
    Rgb At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

bool LoadPicture(const std::string& path, Picture& out) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return false;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return false;
    out.width = rgba->w;
    out.height = rgba->h;
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
    SDL_LockSurface(rgba);
    for (int y = 0; y < out.height; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        for (int x = 0; x < out.width; ++x) out.pixels[static_cast<std::size_t>(y) * out.width + x] = {row[4 * x], row[4 * x + 1], row[4 * x + 2]};
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

/// Pixels, top-left origin as in the PNG.
struct Box {
    int x0, y0, x1, y1;
    int Area() const { return (x1 - x0) * (y1 - y0); }
};

int Count(const Picture& p, Box b, const std::function<bool(Rgb)>& match) {
    int n = 0;
    for (int y = std::max(0, b.y0); y < std::min(p.height, b.y1); ++y)
        for (int x = std::max(0, b.x0); x < std::min(p.width, b.x1); ++x)
            if (match(p.At(x, y))) ++n;
    return n;
}

double MeanDifference(const Picture& a, const Picture& b, Box box) {
    double sum = 0;
    int n = 0;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x, ++n) {
            const Rgb p = a.At(x, y), q = b.At(x, y);
            sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
        }
    return n ? sum / (3.0 * n) : 0;
}

double MeanBrightness(const Picture& p, Box box) {
    double sum = 0;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) {
            const Rgb c = p.At(x, y);
            sum += (c.r + c.g + c.b) / 3.0;
        }
    return sum / box.Area();
}

bool Near(Rgb c, Rgb want, int tolerance) {
    return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance && std::abs(c.b - want.b) <= tolerance;
}

// The art's colours (tools/art): the panels' cream, the outline and text ink, the buttons' green.
bool Cream(Rgb c) { return Near(c, {255, 246, 227}, 12); }
bool Ink(Rgb c) { return Near(c, {43, 33, 64}, 40); }
bool ButtonGreen(Rgb c) { return c.g > 150 && c.g > c.r + 60 && c.g > c.b + 40; }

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
        const std::string command = "cd " + Quote(dir) + " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 " +
                                    Quote(FQ_BINARY_PATH) + " --headless --data-dir " + Quote(dir + "/data") +
                                    " --scene 1 --script " + Quote(script) + " 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe) {
            std::array<char, 4096> buffer{};
            std::size_t n = 0;
            while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), n);
            const int status = ::pclose(pipe);
            exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        for (const char* name : {"dialogue", "nodialogue", "pause"}) {
            Picture p;
            if (LoadPicture(dir + "/" + name + ".png", p)) pictures[name] = p;
        }
        const char* docs = std::getenv("FQ_WRITE_DOCS");
        if (docs && *docs && std::string(docs) != "0") {
            const fs::path target = fs::path(FQ_TEST_DIR).parent_path() / "docs";
            fs::create_directories(target);
            fs::copy_file(dir + "/dialogue.png", target / "dialogue_box.png", fs::copy_options::overwrite_existing);
            fs::copy_file(dir + "/pause.png", target / "pause_panel.png", fs::copy_options::overwrite_existing);
        }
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
