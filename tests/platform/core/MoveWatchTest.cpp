// MoveWatch: a watched object is reported when it or an ancestor moves, once until the reports
// are taken; reparenting carries the watch along, and unwatched objects are never reported.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/MoveWatch.h"
#include "support/TestSupport.h"

namespace fq {
namespace {

class MoveWatchTest : public test::EngineTest {
protected:
    static std::vector<std::string> Reported() {
        std::vector<Ref<GameObject>> moved;
        MoveWatch::TakeMoved(moved);
        std::vector<std::string> names;
        for (const Ref<GameObject>& ref : moved)
            if (GameObject* go = ref.Get()) names.push_back(go->name);
        return names;
    }
};

TEST_F(MoveWatchTest, ReportsMovesAtAndAboveWatchedObjectsOnce) {
    Engine& engine = Engine::Instance();
    GameObject* root = engine.CreateObject("Root");
    GameObject* coin = engine.CreateObject("Coin", nullptr, root);
    GameObject* other = engine.CreateObject("Other");
    Reported();
    MoveWatch::Watch(*coin);
    EXPECT_TRUE(MoveWatch::WatchedAtOrBelow(*root));
    EXPECT_FALSE(MoveWatch::WatchedAtOrBelow(*other));

    other->transform().SetPosition({1, 0, 0});
    EXPECT_TRUE(Reported().empty());
    coin->transform().SetPosition({1, 0, 0});
    coin->transform().SetLocalScale({2, 2, 1});
    EXPECT_EQ(Reported(), std::vector<std::string>{"Coin"});   // once until taken
    root->transform().SetPosition({0, 5, 0});
    EXPECT_EQ(Reported(), std::vector<std::string>{"Root"});

    // The watch goes with the object to its new parent; the old one is no longer looked at.
    coin->SetParent(other);
    Reported();
    root->transform().SetPosition({0, 6, 0});
    EXPECT_TRUE(Reported().empty());
    other->transform().SetPosition({2, 0, 0});
    EXPECT_EQ(Reported(), std::vector<std::string>{"Other"});

    MoveWatch::Unwatch(*coin);
    EXPECT_FALSE(MoveWatch::WatchedAtOrBelow(*other));
    coin->transform().SetPosition({3, 0, 0});
    EXPECT_TRUE(Reported().empty());
}

TEST_F(MoveWatchTest, ADestroyedWatchedTreeLeavesItsParentUnwatched) {
    Engine& engine = Engine::Instance();
    GameObject* root = engine.CreateObject("Root");
    GameObject* child = engine.CreateObject("Child", nullptr, root);
    MoveWatch::Watch(*child);
    engine.Destroy(child);
    test::RunFrames(1);
    EXPECT_FALSE(MoveWatch::WatchedAtOrBelow(*root));
    Reported();
}

} // namespace
} // namespace fq
