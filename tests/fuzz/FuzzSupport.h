// Shared pieces of the libFuzzer targets: a scratch folder per process, checks that stop the run
// with the input kept (libFuzzer saves it as a crash), and a content folder made of the game's
// own content with one file replaced by the input.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fq::fuzz {

/// This process's scratch folder (made at the first call, removed at exit). Every file a target
/// writes lies under it.
const std::string& ScratchRoot();

/// Makes `folder` an empty folder (removing what it held).
void EmptyFolder(const std::string& folder);

/// Every path under ScratchRoot() that is neither `allowed` nor inside one of the `allowed`
/// folders: what a target wrote where it must not.
std::vector<std::string> PathsOutside(const std::vector<std::string>& allowed);

/// Stops the run: prints `why` and aborts, so libFuzzer keeps the input that caused it.
[[noreturn]] void Fail(const std::string& why);
inline void Check(bool holds, const std::string& why) {
    if (!holds) Fail(why);
}

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, std::string_view bytes);

/// The engine as the game's program sets it up, headless, once per process: dummy video and
/// audio drivers, the data folder under the scratch folder, a quiet log (captured, not echoed).
void InitEngineOnce();
/// A fresh engine between inputs: scenes unloaded, the log capture cleared.
void ResetEngine();

/// A content folder under the scratch folder whose sub-folders are links to the game's content
/// folders, except `ownFolder`, a real folder holding links to each of the game's files in it
/// (so a target adds or replaces one file there). Made once per name; returns its path.
std::string ContentFolderWithOwn(const std::string& ownFolder);

/// Whether a captured log line contains `text`.
bool Logged(std::string_view text);
/// The captured log lines, one a line (for failure messages).
std::string LoggedText();

} // namespace fq::fuzz
