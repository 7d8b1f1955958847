// Keyboard keys and gamepad buttons also press the on-screen buttons of the level (by object
// name, through the event system), so keyboard, gamepad, touch and scripts drive the same buttons.
#pragma once
#include <string>
#include <string_view>

namespace fq {

class OnScreenButtons {
public:
    /// The on-screen button object a key drives, by its action in the key bindings: left and
    /// right → "btn_move_left"/"btn_move_right", jump → "btn_jump", fire → "btn_fire" (by default
    /// arrows and A/D, Space/W/Up, X/Ctrl); empty for other keys. The pause keys drive no button:
    /// they are the input button "Pause", which the game reads to open and close its pause panel
    /// (a button press would open it again on the key's release).
    static std::string_view ForKey(std::string_view key);
    /// The same for gamepad buttons: d-pad left/right, A → jump, X or B → fire (Start is "Pause").
    static std::string_view ForPadButton(std::string_view button);

    /// A key went down or up: presses the button object it drives (when one exists and is
    /// active) on the first held source, and releases it when its last source lets go.
    static void KeyChanged(std::string_view key, bool down);
    static void PadButtonChanged(std::string_view button, bool down);
    /// The left stick's horizontal value drives the move buttons past half way (with a little
    /// hysteresis, so a stick resting near the threshold does not chatter).
    static void StickChanged(float horizontal);
    /// Lets go of every button this class pressed.
    static void ReleaseAll();
};

} // namespace fq
