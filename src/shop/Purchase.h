// One coin purchase as one change of the live record and one save. Whatever moment the app is
// closed, the save file holds either the record before the purchase or the record after it:
// never the coins without the item, or the item without the coins.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

namespace fq {

struct GameData;
class AudioClip;
class Component;
class GameSignal;

class Purchase {
public:
    /// The live record (fetched through the save store each time, since Read() replaces it), or
    /// nullptr without a save store.
    static GameData* Record();

    /// Takes `cost` coins and applies `grant` to the live record, then saves once. Nothing
    /// changes when there is no record, `cost` is negative or more than the coins owned, or
    /// `grant` returns false (the item is not for sale). Returns true when the purchase was made;
    /// a save that fails is logged and the purchase stays in the record for the next save.
    static bool Buy(std::int32_t cost, const std::function<bool(GameData&)>& grant);

    /// A gift without coins (the free life of the extra-life panel): `grant`, then one save.
    static bool Give(const std::function<bool(GameData&)>& grant);

    /// Every counters panel of the loaded scenes (the level panel, the shop) shows the record's
    /// lives, bones and coins again.
    static void RefreshCounters();
    /// Raises `signal` when it is set.
    static void Raise(const std::shared_ptr<GameSignal>& signal);
    /// Plays `clip` once on the nearest sound source at or above `near`'s object (the panel's).
    static void PlaySound(const Component& near, const std::shared_ptr<AudioClip>& clip);

    /// `value` + `amount`, kept within the 32-bit range (a stock never wraps around).
    static std::int32_t Add(std::int32_t value, std::int32_t amount);
};

} // namespace fq
