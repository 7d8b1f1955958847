// The include rules: the source tree keeps the arrows of src/README.md, and the check finds each
// kind of break in a small tree of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "structure/IncludeRules.h"
#include "support/TestSupport.h"

namespace fq::test {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty text, which ReadIncludeRules then reports as having
// no rows under Arrows.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Puts each problem on its own line, so that a failed check prints the whole list.
std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

TEST(IncludeRulesTest, TheSourceTreeKeepsTheArrowsOfItsReadme) {
    const fs::path src = fs::path(FQ_SOURCE_DIR) / "src";
    std::vector<std::string> problems;
    const IncludeRules rules = ReadIncludeRules(ReadText(src / "README.md"), problems);
    EXPECT_TRUE(problems.empty()) << Joined(problems);
    // The count comes first because `at` throws for a missing row. The row has to exist and be
    // empty.
    EXPECT_TRUE(rules.arrows.count("platform") && rules.arrows.at("platform").empty());
    // Without this, a table of open headers that was not recognised would go unnoticed here, since
    // an empty set is no problem to the reader.
    EXPECT_FALSE(rules.openHeaders.empty());
    EXPECT_EQ(FindCycle(rules), "");
    const std::vector<std::string> breaks = CheckIncludes(src, rules);
    EXPECT_TRUE(breaks.empty()) << Joined(breaks);
}

// The arrows run one way, from level through enemies to data, so this text has no cycle. The cases
// that need other rules bring their own.
const char* const k_Readme = R"(# Folders
## Arrows
| folder | may include | why |
|---|---|---|
| `platform` | | engine |
| `data` | | bottom |
| `enemies` | `data` | assets |
| `level` | `enemies` `data` | drives |

## Open headers
| header | what |
|---|---|
| `level/LevelState.h` | the level's face |
| `level/GameState.h` | its values |
)";

// One small tree and the result it should give. The files are added to the base tree of the test,
// so a case lists only what differs.
struct TreeCase {
    const char* name;
    /// Files below src/ and their text.
    std::vector<std::pair<std::string, std::string>> files;
    /// A part of the one problem expected; empty: none.
    const char* problem;
    // A case that gives three values gets this text; one with a fourth replaces it.
    const char* readme = k_Readme;
};

// GoogleTest finds this by its name and argument type and prints the case's name on a failure,
// instead of the bytes of the struct.
void PrintTo(const TreeCase& c, std::ostream* os) { *os << c.name; }

class IncludeCheckTest : public ::testing::TestWithParam<TreeCase> {};

// A broken tree must give one problem and no more, so a case also fails when the check reports
// something beside the break it was built for.
TEST_P(IncludeCheckTest, FindsExactlyTheBreakOfItsTree) {
    const TreeCase& c = GetParam();
    TempFolder root;
    const fs::path src = fs::path(root.path()) / "src";
    // Every tree has its open headers and folders.
    std::vector<std::pair<std::string, std::string>> files{
        {"platform/core/Engine.h", "#include <vector>\n"},
        {"data/GameData.h", "#include \"platform/core/Engine.h\"\n"},
        {"level/GameState.h", "#include \"platform/core/Engine.h\"\n"},
        {"level/LevelState.h", "#include \"level/GameState.h\"\n"},
        {"level/GameCtrl.h", "#include \"level/LevelState.h\"\n#include \"enemies/Enemy.h\"\n"},
        {"enemies/Enemy.h", "#include \"data/GameData.h\"\n#include \"level/LevelState.h\"\n"},
    };
    // The case's files come last, so one with the path of a base file overwrites it:
    // AnOpenHeaderPullsInItsFolder replaces level/LevelState.h in this way.
    files.insert(files.end(), c.files.begin(), c.files.end());
    for (const auto& [path, text] : files) {
        fs::create_directories((src / path).parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // CheckIncludes reads it.
        std::ofstream(src / path) << text;
    }
    std::vector<std::string> readProblems;
    const IncludeRules rules = ReadIncludeRules(c.readme, readProblems);
    ASSERT_TRUE(readProblems.empty()) << Joined(readProblems);
    std::vector<std::string> problems = CheckIncludes(src, rules);
    // A cycle joins the same list, so it counts toward the single problem. In ArrowsInACycle the
    // arrows permit all the tree's includes, which leaves the cycle alone in the list.
    if (const std::string cycle = FindCycle(rules); !cycle.empty()) problems.push_back("cycle: " + cycle);

    if (!*c.problem) {
        EXPECT_TRUE(problems.empty()) << Joined(problems);
        return;
    }
    // This has to stop the test on failure, because the next line reads the first element.
    ASSERT_EQ(problems.size(), 1u) << Joined(problems);
    EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
}

// The lambda at the end turns each case's name into the test's name, so names must be unique and
// made of letters, digits or underscores. In AFolderWithoutARow the shop file's own include adds
// no second problem, because CheckIncludes does not scan a folder without a row.
INSTANTIATE_TEST_SUITE_P(
    Trees, IncludeCheckTest,
    ::testing::Values(
        TreeCase{"ArrowsAndOpenHeadersAreKept", {}, ""},
        TreeCase{"TheEngineIncludesTheGame",
                 {{"platform/core/Scene.cpp", "#include \"platform/core/Engine.h\"\n#include \"level/GameCtrl.h\"\n"}},
                 "src/platform/core/Scene.cpp:2: the engine layer includes the game header level/GameCtrl.h"},
        TreeCase{"AFolderIncludesAnotherWithoutAnArrow",
                 {{"enemies/Boss.cpp", "#include \"level/GameCtrl.h\"\n"}},
                 "src/enemies/Boss.cpp:1: enemies includes level/GameCtrl.h, but src/README.md has no arrow enemies -> level"},
        TreeCase{"ARelativePathCountsAsThePathItNames",
                 {{"enemies/Boss.cpp", "#include \"../level/GameCtrl.h\"\n"}},
                 "src/enemies/Boss.cpp:1: enemies includes level/GameCtrl.h, but src/README.md has no arrow"},
        TreeCase{"AnOpenHeaderPullsInItsFolder",
                 {{"level/LevelState.h", "#include \"level/GameCtrl.h\"\n"}},
                 "src/level/LevelState.h:1: the open header includes level/GameCtrl.h"},
        TreeCase{"AFolderWithoutARow", {{"shop/ShopCtrl.cpp", "#include \"data/GameData.h\"\n"}},
                 "src/shop/: the folder has no row"},
        TreeCase{"AMissingOpenHeader", {},
                 "lists the open header level/Gone.h, but there is no such file",
                 R"(## Arrows
| `platform` | | |
| `data` | | |
| `enemies` | `data` | |
| `level` | `enemies` `data` | |
## Open headers
| `level/LevelState.h` | |
| `level/GameState.h` | |
| `level/Gone.h` | |
)"},
        TreeCase{"ArrowsInACycle", {}, "cycle: enemies -> level -> enemies",
                 R"(## Arrows
| `platform` | | |
| `data` | | |
| `enemies` | `data` `level` | |
| `level` | `enemies` `data` | |
## Open headers
| `level/LevelState.h` | |
| `level/GameState.h` | |
)"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace fq::test
