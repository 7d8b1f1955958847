// The log file: every line whatever the console shows, readable while the program still runs,
// and bounded to its limit plus one older file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/LogFile.h"
#include "support/TestSupport.h"

namespace fq {
namespace {

std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

class LogFileTest : public ::testing::Test {
protected:
    void TearDown() override {
        Log::CloseFile();
        Log::SetEchoLevel(LogLevel::Info);
    }
    test::TempFolder folder;
    std::string path = folder.path() + "/fetchquest.log";
};

TEST_F(LogFileTest, EveryLineGoesToTheFileAtOnceWithItsTime) {
    Log::SetEchoLevel(LogLevel::Error);   // the console shows errors only
    ASSERT_TRUE(Log::OpenFile(path));
    EXPECT_EQ(Log::FilePath(), path);
    Log::Info("There are 32 coins this level");
    Log::Warning("Music Player error, start from main scene");
    // Read while the file is still open: what a crash right now would leave.
    const std::vector<std::string> lines = Lines(path);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].ends_with(" [info] There are 32 coins this level")) << lines[0];
    EXPECT_TRUE(lines[1].ends_with(" [warning] Music Player error, start from main scene")) << lines[1];
    EXPECT_EQ(lines[0].size() - std::string(" [info] There are 32 coins this level").size(),
              std::string("2026-12-25T23:20:01.123Z").size())
        << "each line starts with its UTC time";
    // A second run adds to the lines of the first.
    Log::CloseFile();
    ASSERT_TRUE(Log::OpenFile(path));
    Log::Info("again");
    EXPECT_EQ(Lines(path).size(), 3u);
}

TEST_F(LogFileTest, AFullFileBecomesTheOneOldFileAndANewOneBegins) {
    LogFile file;
    std::string error;
    ASSERT_TRUE(file.Open(path, error, 100)) << error;
    const std::string line(39, 'x');   // 40 bytes with its line break
    for (int i = 0; i < 7; ++i) file.WriteLine(line);
    file.WriteLine("last");
    // 7 lines of 40 bytes into files of 100: two to a file; the oldest files are gone.
    EXPECT_LE(std::filesystem::file_size(path), 100u);
    EXPECT_EQ(Lines(path), (std::vector<std::string>{line, "last"}));
    EXPECT_EQ(Lines(LogFile::RotatedPath(path)), (std::vector<std::string>{line, line}));
    std::size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder.path())) files += e.is_regular_file();
    EXPECT_EQ(files, 2u);
}

TEST_F(LogFileTest, AFileThatCannotBeOpenedIsOneWarningAndTheLogGoesOn) {
    Log::ClearCapture();
    EXPECT_FALSE(Log::OpenFile(folder.path() + "/no such folder/fetchquest.log"));
    EXPECT_EQ(Log::FilePath(), "");
    EXPECT_EQ(Log::Count("The log file is not written"), 1u);
    Log::Info("still here");
    EXPECT_TRUE(Log::Contains("still here"));
}

} // namespace
} // namespace fq
