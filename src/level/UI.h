// The head-up display record of a level: the widgets and panels the level controller shows,
// hides and writes. References only; the widgets belong to the HUD canvas.
#pragma once
#include <memory>

#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Widgets.h"

namespace fq {

// Holds no behaviour: outside code reads and writes these members directly, and Describe is the
// one function. Widgets and panels are Ref handles, while the sprites are shared_ptr and so are
// kept alive by this record as well.
struct UI {
    Ref<Text> txtCoinCount;
    Ref<Text> txtScore;
    Ref<Text> txtTimer;
    Ref<Text> txtBones;
    Ref<Text> txtLives;
    // Key images and their full sprites pair up by number: Key1 goes with Key1Full. Each key has a
    // sprite of its own, so a further key needs both an image and a sprite here.
    Ref<Image> Key0;
    Ref<Image> Key1;
    Ref<Image> Key2;
    std::shared_ptr<Sprite> Key0Full;
    std::shared_ptr<Sprite> Key1Full;
    std::shared_ptr<Sprite> Key2Full;
    Ref<Image> heart1;
    Ref<Image> heart2;
    Ref<Image> heart3;
    // One empty and one full sprite serve all three hearts, unlike the keys with a sprite each.
    std::shared_ptr<Sprite> emptyHeart;
    std::shared_ptr<Sprite> fullHeart;
    Ref<Slider> bossHealth;
    Ref<Image> CharacterProfileHolder;
    Ref<Image> CharacterLifeUI;
    Ref<GameObject> panelGOKeys;
    Ref<GameObject> panelGOLives;
    Ref<GameObject> panelGOTime;
    // The only plain values in the record. They start false, and Describe exposes them by name
    // just like the references.
    bool GOKey = false;
    bool GOLives = false;
    bool GOTime = false;
    Ref<GameObject> PanelLevelCompleteMenu;
    Ref<GameObject> panelMobileUI;
    Ref<GameObject> panelPause;
    Ref<Button> pauseButton;

    // Lists every member under a string equal to its identifier, capitals included
    // ("PanelLevelCompleteMenu" but "panelPause"). The compiler does not tie string and member
    // together: a new member stays unknown to the Describer until it gets a line here, and
    // renaming a member leaves its string as it was.
    void Describe(Describer& d) {
        d.Field("txtCoinCount", txtCoinCount);
        d.Field("txtScore", txtScore);
        d.Field("txtTimer", txtTimer);
        d.Field("txtBones", txtBones);
        d.Field("txtLives", txtLives);
        d.Field("Key0", Key0);
        d.Field("Key1", Key1);
        d.Field("Key2", Key2);
        d.Field("Key0Full", Key0Full);
        d.Field("Key1Full", Key1Full);
        d.Field("Key2Full", Key2Full);
        d.Field("heart1", heart1);
        d.Field("heart2", heart2);
        d.Field("heart3", heart3);
        d.Field("emptyHeart", emptyHeart);
        d.Field("fullHeart", fullHeart);
        d.Field("bossHealth", bossHealth);
        d.Field("CharacterProfileHolder", CharacterProfileHolder);
        d.Field("CharacterLifeUI", CharacterLifeUI);
        d.Field("panelGOKeys", panelGOKeys);
        d.Field("panelGOLives", panelGOLives);
        d.Field("panelGOTime", panelGOTime);
        d.Field("GOKey", GOKey);
        d.Field("GOLives", GOLives);
        d.Field("GOTime", GOTime);
        d.Field("PanelLevelCompleteMenu", PanelLevelCompleteMenu);
        d.Field("panelMobileUI", panelMobileUI);
        d.Field("panelPause", panelPause);
        d.Field("pauseButton", pauseButton);
    }
};

} // namespace fq
