// File helpers of the content loaders: paths under the content folder and JSON files read with
// one clear log line when they are missing or broken.
#pragma once
#include <string>

#include "platform/core/Describe.h"

namespace fq {

/// ContentRoot()/relative.
std::string ContentPath(const std::string& relative);
bool ContentFileExists(const std::string& path);
/// Reads and parses a JSON file. On failure logs one line naming `source` and returns false;
/// with `quietWhenMissing` a missing file returns false without a line (the caller reports it).
bool ReadJsonFile(const std::string& path, const std::string& source, Json& out, bool quietWhenMissing = false);
/// Parses JSON text; on failure logs one line naming `source`.
bool ParseJsonText(const std::string& text, const std::string& source, Json& out);

} // namespace fq
