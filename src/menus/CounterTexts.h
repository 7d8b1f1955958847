// The counter texts of the menus and panels: lives, coins or bones from the saved record, written
// when the text first runs and again whenever a signal listener or a button calls its refresh
// (the pickup and purchase signals on the world map).
#pragma once
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace fq {

class Text;

/// "Lives: " and the lives.
class MenuLives : public Component {
public:
    Ref<Text> lifeText;
    void Describe(Describer& d) override;
    void OnStart() override;
    void UpdateLife();
};

/// The lives alone.
class LifeTextManager : public Component {
public:
    Ref<Text> lifeText;
    void Describe(Describer& d) override;
    void OnStart() override;
    void UpdateLifeCount();
};

/// The coins.
class CoinTextManager : public Component {
public:
    Ref<Text> coinText;
    void Describe(Describer& d) override;
    void OnStart() override;
    void UpdateCoinCount();
};

/// The bones.
class BoneTextManager : public Component {
public:
    Ref<Text> boneText;
    void Describe(Describer& d) override;
    void OnStart() override;
    void UpdateBoneCount();
};

} // namespace fq
