// The bosses' bar and the designer checks both make of their full health at load: a whole number of at
// least 1 (0 would make the boss unbeatable by bones), with the asset's run-time value equal to it
// (the bar's starting value).
#pragma once
#include <memory>
#include <string>

namespace fq {

class FloatValue;
class Slider;
class Sprite;

namespace boss_checks {

/// Logs one "Level check:" line naming `owner` and returns false when the full health is unusable.
bool FullHealthUsable(const FloatValue* maxHealth, const std::string& owner);
/// Puts the boss's crest on the bar's child image "Crest" (nothing without a bar or a crest).
void ShowCrest(Slider* bar, const std::shared_ptr<Sprite>& crest);

} // namespace boss_checks
} // namespace fq
