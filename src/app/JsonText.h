// JSON as scripts write and print it: numbers in their shortest float form, operands split at
// white space outside brackets and quotes, values compared with a tolerance.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Describe.h"

namespace fq {

/// Compact JSON text; non-whole numbers are printed in the shortest form that reads back to the
/// same float (the engine keeps floats), so 0.1f prints as 0.1.
std::string FormatJson(const Json& value);

/// The JSON value that the whole of `text` is, or nothing.
std::optional<Json> ParseJsonValue(std::string_view text);

/// Splits at white space that is outside (), [], {} and quotes ("..." and '...').
std::vector<std::string> SplitOperands(std::string_view text);

std::string Trim(std::string_view text);

/// Compares two values: numbers numerically (within `tolerance`, or a relative 1e-6 without
/// one), vectors and colours member by member (vectors by distance within `tolerance`), lists
/// entry by entry, anything else by equality. `op` is one of == != < <= > >=; ordering needs
/// two numbers (or two texts). Returns false and sets `error` when the values cannot be ordered.
bool CompareJson(const Json& a, const std::string& op, const Json& b, double tolerance, bool& result,
                 std::string& error);

} // namespace fq
