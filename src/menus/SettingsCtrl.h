// The settings' buttons to the game's pages on outside services: each opens its designer-set
// address in the device's browser. A button whose address is empty (or not an http or https
// address) is hidden, so no button on the popup does nothing.
#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace fq {

class SettingsCtrl : public Component {
public:
    std::string facebookURL;
    std::string twitterURL;
    std::string googlePlusURL;
    std::string ratingURL;
    /// The buttons that open them (designer), hidden while their address is unusable.
    Ref<GameObject> facebookButton;
    Ref<GameObject> twitterButton;
    Ref<GameObject> googlePlusButton;
    Ref<GameObject> ratingButton;
    /// What holds the buttons (a row with its heading): hidden when none of them shows.
    Ref<GameObject> pageButtons;

    void Describe(Describer& d) override;
    void OnEnable() override;

    void FacebookLike();
    void TwitterFollow();
    void GooglePlus();
    void Rating();
    /// Shows the buttons with a usable address and hides the others; true when any shows.
    bool UpdateButtons();

private:
    void OpenPage(const std::string& url, const char* page);
    bool m_reported = false;
};

} // namespace fq
