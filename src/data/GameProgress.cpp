#include "data/GameProgress.h"

#include <cstddef>

#include "data/GameData.h"

namespace fq {

bool IsLevelFinished(const GameData& data, int levelNumber) {
    if (levelNumber < 1) return false;
    const auto at = static_cast<std::size_t>(levelNumber);
    // Read without the warning of SafeGet: a record before its first boot has empty lists, and
    // that only means nothing is finished yet.
    const bool stars = at < data.numberOfStars.size() && data.numberOfStars[at] > 0;
    const bool highscore = at < data.highscores.size() && data.highscores[at] > 0;
    return stars || highscore;
}

bool IsGameFinished(const GameData& data) { return IsLevelFinished(data, k_LastLevel); }

} // namespace fq
