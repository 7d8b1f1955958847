// The level complete screen: evaluates the run when first shown (best coins, highscore, stars
// from the score thresholds, unlocking the next level), animates the golden stars one after the
// other, then enables the next-level button and offers the double-coins video.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

namespace fq {

class Button;
class Image;
class Text;
class Sprite;
class AudioClip;
struct GameData;

class LevelCompleteCtrl : public Component {
public:
    Ref<Button> btnNext;
    std::shared_ptr<Sprite> goldenStar;
    Ref<Image> Star1;
    Ref<Image> Star2;
    Ref<Image> Star3;
    Ref<Text> txtScore;
    std::int32_t levelNumber = 0;
    Ref<Text> coinsCollectedOnLevel;
    Ref<Text> bonesColletcedOnLevel;
    Ref<GameObject> AdsX2;
    std::int32_t score = 0;
    std::int32_t highscore = 0;
    std::int32_t ScoreForThreeStars = 0;
    std::int32_t ScoreForTwoStars = 0;
    std::int32_t ScoreForOneStar = 0;
    float animStartDelay = 0;
    float animDelay = 0;
    bool showTwoStars = false;
    bool showThreeStars = false;

    void Describe(Describer& d) override;
    void OnStart() override;

    void ShowGoldenStars();
    void CheckLevelStatus();
    void WorldSelect();
    /// The next button: to the next level's scene, or to the world map when it has none yet
    /// (through the screen's scene changer, so the game is saved).
    void NextLevel();
    /// The scene Next goes to.
    std::string NextScene() const;

    static constexpr const char* k_WorldMapScene = "World_1";

    /// Seconds between the last star and the final step.
    static constexpr float k_StatusDelay = 1.2f;

protected:
    std::shared_ptr<AudioClip> m_source;

private:
    void Evaluate();
    /// Designer checks of this screen's values; false when the level number is unusable.
    bool CheckDesignerValues();
    Routine HandleFirstStarAnim(Ref<Image> starImg);
    Routine HandleSecondStarAnim(Ref<Image> starImg);
    Routine HandleThirdStarAnim(Ref<Image> starImg);
    void DoAnim(const Ref<Image>& starImg);
    void Save();
    bool m_levelNumberValid = true;
};

} // namespace fq
