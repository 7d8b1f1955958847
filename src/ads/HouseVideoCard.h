// The house video card: plays the local ad network's rewarded videos as an animated card drawn
// with the game's own widgets and sounds (a tip, a look at a later world, a dog trick), with a
// countdown to the reward and a close button. Closing before the countdown ends skips the video
// (no reward); when it ends the video counts as watched and the card closes by itself.
//
// While a video is up the game clock is held (a level's pause flag, else the time scale), and it
// is released however the video ends, also when the card goes with its scene.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

namespace fq {

class AudioClip;
class AudioSource;
class Button;
class Image;
class LevelState;
class RectTransform;
class Sprite;
class Text;
struct HouseVideo;

/// One kind of video the card plays.
struct HouseVideoStory {
    std::string title;
    std::string message;
    std::shared_ptr<Sprite> picture;
    /// The picture hops and spins: a dog trick.
    bool trick = false;

    void Describe(Describer& d);
};

class HouseVideoCard : public Component {
public:
    /// The whole card, shown only while a video plays.
    Ref<GameObject> screen;
    Ref<Text> title;
    Ref<Text> message;
    Ref<Text> countdown;
    Ref<Image> picture;
    /// Fills from left to right while the video runs.
    Ref<Image> progress;
    Ref<Button> closeButton;
    /// Shown on test videos.
    Ref<GameObject> testLabel;
    /// The stories, one per video in turn.
    std::vector<HouseVideoStory> stories;
    std::shared_ptr<AudioClip> startClip;
    std::shared_ptr<AudioClip> tickClip;
    std::shared_ptr<AudioClip> rewardClip;

    void Describe(Describer& d) override;
    void OnEnable() override;
    void OnFrame() override;
    void OnDestroy() override;

    /// The close button: skips the video before its end, finishes it after.
    void Close();
    /// True while a video is on the card.
    bool playing() const { return m_playing; }
    /// The number of the video on the card (0 when none).
    std::int64_t videoNumber() const { return static_cast<std::int64_t>(m_number); }

private:
    void Present(const HouseVideo& video);
    void End();
    void HoldClock();
    void ReleaseClock();
    void Play(const std::shared_ptr<AudioClip>& clip);
    void Animate(double elapsedSeconds);

    bool m_playing = false;
    std::uint64_t m_number = 0;
    double m_lengthSeconds = 0;
    int m_lastWholeSecond = -1;
    const HouseVideoStory* m_story = nullptr;
    Vector2 m_pictureHome{0, 0};
    bool m_registered = false;
    // The held clock.
    bool m_holding = false;
    Ref<LevelState> m_heldLevel;
    bool m_levelWasPaused = false;
    float m_scaleBefore = 1;
};

} // namespace fq
