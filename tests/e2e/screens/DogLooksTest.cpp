// Each dog's own look on real pictures of level 1: the program runs headless once per dog with
// that dog chosen, and at the same moment of the same run the pictures differ where the dog
// stands and in the HUD's portrait, each showing its own coat. FQ_WRITE_DOCS=1 also copies the
// pictures to docs/ (never done by default).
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
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace fq::test {
namespace {

namespace fs = std::filesystem;

constexpr int k_Width = 1280;
constexpr int k_Height = 720;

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

struct Box {
    int x0, y0, x1, y1;
};

/// Pixels within 24 per channel of `coat` inside the box.
int CoatPixels(const Picture& p, Box b, Rgb coat) {
    int n = 0;
    for (int y = std::max(0, b.y0); y < std::min(p.height, b.y1); ++y)
        for (int x = std::max(0, b.x0); x < std::min(p.width, b.x1); ++x) {
            const Rgb c = p.At(x, y);
            if (std::abs(c.r - coat.r) <= 24 && std::abs(c.g - coat.g) <= 24 && std::abs(c.b - coat.b) <= 24) ++n;
        }
    return n;
}

/// The coats of the three breeds (tools/art/chars.py): the terrier, the collie, the husky.
constexpr std::array<Rgb, 4> k_Coat{{{0, 0, 0}, {242, 165, 65}, {74, 69, 96}, {152, 163, 187}}};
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
            // countdown the dog runs right for a second.
            std::ofstream(script) << "set data.charsUnlocked [false, true, true, true]\n"
                                     "set data.charSelected " << dog << "\n"
                                     "call DataCtrl.Save\n"
                                     "scene 1\n"
                                     "expect PlayerSelecter.chosen == " << dog << "\n"
                                     "expect count(#Player) == 1\n"
                                     "seconds 3.6\n"
                                     "hold btn_move_right\n"
                                     "seconds 1\n"
                                     "get #Player.position\n"
                                     "get 'Main Camera'.position\n"
                                     "get Camera.orthographicSize\n"
                                     "screenshot " << dir << "/level1.png\n";
            const std::string command = "cd " + Quote(dir) + " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 " +
                                        Quote(FQ_BINARY_PATH) + " --headless --data-dir " + Quote(dir + "/data") +
                                        " --scene 1 --script " + Quote(script) + " 2>&1";
            DogRun& run = runs[static_cast<std::size_t>(dog)];
            if (FILE* pipe = ::popen(command.c_str(), "r")) {
                std::array<char, 4096> buffer{};
                std::size_t n = 0;
                while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.output.append(buffer.data(), n);
                const int status = ::pclose(pipe);
                run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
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
