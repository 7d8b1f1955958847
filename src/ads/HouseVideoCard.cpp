// The house video card: presenting, the countdown, closing and the held clock.
#include "ads/HouseVideoCard.h"

#include <cmath>

#include "level/LevelState.h"
#include "platform/ads/AdNetworks.h"
#include "platform/ads/HouseAds.h"
#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Widgets.h"

namespace fq {

FQ_REGISTER_COMPONENT(HouseVideoCard);

namespace {
constexpr double k_HopsPerSecond = 1.6;
constexpr float k_HopHeight = 70;
constexpr double k_Pi = 3.14159265358979323846;

void SetText(const Ref<Text>& text, const std::string& value) {
    if (Text* t = text.Get()) t->text = value;
}
} // namespace

void HouseVideoStory::Describe(Describer& d) {
    d.Field("title", title);
    d.Field("message", message);
    d.Field("picture", picture);
    d.Field("trick", trick);
}

void HouseVideoCard::Describe(Describer& d) {
    d.Field("screen", screen);
    d.Field("title", title);
    d.Field("message", message);
    d.Field("countdown", countdown);
    d.Field("picture", picture);
    d.Field("progress", progress);
    d.Field("closeButton", closeButton);
    d.Field("testLabel", testLabel);
    d.Field("stories", stories);
    d.Field("startClip", startClip);
    d.Field("tickClip", tickClip);
    d.Field("rewardClip", rewardClip);
    d.Computed<&HouseVideoCard::playing>("playing", *this);
    d.Computed<&HouseVideoCard::videoNumber>("videoNumber", *this);
    d.Call("Close", &HouseVideoCard::Close);
}

// Registers the card as the one presenter of house videos. Once that has worked, enabling it again
// changes nothing; if there was no house network or another card held the place, the next enable
// tries again.
void HouseVideoCard::OnEnable() {
    if (m_registered) return;
    HouseAds* house = AdNetworks::houseAds();
    if (!house) return;
    if (house->hasPresenter()) {
        Log::Warning("HouseVideoCard: another card plays the house videos already; this one stays hidden");
        return;
    }
    Ref<HouseVideoCard> self(this);
    // The network keeps this callback, so it captures a Ref and does nothing once the card is
    // gone.
    house->SetPresenter([self](const HouseVideo& video) {
        if (self) self->Present(video);
    });
    m_registered = true;
    if (GameObject* s = screen.Get()) s->SetActive(false);
}

void HouseVideoCard::OnDestroy() {
    HouseAds* house = AdNetworks::houseAds();
    // A video the card can no longer show ends unwatched; the network must not wait for it.
    if (m_playing && house) house->Skip(m_number);
    if (m_playing) ReleaseClock();
    m_playing = false;
    // Only the card that registered clears the presenter; a card that stayed hidden must not
    // remove the one in use.
    if (m_registered && house) house->SetPresenter(nullptr);
    m_registered = false;
}

void HouseVideoCard::Present(const HouseVideo& video) {
    m_playing = true;
    m_number = video.number;
    m_lengthSeconds = video.lengthSeconds;
    // -1 means that no second has been shown yet, which keeps the first countdown value from
    // ticking.
    m_lastWholeSecond = -1;
    // Stories take turns by video number: with three stories, videos 1 and 4 both show the first.
    // The pointer reaches into `stories`, so that list must not change while a video plays.
    m_story = stories.empty() ? nullptr : &stories[(video.number - 1) % stories.size()];
    SetText(title, m_story ? m_story->title : "Fetch Quest");
    SetText(message, m_story ? m_story->message : "");
    if (Image* p = picture.Get()) {
        if (m_story && m_story->picture) p->sprite = m_story->picture;
        if (RectTransform* rect = p->GetComponent<RectTransform>()) {
            if (m_pictureHome == Vector2{0, 0}) m_pictureHome = rect->anchoredPosition;
            rect->anchoredPosition = m_pictureHome;
        }
    }
    if (GameObject* label = testLabel.Get()) label->SetActive(video.testMode);
    if (Image* bar = progress.Get()) bar->fillAmount = 0;
    if (GameObject* s = screen.Get()) s->SetActive(true);
    HoldClock();
    Play(startClip);
    Log::Info("House video " + std::to_string(video.number) + " (" + video.id + ") is playing");
}

// Drives a playing video from the network's state. The card keeps no timer of its own; it reads
// the remaining seconds each frame and derives the countdown, the bar and the picture's movement
// from them.
void HouseVideoCard::OnFrame() {
    if (!m_playing) return;
    HouseAds* house = AdNetworks::houseAds();
    const HouseVideo* current = house ? house->current() : nullptr;
    // The number ties the card to one video, so it does not count down or finish a different one
    // that has become current.
    if (!current || current->number != m_number) {
        End();   // the network ended it (a fresh network, a test)
        return;
    }
    const double remaining = house->RemainingSeconds();
    if (remaining <= 0) {
        // Finish comes before End, so a reward that restarts the level can change the pause flag
        // before ReleaseClock looks at it. The sound plays only if the network accepts the finish.
        if (house->Finish(m_number)) Play(rewardClip);
        End();
        return;
    }
    // Rounding up shows 5 for 4.2 s left and never shows 0, since a remaining time of zero has
    // already returned above.
    const int whole = static_cast<int>(std::ceil(remaining));
    SetText(countdown, "Reward in " + std::to_string(whole));
    // Ticks when the shown number changes, not on every frame.
    if (whole != m_lastWholeSecond) {
        if (m_lastWholeSecond >= 0) Play(tickClip);
        m_lastWholeSecond = whole;
    }
    // With 12 of 30 s left the bar stands at 1 - 0.4 = 0.6. A video without a length shows a full
    // bar instead of dividing by zero.
    if (Image* bar = progress.Get())
        bar->fillAmount = m_lengthSeconds > 0 ? static_cast<float>(1 - remaining / m_lengthSeconds) : 1.0f;
    Animate(m_lengthSeconds - remaining);
}

void HouseVideoCard::Animate(double elapsedSeconds) {
    Image* p = picture.Get();
    RectTransform* rect = p ? p->GetComponent<RectTransform>() : nullptr;
    if (!rect) return;
    float lift = 0;
    // The absolute value folds each half wave of the sine into a hop: one lasts 1 / 1.6 = 0.625 s
    // and peaks at 70 after about 0.31 s.
    if (m_story && m_story->trick) lift = k_HopHeight * static_cast<float>(std::fabs(std::sin(elapsedSeconds * k_HopsPerSecond * k_Pi)));
    else lift = 8 * static_cast<float>(std::sin(elapsedSeconds * 2));   // a gentle float
    // Set from the stored home position, not from the current one, so the lifts do not add up over
    // the frames.
    rect->anchoredPosition = m_pictureHome + Vector2{0, lift};
}

void HouseVideoCard::Close() {
    if (!m_playing) return;
    if (HouseAds* house = AdNetworks::houseAds()) {
        // The time may have run out since the last OnFrame; closing at that moment still counts as
        // a full watch.
        if (house->RemainingSeconds() <= 0) {
            if (house->Finish(m_number)) Play(rewardClip);
        } else {
            Log::Info("House video " + std::to_string(m_number) + " closed early: no reward");
            house->Skip(m_number);
        }
    }
    End();
}

void HouseVideoCard::End() {
    m_playing = false;
    if (GameObject* s = screen.Get()) s->SetActive(false);
    ReleaseClock();
}

// Stops the game while a video plays and remembers what to restore. The m_holding check matters
// when a second video arrives during a hold: without it the stopped clock would be saved as the
// state to return to.
void HouseVideoCard::HoldClock() {
    if (m_holding) return;
    m_holding = true;
    m_scaleBefore = Time::timeScale();
    if (LevelState* level = LevelState::Current()) {
        // The level applies its pause flag to the clock every frame.
        m_heldLevel.Reset(level);
        m_levelWasPaused = level->isPaused;
        level->isPaused = true;
    } else {
        // Leaves the reference unset, so ReleaseClock can tell "there was no level" from "the
        // level has gone since".
        m_heldLevel.Reset();
    }
    Time::SetTimeScale(0);
}

// Undoes HoldClock in one of three ways. If the held level still exists, its pause flag decides
// between 0 and 1; if there was none, the earlier scale returns; if it has been destroyed
// meanwhile, the scale is left as it is. A level paused before the video therefore stays paused,
// unless the flag was cleared during it.
void HouseVideoCard::ReleaseClock() {
    if (!m_holding) return;
    m_holding = false;
    if (LevelState* level = m_heldLevel.Get()) {
        // A reward that restarted the level has set the flag itself.
        if (level->isPaused) level->isPaused = m_levelWasPaused;
        Time::SetTimeScale(level->isPaused ? 0.0f : 1.0f);
    } else if (!m_heldLevel.WasSet()) {
        Time::SetTimeScale(m_scaleBefore);
    }
    m_heldLevel.Reset();
}

// Sound is optional: without a clip or an AudioSource on this object the card plays on silently.
void HouseVideoCard::Play(const std::shared_ptr<AudioClip>& clip) {
    if (!clip) return;
    if (AudioSource* source = GetComponent<AudioSource>()) source->PlayOneShot(clip);
}

} // namespace fq
