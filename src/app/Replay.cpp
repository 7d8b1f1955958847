// Writing and reading replay files.
#include "app/Replay.h"

#include <cmath>
#include <sstream>

#include "app/StateChecksum.h"
#include "platform/core/JsonLimits.h"
#include "platform/core/Log.h"

namespace fq {

// Records a run's input as JSON lines and reads such a file back into tables keyed by frame
// number. On the writing side Open puts the header first, Add queues actions, BeforeFrame writes
// the queue under the number of the coming frame, AfterFrame adds a state checksum at intervals
// and Close ends the file. The lines go through WriteLine, which closes the stream after a failed
// write so that later calls do nothing. On the reading side Load checks the size and hands the
// text to Parse, which wants the header before anything else and stops at the first bad line.
ReplayWriter::~ReplayWriter() {
    if (m_out.is_open()) m_out.close();
}

bool ReplayWriter::Open(const std::string& path, const ReplayHeader& header, std::string& error) {
    m_out.open(path, std::ios::binary | std::ios::trunc);
    if (!m_out) {
        error = "cannot write the replay file " + path;
        return false;
    }
    m_path = path;
    m_header = header;
    // AfterFrame takes the frame number modulo this value: 0 would divide by zero and -1 would
    // turn into a huge unsigned number, so both become 30. The header line is written from
    // m_header and so states the interval in use.
    if (m_header.checksumEvery < 1) m_header.checksumEvery = 30;
    // The step is rounded to six decimals because a float widened to double shows its error: 0.02f
    // is about 0.0199999996, times 1e6 rounds to 20000, and the file says 0.02.
    Json line = {{"replay", 1}, {"seed", header.seed}, {"scene", header.scene}, {"frameRate", header.frameRate},
                 {"fixedStep", std::round(static_cast<double>(header.fixedStep) * 1e6) / 1e6},
                 {"checksumEvery", m_header.checksumEvery}};
    if (!header.keyBindings.is_null()) line["keyBindings"] = header.keyBindings;
    if (!header.onScreenControls.empty()) line["onScreenControls"] = header.onScreenControls;
    WriteLine(line);
    return true;
}

// The indent of -1 keeps the value on one line, which Parse relies on, and the replace handler
// turns invalid UTF-8 into a replacement character where the default one would throw.
void ReplayWriter::WriteLine(const Json& line) {
    if (!m_out.is_open()) return;
    m_out << line.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
    if (!m_out) {
        Log::Error("Replay file " + m_path + " could not be written; recording stops");
        m_out.close();
    }
}

// Without an open file the action is dropped, so the queue does not grow when nothing is recorded.
void ReplayWriter::Add(const Json& action) {
    if (m_out.is_open()) m_pending.push_back(action);
}

// The whole queue becomes one line, in the order of the Add calls; a frame without actions gets no
// line.
void ReplayWriter::BeforeFrame(std::uint64_t frame) {
    if (m_pending.empty()) return;
    WriteLine({{"f", frame}, {"in", m_pending}});
    m_pending.clear();
}

// With an interval of 30 this writes after frames 30, 60, 90. The checksum is taken from the state
// at the moment of the call, so the frame must be finished.
void ReplayWriter::AfterFrame(std::uint64_t frame) {
    if (!m_out.is_open() || frame % static_cast<std::uint64_t>(m_header.checksumEvery) != 0) return;
    WriteLine({{"f", frame}, {"sum", StateChecksum::ToText(StateChecksum::Compute())}});
    // Flushed here so that a run cut short still leaves its lines up to this frame.
    m_out.flush();
}

// Call it while the state of the last frame is still in place, since the end checksum is computed
// here. A second call returns at once because the stream is closed.
void ReplayWriter::Close(std::uint64_t lastFrame) {
    if (!m_out.is_open()) return;
    // Actions after the last frame are dropped, so no frame would see them; the state they made
    // is then not the one a playback ends in, and the end line carries no checksum.
    Json end = {{"end", lastFrame}};
    if (m_pending.empty()) end["sum"] = StateChecksum::ToText(StateChecksum::Compute());
    m_pending.clear();
    WriteLine(end);
    m_out.close();
}

bool ReplayFile::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot read the replay file";
        return false;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    // Tested before the text is copied into memory; the limit is 268435456 bytes.
    if (size > static_cast<std::streamoff>(k_MaxFileBytes)) {
        error = path + ": the replay file is " + std::to_string(size) + " bytes, more than the " +
                std::to_string(k_MaxFileBytes) + " a replay may have";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path, error);
}

