// Looking at the program's screenshots: running it headless with a script, reading a PNG, and
// counting or comparing pixels inside boxes of the 1280x720 screen.
#pragma once
#include <SDL.h>
#include <SDL_image.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <unordered_map>
#include <vector>

namespace fq::test::pictures {

constexpr int k_Width = 1280;
constexpr int k_Height = 720;

inline std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

struct GameRun {
    int exitCode = -1;
    std::string output;
};

/// The program, headless, in `workDir` with its own data folder, starting at `scene` and running
/// `script`; stdout and stderr together.
inline GameRun RunHeadless(const std::string& workDir, const std::string& scene, const std::string& script) {
    const std::string command = "cd " + Quote(workDir) + " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 " +
                                Quote(FQ_BINARY_PATH) + " --headless --data-dir " + Quote(workDir + "/data") +
                                " --scene " + Quote(scene) + " --script " + Quote(script) + " 2>&1";
    GameRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.output.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

struct Rgb {
    int r = 0, g = 0, b = 0;
};

/// A decoded picture, 8-bit RGB per pixel.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;
    Rgb At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

inline bool LoadPicture(const std::string& path, Picture& out) {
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

/// The pictures `dir`/NAME.png of a run's screenshots, by name; those missing or unreadable are
/// left out (a test asserts on what it needs).
template <typename Names>
std::unordered_map<std::string, Picture> LoadPictures(const std::string& dir, const Names& names) {
    std::unordered_map<std::string, Picture> pictures;
    for (const std::string name : names)
        if (Picture p; LoadPicture(dir + "/" + name + ".png", p)) pictures[name] = std::move(p);
    return pictures;
}

inline std::unordered_map<std::string, Picture> LoadPictures(const std::string& dir,
                                                             std::initializer_list<const char*> names) {
    return LoadPictures<std::initializer_list<const char*>>(dir, names);
}

/// With FQ_WRITE_DOCS set (and not 0), copies a run's pictures from `dir` to the repository's
/// docs/ folder (beside `testDir`, the tests folder) under their documentation names: shot file
/// name, docs file name. Never done by default.
inline void CopyToDocsWhenAsked(const std::string& dir, const std::string& testDir,
                                std::initializer_list<std::pair<const char*, const char*>> files) {
    const char* docs = std::getenv("FQ_WRITE_DOCS");
    if (!docs || !*docs || std::string(docs) == "0") return;
    const std::filesystem::path target = std::filesystem::path(testDir).parent_path() / "docs";
    std::filesystem::create_directories(target);
    for (const auto& [shot, name] : files)
        std::filesystem::copy_file(dir + "/" + shot, target / name, std::filesystem::copy_options::overwrite_existing);
}

/// Pixels, top-left origin as in the PNG; clipped to the picture when counted.
struct Box {
    int x0, y0, x1, y1;
    int Area() const { return (x1 - x0) * (y1 - y0); }
};

inline int Count(const Picture& p, Box b, const std::function<bool(Rgb)>& match) {
    int n = 0;
    for (int y = std::max(0, b.y0); y < std::min(p.height, b.y1); ++y)
        for (int x = std::max(0, b.x0); x < std::min(p.width, b.x1); ++x)
            if (match(p.At(x, y))) ++n;
    return n;
}

/// Mean absolute channel difference of two pictures inside a box (clipped to the first).
inline double MeanDifference(const Picture& a, const Picture& b, Box box) {
    double sum = 0;
    int n = 0;
    for (int y = std::max(0, box.y0); y < std::min(a.height, box.y1); ++y)
        for (int x = std::max(0, box.x0); x < std::min(a.width, box.x1); ++x, ++n) {
            const Rgb p = a.At(x, y), q = b.At(x, y);
            sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
        }
    return n ? sum / (3.0 * n) : 0;
}

inline double MeanBrightness(const Picture& p, Box box) {
    double sum = 0;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) {
            const Rgb c = p.At(x, y);
            sum += (c.r + c.g + c.b) / 3.0;
        }
    return sum / box.Area();
}

inline bool Near(Rgb c, Rgb want, int tolerance) {
    return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance && std::abs(c.b - want.b) <= tolerance;
}

/// Within `tolerance` per channel of `want`.
inline std::function<bool(Rgb)> NearTo(Rgb want, int tolerance) {
    return [want, tolerance](Rgb c) { return Near(c, want, tolerance); };
}

// The art's colours (tools/art): the panels' cream, the buttons' green and grey, the three dogs'
// coats (the terrier, the collie, the husky; entry 0 is the empty slot).
inline bool Cream(Rgb c) { return Near(c, {255, 246, 227}, 12); }
inline bool ButtonGreen(Rgb c) { return c.g > 150 && c.g > c.r + 60 && c.g > c.b + 40; }
constexpr std::array<Rgb, 4> k_Coat{{{0, 0, 0}, {242, 165, 65}, {74, 69, 96}, {152, 163, 187}}};

} // namespace fq::test::pictures
