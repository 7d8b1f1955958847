#include "data/GameDataFields.h"

namespace fq {

void DescribeGameData(GameData& g, Describer& d) {
    d.Field("coins", g.coins);
    d.Field("bones", g.bones);
    d.Field("UnlimitedBones", g.UnlimitedBones);
    d.Field("lives", g.lives);
    d.Field("health", g.health);
    d.Field("score", g.score);
    d.Field("magnetTime", g.magnetTime);
    d.Field("highscores", g.highscores);
    d.Field("coinsPerLevel", g.coinsPerLevel);
    d.Field("keyFound", g.keyFound);
    d.Field("levelNumber", g.levelNumber);
    d.Field("isUnlocked", g.isUnlocked);
    d.Field("numberOfStars", g.numberOfStars);
    d.Field("powerupSold", g.powerupSold);
    d.Field("charsUnlocked", g.charsUnlocked);
    d.Field("charSelected", g.charSelected);
    d.Field("charsAvailable", g.charsAvailable);
    d.Field("playSound", g.playSound);
    d.Field("playMusic", g.playMusic);
    d.Field("masterVolume", g.masterVolume);
    d.Field("musicVolume", g.musicVolume);
    d.Field("masterSFXVolume", g.masterSFXVolume);
}

} // namespace fq
