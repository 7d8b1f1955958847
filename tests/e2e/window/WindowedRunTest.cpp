// The real program in a window under Xvfb: a script runs level 1 for a few seconds of paced
// frames; the test checks the run ended well, the frames advanced, and the X screen itself
// showed the game (Xvfb's framebuffer file, copied while the program runs). Skipped without xvfb-run.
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
#include <iterator>
#include <set>
#include <string>
#include <unordered_set>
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

struct ShellRun {
    int exitCode = -1;
    std::string output;
};

ShellRun Shell(const std::string& command) {
    ShellRun run;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.output.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

bool HaveXvfb() { return Shell("command -v xvfb-run && command -v Xvfb").exitCode == 0; }

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t BigEndian32(const std::string& d, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(d[at])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(d[at + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(d[at + 2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(d[at + 3]));
}

/// The pixel bytes of an XWD dump (Xvfb's -fbdir screen file), or empty when it is not one
/// (a copy caught while the server was creating or removing it).
std::string XwdPixels(const std::string& d) {
    if (d.size() < 100) return {};
    const std::uint32_t headerSize = BigEndian32(d, 0);
    const std::uint32_t height = BigEndian32(d, 5 * 4);
    const std::uint32_t bytesPerLine = BigEndian32(d, 12 * 4);
    const std::uint32_t colours = BigEndian32(d, 19 * 4);
    const std::size_t offset = headerSize + static_cast<std::size_t>(colours) * 12;
    const std::size_t size = static_cast<std::size_t>(bytesPerLine) * height;
    if (BigEndian32(d, 11 * 4) != 32 || offset + size > d.size()) return {};
    return d.substr(offset, size);
}

/// Distinct 32-bit pixel values (every pixel of a 32 bits-per-pixel dump).
int DistinctPixels(const std::string& pixels) {
    std::unordered_set<std::uint32_t> seen;
    for (std::size_t i = 0; i + 4 <= pixels.size(); i += 4) seen.insert(BigEndian32(pixels, i));
    return static_cast<int>(seen.size());
}

int DistinctColours(const std::string& pngPath) {
    SDL_Surface* loaded = IMG_Load(pngPath.c_str());
    if (!loaded) return 0;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return 0;
    std::unordered_set<std::uint32_t> seen;
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const std::uint32_t*>(static_cast<const void*>(
            static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch));
        seen.insert(row, row + rgba->w);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return static_cast<int>(seen.size());
}

std::vector<long> Frames(const std::string& output) {
    std::vector<long> out;
    for (const std::string& rest : RestsOfLinesAfter(output, "time.frame = "))
        if (const double frame = LeadingNumber(rest); frame >= 0) out.push_back(static_cast<long>(frame));
    return out;
}

TEST(WindowedRunTest, LevelOneRunsInAWindowAndTheScreenShowsIt) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (package xvfb)";
    TempFolder work;
    const std::string dir = work.path();
    fs::create_directories(dir + "/fb");
    fs::create_directories(dir + "/snaps");
    std::ofstream(dir + "/window.fq") << "scene 1\n"
                                         "get time.frame\n"
                                         "seconds 3\n"
                                         "get time.frame\n"
                                         "screenshot " << dir << "/window.png\n";
    // Copies the X screen a few times a second while the level's timed part runs (after the first
    // frame number is printed, before the second), into ten slots used in turn: however slow the
    // machine is at starting or closing, every kept copy was taken while the window showed the level.
    std::ofstream(dir + "/run.sh") << "cd " << Quote(dir) << "\n"
                                   << Quote(FQ_BINARY_PATH) << " --data-dir " << Quote(dir + "/data")
                                   << " --scene 1 --verbose --script " << Quote(dir + "/window.fq") << " > out.txt 2>&1 &\n"
                                   << "pid=$!\n"
                                      "i=0\n"
                                      "while kill -0 $pid 2>/dev/null; do\n"
                                      "  sleep 0.25\n"
                                      "  [ \"$(grep -c 'time.frame = ' out.txt)\" = 1 ] || continue\n"
                                      "  i=$((i + 1))\n"
                                      "  cp fb/Xvfb_screen0 snaps/$((i % 10)).xwd 2>/dev/null\n"
                                      "done\n"
                                      "wait $pid\n";
    // In sanitizer builds the X11 and D-Bus libraries SDL loads and unloads at run time leave a
    // few small blocks that cannot be traced to a caller; leaks of the game itself are caught by
    // the headless runs, so leak detection is off for this child only. The time limit is there for a
    // hung program only: a busy machine may take many times the three seconds the level runs.
    const ShellRun run = Shell("cd " + Quote(dir) +
                               " && timeout 300 env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy LSAN_OPTIONS=detect_leaks=0"
                               " xvfb-run -a -s " +
                          Quote("-screen 0 1280x720x24 -fbdir " + dir + "/fb") + " sh run.sh");
    const std::string output = ReadFile(dir + "/out.txt");
    ASSERT_EQ(run.exitCode, 0) << run.output << "\nthe program printed:\n" << output;
    ASSERT_EQ(output.find("no window could be opened"), std::string::npos) << output;

    const std::vector<long> frames = Frames(output);
    ASSERT_EQ(frames.size(), 2u) << output;
    EXPECT_GE(frames[1] - frames[0], 85) << "3 s at 30 frames a second";

    EXPECT_GT(DistinctColours(dir + "/window.png"), 1000) << "the screenshot of the windowed run is flat";
    EXPECT_NE(output.find("Scene 1 first shown "), std::string::npos) << "the window reports when it first shows a scene";

    // What the window presented: the X screen is black until the first frame, then the level.
    std::set<std::string> shown;
    for (int slot = 0; slot < 10; ++slot) {
        const std::string pixels = XwdPixels(ReadFile(dir + "/snaps/" + std::to_string(slot) + ".xwd"));
        if (!pixels.empty() && DistinctPixels(pixels) > 1000) shown.insert(pixels);
    }
    EXPECT_GE(shown.size(), 2u) << "the X screen never showed two different drawn frames";
}

} // namespace
} // namespace fq::test
