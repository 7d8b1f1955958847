// The settings popup: three volume sliders (master, music, sound effects), linear in decibels,
// that drive the music player's mixer and the saved volumes, kept on disk when the popup closes;
// the entry to the delete-progress confirmation; the button that shows the game's ending again,
// once the game has been finished; and the way back for Escape (a running key capture, then the
// confirmation, then the popup itself).
#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace fq {

class AudioMixer;
class Slider;
class KeyBindingsPanel;

class SettingPopup : public Component {
public:
    /// The decibels of silence and of slider position 0.
    static constexpr float k_MinVolume = -80;
    static constexpr const char* k_MasterVolumeFloatName = "MasterVolume";
    static constexpr const char* k_MusicVolumeFloatName = "MusicVolume";
    static constexpr const char* k_MasterSFXVolumeFloatName = "MasterSFXVolume";

    /// The game's mixer: the one the music player uses.
    std::shared_ptr<AudioMixer> mixer;
    Ref<Slider> masterSlider;
    Ref<Slider> musicSlider;
    Ref<Slider> masterSFXSlider;
    Ref<GameObject> PanelDeleteData;
    /// The key rebinding section, whose capture Escape cancels first (optional).
    Ref<KeyBindingsPanel> keyBindings;
    /// The button that plays the ending again: shown only once the record shows the game finished.
    Ref<GameObject> endingButton;

    /// A slider position (0..1) in decibels: (1 - v) * -80.
    static float SliderToDecibels(float position);
    /// Decibels as a slider position: d / 80 + 1, kept inside 0..1.
    static float DecibelsToSlider(float decibels);

    void Describe(Describer& d) override;
    void OnEnable() override;
    /// Shows the popup, hides the confirmation and puts the sliders where the mixer stands.
    void Open();
    /// Saves the record (the volumes with it) and hides the popup.
    void Close();
    /// Shows the delete-progress confirmation.
    void DeleteData();
    /// Reads the mixer's three volumes and moves the sliders to them, without changing anything.
    void UpdateUI();
    /// Escape: cancels a key capture, else closes the confirmation, else closes the popup.
    void Back();
    void MasterVolumeChangeValue(float value);
    void MusicVolumeChangeValue(float value);
    void MasterSFXVolumeChangeValue(float value);

protected:
    float m_MasterVolume = 0;
    float m_MusicVolume = 0;
    float m_MasterSFXVolume = 0;

private:
    /// The music player's mixer (the designer's must be the same: one warning if not); without
    /// a music player the designer's, else the game's main mixer.
    AudioMixer& MixerInUse();
    /// Shows the ending's button when the game has been finished, hides it otherwise.
    void ShowEndingButton();
    /// Sets one volume from a slider position; false (one log line) when it is not a number.
    bool ChangeValue(const char* parameter, float value, float& lastVolume, float& saved);
    bool m_mixerWarned = false;
};

} // namespace fq
