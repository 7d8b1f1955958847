// The bosses' crest on the bar and their full-health checks.
#include "enemies/BossHealthChecks.h"

#include <cmath>

#include "data/ValueAssets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Widgets.h"

namespace fq::boss_checks {

// Tests a boss's full health in three steps, and the first to fail logs its error and returns
// false. The order matters, since the later steps read the asset the first one found. Nothing is
// corrected here: the caller picks the fallback, as Boss1AI::OnStart does for its bar.
bool FullHealthUsable(const FloatValue* maxHealth, const std::string& owner) {
    if (!maxHealth) {
        Log::Error("Level check: " + owner + " has no maxHealth asset; one bone beats it");
        return false;
    }
    const float full = maxHealth->initialValue;
    // Infinity needs its own test, because it equals its own floor. 2.5 fails as its floor is 2,
    // and 0 fails as below 1.
    if (!std::isfinite(full) || full < 1 || std::floor(full) != full) {
        Log::Error("Level check: " + owner + ": maxHealth " + std::to_string(full) +
                   " is not a whole number of at least 1; the hit that finds exactly 0 never comes");
        return false;
    }
    if (maxHealth->RunTimeValue != full) {
        Log::Error("Level check: " + owner + ": the maxHealth asset's RunTimeValue " +
                   std::to_string(maxHealth->RunTimeValue) + " is not its initialValue " + std::to_string(full) +
                   "; the bar starts at full health instead");
        return false;
    }
    return true;
}

void ShowCrest(Slider* bar, const std::shared_ptr<Sprite>& crest) {
    if (!bar || !crest) return;
    // A bar without this child, or a child without an Image, is left as it is, with no log line.
    if (GameObject* holder = bar->gameObject().FindChild("Crest"))
        if (Image* image = holder->GetComponent<Image>()) image->sprite = crest;
}

} // namespace fq::boss_checks
