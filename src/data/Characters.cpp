/*
 * Decides which dog a record lets play; the number is tested before the list is read, so an
 * out-of-range number or a short list counts as locked.
 */
#include "data/Characters.h"

#include <cstddef>

#include "data/GameData.h"

namespace fq {

bool IsCharacterUnlocked(const GameData& data, int characterNumber) {
    if (characterNumber < k_FirstCharacter || characterNumber > k_LastCharacter) return false;
    const auto i = static_cast<std::size_t>(characterNumber);
    return i < data.charsUnlocked.size() && data.charsUnlocked[i];
}

int PlayableCharacter(const GameData& data) {
    return IsCharacterUnlocked(data, data.charSelected) ? data.charSelected : k_FirstCharacter;
}

} // namespace fq
