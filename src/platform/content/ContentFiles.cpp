// File helpers of the content loaders.
#include "platform/content/ContentFiles.h"

#include <cstdint>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unordered_set>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/JsonLimits.h"
#include "platform/core/Log.h"

namespace fq {

std::string ContentPath(const std::string& relative) { return AssetDatabase::ContentRoot() + "/" + relative; }

bool ContentFileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool ParseJsonText(const std::string& text, const std::string& source, Json& out) {
    if (!JsonDepthWithinLimit(text)) {
        Log::Error(source + ": lists and objects are nested more than " + std::to_string(k_MaxJsonDepth) +
                   " deep; not read");
        return false;
    }
    // The parser takes a NUL byte for the end of the text: what follows one would load as if the
    // file ended there, with no word.
    if (const auto nul = text.find('\0'); nul != std::string::npos) {
        Log::Error(source + ": invalid JSON: a NUL byte at offset " + std::to_string(nul) + "; not read");
        return false;
    }
    // The parser keeps the last of two equal keys in one object without a word, so a key typed
    // twice (two "type"s in one component) would quietly drop the first value: say so, once.
    std::vector<std::unordered_set<std::string>> keysOfOpenObjects;
    std::string firstTwice;
    std::size_t twiceCount = 0;
    const Json::parser_callback_t watchKeys = [&](int, Json::parse_event_t event, Json& parsed) {
        if (event == Json::parse_event_t::object_start) keysOfOpenObjects.emplace_back();
        else if (event == Json::parse_event_t::object_end && !keysOfOpenObjects.empty()) keysOfOpenObjects.pop_back();
        else if (event == Json::parse_event_t::key && !keysOfOpenObjects.empty() && parsed.is_string() &&
                 !keysOfOpenObjects.back().insert(parsed.get<std::string>()).second && twiceCount++ == 0)
            firstTwice = parsed.get<std::string>();
        return true;
    };
    try {
        out = Json::parse(text, watchKeys);
        if (twiceCount > 0)
            Log::Error(source + ": the key \"" + firstTwice + "\" is given twice in one object" +
                       (twiceCount > 1 ? ", and " + std::to_string(twiceCount - 1) + " other keys too" : std::string()) +
                       "; the last value counts");
        return true;
    } catch (const Json::exception& e) {
        // nlohmann's message carries the line and column, which is what a designer needs.
        std::string what = e.what();
        if (const auto close = what.find("] "); close != std::string::npos) what = what.substr(close + 2);
        Log::Error(source + ": invalid JSON: " + what);
        return false;
    }
}

bool ReadJsonFile(const std::string& path, const std::string& source, Json& out, bool quietWhenMissing) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (!quietWhenMissing) Log::Error(source + ": cannot read the file " + path);
        return false;
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && static_cast<std::uint64_t>(st.st_size) > k_MaxContentFileBytes) {
        Log::Error(source + ": the file is " + std::to_string(st.st_size) + " bytes, more than the " +
                   std::to_string(k_MaxContentFileBytes) + " a content file may have; not read");
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return ParseJsonText(ss.str(), source, out);
}

} // namespace fq
