// Which dog plays in a level scene: at creation the saved choice is switched on and the other
// dogs off, before any start step looks for the object tagged "Player"; when it first runs, the
// HUD shows that dog's portrait.
#pragma once
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Sprite.h"

namespace fq {

class PlayerSelecter : public Component {
public:
    /// The dogs by character number (entry 0 is the empty slot).
    std::vector<Ref<GameObject>> Characters;
    /// Each dog's portrait by character number.
    std::vector<std::shared_ptr<Sprite>> CharacterPic;

    void Describe(Describer& d) override;
    void OnCreate() override;
    void OnStart() override;

    /// The character number that plays in this scene (1 to 3), chosen at creation.
    int Chosen() const { return m_chosen; }

private:
    std::int32_t m_chosen = 1;
};

} // namespace fq