// Earlier contents are dropped first. After a failure the fields read so far stay filled, so use
// them only when this returned true.
bool ReplayFile::Parse(const std::string& text, const std::string& path, std::string& error) {
    *this = ReplayFile{};
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    bool haveHeader = false;
    bool hasEnd = false;
    auto fail = [&](const std::string& problem) {
        error = path + ":" + std::to_string(lineNumber) + ": " + problem;
        return false;
    };
    const std::string maxFrame = std::to_string(k_MaxFrame);
    // A negative number or one with a fraction is not an unsigned JSON number and fails here, and
    // so does 0, because frames count from 1.
    auto frameOf = [](const Json& j, const char* key, std::uint64_t& out) {
        if (!j.contains(key) || !j[key].is_number_unsigned()) return false;
        out = j[key].get<std::uint64_t>();
        return out >= 1;
    };
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        // Tested on the raw text, so a line nested too deep does not reach the JSON parser.
        if (!JsonDepthWithinLimit(line)) return fail("lists and objects nested more than " + std::to_string(k_MaxJsonDepth) + " deep");
        const Json j = Json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
        if (!haveHeader) {
            if (!j.contains("replay") || j["replay"] != 1)
                return fail("a replay file starts with {\"replay\":1,...}");
            if (!j.contains("seed") || !j["seed"].is_number_unsigned()) return fail("the header needs a seed");
            if (!j.contains("scene") || !j["scene"].is_string() || j["scene"].get<std::string>().empty())
                return fail("the header needs a scene");
            header.seed = j["seed"].get<std::uint64_t>();
            header.scene = j["scene"].get<std::string>();
            // Each read as a 64-bit number first: get<int>() of 2^32 + 1 would read 1.
            auto wholeIn = [&](const char* key, long long min, long long max) {
                const Json& v = j[key];
                // The unsigned value is compared with max before the cast, so 2^63 is refused
                // instead of turning negative. Negative numbers such as -5 are stored as signed
                // and take the second half.
                return (v.is_number_unsigned() && v.get<std::uint64_t>() <= static_cast<std::uint64_t>(max) &&
                        static_cast<long long>(v.get<std::uint64_t>()) >= min) ||
                       (v.is_number_integer() && !v.is_number_unsigned() && v.get<long long>() >= min &&
                        v.get<long long>() <= max);
            };
            if (j.contains("frameRate")) {
                if (!wholeIn("frameRate", 1, k_MaxFrameRate))
                    return fail("frameRate must be a whole number from 1 to " + std::to_string(k_MaxFrameRate));
                header.frameRate = j["frameRate"].get<int>();
            }
            if (j.contains("fixedStep")) {
                const Json& v = j["fixedStep"];
                if (!v.is_number() || !(v.get<double>() > 0 && v.get<double>() <= k_MaxFixedStep))
                    return fail("fixedStep must be a number of seconds above 0, at most 1");
                header.fixedStep = v.get<float>();
            }
            if (j.contains("checksumEvery")) {
                if (!wholeIn("checksumEvery", 1, static_cast<long long>(k_MaxFrame)))
                    return fail("checksumEvery must be a whole number from 1 to " + maxFrame);
                header.checksumEvery = j["checksumEvery"].get<int>();
            }
            if (j.contains("keyBindings")) {
                if (!j["keyBindings"].is_object()) return fail("keyBindings must be a JSON object");
                header.keyBindings = j["keyBindings"];
            }
            if (j.contains("onScreenControls")) {
                if (!j["onScreenControls"].is_string()) return fail("onScreenControls must be a text");
                header.onScreenControls = j["onScreenControls"].get<std::string>();
            }
            haveHeader = true;
            continue;
        }
        // Checks are kept as script lines: {"expect":"a >= 2"} becomes "expect a >= 2", with this
        // file's line number for messages. They may stand anywhere after the header.
        if (j.contains("expect") || j.contains("expect-log") || j.contains("expect-no-log")) {
            const char* key = j.contains("expect") ? "expect" : j.contains("expect-log") ? "expect-log" : "expect-no-log";
            if (!j[key].is_string() || j[key].get<std::string>().empty()) return fail(std::string(key) + " needs a text");
            checks.push_back({lineNumber, std::string(key) + " " + j[key].get<std::string>()});
            continue;
        }
        if (j.contains("end")) {
            // Unlike a frame line, the end line may say 0, for a run that was closed before its
            // first frame.
            if (!j["end"].is_number_unsigned()) return fail("end needs a frame number");
            endFrame = j["end"].get<std::uint64_t>();
            if (endFrame > k_MaxFrame)
                return fail("end " + std::to_string(endFrame) + " is beyond the last frame a replay may have (" + maxFrame + ")");
            hasEnd = true;
            if (j.contains("sum")) {
                if (!j["sum"].is_string()) return fail("sum must be a text");
                endChecksum = j["sum"].get<std::string>();
            }
            continue;
        }
        std::uint64_t frame = 0;
        if (!frameOf(j, "f", frame)) return fail("a line needs a frame number \"f\" of 1 or more");
        if (frame > k_MaxFrame)
            return fail("frame " + std::to_string(frame) + " is beyond the last frame a replay may have (" + maxFrame + ")");
        if (j.contains("in")) {
            if (!j["in"].is_array()) return fail("\"in\" must be a list of actions");
            for (const Json& a : j["in"]) {
                if (!a.is_object()) return fail("an action is a JSON object");
                // Several lines may name the same frame; their actions are joined in file order.
                actions[frame].push_back(a);
            }
            actionLines.emplace(frame, lineNumber);
        }
        if (j.contains("sum")) {
            if (!j["sum"].is_string()) return fail("sum must be a text");
            checksums[frame] = j["sum"].get<std::string>();
        }
        if (!j.contains("in") && !j.contains("sum")) return fail("a frame line holds \"in\" or \"sum\"");
    }
    if (!haveHeader) {
        lineNumber = std::max(lineNumber, 1);
        return fail("empty replay file");
    }
    // A file without an end line (a run that was cut short) plays to its last known frame.
    if (!hasEnd) {
        // The maps are sorted, so rbegin holds the highest frame: with actions up to 12 and a
        // checksum at 30 the end is 30.
        if (!actions.empty()) endFrame = actions.rbegin()->first;
        if (!checksums.empty()) endFrame = std::max(endFrame, checksums.rbegin()->first);
    }
    return true;
}

} // namespace fq
