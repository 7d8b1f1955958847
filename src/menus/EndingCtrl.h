// The end of the game: a short sequence over everything else (the rescued friends with the
// player's dog, a few lines of thanks, the credits), played the first time the last level is
// finished, before its complete screen, and again whenever the settings popup asks for it.
// Its pages follow one another, each fading in and out; a tap anywhere, Jump or Escape leaves it
// at once, and after the last page it ends by itself. Either way it hides itself, so whatever it
// covered (the complete screen on its way, the settings popup) is where the player goes on.
#pragma once
#include <memory>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Response.h"
#include "platform/render/Sprite.h"

namespace fq {

class ImageAnimator;

class EndingCtrl : public Component {
public:
    /// Shown one after the other, each for `pageSeconds`; a CanvasGroup on a page fades it.
    std::vector<Ref<GameObject>> pages;
    float pageSeconds = 5;
    /// Seconds of the fade at each end of a page.
    float fadeSeconds = 0.6f;
    /// Input in the first moments is not taken as leaving: the tap or jump that started it.
    float ignoreInputSeconds = 0.6f;
    /// The theme that plays while it shows (the menu theme; left playing when it already does).
    std::shared_ptr<AudioClip> theme;
    /// The player's dog in the middle and the two friends beside it: each shows the idle clip of
    /// its dog, the player's dog being the one that plays now (`idleClips` by character number,
    /// entry 0 unused).
    Ref<ImageAnimator> playerDog;
    Ref<ImageAnimator> leftFriend;
    Ref<ImageAnimator> rightFriend;
    std::vector<std::shared_ptr<AnimationClip>> idleClips;
    /// Runs when it ends, by itself or left early.
    ResponseList onFinished;

    void Describe(Describer& d) override;
    void OnFrame() override;

    /// Shows it from the first page (again from the start when it already plays).
    void Play();
    /// Ends it now: hides it and runs onFinished. Nothing when it does not play.
    void Skip();
    /// The player's way out (a tap on it, Jump, Escape): Skip, once the first moments are over.
    void Leave();
    bool IsPlaying() const { return m_playing; }

private:
    void Finish(const char* how);
    void ShowPage(double t);
    void PlaceDogs();
    void PlayTheme();

    bool m_playing = false;
    double m_elapsed = 0;
    int m_page = -1;
};

} // namespace fq
