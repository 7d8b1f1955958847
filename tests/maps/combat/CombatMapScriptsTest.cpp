// The combat test map's end-to-end scripts: every tests/maps/combat/*.fq runs through the real
// program on the map Combat (a scene of this folder), one test case each, with its own data folder.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace fq::test {
namespace {

namespace fs = std::filesystem;

// The same folder serves three times: it is searched for scripts, handed to the program as the
// scene folder, and put before the script's file name.
const std::string k_MapDir = std::string(FQ_TEST_DIR) + "/maps/combat";

// Wraps `s` in single quotes for the shell. A quote inside closes the string, adds an escaped
// quote and opens it again, so it's becomes 'it'\''s' and spaces or dollar signs in a path stay
// plain text.
std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::vector<std::string> Scripts() {
    std::vector<std::string> out;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception while the tests are being registered.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(k_MapDir, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".fq") out.push_back(entry.path().filename().string());
    // Directory order is unspecified; sorting keeps the order of the test cases the same from run
    // to run.
    std::sort(out.begin(), out.end());
    return out;
}

class CombatMapScript : public ::testing::TestWithParam<std::string> {};

TEST_P(CombatMapScript, RunsWithEveryExpectationHeld) {
    TempFolder work;
    // The cd acts in the child shell, so the test's own working directory stays as it is, and &&
    // keeps the program from running if cd fails. Error output joins the pipe and so appears in
    // the failure message.
    const std::string command = "cd " + Quote(work.path()) + " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                                Quote(FQ_BINARY_PATH) + " --headless --data-dir " + Quote(work.path() + "/data") +
                                " --scene-dir " + Quote(k_MapDir) + " --scene Combat --script " +
                                Quote(k_MapDir + "/" + GetParam()) + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_TRUE(pipe);
    std::string output;
    std::array<char, 4096> buffer{};
    // Reading to the end comes before pclose; a program with much output would otherwise block on
    // a full pipe.
    std::size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    // An end by signal has no exit code; -1 makes it fail the comparison with 0.
    const int exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    EXPECT_EQ(exitCode, 0) << output;
    // The leading comma and space matter: "10 failed" does not match. A run that ends before
    // printing its summary fails here even with exit code 0.
    EXPECT_NE(output.find(", 0 failed"), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(Scripts, CombatMapScript, ::testing::ValuesIn(Scripts()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // Cuts the three characters of ".fq", which Scripts() guarantees.
                             // Test names take letters, digits and underscores, so "a-b.fq"
                             // becomes "a_b"; a second script "a_b.fq" would then clash with it.
                             std::string name = info.param.substr(0, info.param.size() - 3);
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

} // namespace
} // namespace fq::test
