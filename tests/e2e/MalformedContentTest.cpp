// Broken content the game loads: each case replaces one file of a copy of content/ (the other
// files are links to the real ones) and runs the program headless on a scene that reads it. Every
// case ends normally (no abort, no sanitizer report in the sanitizer build) and says what was
// wrong in one line naming the file, the object and the field.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "support/TestSupport.h"

namespace fq::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Runs the game program on deliberately damaged content and checks how it reports the damage. A
// case takes the original text of one content file, passes it through its mutate function and gets
// back the text to load instead. MakeContent builds a content tree around that text in a temporary
// folder, RunOn starts the program there and collects its exit code and output, and the test
// compares both with the case. The tree must exist before the program starts, and the temporary
// folder must outlive the run.
const fs::path k_Content = fs::path(FQ_SOURCE_DIR) / "content";

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

/// `value` with every number (not the flags) replaced by `number`.
Json EveryNumber(const Json& value, const Json& number) {
    if (value.is_number()) return number;
    Json out = value;
    // The check for objects and arrays ends the recursion. In this library a string or a flag
    // iterates over itself as a single element, so without the check the function would call
    // itself on the same value without end.
    if (value.is_structured())
        for (auto it = out.begin(); it != out.end(); ++it) *it = EveryNumber(*it, number);
    return out;
}

/// `value` with every member of the top object set to null.
Json EveryValueNull(const Json& value) {
    Json out = value;
    for (auto it = out.begin(); it != out.end(); ++it) *it = nullptr;
    return out;
}

// One row of the test table. The label becomes part of the test's name, so it must be unique and
// made of letters, digits and underscores. An entry of expected is searched for as plain text and
// may stop before the end of the printed line.
struct ContentCase {
    const char* label;
    const char* file;    // under content/
    const char* scene;   // a scene that reads it
    std::function<std::string(const std::string& original)> mutate;
    std::vector<const char*> expected;   // lines (or their start) the run must print
};

// The same number goes into whole-number and float fields alike, which shows in the expected
// lines: 2147483647 stays as it is for a font size, but as a float it becomes 2147483648.0, the
// nearest value that 24 bits of precision can hold.
std::string ParsedEveryNumber(const std::string& text, const Json& number) {
    return EveryNumber(Json::parse(text), number).dump(1);
}

// Changes the first match and returns the text as it was if there is none. The pattern must
// therefore match the file's spacing exactly; otherwise the case runs on intact content and fails
// because its expected line is not printed.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The values are chosen to tell similar failures apart. 4294967297 is 2^32 + 1, so a reader that
// cut it to 32 bits would get 1, the value it replaced, and the damage would go unnoticed. 1e300
// fits a double but not a float, so it tests the step down to the field's type.
const ContentCase k_Cases[] = {
    {"TileSetReplacedByAnEmptyObject", "levels/tiles.tsj", "1", [](const std::string&) { return std::string("{}"); },
     {"[error] levels/1.tmj: tile set tiles.tsj: the tile set has no image; its tiles are not drawn"}},
    {"TileSetWithEveryValueNull", "levels/tiles.tsj", "1",
     [](const std::string& t) { return EveryValueNull(Json::parse(t)).dump(); },
     {"[error] levels/1.tmj: tile set tiles.tsj: tilewidth null is not a whole number from 1 to 4096; the map is refused"}},
    {"TileSetImageNull", "levels/tiles.tsj", "1",
     [](const std::string& t) {
         Json j = Json::parse(t);
         // Nulling this one member leaves tilewidth valid, so the run gets as far as the image.
         // With all members null, the case above expects the complaint about tilewidth instead.
         j["image"] = nullptr;
         return j.dump();
     },
     {"[error] levels/1.tmj: tile set tiles.tsj: image must be a file name (it is null); its tiles are not drawn"}},
    {"BootEveryNumberZero", "scenes/Boot.json", "Boot", [](const std::string& t) { return ParsedEveryNumber(t, 0); },
     {"[error] scenes/Boot.json: BootScreen: Canvas.referenceResolution: x: 0.0 is below the minimum 1",
      "[error] scenes/Boot.json: BootScreen/ProgressText: Text.fontSize: 0 is below the minimum 1; it keeps 32"}},
    {"BootEveryNumberMinusOne", "scenes/Boot.json", "Boot", [](const std::string& t) { return ParsedEveryNumber(t, -1); },
     {"[error] scenes/Boot.json: MusicPlayer: MusicPlayer.maxVolume: -1.0 is below the minimum 0",
      "[error] scenes/Boot.json: MusicPlayer/Drums: AudioSource.volume: -1.0 is below the minimum 0",
      "[error] scenes/Boot.json: BootScreen: RectTransform.anchorMin: x: -1.0 is below the minimum 0"}},
    {"BootEveryNumberLargestInt", "scenes/Boot.json", "Boot",
     [](const std::string& t) { return ParsedEveryNumber(t, 2147483647); },
     {"[error] scenes/Boot.json: MusicPlayer: MusicPlayer.maxVolume: 2147483648.0 is above the maximum 1",
      "[error] scenes/Boot.json: BootScreen: Canvas.referenceResolution: x: 2147483648.0 is above the maximum 16384",
      "[error] scenes/Boot.json: BootScreen/ProgressText: Text.fontSize: 2147483647 is above the maximum 1000"}},
    {"BootNumberBeyondAFloat", "scenes/Boot.json", "Boot",
     [](const std::string& t) { return Replace(t, "\"maxVolume\": 0.1", "\"maxVolume\": 1e300"); },
     {"[error] scenes/Boot.json: MusicPlayer: MusicPlayer.maxVolume: 1e+300 does not fit the field (a number within "
      "±3.4e38)"}},
    {"CoinWorthMoreThanTheCounterHolds", "templates/Coin.json", "1",
     [](const std::string& t) { return Replace(t, "\"coinValue\": 1", "\"coinValue\": 2147483647"); },
     {"[error] templates/Coin.json: Coin: CoinCtrl.coinValue: 2147483647 is above the maximum 999999999; it keeps 1"}},
    {"CoinValueBeyondAnInt", "templates/Coin.json", "1",
     [](const std::string& t) { return Replace(t, "\"coinValue\": 1", "\"coinValue\": 4294967297"); },
     {"[error] templates/Coin.json: Coin: CoinCtrl.coinValue: 4294967297 does not fit the field (a whole number from "
      "-2147483648 to 2147483647)"}},
    {"EmptyTemplate", "templates/Coin.json", "1", [](const std::string&) { return std::string("{}"); },
     {"[error] templates/Coin.json: the template describes an empty object"}},
    {"LevelOfHugeSize", "levels/1.tmj", "1",
     [](const std::string& t) {
         Json j = Json::parse(t);
         j["width"] = 2147483647;
         j["height"] = 2147483647;
         return j.dump();
     },
     {"[error] levels/1.tmj: width 2147483647 is not a whole number from 1 to 4096; the map is refused"}},
    {"SpriteFrameOfNegativeWidth", "art/pickups.json", "1",
     [](const std::string& t) {
         Json j = Json::parse(t);
         j["frames"]["coin_0"]["w"] = -1;
         return j.dump();
     },
     {"[error] art/pickups.json: frame coin_0: w -1 is not a whole number from 0 to 65536"}},
    {"MixerGroupWithNullParent", "assets/mixer/Main.json", "Boot",
     [](const std::string& t) {
         Json j = Json::parse(t);
         j["groups"][1]["parent"] = nullptr;
         return j.dump();
     },
     {"Main.json: group Music: \"parent\" must be a text; using the built-in Master, Music and SFX groups"}},
};

