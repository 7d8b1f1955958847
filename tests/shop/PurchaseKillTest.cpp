// The game killed at random moments while it buys: lives, bags of bones and the two dogs, over
// and over, each purchase one change of the record and one save. Every record read back after a
// kill is a whole one whose coins and goods agree: no coins spent without the item, no item
// without its coins.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#include "data/SaveStore.h"
#include "platform/core/BackgroundWriter.h"
#include "platform/storage/KeyValueStore.h"
#include "shop/ShopFixture.h"

namespace fq {
namespace {

constexpr std::int32_t k_StartCoins = 50'000'000;
constexpr std::int32_t k_StartLives = 3;
constexpr std::int32_t k_StartBones = 0;

class PurchaseKillTest : public test::ShopTest {
protected:
    // The parent writes at once, so that it never starts a writer thread, which a forked child
    // would not have; each child writes in the background on a thread of its own, as the game does.
    void SetUp() override {
        m_previousMode = BackgroundWriter::DefaultMode();
        BackgroundWriter::SetDefaultMode(BackgroundWriter::Mode::Inline);
        test::ShopTest::SetUp();
    }
    void TearDown() override {
        test::ShopTest::TearDown();
        BackgroundWriter::SetDefaultMode(m_previousMode);
    }

    /// The coins the record's goods cost, from the start record.
    static std::int64_t Spent(const GameData& g) {
        const std::int64_t lives = g.lives - k_StartLives;
        const std::int64_t bags = (g.bones - k_StartBones) / 10;
        return lives * test::k_ItemPrice[2] + bags * test::k_ItemPrice[0] +
               (g.charsUnlocked[2] ? test::k_DogPrice[2] : 0) + (g.charsUnlocked[3] ? test::k_DogPrice[3] : 0);
    }

    /// The child: buys until it is killed, telling the parent once it has begun.
    [[noreturn]] void BuyForever(int fd, SelectCharacterShop& dogs) {
        DataCtrl::Instance()->store().WriteInBackground(BackgroundWriter::Mode::Thread);
        const char started = 1;
        if (::write(fd, &started, 1) != 1) ::_exit(3);
        for (long round = 0; round < 10'000'000; ++round) {
            // The dogs first: the early kills land in their purchases, later ones find them owned.
            for (int dog : {2, 3}) {
                dogs.LoadPurchase(dog);
                dogs.BuyChar();
            }
            cards[2]->BuyPowerUp();   // one life
            buy->BuyPowerUp();
            cards[0]->BuyPowerUp();   // a bag of bones
            buy->BuyPowerUp();
        }
        ::_exit(4);
    }

private:
    BackgroundWriter::Mode m_previousMode = BackgroundWriter::Mode::Thread;
};

TEST_F(PurchaseKillTest, EveryRecordReadBackAfterAKillHasCoinsAndGoodsThatAgree) {
    constexpr int k_Kills = 120;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    std::mt19937 rng(20261225);
    std::uniform_int_distribution<int> delayUs(0, 40000);
    Data().coins = k_StartCoins;
    Data().lives = k_StartLives;
    Data().bones = k_StartBones;
    DataCtrl::Instance()->Save();
    MakePowerUps();
    SelectCharacterShop* dogs = MakeShopDogs();

    int kills = 0, dogsBought = 0;
    std::int64_t lastSpent = 0;
    for (; kills < k_Kills && std::chrono::steady_clock::now() < deadline; ++kills) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            BuyForever(fds[1], *dogs);
        }
        ::close(fds[1]);
        char started = 0;
        ASSERT_EQ(::read(fds[0], &started, 1), 1);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself with " << WEXITSTATUS(status);
        ::close(fds[0]);

        // As the next start would: the key-value store (with the digest) and the record from disk.
        Log::ClearCapture();
        KeyValueStore::Shared().Reload();
        const GameData& g = Reloaded();   // the next child goes on from this record
        ASSERT_FALSE(Log::Contains("Invalid Hash")) << "kill " << kills;
        ASSERT_FALSE(Log::Contains("rejected")) << "kill " << kills;
        ASSERT_EQ((g.bones - k_StartBones) % 10, 0) << "kill " << kills << ": half a bag of bones";
        ASSERT_GE(g.coins, 0);
        ASSERT_EQ(static_cast<std::int64_t>(g.coins) + Spent(g), k_StartCoins)
            << "kill " << kills << ": " << g.coins << " coins, " << g.lives << " lives, " << g.bones << " bones";
        ASSERT_GE(Spent(g), lastSpent) << "kill " << kills << ": a saved purchase was lost";
        lastSpent = Spent(g);
        dogsBought = g.charsUnlocked[2] + g.charsUnlocked[3];
    }
    EXPECT_GE(kills, 100) << "too slow a machine for a meaningful kill test";
    EXPECT_GT(lastSpent, 0) << "no purchase reached the file";
    std::printf("[ kill test ] %d kills; %lld coins spent in the saved record; %d dogs bought\n", kills,
                static_cast<long long>(lastSpent), dogsBought);
}

} // namespace
} // namespace fq
