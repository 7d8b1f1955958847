/*
 * Lets the player give an action a new key by tapping its button and pressing the key. Rebind
 * starts a capture, OnFrame passes later key presses to TryKey, and KeyBindings decides whether
 * each one is accepted. The optional `m_capture` is the whole state: set while an action waits for
 * its key, empty otherwise, and both the labels and the script-visible `capturing` follow it. Code
 * that changes it while the panel is open therefore calls Refresh afterwards. Accepted keys and
 * resets are saved immediately.
 */
#include "menus/KeyBindingsPanel.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/Input.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/Widgets.h"

namespace fq {

FQ_REGISTER_COMPONENT(KeyBindingsPanel);

namespace {

/// "Jump" for the hint line.
std::string Title(KeyAction action) { return KeyBindings::DisplayName(KeyBindings::ActionName(action)); }

} // namespace

void KeyBindingsPanel::Describe(Describer& d) {
    d.Field("leftKeys", leftKeys);
    d.Field("rightKeys", rightKeys);
    d.Field("jumpKeys", jumpKeys);
    d.Field("fireKeys", fireKeys);
    d.Field("pauseKeys", pauseKeys);
    d.Field("hintText", hintText);
    d.Computed<&KeyBindingsPanel::CapturingAction>("capturing", *this);
    d.Call("Rebind", &KeyBindingsPanel::Rebind);
    d.Call("CancelRebind", &KeyBindingsPanel::CancelRebind);
    d.Call("ResetKeys", &KeyBindingsPanel::ResetKeys);
}

// The capture is dropped before Refresh, so no label opens with "Press a key".
void KeyBindingsPanel::OnEnable() {
    m_capture.reset();
    Refresh();
    SetHint(k_IdleHint);
}

// A capture never outlives the popup: reopened, it starts clean.
void KeyBindingsPanel::OnDisable() { m_capture.reset(); }

std::string KeyBindingsPanel::CapturingAction() const {
    return m_capture ? KeyBindings::ActionName(*m_capture) : "";
}

// May return null for an action whose label is not set, so callers test the result.
Text* KeyBindingsPanel::LabelOf(KeyAction action) const {
    switch (action) {
    case KeyAction::Left: return leftKeys.Get();
    case KeyAction::Right: return rightKeys.Get();
    case KeyAction::Jump: return jumpKeys.Get();
    case KeyAction::Fire: return fireKeys.Get();
    case KeyAction::Pause: return pauseKeys.Get();
    }
    return nullptr;
}

// An empty `m_capture` equals no action, so every label then shows its keys. During a capture
// exactly one action reads "Press a key".
void KeyBindingsPanel::Refresh() {
    for (KeyAction a : KeyBindings::k_Actions)
        if (Text* label = LabelOf(a)) label->text = m_capture == a ? "Press a key" : KeyBindings::DisplayKeys(a);
}

void KeyBindingsPanel::SetHint(const std::string& text) {
    if (Text* t = hintText.Get()) t->text = text;
}

// Tapping a different action during a capture moves the capture there: with Jump waiting, "fire"
// makes Fire wait and Refresh gives Jump its keys back. An unknown name leaves a running capture
// untouched.
void KeyBindingsPanel::Rebind(std::string action) {
    const auto a = KeyBindings::ActionNamed(action);
    if (!a) {
        // At most 40 characters of the name go into the log, as it comes from outside this class.
        Log::Warning("KeyBindingsPanel: there is no action called '" + action.substr(0, 40) + "'", this);
        return;
    }
    if (m_capture == a) {
        CancelRebind();
        return;
    }
    m_capture = a;
    // The tap that started it may come with a key in the same frame; only later keys count.
    m_captureFrame = Time::frameCount();
    Refresh();
    SetHint("Press a key for " + Title(*a) + " (Escape cancels)");
}

void KeyBindingsPanel::CancelRebind() {
    // Without a capture the hint stays as it is, so a message such as "The default keys are back"
    // is not wiped by a stray cancel.
    if (!m_capture) return;
    m_capture.reset();
    Refresh();
    SetHint(k_IdleHint);
}

// Ends any capture first, otherwise Refresh would still show "Press a key" on the waiting action.
// Saving follows the reset so that the defaults are what gets stored.
void KeyBindingsPanel::ResetKeys() {
    m_capture.reset();
    KeyBindings::ResetToDefaults();
    KeyBindings::Save(KeyValueStore::Shared());
    Refresh();
    SetHint("The default keys are back");
}

void KeyBindingsPanel::OnFrame() {
    // A capture begun in frame 100 ignores the keys of frame 100 and listens from frame 101 on.
    if (!m_capture || Time::frameCount() <= m_captureFrame) return;
    for (const std::string& key : Input::KeysDown()) {
        // Escape goes back (the popup's Back cancels the capture), it is never an action's key.
        if (key == KeyBindings::k_FixedPauseKey) continue;
        TryKey(key);
        // Several keys can go down in one frame. A refused key lets the next one be tried, but
        // once one is bound the loop must stop, because TryKey reads `m_capture` without checking
        // it.
        if (!m_capture) return;
    }
}

// Needs a running capture. The action is copied out first because the Bound case clears
// `m_capture` and still names the action afterwards. Only that case ends the capture and saves;
// the others keep waiting for another key.
void KeyBindingsPanel::TryKey(const std::string& key) {
    const KeyAction action = *m_capture;
    const KeyBindings::Outcome outcome = KeyBindings::Bind(action, key);
    const std::string shown = KeyBindings::DisplayName(key);
    switch (outcome.result) {
    case KeyBindings::Result::Bound:
        m_capture.reset();
        KeyBindings::Save(KeyValueStore::Shared());
        Refresh();
        SetHint(Title(action) + ": " + shown);
        Log::Info("Key bindings: " + std::string(KeyBindings::ActionName(action)) + " is now " + shown);
        return;
    case KeyBindings::Result::Taken:
        // The hint names the action holding the key: pressing Jump's key while Fire waits tells
        // the player that it already does Jump.
        SetHint(shown + " already does " + Title(*outcome.holder) + ": press another key");
        return;
    case KeyBindings::Result::Reserved: SetHint(shown + " is kept for the game: press another key"); return;
    // Ignored without a message, so the hint still asks for a key.
    case KeyBindings::Result::NotAKey: return;
    }
}

} // namespace fq
