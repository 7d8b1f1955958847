#include "support/TestSupport.h"

#include <cstdlib>
#include <filesystem>

#include "platform/core/Asset.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/storage/AppPaths.h"

namespace fq::test {

namespace {
// Tests never open a real window or sound device; an explicit setting from outside still wins.
const bool k_DummyDrivers = [] {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();
} // namespace

void EngineTest::SetUp() {
    m_previousDataFolder = AppPaths::DataFolderOverride();
    AppPaths::SetDataFolder(dataFolder.path());
    SceneManager::Reset();
    Engine::Instance().Reset();
    Time::SetTargetFrameRate(30);
    Log::ClearCapture();
    Log::SetEchoLevel(LogLevel::Warning);
}

void EngineTest::TearDown() {
    SceneManager::Reset();
    Engine::Instance().Reset();
    AssetDatabase::Instance().Clear();
    AppPaths::SetDataFolder(m_previousDataFolder);
}

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "fqtest-XXXXXX").string();
    char* made = ::mkdtemp(pattern.data());
    m_path = made ? made : pattern;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

void RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) Engine::Instance().Step();
}

} // namespace fq::test
