// File helpers of the content loaders: paths under the content folder and JSON files read with
// one clear log line when they are missing or broken.
#pragma once
#include <cstddef>
#include <string>

#include "platform/core/Describe.h"

namespace fq {

/// Larger content files are not read: our largest (a level map) is well under a megabyte.
constexpr std::size_t k_MaxContentFileBytes = 64u << 20;

/// ContentRoot()/relative.
std::string ContentPath(const std::string& relative);
bool ContentFileExists(const std::string& path);
/// Reads and parses a JSON file. On failure (also a file over k_MaxContentFileBytes, or text
/// nested deeper than k_MaxJsonDepth) logs one line naming `source` and returns false; with
/// `quietWhenMissing` a missing file returns false without a line (the caller reports it).
bool ReadJsonFile(const std::string& path, const std::string& source, Json& out, bool quietWhenMissing = false);
/// Parses JSON text; on failure (also nesting deeper than k_MaxJsonDepth) logs one line naming
/// `source`.
bool ParseJsonText(const std::string& text, const std::string& source, Json& out);

} // namespace fq
