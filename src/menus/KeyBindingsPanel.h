// The settings' keyboard section: one button per action (left, right, jump, fire, pause) that
// shows its keys and, tapped, waits for the next key press to become that action's key; a key
// another action holds is refused, and a reset brings the default keys back. The keys are kept
// in prefs.json at once.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/input/KeyBindings.h"

namespace fq {

class Text;

class KeyBindingsPanel : public Component {
public:
    /// The label of each action's button: its keys ("Left, A").
    Ref<Text> leftKeys;
    Ref<Text> rightKeys;
    Ref<Text> jumpKeys;
    Ref<Text> fireKeys;
    Ref<Text> pauseKeys;
    /// One line that tells what to do, or what just happened.
    Ref<Text> hintText;

    void Describe(Describer& d) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

    /// Waits for a key for `action` ("left", "right", "jump", "fire", "pause"); the same
    /// action's button again cancels.
    void Rebind(std::string action);
    void CancelRebind();
    /// The default keys for every action, kept.
    void ResetKeys();
    bool IsCapturing() const { return m_capture.has_value(); }
    /// The action waiting for its key ("" when none; scripts read it as `capturing`).
    std::string CapturingAction() const;

    static constexpr const char* k_IdleHint = "Tap an action, then press its new key";

private:
    void Refresh();
    Text* LabelOf(KeyAction action) const;
    void TryKey(const std::string& key);
    void SetHint(const std::string& text);

    std::optional<KeyAction> m_capture;
    std::uint64_t m_captureFrame = 0;
};

} // namespace fq
