// Shared helpers for the tests: a fresh engine per test, temporary folders, log capture.
#pragma once
#include <string>
#include <string_view>
#include <vector>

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

/// Puts the default outside services back (house videos, the local event log, no screen density)
/// and a browser that keeps addresses instead of opening them.
void ResetServices();

/// Resets the engine, the clock, the log capture and the outside services before and after each
/// test, and points the game's data folder at a fresh temporary folder so no test touches a
/// player's saves.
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

/// For each place where `prefix` appears in `text`, the rest of that line after it (a program's
/// printed values: "time.frame = 12" gives "12").
std::vector<std::string> RestsOfLinesAfter(const std::string& text, const std::string& prefix);
/// The number that starts `text` ("12 checksums": 12), or `otherwise` when it starts with none.
double LeadingNumber(const std::string& text, double otherwise = -1);

/// `text` as a test name: its letters and digits, every other run of characters as one '_'
/// ("Gadget.numbers[1]" gives "Gadget_numbers_1"); "Empty" when nothing is left.
std::string TestNameOf(std::string_view text);
/// A number as a test name: "Minus1_5" for -1.5, "1e20" for 1e20.
std::string NumberName(double value);

/// A name generator for INSTANTIATE_TEST_SUITE_P that names each case by `text(param)`, so gtest
/// and ctest list readable names instead of the parameter's bytes.
template <class Text>
auto NameCasesBy(Text text) {
    return [text](const auto& info) { return TestNameOf(text(info.param)); };
}

} // namespace fq::test
