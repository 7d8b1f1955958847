// The key-value store's file, prefs.json, as a player's disk may hold it.
//
// Input: the file's bytes. Checks: a file that is a JSON object of text values is read with each
// value (other members skipped); any other file is moved aside byte for byte as
// prefs.json.rejected and the store starts empty; a change is written and a fresh store reads
// every value back; nothing is written outside the data folder.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "platform/core/JsonLimits.h"
#include "platform/core/Log.h"
#include "platform/storage/KeyValueStore.h"

using namespace fq;
using namespace fq::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Log::SetEchoToStderr(false);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string folder = ScratchRoot() + "/data";
    EmptyFolder(folder);
    const std::string file = folder + "/prefs.json";
    WriteFile(file, bytes);

    // What the file should give: nlohmann's reading of it, when it is an object.
    const nlohmann::json parsed = JsonDepthWithinLimit(bytes) ? nlohmann::json::parse(bytes, nullptr, false)
                                                              : nlohmann::json(nlohmann::json::value_t::discarded);
    std::map<std::string, std::string> expected;
    // A NUL byte ends the parser's reading early; the store refuses such a file whole.
    const bool accepted = !parsed.is_discarded() && parsed.is_object() && bytes.find('\0') == std::string::npos;
    if (accepted)
        for (const auto& [k, v] : parsed.items())
            if (v.is_string()) expected[k] = v.get<std::string>();

    Log::ClearCapture();
    KeyValueStore store(folder);
    if (accepted) {
        Check(store.Size() == expected.size(), "the store holds another number of values than the file");
        for (const auto& [k, v] : expected) Check(store.GetString(k, "\x01missing") == v, "the value of " + k + " differs");
    } else {
        Check(store.Size() == 0, "a rejected file left values in the store");
        Check(!std::filesystem::exists(file), "a rejected file stayed in place");
        Check(ReadFile(file + ".rejected") == bytes, "the rejected file was not kept byte for byte");
        Check(Logged("Key-value store"), "a rejected file gave no log line");
    }

    Check(store.SetString("FuzzKey", "fuzz value"), "a change could not be stored");
    expected["FuzzKey"] = "fuzz value";
    KeyValueStore again(folder);
    Check(again.Size() == expected.size(), "a fresh store reads another number of values");
    for (const auto& [k, v] : expected) Check(again.GetString(k, "\x01missing") == v, "the value of " + k + " was lost");

    const auto outside = PathsOutside({folder});
    Check(outside.empty(), "a file was written outside the data folder: " + (outside.empty() ? "" : outside[0]));
    return 0;
}
