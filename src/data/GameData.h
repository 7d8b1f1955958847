// The whole saved progress of one install: stock, per-level results, keys of the running level,
// coin-shop and character state, audio settings. A plain record; its field names, types and
// order are also the member names and order of the save file's JSON text (VisitFields below).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fq {

struct GameData {
    /// Entries of the per-level lists after first boot (level numbers 0..16; entry 0 is no level).
    static constexpr int k_LevelSlots = 17;
    /// Entries of keyFound (key numbers 0..2).
    static constexpr int k_KeySlots = 3;
    /// Entries of powerupSold (coin-shop item numbers 0..6).
    static constexpr int k_PowerupSlots = 7;

    std::int32_t coins = 0;
    std::int32_t bones = 0;
    bool UnlimitedBones = false;
    std::int32_t lives = 0;
    std::int32_t health = 0;
    std::int32_t score = 0;
    float magnetTime = 0.0f;
    std::vector<std::int32_t> highscores;
    std::vector<std::int32_t> coinsPerLevel;
    std::vector<bool> keyFound;
    std::vector<std::int32_t> levelNumber;
    std::vector<bool> isUnlocked;
    std::vector<std::int32_t> numberOfStars;
    std::vector<bool> powerupSold;
    std::vector<bool> charsUnlocked;
    std::int32_t charSelected = 1;
    std::int32_t charsAvailable = 3;
    bool playSound = false;
    bool playMusic = false;
    float masterVolume = 0.0f;
    float musicVolume = -10.0f;
    float masterSFXVolume = -10.0f;

    /// The one list of the record's fields: calls `visit(name, field)` for each, in declaration
    /// order. The save file's writer and reader and the designer-value description all walk it,
    /// so a field added here is saved, loaded and shown to scripts alike. `Self` is GameData or
    /// const GameData.
    template <class Self, class Visit>
    static void VisitFields(Self& self, Visit&& visit) {
        visit("coins", self.coins);
        visit("bones", self.bones);
        visit("UnlimitedBones", self.UnlimitedBones);
        visit("lives", self.lives);
        visit("health", self.health);
        visit("score", self.score);
        visit("magnetTime", self.magnetTime);
        visit("highscores", self.highscores);
        visit("coinsPerLevel", self.coinsPerLevel);
        visit("keyFound", self.keyFound);
        visit("levelNumber", self.levelNumber);
        visit("isUnlocked", self.isUnlocked);
        visit("numberOfStars", self.numberOfStars);
        visit("powerupSold", self.powerupSold);
        visit("charsUnlocked", self.charsUnlocked);
        visit("charSelected", self.charSelected);
        visit("charsAvailable", self.charsAvailable);
        visit("playSound", self.playSound);
        visit("playMusic", self.playMusic);
        visit("masterVolume", self.masterVolume);
        visit("musicVolume", self.musicVolume);
        visit("masterSFXVolume", self.masterSFXVolume);
    }

    /// Compact JSON text (no white space), members in declaration order. Floats are written in
    /// their shortest form that reads back to the same float, always with a '.' or an exponent
    /// (-10 is "-10.0", 12.5 is "12.5"); not-a-number is written as 0.0 and infinities as the
    /// largest finite float, since JSON has neither.
    std::string ToJson() const;

    /// Overwrites the fields that the JSON object `text` holds. Unknown members are ignored; a
    /// member of the wrong type (or a number that does not fit the field) is skipped with one
    /// warning line. Returns false, changing nothing, when `text` is not a JSON object.
    bool FromJson(std::string_view text);

    bool operator==(const GameData&) const = default;
};

/// Bounds-checked list access: an index outside the list gives false / 0 and one warning line
/// naming `listName`.
bool SafeGet(const std::vector<bool>& list, int index, std::string_view listName);
std::int32_t SafeGet(const std::vector<std::int32_t>& list, int index, std::string_view listName);
/// Bounds-checked list change: an index outside the list changes nothing, logs one warning line
/// and returns false.
bool SafeSet(std::vector<bool>& list, int index, bool value, std::string_view listName);
bool SafeSet(std::vector<std::int32_t>& list, int index, std::int32_t value, std::string_view listName);

} // namespace fq
