/*
 * Checks how AppPaths chooses the data folder from XDG_DATA_HOME, HOME or an explicit override,
 * and that the chosen folder gets created. Environment variables, the override and the device kind
 * are all process-wide, so a test that changes one must not let it leak into the next. ScopedEnv
 * restores variables when it leaves scope, and the fixture clears the override before each test
 * body runs.
 */
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/storage/AppPaths.h"
#include "platform/storage/StorageTestUtil.h"

namespace fq {
namespace {

/// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    // Only the name pointer is kept, so the name must outlive this object; string literals do. The
    // value may be a temporary, because setenv copies it. A null value removes the variable.
    ScopedEnv(const char* name, const char* value) : m_Name(name) {
        // The old text is copied because setenv may invalidate what getenv returned. An unset
        // variable leaves m_Old empty, which the destructor tells apart from one set to an empty
        // string.
        if (const char* old = std::getenv(name)) m_Old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_Old)
            ::setenv(m_Name, m_Old->c_str(), 1);
        else
            ::unsetenv(m_Name);
    }

private:
    const char* m_Name;
    std::optional<std::string> m_Old;
};

class AppPathsTest : public testing::StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        AppPaths::SetDataFolder(""); // these tests look at the default
    }
};

TEST_F(AppPathsTest, DataFolderFollowsXdgDataHomeAndIsCreated) {
    ScopedEnv xdg("XDG_DATA_HOME", (folder / "xdg").c_str());
    EXPECT_EQ(AppPaths::DataFolder(), folder / "xdg/fetchquest");
    EXPECT_TRUE(FileSystem::IsDirectory(folder / "xdg/fetchquest"));
}

TEST_F(AppPathsTest, DataFolderFallsBackToHomeWhenXdgIsUnsetEmptyOrRelative) {
    ScopedEnv home("HOME", folder.path().c_str());
    for (const char* value : {static_cast<const char*>(nullptr), "", "relative/path"}) {
        // Declared inside the loop so that each round restores the variable before the next value
        // is tried, while HOME stays redirected throughout.
        ScopedEnv xdg("XDG_DATA_HOME", value);
        EXPECT_EQ(AppPaths::DataFolder(), folder / ".local/share/fetchquest");
    }
    EXPECT_TRUE(FileSystem::IsDirectory(folder / ".local/share/fetchquest"));
}

TEST_F(AppPathsTest, SetDataFolderOverridesAndEmptyGoesBack) {
    ScopedEnv xdg("XDG_DATA_HOME", (folder / "xdg").c_str());
    auto generation = AppPaths::DataFolderGeneration();
    AppPaths::SetDataFolder(folder / "custom/");
    EXPECT_GT(AppPaths::DataFolderGeneration(), generation);
    // The trailing slash passed in is dropped from the stored path.
    EXPECT_EQ(AppPaths::DataFolder(), folder / "custom");
    EXPECT_TRUE(FileSystem::IsDirectory(folder / "custom"));
    AppPaths::SetDataFolder("");
    EXPECT_EQ(AppPaths::DataFolder(), folder / "xdg/fetchquest");
}

TEST_F(AppPathsTest, StreamingAssetsLiesInTheDataFolder) {
    AppPaths::SetDataFolder(folder / "data");
    EXPECT_EQ(AppPaths::StreamingAssetsFolder(), folder / "data/StreamingAssets");
    EXPECT_TRUE(FileSystem::IsDirectory(folder / "data/StreamingAssets"));
}

TEST_F(AppPathsTest, DeviceIsDesktopUnlessSet) {
    EXPECT_EQ(AppPaths::Device(), DeviceKind::Desktop);
    AppPaths::SetDevice(DeviceKind::Handheld);
    EXPECT_EQ(AppPaths::Device(), DeviceKind::Handheld);
    // Puts the default back, since the device kind outlives this test and the first check above
    // depends on it.
    AppPaths::SetDevice(DeviceKind::Desktop);
    EXPECT_STREQ(ToString(DeviceKind::Handheld), "Handheld");
}

TEST_F(AppPathsTest, UncreatableFolderIsLoggedOnce) {
    // A path below a regular file cannot be created by any user, root included, so the failure
    // does not depend on permissions.
    testing::WriteBytes(folder / "file", "");
    AppPaths::SetDataFolder(folder / "file/sub");
    AppPaths::DataFolder();
    AppPaths::DataFolder();
    EXPECT_EQ(testing::CountLines(LogLevel::Error, "Cannot create the data folder"), 1u);
}

} // namespace
} // namespace fq
