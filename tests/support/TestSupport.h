// Shared helpers for the tests: a fresh engine per test, temporary folders, log capture.
#pragma once
#include <string>

#include <gtest/gtest.h>

namespace fq::test {

/// Resets the engine, the clock and the log capture before and after each test.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

/// A new empty folder under the system's temporary folder; removed by the destructor.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

/// Runs `frames` engine frames at the fixed step.
void RunFrames(int frames);

} // namespace fq::test
