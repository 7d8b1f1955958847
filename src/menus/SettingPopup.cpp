/*
 * Keeps three volumes in step in four places: the slider, the mixer, this popup's own field and
 * the saved record. Open and UpdateUI carry them from the mixer to the sliders; the three change
 * methods carry a slider's position through ChangeValue to the mixer, the field and the record in
 * memory. Close then has the store save that record. Both directions go through MixerInUse, so
 * reading and writing meet the same mixer.
 */
#include "menus/SettingPopup.h"

#include <algorithm>
#include <cmath>

#include "data/DataCtrl.h"
#include "data/GameData.h"
#include "data/GameProgress.h"
#include "menus/KeyBindingsPanel.h"
#include "music/MusicPlayer.h"
#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Widgets.h"

namespace fq {

FQ_REGISTER_COMPONENT(SettingPopup);

void SettingPopup::Describe(Describer& d) {
    d.Field("mixer", mixer);
    d.Field("masterSlider", masterSlider);
    d.Field("musicSlider", musicSlider);
    d.Field("masterSFXSlider", masterSFXSlider);
    d.ReadOnly("m_MasterVolume", m_MasterVolume);
    d.ReadOnly("m_MusicVolume", m_MusicVolume);
    d.ReadOnly("m_MasterSFXVolume", m_MasterSFXVolume);
    d.Field("PanelDeleteData", PanelDeleteData);
    d.Field("keyBindings", keyBindings);
    d.Field("endingButton", endingButton);
    d.Call("Open", &SettingPopup::Open);
    d.Call("Close", &SettingPopup::Close);
    d.Call("DeleteData", &SettingPopup::DeleteData);
    d.Call("UpdateUI", &SettingPopup::UpdateUI);
    d.Call("Back", &SettingPopup::Back);
    d.Call("MasterVolumeChangeValue", &SettingPopup::MasterVolumeChangeValue);
    d.Call("MusicVolumeChangeValue", &SettingPopup::MusicVolumeChangeValue);
    d.Call("MasterSFXVolumeChangeValue", &SettingPopup::MasterSFXVolumeChangeValue);
}

// Position 0.75 gives 0.25 × -80 = -20 dB; position 1 gives 0 dB.
float SettingPopup::SliderToDecibels(float position) { return (1 - position) * k_MinVolume; }

float SettingPopup::DecibelsToSlider(float decibels) {
    // The inverse of the rule above: -20 dB gives -0.25 + 1 = 0.75. A mixer can stand outside the
    // slider's range, hence the clamp: -100 dB would give -0.25 and becomes 0.
    return std::clamp(decibels / -k_MinVolume + 1, 0.0f, 1.0f);
}

AudioMixer& SettingPopup::MixerInUse() {
    if (MusicPlayer* music = MusicPlayer::instance()) {
        AudioMixer& theirs = music->Mixer();
        // This runs on every slider step, so the flag keeps a drag from filling the log with the
        // same warning.
        if (mixer && mixer.get() != &theirs && !m_mixerWarned) {
            m_mixerWarned = true;
            Log::Warning("SettingPopup: its mixer " + mixer->name +
                             " is not the music player's; the sliders drive the music player's mixer",
                         this);
        }
        return theirs;
    }
    return mixer ? *mixer : *AudioMixer::Main();
}

// Also covers a popup that is activated without going through Open.
void SettingPopup::OnEnable() { ShowEndingButton(); }

void SettingPopup::Open() {
    gameObject().SetActive(true);
    if (GameObject* panel = PanelDeleteData.Get()) panel->SetActive(false);
    ShowEndingButton();
    UpdateUI();
}

void SettingPopup::ShowEndingButton() {
    GameObject* button = endingButton.Get();
    if (!button) return;
    DataCtrl* store = DataCtrl::Instance();
    // Without a store the button is hidden, as for an unfinished game.
    button->SetActive(store && IsGameFinished(store->gameData()));
}

void SettingPopup::Close() {
    // Slider moves change the record in memory only; this is where the popup asks for it to be
    // written.
    if (DataCtrl* store = DataCtrl::Instance()) store->Save();
    else Log::Warning("SettingPopup: there is no save store; the volumes are not kept", this);
    gameObject().SetActive(false);
}

void SettingPopup::DeleteData() {
    if (GameObject* panel = PanelDeleteData.Get()) panel->SetActive(true);
}

void SettingPopup::UpdateUI() {
    AudioMixer& m = MixerInUse();
    m.GetFloat(k_MasterVolumeFloatName, m_MasterVolume);
    m.GetFloat(k_MusicVolumeFloatName, m_MusicVolume);
    m.GetFloat(k_MasterSFXVolumeFloatName, m_MasterSFXVolume);
    // Without notifying: moving a slider here must not write the mixer's value into the record
    // (a music switched off stands at -80 dB there, and the saved music volume must survive).
    if (Slider* s = masterSlider.Get()) s->SetValueWithoutNotify(DecibelsToSlider(m_MasterVolume));
    if (Slider* s = musicSlider.Get()) s->SetValueWithoutNotify(DecibelsToSlider(m_MusicVolume));
    if (Slider* s = masterSFXSlider.Get()) s->SetValueWithoutNotify(DecibelsToSlider(m_MasterSFXVolume));
}

// Takes one layer per call and returns, so a capture, the confirmation and the popup need three
// calls to close.
void SettingPopup::Back() {
    if (KeyBindingsPanel* keys = keyBindings.Get(); keys && keys->IsCapturing()) {
        keys->CancelRebind();
        return;
    }
    if (GameObject* panel = PanelDeleteData.Get(); panel && panel->activeSelf()) {
        panel->SetActive(false);
        return;
    }
    Close();
}

bool SettingPopup::ChangeValue(const char* parameter, float value, float& lastVolume, float& saved) {
    // Has to come before the clamp: std::clamp passes NaN through, and it would reach the mixer
    // and the record. Infinity is refused too. On refusal the mixer, the field and the record keep
    // their values.
    if (!std::isfinite(value)) {
        Log::Warning(std::string("SettingPopup: a slider position that is not a number is ignored (") + parameter + ")",
                     this);
        return false;
    }
    // A position of 1.2 counts as 1 and gives 0 dB; 0.5 gives -40 dB.
    lastVolume = SliderToDecibels(std::clamp(value, 0.0f, 1.0f));
    MixerInUse().SetFloat(parameter, lastVolume);
    saved = lastVolume;
    return true;
}

void SettingPopup::MasterVolumeChangeValue(float value) {
    // Stands in for the record when there is no store: ChangeValue needs a float to write to, and
    // the mixer still follows the slider. With a store, the reference leads straight into the
    // record.
    float ignored = 0;
    DataCtrl* store = DataCtrl::Instance();
    ChangeValue(k_MasterVolumeFloatName, value, m_MasterVolume, store ? store->gameData().masterVolume : ignored);
}

void SettingPopup::MusicVolumeChangeValue(float value) {
    float ignored = 0;
    DataCtrl* store = DataCtrl::Instance();
    ChangeValue(k_MusicVolumeFloatName, value, m_MusicVolume, store ? store->gameData().musicVolume : ignored);
}

void SettingPopup::MasterSFXVolumeChangeValue(float value) {
    float ignored = 0;
    DataCtrl* store = DataCtrl::Instance();
    ChangeValue(k_MasterSFXVolumeFloatName, value, m_MasterSFXVolume,
                store ? store->gameData().masterSFXVolume : ignored);
}

} // namespace fq
