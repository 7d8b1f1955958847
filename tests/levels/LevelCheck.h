// The level check: what every level scene must hold and how its objects must stand, as the
// level plan's checklist asks, read from the loaded scene (templates copied, values resolved).
// Each fault is one line of text; a sound level gives none.
#pragma once
#include <string>
#include <vector>

namespace fq::test {

/// The enemies the star thresholds are counted from: M on the main path, E in the whole level.
struct EnemyCounts {
    int mainPath = 0;   // M
    int all = 0;        // E
};

/// The thresholds of the plan's formula: 2 stars for a bop of every second enemy on the main path,
/// 3 stars for all but one enemy of the level (and at least one enemy more than 2 stars).
struct StarThresholds {
    int one = 0;
    int two = 0;
    int three = 0;
};
StarThresholds ThresholdsFor(const EnemyCounts& counts, int enemyValue = 20);

/// Checks the active scene as level `number` (1..15) of world `world` (meadow, forest, beach,
/// caves or castle, from the map's "world" property when empty). Call after the scene loaded
/// and one frame ran, so that every object has started.
std::vector<std::string> CheckLoadedLevel(int number, std::string world = {});

/// The enemy counts of the active scene (killable enemies present at load; a fish spawner counts
/// once; the map property "offPathEnemies" names those off the main path).
EnemyCounts CountEnemies();

} // namespace fq::test
