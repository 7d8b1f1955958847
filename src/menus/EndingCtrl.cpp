// The ending's pages, its dogs, its music and the ways out of it.
#include "menus/EndingCtrl.h"

#include <algorithm>
#include <cmath>

#include "data/Characters.h"
#include "data/DataCtrl.h"
#include "data/GameData.h"
#include "menus/ImageAnimator.h"
#include "music/MusicPlayer.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/Input.h"
#include "platform/ui/Widgets.h"

namespace fq {

FQ_REGISTER_COMPONENT(EndingCtrl);

void EndingCtrl::Describe(Describer& d) {
    d.Field("pages", pages);
    d.Field("pageSeconds", pageSeconds, AtLeast(0.1));
    d.Field("fadeSeconds", fadeSeconds, AtLeast(0));
    d.Field("ignoreInputSeconds", ignoreInputSeconds, AtLeast(0));
    d.Field("theme", theme);
    d.Field("playerDog", playerDog);
    d.Field("leftFriend", leftFriend);
    d.Field("rightFriend", rightFriend);
    d.Field("idleClips", idleClips);
    d.Field("onFinished", onFinished);
    d.ReadOnly("playing", m_playing);
    d.ReadOnly("page", m_page);
    d.Call("Play", &EndingCtrl::Play);
    d.Call("Skip", &EndingCtrl::Skip);
    d.Call("Leave", &EndingCtrl::Leave);
}

void EndingCtrl::Play() {
    gameObject().SetActive(true);
    m_playing = true;
    m_elapsed = 0;
    m_page = -1;
    PlaceDogs();
    PlayTheme();
    ShowPage(0);
    Log::Info("The ending plays", this);
}

void EndingCtrl::Skip() {
    if (m_playing) Finish("left early");
}

void EndingCtrl::Leave() {
    if (m_playing && m_elapsed >= ignoreInputSeconds) Skip();
}

void EndingCtrl::OnFrame() {
    if (!m_playing) return;
    // On the real clock: a frozen or slowed game clock must not hold the ending.
    m_elapsed += Time::unscaledDeltaTime();
    if (Input::GetButtonDown("Jump") || Input::GetButtonDown("Pause")) {
        Leave();
        if (!m_playing) return;
    }
    const double length = pageSeconds * static_cast<double>(pages.size());
    if (m_elapsed >= length) {
        Finish("ended");
        return;
    }
    ShowPage(m_elapsed);
}

void EndingCtrl::ShowPage(double t) {
    const int count = static_cast<int>(pages.size());
    const int page = std::clamp(static_cast<int>(t / pageSeconds), 0, std::max(0, count - 1));
    if (page != m_page) {
        for (int i = 0; i < count; ++i)
            if (GameObject* go = pages[static_cast<std::size_t>(i)].Get()) go->SetActive(i == page);
        m_page = page;
    }
    if (count == 0) return;
    GameObject* go = pages[static_cast<std::size_t>(page)].Get();
    CanvasGroup* group = go ? go->GetComponent<CanvasGroup>() : nullptr;
    if (!group) return;
    // In from nothing and out to nothing, but the first page starts shown (it fades in with the
    // whole ending's first frame otherwise, under a complete screen still to come).
    const double into = t - page * static_cast<double>(pageSeconds);
    const double left = pageSeconds - into;
    double alpha = 1;
    if (fadeSeconds > 0) {
        if (page > 0) alpha = std::min(alpha, into / fadeSeconds);
        alpha = std::min(alpha, left / fadeSeconds);
    }
    group->alpha = static_cast<float>(std::clamp(alpha, 0.0, 1.0));
}

void EndingCtrl::PlaceDogs() {
    int player = k_FirstCharacter;
    if (DataCtrl* store = DataCtrl::Instance()) player = PlayableCharacter(store->gameData());
    // The two others stand beside it, in their numbers' order.
    int friends[2] = {0, 0};
    for (int dog = k_FirstCharacter, n = 0; dog <= k_LastCharacter && n < 2; ++dog)
        if (dog != player) friends[n++] = dog;
    auto show = [&](const Ref<ImageAnimator>& at, int dog) {
        ImageAnimator* animator = at.Get();
        if (!animator) return;
        const auto index = static_cast<std::size_t>(dog);
        if (index < idleClips.size() && idleClips[index]) animator->clip = idleClips[index];
        else Log::Warning("EndingCtrl: no idle clip for dog " + std::to_string(dog), this);
    };
    show(playerDog, player);
    show(leftFriend, friends[0]);
    show(rightFriend, friends[1]);
}

void EndingCtrl::PlayTheme() {
    MusicPlayer* music = MusicPlayer::instance();
    if (!music || !theme) return;
    if (MusicPlayer::SameClip(music->GetStem(0), theme)) return;
    music->SetStem(0, theme);
    // On the player, which outlives this object: leaving at once must not cut the restart short.
    music->StartRoutine(music->RestartAllStems());
}

void EndingCtrl::Finish(const char* how) {
    m_playing = false;
    Log::Info(std::string("The ending ") + how, this);
    gameObject().SetActive(false);
    onFinished.Invoke();
}

} // namespace fq
