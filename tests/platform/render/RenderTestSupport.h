// Shared by the render tests: content from the fixture folder beside these tests.
#pragma once
#include <string>

#include "platform/core/Asset.h"
#include "platform/render/Camera.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Widgets.h"
#include "support/TestSupport.h"

namespace fq::test {

/// Points the content root at tests/platform/render/fixtures for the test, then back.
class RenderFixtureTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        m_previousRoot = AssetDatabase::ContentRoot();
        AssetDatabase::SetContentRoot(std::string(FQ_TEST_DIR) + "/platform/render/fixtures");
        AssetDatabase::Instance().Clear();
        InstallRenderLoaders();
        Canvas::SetScreenSize({1280, 720});
        Camera::aspect = 16.0f / 9.0f;
    }
    void TearDown() override {
        EngineTest::TearDown();
        AssetDatabase::SetContentRoot(m_previousRoot);
        AssetDatabase::Instance().Clear();
    }

private:
    std::string m_previousRoot;
};

} // namespace fq::test
