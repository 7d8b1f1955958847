// The log: a line may name its context (an object's path, a component's object and type), the
// text itself stays word for word, and the console shows only what its level lets through while
// the capture keeps every line.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/UIEventSystem.h"
#include "support/TestSupport.h"

namespace fq {
namespace {

using test::EngineTest;

class LogTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Engine::Instance().CreateScene("Test", 1);
        hud = Engine::Instance().CreateObject("HUD");
        // A child of the HUD, so that its path has two parts: "HUD/EventSystem".
        events = Engine::Instance().CreateObject("EventSystem", nullptr, hud);
        component = events->AddComponent<UIEventSystem>();
    }
    void TearDown() override {
        Log::SetEchoToStderr(true);
        EngineTest::TearDown();
    }
    // Plain pointers to objects the engine manages; they must not be used once the HUD has been
    // destroyed and the frame has ended.
    GameObject* hud = nullptr;
    GameObject* events = nullptr;
    UIEventSystem* component = nullptr;
};

TEST_F(LogTest, ALineNamesItsContextAndKeepsItsTextWordForWord) {
    Log::SetEchoToStderr(false);
    struct Case {
        LogContext context;
        const char* name;
        const char* shown;
    };
    const Case cases[] = {
        {LogContext(), "", "[warning] a message"},
        {LogContext(nullptr), "", "[warning] a message"},
        {LogContext(*events), "HUD/EventSystem", "[warning] HUD/EventSystem: a message"},
        {LogContext(static_cast<const GameObject*>(hud)), "HUD", "[warning] HUD: a message"},
        {LogContext(component), "HUD/EventSystem (UIEventSystem)", "[warning] HUD/EventSystem (UIEventSystem): a message"},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so that exactly one line is expected and index 0 is the line just
        // written.
        Log::ClearCapture();
        Log::Warning("a message", c.context);
        ASSERT_EQ(Log::Lines().size(), 1u);
        EXPECT_EQ(Log::Lines()[0].text, "a message");
        EXPECT_EQ(Log::Lines()[0].context, c.name);
        EXPECT_EQ(FormatLine(Log::Lines()[0]), c.shown);
        EXPECT_TRUE(Log::Contains("a message"));
        // Every text contains the empty string, so a case without a name looks for words that are
        // not in the message instead.
        EXPECT_FALSE(Log::Contains(c.name[0] ? c.name : "no context")) << "the context is not part of the text";
    }
}

TEST_F(LogTest, TheContextIsTakenWhenTheLineIsWrittenSoAGoneObjectLeavesItsName) {
    Log::SetEchoToStderr(false);
    Log::Error("broken\nin two", *events);
    // Takes the child along with it. Both are gone after the step, so the context checked below
    // can only be text stored when the line was written.
    Engine::Instance().Destroy(hud);
    Engine::Instance().Step();
    EXPECT_EQ(Log::Lines().back().context, "HUD/EventSystem");
    // The line break became a space, which keeps one log entry on one line.
    EXPECT_EQ(Log::Lines().back().text, "broken in two");
}

TEST_F(LogTest, TheConsoleShowsItsLevelAndUpWhileTheCaptureKeepsEveryLine) {
    Log::SetEchoLevel(LogLevel::Warning);
    ::testing::internal::CaptureStderr();
    Log::Info("an info line");
    Log::Warning("a warning line", *events);
    Log::Error("an error line");
    const std::string console = ::testing::internal::GetCapturedStderr();
    // Compared as a whole, so this also shows that the info line was held back and that each entry
    // ends in one line break.
    EXPECT_EQ(console, "[warning] HUD/EventSystem: a warning line\n[error] an error line\n");
    EXPECT_TRUE(Log::Contains("an info line"));
    EXPECT_EQ(Log::Lines().size(), 3u);

    // TearDown restores only the echo switch, so the level is put back here, and the line below
    // shows that info lines pass again.
    Log::SetEchoLevel(LogLevel::Info);
    ::testing::internal::CaptureStderr();
    Log::Info("shown now");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[info] shown now\n");
}

} // namespace
} // namespace fq
