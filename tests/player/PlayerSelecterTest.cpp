// Which dog plays: the saved choice 0 to 3, a dog not owned and numbers out of range; only one
// dog is ever switched on, and the player controller's single instance is the one that plays.
#include <gtest/gtest.h>

#include <string>

#include "menus/MenuTestSupport.h"
#include "player/PlayerCtrl.h"
#include "player/PlayerSelecter.h"

namespace fq {
namespace {

struct SelecterCase {
    int charSelected;
    bool owned;     // the saved dog is unlocked
    int plays;      // the dog that plays
};

class PlayerSelecterTable : public test::MenuTest, public ::testing::WithParamInterface<SelecterCase> {};

TEST_P(PlayerSelecterTable, TheChosenDogIsTheOnlyOneOn) {
    const SelecterCase c = GetParam();
    MakeStore();
    if (c.owned) Data().charsUnlocked.assign(4, true);
    Data().charSelected = c.charSelected;
    Engine& e = Engine::Instance();
    // The selecter comes first, as in the levels; dog 1 is the scene's default.
    GameObject* selecterObject = e.CreateUnplacedObject("PlayerSelecter", nullptr, nullptr);
    auto* selecter = selecterObject->AddComponent<PlayerSelecter>();
    selecter->Characters.resize(4);
    std::vector<GameObject*> dogs(4, nullptr);
    for (int n = 1; n <= 3; ++n) {
        dogs[static_cast<std::size_t>(n)] = e.CreateUnplacedObject(n == 1 ? "Player" : "Player" + std::to_string(n), nullptr, nullptr);
        dogs[static_cast<std::size_t>(n)]->tag = "Player";
        dogs[static_cast<std::size_t>(n)]->AddComponent<PlayerCtrl>();
        dogs[static_cast<std::size_t>(n)]->SetActive(n == 1);
        selecter->Characters[static_cast<std::size_t>(n)] = dogs[static_cast<std::size_t>(n)];
    }
    PlayerCtrl::instance.Reset(nullptr);
    e.Place(*selecterObject);
    for (int n = 1; n <= 3; ++n) e.Place(*dogs[static_cast<std::size_t>(n)]);
    EXPECT_EQ(selecter->Chosen(), c.plays);
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(dogs[static_cast<std::size_t>(n)]->activeSelf(), n == c.plays) << n;
    EXPECT_EQ(e.FindGameObjectsWithTag("Player").size(), 1u);
    ASSERT_TRUE(PlayerCtrl::instance);
    EXPECT_EQ(&PlayerCtrl::instance->gameObject(), dogs[static_cast<std::size_t>(c.plays)]);
    PlayerCtrl::instance.Reset(nullptr);
}

INSTANTIATE_TEST_SUITE_P(SavedChoices, PlayerSelecterTable,
                         ::testing::Values(SelecterCase{0, true, 1}, SelecterCase{1, true, 1}, SelecterCase{2, true, 2},
                                           SelecterCase{3, true, 3}, SelecterCase{2, false, 1}, SelecterCase{3, false, 1},
                                           SelecterCase{4, true, 1}, SelecterCase{-1, true, 1},
                                           SelecterCase{1000, true, 1}),
                         test::NameCasesBy([](const SelecterCase& c) {
                             return "Saved" + test::NumberName(c.charSelected) + (c.owned ? "_Owned" : "_NotOwned");
                         }));

} // namespace
} // namespace fq
