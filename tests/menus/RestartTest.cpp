// Quitting and starting again keeps the progress: two runs of the real program on one data
// folder, the second starting at the boot scene by default.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#include "support/TestSupport.h"

namespace fq::test {
namespace {

struct GameRun {
    int exitCode = -1;
    std::string output;
};

GameRun RunGame(const std::string& dataDir, const std::string& script) {
    const std::string command = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + std::string(FQ_BINARY_PATH) +
                                "' --headless --data-dir '" + dataDir + "' --script '" + std::string(FQ_TEST_DIR) +
                                "/menus/scripts/" + script + "' 2>&1";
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

TEST(RestartTest, TheNextStartShowsTheSavedProgressOnTheMap) {
    TempFolder data;
    const GameRun first = RunGame(data.path(), "first_run.fq");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const GameRun second = RunGame(data.path(), "second_run.fq");
    EXPECT_EQ(second.exitCode, 0) << second.output;
    EXPECT_NE(second.output.find("expectations: 10 held, 0 failed"), std::string::npos) << second.output;
}

} // namespace
} // namespace fq::test
