// One dog's card on the dog panels: its name, its price while it is locked, and the card's look
// when the player can afford it. The panels read its description and price for the purchase panel.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Widgets.h"

namespace fq {

class AudioClip;

class CharacterSelectButton : public Component {
public:
    Ref<Button> button;
    Ref<Text> characterName;
    Ref<Text> characterUnlock;
    /// The dog's number, 1 to 3.
    std::int32_t characterNumber = 1;
    std::string characterNameText;
    std::string characterDescription;
    /// The price in coins.
    std::int32_t characterUnlockValue = 0;
    std::shared_ptr<Sprite> Available;
    /// The dog's bark, played on the panel when it is picked or bought.
    std::shared_ptr<AudioClip> bark;

    void Describe(Describer& d) override;
    void OnEnable() override;

    /// The price label: "COST: " and the price while the dog is locked, nothing once it is owned.
    void CheckUnlock();

private:
    bool m_checked = false;   // the designer check ran
};

} // namespace fq
