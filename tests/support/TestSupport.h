// Shared helpers for the tests: a fresh engine per test, temporary folders, log capture.
#pragma once
#include <string>

#include <gtest/gtest.h>

namespace fq::test {

/// A new empty folder under the system's temporary folder; removed by the destructor.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

/// Resets the engine, the clock and the log capture before and after each test, and points the
/// game's data folder at a fresh temporary folder so no test touches a player's saves.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    TempFolder dataFolder;

private:
    std::string m_previousDataFolder;
};

/// Runs `frames` engine frames at the fixed step.
void RunFrames(int frames);

} // namespace fq::test
