// What the saved record says about the player's way through the game: which levels are finished
// and whether the whole game is. Read from the per-level results the complete screen stores, so
// the save file needs no field of its own for it.
#pragma once

namespace fq {

struct GameData;

/// The last level: finishing it finishes the game.
constexpr int k_LastLevel = 15;

/// True once the level's complete screen has stored a result for it: stars or a highscore. Every
/// finish with a score stores both; a later run can lower the stars but never to none, and only
/// deleting the progress clears them. False for a number outside the record's lists.
bool IsLevelFinished(const GameData& data, int levelNumber);

/// True once the last level has been finished: the ending has been seen (or skipped) and can be
/// watched again from the settings.
bool IsGameFinished(const GameData& data);

} // namespace fq
