// Reading src/README.md's include rules and checking a source tree against them.
#include "structure/IncludeRules.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

namespace fq::test {

namespace fs = std::filesystem;

namespace {

// This folder has rules of its own in CheckIncludes: the others may include it without an arrow,
// and it may include none of them, whatever its row says.
const std::string k_Platform = "platform";

/// The backticked words of a table cell.
std::vector<std::string> Backticked(const std::string& cell) {
    // Backticks pair up from left to right, so "`enemies` `data`" gives enemies and data. An empty
    // pair is skipped, and an opening backtick without a partner ends the search.
    std::vector<std::string> out;
    for (std::size_t open = cell.find('`'); open != std::string::npos;) {
        const std::size_t close = cell.find('`', open + 1);
        if (close == std::string::npos) break;
        if (close > open + 1) out.push_back(cell.substr(open + 1, close - open - 1));
        // The search goes on behind the closing backtick; starting at it would take the blank
        // between two words for a word.
        open = cell.find('`', close + 1);
    }
    return out;
}

/// The cells of a table row "| a | b |", trimmed; empty for a line that is not a row.
std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> cells;
    if (line.empty() || line.front() != '|') return cells;
    std::string cell;
    // Dropping the first bar avoids an empty cell in front. The last bar adds none either, since
    // nothing follows it: "| a | b |" gives exactly two cells.
    std::istringstream in(line.substr(1));
    while (std::getline(in, cell, '|')) {
        const auto first = cell.find_first_not_of(' ');
        const auto last = cell.find_last_not_of(' ');
        // A blank cell is kept as an empty string, so the columns keep their positions and a row
        // that allows nothing still has its second cell.
        cells.push_back(first == std::string::npos ? std::string() : cell.substr(first, last - first + 1));
    }
    return cells;
}

bool IsSource(const fs::path& p) {
    const std::string ext = p.extension().string();
    return ext == ".h" || ext == ".cpp" || ext == ".hpp" || ext == ".inl";
}

// The line counts from 1. The path is the text between the quotes until CheckIncludes rewrites a
// relative one in its own copy.
struct Include {
    int line;
    std::string path;
};

// This reads line by line without preprocessing, so an include inside an `#if` counts whatever the
// condition. Includes in angle brackets are passed over.
std::vector<Include> QuotedIncludes(const fs::path& file) {
    std::vector<Include> out;
    std::ifstream in(file);
    std::string text;
    for (int n = 1; std::getline(in, text); ++n) {
        // `#include "path"`, with any blanks around the hash and the word.
        std::size_t at = text.find_first_not_of(" \t");
        if (at == std::string::npos || text[at] != '#') continue;
        at = text.find_first_not_of(" \t", at + 1);
        if (at == std::string::npos || text.compare(at, 7, "include") != 0) continue;
        at = text.find_first_not_of(" \t", at + 7);
        if (at == std::string::npos || text[at] != '"') continue;
        const std::size_t close = text.find('"', at + 1);
        if (close != std::string::npos && close > at + 1) out.push_back({n, text.substr(at + 1, close - at - 1)});
    }
    return out;
}

/// The folder below src/ that an include path names ("level/GameCtrl.h": "level"); empty for a
/// path without a folder.
std::string TopFolder(const std::string& path) {
    const auto slash = path.find('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

} // namespace

// The last "## " heading decides what a row means, and rows under other headings are ignored. A
// bad row adds a problem and reading goes on, so one call reports them all.
IncludeRules ReadIncludeRules(const std::string& readme, std::vector<std::string>& problems) {
    IncludeRules rules;
    std::istringstream in(readme);
    std::string line, section;
    for (int n = 1; std::getline(in, line); ++n) {
        if (line.rfind("## ", 0) == 0) {
            section = line.substr(3);
            continue;
        }
        const std::vector<std::string> cells = Cells(line);
        // The second test skips the "|---|---|" line below a table's header.
        if (cells.empty() || cells[0].find("---") != std::string::npos) continue;
        const std::vector<std::string> first = Backticked(cells[0]);
        if (first.empty()) continue;   // the header row
        const std::string where = "src/README.md:" + std::to_string(n) + ": ";
        if (section == "Arrows") {
            if (first.size() != 1 || cells.size() < 2) {
                problems.push_back(where + "an arrow row names one folder and what it may include");
                continue;
            }
            // The lookup creates the row even when the second cell names nothing. `platform` thus
            // gets an empty set, which differs from having no row at all. Two rows for one folder
            // add up.
            auto& targets = rules.arrows[first[0]];
            for (const std::string& t : Backticked(cells[1])) targets.insert(t);
        } else if (section == "Open headers") {
            if (first.size() != 1 || first[0].find('/') == std::string::npos) {
                problems.push_back(where + "an open header row names one header as folder/File.h");
                continue;
            }
            rules.openHeaders.insert(first[0]);
        }
    }
    if (rules.arrows.empty()) problems.push_back("src/README.md: no rows under \"## Arrows\"");
    return rules;
}

// A depth-first walk along the arrows. Open marks a folder on the current path, Done one whose
// arrows lead to no cycle; meeting an Open folder closes a cycle. With enemies -> level and level
// -> enemies, the walk opens enemies, then level, then meets enemies again and gives "enemies ->
// level -> enemies". Starting folders come in name order, so the result is the same on each run.
std::string FindCycle(const IncludeRules& rules) {
    enum class Mark { None, Open, Done };
    std::map<std::string, Mark> marks;
    std::vector<std::string> path;
    std::string cycle;
    std::function<bool(const std::string&)> visit = [&](const std::string& folder) {
        // The reference stays good while deeper visits add marks, because inserting into a
        // std::map does not move its elements.
        Mark& mark = marks[folder];
        if (mark == Mark::Done) return false;
        if (mark == Mark::Open) {
            // The path may start with folders that only lead to the cycle. For a -> b -> c -> b
            // the text starts at b and gives "b -> c -> b".
            auto from = std::find(path.begin(), path.end(), folder);
            for (auto it = from; it != path.end(); ++it) cycle += *it + " -> ";
            cycle += folder;
            return true;
        }
        mark = Mark::Open;
        path.push_back(folder);
        // A target without a row simply ends the walk here; CheckIncludes reports it.
        if (auto it = rules.arrows.find(folder); it != rules.arrows.end())
            for (const std::string& to : it->second)
                if (visit(to)) return true;
        path.pop_back();
        marks[folder] = Mark::Done;
        return false;
    };
    for (const auto& [folder, targets] : rules.arrows)
        if (visit(folder)) return cycle;
    return {};
}

std::vector<std::string> CheckIncludes(const fs::path& srcRoot, const IncludeRules& rules) {
    std::vector<std::string> problems;
    // The folders come from the disk, not from the README, so one that the table forgot is
    // noticed, and an include counts as internal only if its first folder really exists.
    std::set<std::string> folders;
    for (const fs::directory_entry& e : fs::directory_iterator(srcRoot))
        if (e.is_directory()) folders.insert(e.path().filename().string());

    for (const std::string& folder : folders)
        if (!rules.arrows.count(folder))
            problems.push_back("src/" + folder + "/: the folder has no row under Arrows in src/README.md");
    for (const auto& [folder, targets] : rules.arrows)
        for (const std::string& to : targets)
            if (!rules.arrows.count(to))
                problems.push_back("src/README.md: the arrow " + folder + " -> " + to + " names a folder without a row");
    for (const std::string& header : rules.openHeaders)
        if (!fs::exists(srcRoot / header))
            problems.push_back("src/README.md lists the open header " + header + ", but there is no such file");

    for (const std::string& folder : folders) {
        if (!rules.arrows.count(folder)) continue;   // reported above; its includes have no rule
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(srcRoot / folder)) {
            if (!e.is_regular_file() || !IsSource(e.path())) continue;
            // Forward slashes on every platform let this match the README's spelling, such as
            // "level/LevelState.h".
            const std::string file = fs::relative(e.path(), srcRoot).generic_string();
            const bool isOpen = rules.openHeaders.count(file) > 0;
            for (Include inc : QuotedIncludes(e.path())) {
                // A path relative to the including file ("../level/GameCtrl.h") counts as the
                // path below src/ it names.
                if (inc.path.rfind("./", 0) == 0 || inc.path.rfind("../", 0) == 0) {
                    // For src/enemies/Boss.cpp, "../level/GameCtrl.h" becomes src/level/GameCtrl.h
                    // and then level/GameCtrl.h. This works on the text alone, so the named file
                    // need not exist.
                    const fs::path named = (e.path().parent_path() / inc.path).lexically_normal();
                    inc.path = named.lexically_relative(fs::path(srcRoot).lexically_normal()).generic_string();
                }
                const std::string to = TopFolder(inc.path);
                // Same-folder includes without a folder, and library headers, are not the rules' business.
                if (to.empty() || !folders.count(to)) continue;
                const std::string at = "src/" + file + ":" + std::to_string(inc.line) + ": ";
                // This comes before the other rules, so neither an arrow nor an open header can
                // let the engine layer reach the game.
                if (folder == k_Platform) {
                    if (to != k_Platform) problems.push_back(at + "the engine layer includes the game header " + inc.path);
                    continue;
                }
                // An open header is held to more than its folder is: even a header beside it must
                // be open, since whoever includes the one gets the other too. level/LevelState.h
                // may include level/GameState.h but not level/GameCtrl.h.
                if (isOpen) {
                    if (to != k_Platform && !rules.openHeaders.count(inc.path))
                        problems.push_back(at + "the open header includes " + inc.path +
                                           ", which is neither in platform/ nor an open header");
                    continue;
                }
                // These need no arrow: the file's own folder, the engine layer, and open headers
                // of any folder.
                if (to == folder || to == k_Platform || rules.openHeaders.count(inc.path)) continue;
                const auto row = rules.arrows.find(folder);
                if (row != rules.arrows.end() && row->second.count(to)) continue;
                problems.push_back(at + folder + " includes " + inc.path + ", but src/README.md has no arrow " +
                                   folder + " -> " + to + " and the header is not open");
            }
        }
    }
    return problems;
}

} // namespace fq::test
