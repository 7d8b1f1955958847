// Replay files: the input of a run, frame by frame, with the seed, the start scene and
// checksums of the game state, as JSON lines:
//
//   {"replay":1,"seed":7,"scene":"Boot","frameRate":30,"fixedStep":0.02,"checksumEvery":30}
//      (and, when the recording player had changed them, "keyBindings":{"jump":["k"],...} and
//      "onScreenControls":"never"; playback uses these, or the defaults, never the player's own)
//   {"f":12,"in":[{"key":"Space","down":true},{"press":"Canvas/btn_jump"}]}   before frame 12
//   {"f":30,"sum":"8f3c0a9d12e4b7c1"}                                          after frame 30
//   {"end":95,"sum":"..."}                                                    the last frame
//   {"expect":"data.numberOfStars[1] >= 2"}            checked when playback ends (also
//   {"expect-log":"TEXT"} and {"expect-no-log":"TEXT"})
//
// "in" holds input events (platform/input/InputEvents.h), scene loads {"load":"NAME"} and the
// state-changing script commands of the recorded run {"cmd":"set Player.position [1,2]"}.
// Frames count from 1 (the first frame after the start scene was loaded). Blank lines and lines
// starting with '#' are skipped.
#pragma once
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Describe.h"

namespace fq {

struct ReplayHeader {
    std::uint64_t seed = 0;
    std::string scene;
    int frameRate = 30;
    float fixedStep = 0.02f;
    int checksumEvery = 30;
    /// The key bindings of the run (KeyBindings::ToJson); null: the defaults.
    Json keyBindings;
    /// The on-screen controls' setting of the run ("never"); empty: automatic.
    std::string onScreenControls;
};

class ReplayWriter {
public:
    ~ReplayWriter();
    /// Creates the file and writes the header; false with `error` when it cannot be written.
    bool Open(const std::string& path, const ReplayHeader& header, std::string& error);
    bool isOpen() const { return m_out.is_open(); }
    /// Keeps an action for the frame that runs next.
    void Add(const Json& action);
    /// Writes the actions of `frame` before it runs.
    void BeforeFrame(std::uint64_t frame);
    /// Writes a checksum after every checksumEvery-th frame.
    void AfterFrame(std::uint64_t frame);
    /// Writes the end line with the last frame and its checksum, and closes the file.
    void Close(std::uint64_t lastFrame);

private:
    void WriteLine(const Json& line);
    std::ofstream m_out;
    std::string m_path;
    ReplayHeader m_header;
    std::vector<Json> m_pending;
};

struct ReplayFile {
    /// The last frame a replay may name: over 92 hours at 30 frames a second. A larger frame
    /// number (an "end" of 2^64 - 1 would play for ever) makes the file unreadable.
    static constexpr std::uint64_t k_MaxFrame = 10'000'000;
    /// Frame rates a replay may ask for, and the longest physics step it may state (seconds).
    static constexpr int k_MaxFrameRate = 1000;
    static constexpr double k_MaxFixedStep = 1.0;
    /// Larger replay files are not read (an hour of recorded play is a few megabytes).
    static constexpr std::size_t k_MaxFileBytes = 256u << 20;

    struct Check {
        int line = 0;
        std::string script;   // a script line: "expect A OP B", "expect-log TEXT"
    };
    ReplayHeader header;
    std::map<std::uint64_t, std::vector<Json>> actions;
    std::map<std::uint64_t, std::string> checksums;
    std::uint64_t endFrame = 0;
    std::string endChecksum;
    std::vector<Check> checks;
    /// Line numbers of the actions, for messages.
    std::map<std::uint64_t, int> actionLines;

    /// Reads a replay file; false with "FILE:LINE: problem" in `error` when it is not one.
    bool Load(const std::string& path, std::string& error);
    bool Parse(const std::string& text, const std::string& path, std::string& error);
};

} // namespace fq
