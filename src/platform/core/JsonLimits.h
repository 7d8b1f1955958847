// Limits on JSON read from files. nlohmann's parser builds any depth of nesting without
// recursion, but copying, printing or comparing a value recurses once per level, so a file
// nested a million levels deep would exhaust the stack later, far from where it was read.
#pragma once
#include <cstddef>
#include <string_view>

namespace fq {

/// The deepest nesting of lists and objects that a file read by the game may hold. Our own files
/// nest fewer than 20 levels.
constexpr int k_MaxJsonDepth = 256;

/// The deepest nesting of `[` and `{` in `text` outside strings, counted up to `stopAt` (then
/// `stopAt` is returned). Cheap: one pass, no allocation.
int JsonNestingDepth(std::string_view text, int stopAt = k_MaxJsonDepth + 1);

/// True when `text` nests no deeper than k_MaxJsonDepth.
inline bool JsonDepthWithinLimit(std::string_view text) { return JsonNestingDepth(text) <= k_MaxJsonDepth; }

} // namespace fq
