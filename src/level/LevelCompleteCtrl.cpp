// The level complete screen: the run's evaluation, the star animation and the final step.
#include "level/LevelCompleteCtrl.h"

#include <string>

#include "analytics/Analytics.h"
#include "data/DataCtrl.h"
#include "data/GameData.h"
#include "level/GameCtrl.h"
#include "menus/SceneChanger.h"
#include "music/MusicPlayer.h"
#include "objects/AudioCtrl.h"
#include "objects/GFXCtrl.h"
#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Widgets.h"

namespace fq {

// Turns a finished run into stored results and a timed star sequence. OnStart checks the level
// number, then Evaluate shows the figures, updates the record and, when a star rule matches,
// schedules ShowGoldenStars. Each star routine starts the next one or schedules CheckLevelStatus,
// which settles the next button. Evaluate has to run first, because it sets the score and the two
// show flags that the later steps read.
FQ_REGISTER_COMPONENT(LevelCompleteCtrl);

void LevelCompleteCtrl::Describe(Describer& d) {
    d.Field("btnNext", btnNext);
    d.Field("goldenStar", goldenStar);
    d.Field("Star1", Star1);
    d.Field("Star2", Star2);
    d.Field("Star3", Star3);
    d.Field("txtScore", txtScore);
    d.Field("levelNumber", levelNumber, Range(0, GameData::k_LevelSlots - 1));
    d.Field("coinsCollectedOnLevel", coinsCollectedOnLevel);
    d.Field("bonesColletcedOnLevel", bonesColletcedOnLevel);
    d.Field("AdsX2", AdsX2);
    d.Field("score", score);
    d.Field("highscore", highscore);
    d.Field("ScoreForThreeStars", ScoreForThreeStars, Range(0, GameData::k_MaxCount));
    d.Field("ScoreForTwoStars", ScoreForTwoStars, Range(0, GameData::k_MaxCount));
    d.Field("ScoreForOneStar", ScoreForOneStar, Range(0, GameData::k_MaxCount));
    d.Field("animStartDelay", animStartDelay, AtLeast(0));
    d.Field("animDelay", animDelay, AtLeast(0));
    d.Field("showTwoStars", showTwoStars);
    d.Field("showThreeStars", showThreeStars);
    d.Call("ShowGoldenStars", &LevelCompleteCtrl::ShowGoldenStars);
    d.Call("CheckLevelStatus", &LevelCompleteCtrl::CheckLevelStatus);
    d.Call("WorldSelect", &LevelCompleteCtrl::WorldSelect);
    d.Call("NextLevel", &LevelCompleteCtrl::NextLevel);
}

namespace {

GameData* Record() {
    DataCtrl* store = DataCtrl::Instance();
    return store ? &store->gameData() : nullptr;
}

// The level controller keeps the stars and unlock steps; a screen shown without one (a test
// scene) changes the record the same way.
void StarsAwarded(int levelNumber, int stars) {
    if (GameCtrl::instance) {
        GameCtrl::instance->SetStarsAwarded(levelNumber, stars);
    } else if (GameData* g = Record()) {
        SafeSet(g->numberOfStars, levelNumber, stars, "numberOfStars");
    }
}

// Opens the level after the given one. Without a controller, level 4 looks for a scene named 5 and
// then sets slot 5 of isUnlocked; if that scene does not exist, the slot is left alone.
void Unlock(int levelNumber) {
    if (GameCtrl::instance) {
        GameCtrl::instance->UnlockLevel(levelNumber);
    } else if (!SceneManager::Exists(std::to_string(levelNumber + 1))) {
        Log::Info("Level " + std::to_string(levelNumber + 1) + " has no scene: it is not unlocked");
    } else if (GameData* g = Record()) {
        SafeSet(g->isUnlocked, levelNumber + 1, true, "isUnlocked");
    }
}

// Writes only a strictly higher score, so the later calls with an unchanged score do no harm: with
// 500 stored, 500 is ignored and 501 replaces it.
void StoreHighscore(int levelNumber, int score) {
    GameData* g = Record();
    if (g && score > SafeGet(g->highscores, levelNumber, "highscores"))
        SafeSet(g->highscores, levelNumber, score, "highscores");
}

Vector3 PositionOf(const Component* c) { return c ? c->transform().position() : Vector3{0, 0, 0}; }

} // namespace

void LevelCompleteCtrl::OnStart() {
    if (auto* source = gameObject().GetComponent<AudioSource>()) m_source = source->clip;
    // Has to precede Evaluate, which reads this flag to decide whether anything may be stored
    // under the level number.
    m_levelNumberValid = CheckDesignerValues();
    Evaluate();
}

// Only the level number decides the result; a threshold problem is just logged. With both
// thresholds at 300, no score is at least 300 and also below 300, hence the two-star warning.
bool LevelCompleteCtrl::CheckDesignerValues() {
    if (ScoreForTwoStars >= ScoreForThreeStars)
        Log::Warning("Level check: LevelCompleteCtrl ScoreForTwoStars " + std::to_string(ScoreForTwoStars) +
                     " is not below ScoreForThreeStars " + std::to_string(ScoreForThreeStars) +
                     "; two stars can never be awarded");
    // The next level's entry must exist too, so the number may be at most 15.
    if (levelNumber < 1 || levelNumber > GameData::k_LevelSlots - 2) {
        Log::Error("Level check: LevelCompleteCtrl levelNumber " + std::to_string(levelNumber) +
                   " is outside 1..15; the run is not stored");
        return false;
    }
    return true;
}

void LevelCompleteCtrl::Evaluate() {
    if (MusicPlayer* music = MusicPlayer::instance()) StartRoutine(music->StopAllStems());

    const int runCoins = GameCtrl::instance ? GameCtrl::instance->coinsCollectedOnLevel : 0;
    const int runBones = GameCtrl::instance ? GameCtrl::instance->bonesCollectedOnLevel : 0;
    if (coinsCollectedOnLevel) coinsCollectedOnLevel->text = std::to_string(runCoins);
    if (bonesColletcedOnLevel) bonesColletcedOnLevel->text = std::to_string(runBones);

    GameData* g = Record();
    score = GameCtrl::instance ? GameCtrl::instance->GetScore() : (g ? g->score : 0);
    if (txtScore) txtScore->text = std::to_string(score);
    // The run's figures are shown in any case. Everything below needs a usable level number and a
    // record, so without them no stars are awarded and no animation is scheduled.
    if (!m_levelNumberValid || !g) return;

    // Read before StoreHighscore runs, so this field keeps the best score from before this run,
    // even when the run beats it.
    highscore = SafeGet(g->highscores, levelNumber, "highscores");
    if (SafeGet(g->coinsPerLevel, levelNumber, "coinsPerLevel") < runCoins)
        SafeSet(g->coinsPerLevel, levelNumber, runCoins, "coinsPerLevel");
    StoreHighscore(levelNumber, score);

    // The three rules are not exclusive: with overlapping thresholds the last match is stored.
    if (score >= ScoreForThreeStars) {
        Unlock(levelNumber);
        showThreeStars = true;
        StarsAwarded(levelNumber, 3);
        Invoke("ShowGoldenStars", animStartDelay);
    }
    // The upper bound is exclusive: with thresholds 200 and 300, scores from 200 to 299 land here,
    // while 300 has already matched the rule above.
    if (ScoreForTwoStars <= score && score < ScoreForThreeStars) {
        Unlock(levelNumber);
        showTwoStars = true;
        StarsAwarded(levelNumber, 2);
        Invoke("ShowGoldenStars", animStartDelay);
    }
    if (score != 0 && score <= ScoreForOneStar) {
        StarsAwarded(levelNumber, 1);
        Invoke("ShowGoldenStars", animStartDelay);
    }

    Analytics::CustomEvent("LEVEL_COMPLETE:" + std::to_string(levelNumber));
    Analytics::LogEvent("Level Score", "Highscore", highscore);
    // Kept at once: closing the app on this screen must not lose the stars or the unlock.
    Save();
}

void LevelCompleteCtrl::ShowGoldenStars() { StartRoutine(HandleFirstStarAnim(Star1)); }

Routine LevelCompleteCtrl::HandleFirstStarAnim(Ref<Image> starImg) {
    DoAnim(starImg);
    co_await Seconds(animDelay);
    if (showTwoStars || showThreeStars) StartRoutine(HandleSecondStarAnim(Star2));
    else Invoke("CheckLevelStatus", k_StatusDelay);
}

Routine LevelCompleteCtrl::HandleSecondStarAnim(Ref<Image> starImg) {
    DoAnim(starImg);
    co_await Seconds(animDelay);
    showTwoStars = false;
    if (showThreeStars) StartRoutine(HandleThirdStarAnim(Star3));
    else Invoke("CheckLevelStatus", k_StatusDelay);
}

Routine LevelCompleteCtrl::HandleThirdStarAnim(Ref<Image> starImg) {
    DoAnim(starImg);
    co_await Seconds(animDelay);
    showTwoStars = false;
    Invoke("CheckLevelStatus", k_StatusDelay);
}

// A missing star image skips the picture, sound and sparkle together, but the calling routine
// still waits and moves on, so the sequence is not cut short.
void LevelCompleteCtrl::DoAnim(const Ref<Image>& starImg) {
    if (!starImg) return;
    starImg->sprite = goldenStar;
    const Vector3 pos = PositionOf(starImg.Get());
    if (AudioCtrl::instance) AudioCtrl::instance->KeyFound(pos);
    if (GFXCtrl::instance) GFXCtrl::instance->ShowBulletSparkle(pos);
}

// Reaching ScoreForTwoStars exactly is enough: with a threshold of 200, a score of 199 turns the
// next button off, and 200 turns it on if the level number is valid.
void LevelCompleteCtrl::CheckLevelStatus() {
    if (score < ScoreForTwoStars) {
        if (btnNext) btnNext->interactable = false;
        return;
    }
    if (!m_levelNumberValid) return;
    StoreHighscore(levelNumber, score);
    const Vector3 at = PositionOf(btnNext.Get());
    if (GFXCtrl::instance) GFXCtrl::instance->ShowBulletSparkle(at);
    if (AudioCtrl::instance) AudioCtrl::instance->KeyFound(at);
    Unlock(levelNumber);
    if (btnNext) btnNext->interactable = true;
    if (AdsX2) {
        AdsX2->SetActive(true);
        if (GFXCtrl::instance) GFXCtrl::instance->ShowBulletSparkle(AdsX2->transform().position());
    }
    Save();
}

// Writes the highscore, unlock and stars once more, without effects or button changes. Below the
// two-star threshold, or with an unusable level number, it leaves the record alone.
void LevelCompleteCtrl::WorldSelect() {
    if (score < ScoreForTwoStars || !m_levelNumberValid) return;
    StoreHighscore(levelNumber, score);
    Unlock(levelNumber);
    Log::Info("Unlocking level from world select option");
    if (score >= ScoreForThreeStars) StarsAwarded(levelNumber, 3);
    if (ScoreForTwoStars <= score && score < ScoreForThreeStars) StarsAwarded(levelNumber, 2);
}

// Level 7 gives "8" if that scene exists, otherwise the world map. m_levelNumberValid is true
// until OnStart has run, so the separate test for at least 1 covers an earlier call with the
// default level number 0.
std::string LevelCompleteCtrl::NextScene() const {
    const std::string next = std::to_string(levelNumber + 1);
    return m_levelNumberValid && levelNumber >= 1 && SceneManager::Exists(next) ? next : k_WorldMapScene;
}

void LevelCompleteCtrl::NextLevel() {
    const std::string next = NextScene();
    if (next == k_WorldMapScene)
        Log::Info("Level " + std::to_string(levelNumber + 1) + " has no scene yet: Next goes to the world map");
    // Through the screen's scene changer, which saves and restarts the music as every button does.
    if (SceneChanger* changer = GetComponent<SceneChanger>()) changer->LoadScene(next);
    else {
        // Without a scene changer this path has to save by itself, and it does so before the load
        // replaces the current scene.
        if (DataCtrl* store = DataCtrl::Instance()) store->Save();
        SceneManager::LoadScene(next, LoadSceneMode::Single);
    }
}

void LevelCompleteCtrl::Save() {
    if (DataCtrl* store = DataCtrl::Instance()) store->Save();
}

} // namespace fq