/// A copy of content/ in `folder` whose `file` holds `text`: real folders along its path, links for
/// everything else.
void MakeContent(const fs::path& folder, const std::string& file, const std::string& text) {
    fs::path real = k_Content, copy = folder;
    fs::create_directories(copy);
    const fs::path relative(file);
    for (auto part = relative.begin(); part != relative.end(); ++part) {
        // Links everything at this level except the next part of the path. For levels/1.tmj the
        // first pass links all of content/ but levels, the second all of levels/ but 1.tmj. If the
        // replaced file were linked too, the write below would go through the link and overwrite
        // the real content.
        for (const auto& entry : fs::directory_iterator(real))
            if (entry.path().filename() != *part) fs::create_symlink(entry.path(), copy / entry.path().filename());
        real /= *part;
        copy /= *part;
        // The last part is the file itself, so no folder may be made in its place.
        if (std::next(part) != relative.end()) fs::create_directory(copy);
    }
    std::ofstream(copy, std::ios::binary) << text;
}

struct ProgramRun {
    int exitCode = -1;
    std::string output;
};

ProgramRun RunOn(const fs::path& work, const std::string& scene) {
    // The cd makes the relative names content and data resolve inside the work folder. SDL's dummy
    // drivers let the run do without a display or sound device, and 2>&1 puts error lines into the
    // captured text.
    const std::string command = "cd '" + work.string() + "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" +
                                std::string(FQ_BINARY_PATH) + "' --headless --content content --data-dir data --scene " +
                                scene + " --frames 60 2>&1";
    ProgramRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.output.append(buffer.data(), n);
    // pclose waits for the child and returns a wait status, not the exit code. A crash by signal
    // ends up as -1 here or, if the shell reports it, as 128 plus the signal number (134 for an
    // abort); neither passes as 0.
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class MalformedContentTest : public ::testing::TestWithParam<ContentCase> {};

TEST_P(MalformedContentTest, RunsOnAndNamesTheFileObjectAndField) {
    const ContentCase& c = GetParam();
    TempFolder work;
    MakeContent(fs::path(work.path()) / "content", c.file, c.mutate(ReadText(k_Content / c.file)));
    const ProgramRun run = RunOn(work.path(), c.scene);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The undefined behaviour sanitizer can print its report and let the program go on to exit
    // with 0, so the output is searched as well as the exit code checked.
    EXPECT_EQ(run.output.find("runtime error"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Sanitizer"), std::string::npos) << run.output;
    // Counts the matches instead of looking for one, so that a message repeated on later frames or
    // by a second load fails the case just as an absent one does.
    for (const char* line : c.expected) {
        std::size_t count = 0;
        for (auto at = run.output.find(line); at != std::string::npos; at = run.output.find(line, at + 1)) ++count;
        EXPECT_EQ(count, 1u) << "expected once: " << line << "\nin:\n" << run.output;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MalformedContentTest, ::testing::ValuesIn(k_Cases),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
} // namespace fq::test
