// The three playable dogs as the saved record knows them: numbers 1 to 3 (0 is the empty slot of
// the per-character lists), the unlocked flags, and which dog actually plays.
#pragma once

namespace fq {

struct GameData;

/// The first and the last character number; dog 1 is always unlocked.
constexpr int k_FirstCharacter = 1;
constexpr int k_LastCharacter = 3;

/// True when `characterNumber` is 1 to 3 and the record's `charsUnlocked` entry is set.
bool IsCharacterUnlocked(const GameData& data, int characterNumber);

/// The dog that plays: the saved `charSelected` when it is an unlocked 1 to 3, else dog 1. A save
/// file that names a dog the player does not own (or no dog at all) still starts a level.
int PlayableCharacter(const GameData& data);

} // namespace fq
