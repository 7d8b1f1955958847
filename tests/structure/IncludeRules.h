// The include rules of src/README.md: which folder may include which, and the open headers any
// game folder may include; and the check of a source tree against them.
#pragma once
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fq::test {

struct IncludeRules {
    /// Every folder of the Arrows table, with the folders its row names.
    std::map<std::string, std::set<std::string>> arrows;
    /// Paths below src/ of the open headers ("level/LevelState.h").
    std::set<std::string> openHeaders;
};

/// Reads the "Arrows" and "Open headers" tables of the README's text. A row it cannot read is
/// one line in `problems`.
IncludeRules ReadIncludeRules(const std::string& readme, std::vector<std::string>& problems);

/// The arrows' first cycle, as "a -> b -> a"; empty when there is none.
std::string FindCycle(const IncludeRules& rules);

/// Every break of the rules in the tree under `srcRoot`, one line each, with file and line:
/// a folder without a row, an include the rules do not allow, the engine layer including the
/// game, an open header that is missing or includes more than platform and open headers, an
/// arrow to a folder without a row.
std::vector<std::string> CheckIncludes(const std::filesystem::path& srcRoot, const IncludeRules& rules);

} // namespace fq::test
