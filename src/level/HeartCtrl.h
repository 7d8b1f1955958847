// The row of heart images on the HUD: follows the record's health and starts the death when the
// last heart is gone.
#pragma once
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace fq {

class Image;
class Sprite;
class FloatValue;

class HeartCtrl : public Component {
public:
    /// The heart slots, left to right.
    std::vector<Ref<Image>> hearts;
    std::shared_ptr<Sprite> fullHeart;
    std::shared_ptr<Sprite> emptyHeart;
    /// Its RunTimeValue is the number of slots in use; without it every slot is used.
    std::shared_ptr<FloatValue> heartContainers;

    void Describe(Describer& d) override;
    void OnStart() override;

    void InitHearts();
    /// Redraws the row from the record's health, then CheckLives().
    void UpdateHearts();
    /// At no health: the death sequence, then one life taken.
    void CheckLives();

private:
    int SlotsInUse() const;
};

} // namespace fq
