// The bone bag: bones for throwing, unless bones are unlimited; shows its label, then removes itself.
#pragma once
#include <cstdint>

#include "objects/PowerUp.h"
#include "platform/core/GameObject.h"

namespace fq {

class Bones : public PowerUp {
public:
    std::int32_t amountToIncrease = 0;
    Ref<GameObject> Bone;
    Ref<GameObject> Text;

    void Describe(Describer& d) override;
    void OnStart() override;
    void OnTriggerBegin(Collider2D& other) override;

    /// Seconds the label shows, and the pickup stays, after collection.
    static constexpr float k_LabelSeconds = 3.0f;
    static constexpr float k_RemoveSeconds = 4.0f;

private:
    Ref<Collider2D> Col;
};

} // namespace fq
