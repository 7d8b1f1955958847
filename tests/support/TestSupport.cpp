/*
 * Gives each engine test a clean process-wide state and supplies small text helpers for tests. The
 * fixture saves the current data folder override, points the game at its own temporary folder,
 * then resets services, scenes, engine, clock and log; teardown clears the shared state again and
 * puts the saved override back. The text helpers share no state: they pick numbers out of printed
 * output and turn text or numbers into test names.
 */
#include "support/TestSupport.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/ads/AdNetworks.h"
#include "platform/analytics/AnalyticsServices.h"
#include "platform/core/Asset.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/device/Browser.h"
#include "platform/device/Screen.h"
#include "platform/storage/AppPaths.h"

namespace fq::test {

namespace {
// Tests never open a real window or sound device; an explicit setting from outside still wins.
const bool k_DummyDrivers = [] {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The value only gives the lambda a variable to initialize, so the settings are made during
    // static initialization.
    return true;
}();
} // namespace

void ResetServices() {
    AdNetworks::Reset();
    AnalyticsServices::Reset();
    Screen::Use(nullptr);
    // No test ever starts a browser: addresses are kept, and refused as a headless run does.
    auto noBrowser = std::make_shared<RecordingUrlOpener>();
    noBrowser->accept = false;
    Browser::Use(noBrowser);
}

void EngineTest::SetUp() {
    // Must be read before the next line replaces it, since teardown restores it.
    m_previousDataFolder = AppPaths::DataFolderOverride();
    AppPaths::SetDataFolder(dataFolder.path());
    ResetServices();
    SceneManager::Reset();
    Engine::Instance().Reset();
    Time::SetTargetFrameRate(30);
    Log::ClearCapture();
    Log::SetEchoLevel(LogLevel::Warning);
}

void EngineTest::TearDown() {
    SceneManager::Reset();
    Engine::Instance().Reset();
    ResetServices();
    AssetDatabase::Instance().Clear();
    // The fixture's members are destroyed after TearDown, so the override no longer names the
    // temporary folder when that folder is deleted.
    AppPaths::SetDataFolder(m_previousDataFolder);
}

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "fqtest-XXXXXX").string();
    // mkdtemp replaces the X's inside the buffer it is given, so the pattern has to be a writable
    // string.
    char* made = ::mkdtemp(pattern.data());
    m_path = made ? made : pattern;
}

TempFolder::~TempFolder() {
    // With an error code the removal reports failure without a filesystem exception, which must
    // not leave a destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

void RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) Engine::Instance().Step();
}

std::vector<std::string> RestsOfLinesAfter(const std::string& text, const std::string& prefix) {
    std::vector<std::string> rests;
    // An empty prefix would match at every position.
    if (prefix.empty()) return rests;
    // Stepping by one finds overlapping matches too: "aa" in "aaa" gives "a" and then "".
    for (std::size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + 1)) {
        const std::size_t from = at + prefix.size();
        const std::size_t end = text.find('\n', from);
        rests.push_back(text.substr(from, end == std::string::npos ? std::string::npos : end - from));
    }
    return rests;
}

double LeadingNumber(const std::string& text, double otherwise) {
    // strtod alone would also skip leading spaces and take "+5" or "inf"; this check turns those
    // away.
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-' || text[0] == '.'))
        return otherwise;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // A lone "-" or "." passes the check above, but strtod consumes nothing and leaves end at the
    // start.
    return end == text.c_str() ? otherwise : value;
}

std::string TestNameOf(std::string_view text) {
    std::string name;
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
        else if (!name.empty() && name.back() != '_') name += '_';
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name.empty() ? "Empty" : name;
}

std::string NumberName(double value) {
    char text[32];
    // Whole numbers in full, others with six significant digits.
    const bool whole = value == static_cast<double>(static_cast<long long>(value)) && value < 1e15 && value > -1e15;
    if (whole) std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
    else std::snprintf(text, sizeof text, "%g", value);
    std::string name;
    for (const char* c = text; *c; ++c) {
        // The sign of an exponent is spelled out as well: 1e-7 prints as "1e-07" and becomes
        // "1eMinus07".
        if (*c == '-') name += "Minus";
        else if (*c == '.') name += '_';
        else if (*c != '+') name += *c;
    }
    return name;
}

} // namespace fq::test
