// The game killed at random moments while it plays rewarded videos: a child process shows house
// videos through the extra-lives offer again and again and reports each show and each reward it
// saw applied; the parent kills it, then reads the save. The save always loads, holds a whole
// number of rewards, never more than the videos shown, and never fewer than the rewards the
// child saw: never a reward without its save, never two for one video.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#include "ads/AdsCtrl.h"
#include "ads/AdsRewardedVideo.h"
#include "ads/HouseVideoCard.h"
#include "data/DataCtrl.h"
#include "data/GameData.h"
#include "data/SaveStore.h"
#include "platform/ads/AdNetworks.h"
#include "platform/ads/HouseAds.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/storage/AppPaths.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/Widgets.h"
#include "support/TestSupport.h"

namespace fq::test {
namespace {

constexpr int k_LivesPerVideo = 3;

struct Report {
    std::int32_t kind;   // 1: a video is about to be shown; 2: a reward was applied (saved)
    std::int32_t lives;
};

[[noreturn]] void WatchForever(int fd) {
    Log::SetEchoToStderr(false);
    Engine::Instance().CreateScene("World_1", 1);
    HouseAds& house = AdNetworks::UseHouseAds();
    HouseAdSettings settings = house.settings();
    settings.loadingDelaySeconds = 0;
    settings.videoSeconds = 0.1;
    house.SetSettings(settings);
    Engine& e = Engine::Instance();
    e.CreateObject("DataCtrl")->AddComponent<DataCtrl>();
    e.CreateObject("HouseVideoCard")->AddComponent<HouseVideoCard>();
    e.CreateObject("AdsCtrl")->AddComponent<AdsCtrl>();
    GameObject* button = e.CreateObject("btn_video");
    auto* offer = button->AddComponent<AdsRewardedVideo>();
    offer->myButton = button->AddComponent<Button>();
    offer->panelLife = e.CreateObject("ExtraLifePanel")->ref();
    RunFrames(1);
    std::int32_t seen = DataCtrl::Instance()->gameData().lives;
    for (;;) {
        if (offer->VideoReady() && !offer->showing()) {
            Report shown{1, seen};
            if (::write(fd, &shown, sizeof shown) != sizeof shown) ::_exit(3);
            offer->ShowRewardedVideo();
        }
        RunFrames(1);
        const std::int32_t lives = DataCtrl::Instance()->gameData().lives;
        if (lives != seen) {
            seen = lives;
            Report granted{2, lives};
            if (::write(fd, &granted, sizeof granted) != sizeof granted) ::_exit(3);
        }
    }
}

class RewardedVideoKillTest : public EngineTest {};

std::int32_t LivesOnDisk(ReadOutcome& outcome) {
    // A fresh key-value store: the digest on disk, as a new start of the game reads it.
    KeyValueStore prefs(AppPaths::DataFolder());
    SaveStore store(prefs, AppPaths::DataFolder());
    outcome = store.Read();
    return store.Data().lives;
}

TEST_F(RewardedVideoKillTest, KilledDuringRewardedVideosNeverPaysWithoutTheSaveAndNeverTwice) {
    constexpr int k_Kills = 120;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    std::mt19937 rng(20261225);
    std::uniform_int_distribution<int> delayUs(0, 40000);

    int kills = 0, midVideo = 0, savedButUnseen = 0, rewards = 0, afterAReward = 0;
    for (; kills < k_Kills && std::chrono::steady_clock::now() < deadline; ++kills) {
        ReadOutcome before = ReadOutcome::Loaded;
        const std::int32_t livesBefore = kills == 0 ? -1 : LivesOnDisk(before);
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            WatchForever(fds[1]);
        }
        ::close(fds[1]);
        Report report{};
        ASSERT_EQ(::read(fds[0], &report, sizeof report), static_cast<ssize_t>(sizeof report)) << "no first video";
        const std::int32_t start = report.lives;
        if (livesBefore >= 0) {
            ASSERT_EQ(start, livesBefore) << "the child started from another record";
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself with " << WEXITSTATUS(status);

        int shown = 1, granted = 0;
        bool lastWasShow = true;
        while (::read(fds[0], &report, sizeof report) == static_cast<ssize_t>(sizeof report)) {
            if (report.kind == 1) ++shown;
            if (report.kind == 2) {
                ++granted;
                ASSERT_EQ(report.lives, start + granted * k_LivesPerVideo) << "kill " << kills << ": one video paid twice";
            }
            lastWasShow = report.kind == 1;
        }
        ::close(fds[0]);
        if (lastWasShow) ++midVideo;
        if (granted > 0) ++afterAReward;

        ReadOutcome outcome = ReadOutcome::Loaded;
        const std::int32_t lives = LivesOnDisk(outcome);
        ASSERT_EQ(outcome, ReadOutcome::Loaded) << "kill " << kills;
        ASSERT_EQ((lives - start) % k_LivesPerVideo, 0) << "kill " << kills << ": part of a reward";
        const int onDisk = (lives - start) / k_LivesPerVideo;
        ASSERT_GE(onDisk, granted) << "kill " << kills << ": a reward the player saw is not in the save";
        ASSERT_LE(onDisk, shown) << "kill " << kills << ": more rewards than videos";
        ASSERT_LE(onDisk, granted + 1) << "kill " << kills;
        savedButUnseen += onDisk == granted + 1;
        rewards += onDisk;
    }
    EXPECT_GE(kills, 100) << "too slow a machine for a meaningful kill test";
    EXPECT_GE(midVideo, kills / 10) << "kills did not land during videos";
    EXPECT_GE(afterAReward, kills / 10) << "kills did not land after rewards";
    std::printf("[ kill test ] %d kills, %d during a video, %d after a reward was seen, %d rewards kept, %d saved "
                "just before the kill\n",
                kills, midVideo, afterAReward, rewards, savedButUnseen);
}

} // namespace
} // namespace fq::test
