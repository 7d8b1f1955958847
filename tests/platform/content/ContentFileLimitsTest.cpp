// Content files beyond the readers' limits are not read: one line each, and no parse of a
// 65 MB file or a walk down 300 levels of nesting (which copying or printing would recurse into).
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/content/ContentFiles.h"
#include "platform/core/JsonLimits.h"
#include "platform/core/Log.h"
#include "support/TestSupport.h"

namespace fq::test {
namespace {

class ContentFileLimitsTest : public EngineTest {
protected:
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = folder.path() + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    TempFolder folder;
};

TEST_F(ContentFileLimitsTest, AFileNestedTooDeepIsNotRead) {
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    Json out;
    EXPECT_FALSE(ReadJsonFile(Write("deep.json", deep), "scenes/Deep.json", out));
    EXPECT_EQ(Log::Count("scenes/Deep.json: lists and objects are nested more than 256 deep; not read"), 1u);
    // At the limit it reads.
    const std::string limit = std::string(256, '[') + std::string(256, ']');
    EXPECT_TRUE(ReadJsonFile(Write("limit.json", limit), "scenes/Limit.json", out));
}

TEST_F(ContentFileLimitsTest, AHugeFileIsNotRead) {
    // A sparse file: 65 MB on paper, nothing on the disk; the size alone refuses it.
    const std::string path = Write("huge.json", "");
    std::filesystem::resize_file(path, k_MaxContentFileBytes + 1);
    Json out;
    EXPECT_FALSE(ReadJsonFile(path, "levels/Huge.tmj", out));
    EXPECT_EQ(Log::Count("levels/Huge.tmj: the file is 67108865 bytes, more than the 67108864 a content file may have; "
                         "not read"),
              1u);
}

struct Depth {
    const char* label;
    const char* text;
    int depth;
};

class JsonNestingDepthTest : public ::testing::TestWithParam<Depth> {};

TEST_P(JsonNestingDepthTest, CountsListsAndObjectsOutsideStrings) {
    EXPECT_EQ(JsonNestingDepth(GetParam().text), GetParam().depth);
}

INSTANTIATE_TEST_SUITE_P(Texts, JsonNestingDepthTest,
                         ::testing::Values(Depth{"Flat", "1", 0}, Depth{"List", "[1, 2]", 1},
                                           Depth{"ObjectInList", "[{\"a\": 1}, {}]", 2},
                                           Depth{"BracketsInAString", "[\"[[[{{{\"]", 1},
                                           Depth{"EscapedQuote", "[\"\\\"[[\"]", 1},
                                           Depth{"UnbalancedClose", "]]][[", 2}),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
} // namespace fq::test
