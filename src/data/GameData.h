// The whole saved progress of one install: stock, per-level results, keys of the running level,
// coin-shop and character state, audio settings. A plain record; its field names, types and
// order are also the member names and order of the save file's JSON text (VisitFields below).
#pragma once
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace fq {

/// The values a number field of the record (or each entry of a list of numbers) may hold. A value
/// outside them in a loaded save is clamped into them (GameData::ClampToValidRanges); scripts and
/// content may not set one (the described field's range).
struct GameDataBounds {
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    constexpr bool Limits() const {
        return min > -std::numeric_limits<double>::infinity() || max < std::numeric_limits<double>::infinity();
    }
};

struct GameData {
    /// Entries of the per-level lists after first boot (level numbers 0..16; entry 0 is no level).
    static constexpr int k_LevelSlots = 17;
    /// Entries of keyFound (key numbers 0..2).
    static constexpr int k_KeySlots = 3;
    /// Entries of powerupSold (coin-shop item numbers 0..6).
    static constexpr int k_PowerupSlots = 7;
    /// The largest value of a counter: coins, bones, lives, score, health and each level's
    /// highscore and best coins. Additions stop there (AddCapped), so no sum can overflow, and
    /// nine digits show any counter.
    static constexpr std::int32_t k_MaxCount = 999'999'999;
    /// The longest magnet time in seconds (the shop adds a few seconds at a time, once per item).
    static constexpr float k_MaxMagnetSeconds = 3600.0f;
    /// Stars of a level, and the characters there are.
    static constexpr std::int32_t k_MaxStars = 3;
    static constexpr std::int32_t k_Characters = 3;
    /// The audio mixer's decibel scale: -80 is silence.
    static constexpr float k_MinDecibels = -80.0f;
    static constexpr float k_MaxDecibels = 20.0f;

    using Bounds = GameDataBounds;
    static constexpr Bounds k_Count{0, k_MaxCount};
    static constexpr Bounds k_None{};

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

    /// The one list of the record's fields: calls `visit(name, field, bounds)` for each, in
    /// declaration order, with the values the field may hold (k_None for flags). The save file's
    /// writer and reader, the clamp after a load and the designer-value description all walk it,
    /// so a field added here is saved, loaded, checked and shown to scripts alike. `Self` is
    /// GameData or const GameData.
    template <class Self, class Visit>
    static void VisitFields(Self& self, Visit&& visit) {
        visit("coins", self.coins, k_Count);
        visit("bones", self.bones, k_Count);
        visit("UnlimitedBones", self.UnlimitedBones, k_None);
        visit("lives", self.lives, k_Count);
        visit("health", self.health, k_Count);
        visit("score", self.score, k_Count);
        visit("magnetTime", self.magnetTime, Bounds{0, k_MaxMagnetSeconds});
        visit("highscores", self.highscores, k_Count);
        visit("coinsPerLevel", self.coinsPerLevel, k_Count);
        visit("keyFound", self.keyFound, k_None);
        visit("levelNumber", self.levelNumber, Bounds{0, k_LevelSlots - 1});
        visit("isUnlocked", self.isUnlocked, k_None);
        visit("numberOfStars", self.numberOfStars, Bounds{0, k_MaxStars});
        visit("powerupSold", self.powerupSold, k_None);
        visit("charsUnlocked", self.charsUnlocked, k_None);
        visit("charSelected", self.charSelected, Bounds{1, k_Characters});
        visit("charsAvailable", self.charsAvailable, Bounds{0, k_Characters});
        visit("playSound", self.playSound, k_None);
        visit("playMusic", self.playMusic, k_None);
        // The lowest float here means "no saved volumes yet" to the music player, so it has no
        // bounds; the mixer holds every volume within its scale anyway.
        visit("masterVolume", self.masterVolume, k_None);
        visit("musicVolume", self.musicVolume, Bounds{k_MinDecibels, k_MaxDecibels});
        visit("masterSFXVolume", self.masterSFXVolume, Bounds{k_MinDecibels, k_MaxDecibels});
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

    /// Moves every number outside its field's bounds (VisitFields) to the nearest bound, with one
    /// warning line naming the fields that moved; a value that is not a number (NaN) becomes the
    /// lower bound. Returns how many values moved. Run on every loaded record, so no sum with a
    /// value from disk can overflow.
    int ClampToValidRanges();

    bool operator==(const GameData&) const = default;
};

/// `counter` + `amount`, kept within 0..GameData::k_MaxCount: a gain stops at the maximum, a cost
/// at 0, and nothing overflows whatever the two are (the counters of the record, and the run
/// counters and values that add to them).
std::int32_t AddCapped(std::int32_t counter, std::int64_t amount);

/// Bounds-checked list access: an index outside the list gives false / 0 and one warning line
/// naming `listName`.
bool SafeGet(const std::vector<bool>& list, int index, std::string_view listName);
std::int32_t SafeGet(const std::vector<std::int32_t>& list, int index, std::string_view listName);
/// Bounds-checked list change: an index outside the list changes nothing, logs one warning line
/// and returns false.
bool SafeSet(std::vector<bool>& list, int index, bool value, std::string_view listName);
bool SafeSet(std::vector<std::int32_t>& list, int index, std::int32_t value, std::string_view listName);

} // namespace fq
