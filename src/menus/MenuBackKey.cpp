/*
 * Turns each press of the "Pause" button into one step back. OnFrame passes the press to Back,
 * which tries an open quit question first, then the panels in list order, and opens the quit
 * question if none is active. Unset and inactive panels are skipped.
 */
#include "menus/MenuBackKey.h"

#include "platform/core/TypeRegistry.h"
#include "platform/input/Input.h"

namespace fq {

FQ_REGISTER_COMPONENT(MenuBackKey);

void MenuBackKey::Panel::Describe(Describer& d) {
    d.Field("panel", panel);
    d.Field("onBack", onBack);
}

void MenuBackKey::Describe(Describer& d) {
    d.Field("panels", panels);
    d.Field("quitConfirm", quitConfirm);
    d.Call("Back", &MenuBackKey::Back);
    d.Call("AskToQuit", &MenuBackKey::AskToQuit);
    d.Call("KeepPlaying", &MenuBackKey::KeepPlaying);
}

void MenuBackKey::OnFrame() {
    if (Input::GetButtonDown("Pause")) Back();
}

void MenuBackKey::Back() {
    if (GameObject* quit = quitConfirm.Get(); quit && quit->activeInHierarchy()) {
        KeepPlaying();
        return;
    }
    for (const Panel& p : panels) {
        const GameObject* go = p.panel.Get();
        if (!go || !go->activeInHierarchy()) continue;
        p.onBack.Invoke();
        // Stops even when onBack is empty, so an open panel without a response blocks the quit
        // question.
        return;
    }
    AskToQuit();
}

void MenuBackKey::AskToQuit() {
    if (GameObject* quit = quitConfirm.Get()) quit->SetActive(true);
}

void MenuBackKey::KeepPlaying() {
    if (GameObject* quit = quitConfirm.Get()) quit->SetActive(false);
}

} // namespace fq
