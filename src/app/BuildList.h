// The game's build list, kept in one place: "Boot" (index 0), "World_1" (index 1), then the
// levels "1" to "15", so every index stays the same whether or not a scene's file exists yet.
#pragma once
#include <string>
#include <vector>

namespace fq {

class BuildList {
public:
    /// The names in build order.
    static const std::vector<std::string>& Names();
    /// Sets the scene manager's build list: the game's names, then the scenes found in `extraDirs`
    /// (NAME.json files, sorted by name; a name already listed is not added twice), and adds a
    /// scene source for those folders. Logs one line for each listed scene that no source has.
    static void Install(const std::vector<std::string>& extraDirs = {});
};

} // namespace fq
