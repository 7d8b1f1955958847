/*
 * Shows a button only for those web pages whose address can be opened, and opens the page when its
 * button calls in. UpdateButtons runs at each activation and sets the four buttons and the row
 * that holds them. The four page methods share OpenPage, which reads the address at the moment of
 * the call.
 */
#include "menus/SettingsCtrl.h"

#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/device/Browser.h"

namespace fq {

FQ_REGISTER_COMPONENT(SettingsCtrl);

void SettingsCtrl::Describe(Describer& d) {
    d.Field("facebookURL", facebookURL);
    d.Field("twitterURL", twitterURL);
    d.Field("googlePlusURL", googlePlusURL);
    d.Field("ratingURL", ratingURL);
    d.Field("facebookButton", facebookButton);
    d.Field("twitterButton", twitterButton);
    d.Field("googlePlusButton", googlePlusButton);
    d.Field("ratingButton", ratingButton);
    d.Field("pageButtons", pageButtons);
    d.Call("FacebookLike", &SettingsCtrl::FacebookLike);
    d.Call("TwitterFollow", &SettingsCtrl::TwitterFollow);
    d.Call("GooglePlus", &SettingsCtrl::GooglePlus);
    d.Call("Rating", &SettingsCtrl::Rating);
    d.Call("UpdateButtons", &SettingsCtrl::UpdateButtons);
}

void SettingsCtrl::OnEnable() { UpdateButtons(); }

bool SettingsCtrl::UpdateButtons() {
    // The entries refer to the fields themselves and copy nothing, so the table must not outlive
    // this call. The field name is there for the warning.
    const struct {
        const std::string& url;
        const Ref<GameObject>& button;
        const char* field;
    } pages[] = {{facebookURL, facebookButton, "facebookURL"},
                 {twitterURL, twitterButton, "twitterURL"},
                 {googlePlusURL, googlePlusButton, "googlePlusURL"},
                 {ratingURL, ratingButton, "ratingURL"}};
    bool any = false;
    for (const auto& page : pages) {
        const bool usable = Browser::IsOpenableAddress(page.url);
        // An empty address is the designer's way of having no such page; anything else that
        // cannot be opened is a mistake worth one line.
        if (!usable && !page.url.empty() && !m_reported)
            Log::Warning(std::string("SettingsCtrl: ") + page.field +
                             " is not an http or https address; its button is hidden",
                         this);
        if (GameObject* b = page.button.Get()) b->SetActive(usable);
        // A usable address counts only if its button is set too; otherwise the row could be shown
        // with nothing in it.
        any = any || (usable && page.button);
    }
    // Set after the whole pass, so the first pass can warn about several addresses and later
    // activations stay silent.
    m_reported = true;
    if (GameObject* row = pageButtons.Get()) row->SetActive(any);
    return any;
}

void SettingsCtrl::OpenPage(const std::string& url, const char* page) {
    // Opened as set, nothing appended; offline or refused, the browser logs it and the game goes on.
    if (url.empty()) {
        Log::Info(std::string("SettingsCtrl: there is no ") + page + " page to open", this);
        return;
    }
    // Only an empty address is stopped above; any other text is handed on as it is.
    Browser::OpenURL(url);
}

void SettingsCtrl::FacebookLike() { OpenPage(facebookURL, "Facebook"); }
void SettingsCtrl::TwitterFollow() { OpenPage(twitterURL, "Twitter"); }
void SettingsCtrl::GooglePlus() { OpenPage(googlePlusURL, "Google+"); }
void SettingsCtrl::Rating() { OpenPage(ratingURL, "rating"); }

} // namespace fq
