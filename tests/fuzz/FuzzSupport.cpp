// Scratch folders, checks and engine set-up shared by the libFuzzer targets.
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <unistd.h>

#include "platform/content/ContentLoaders.h"
#include "platform/core/Asset.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/storage/AppPaths.h"

namespace fq::fuzz {

namespace fs = std::filesystem;

namespace {

// Owns the folder for the life of the process. The destructor runs at a normal exit only; an
// abort, as in Fail, skips it and leaves the folder on disk.
struct Scratch {
    std::string path;
    Scratch() {
        // In memory where the system has it: the save store syncs every write, and a disk's
        // syncs would make each input cost milliseconds.
        std::error_code ec;
        const fs::path base = fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0
                                  ? fs::path("/dev/shm")
                                  : fs::temp_directory_path();
        // mkdtemp replaces the six X's in place, so it needs a writable buffer, and `pattern` then
        // holds the real name.
        std::string pattern = (base / "fqfuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::cerr << "fuzz: cannot make a scratch folder" << std::endl;
            std::abort();
        }
        path = pattern;
    }
    ~Scratch() {
        // The error_code overload keeps remove_all from throwing out of a destructor, which would
        // end the program.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

} // namespace

const std::string& ScratchRoot() {
    static Scratch scratch;
    return scratch.path;
}

void EmptyFolder(const std::string& folder) {
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
}

std::vector<std::string> PathsOutside(const std::vector<std::string>& allowed) {
    std::vector<std::string> outside;
    std::error_code ec;
    const fs::path root = ScratchRoot();
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const std::string path = it->path().string();
        bool ok = false;
        // With root/data allowed, root/data/game.dat passes as its content; with root/a/b allowed,
        // root/a passes as its parent. The added slash keeps root/data2 from counting as inside
        // root/data.
        for (const std::string& a : allowed) {
            // `a` itself, a folder above it, or anything inside it.
            if (path == a || a.rfind(path + "/", 0) == 0 || path.rfind(a + "/", 0) == 0) ok = true;
        }
        if (!ok) outside.push_back(path);
        // The content links lead into the repository: never walk through them.
        if (it->is_symlink()) it.disable_recursion_pending();
    }
    return outside;
}

void Fail(const std::string& why) {
    // The log is printed here because nothing can read the capture once the process has aborted.
    std::cerr << "\nfuzz check failed: " << why << "\nlog of this input:\n" << LoggedText() << std::endl;
    std::abort();
}

// A file that cannot be opened gives an empty string, the same as an empty file; callers that care
// must check that it exists.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFile(const std::string& path, std::string_view bytes) {
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void InitEngineOnce() {
    // The static's initialiser runs at the first call only. The driver variables come first in it
    // because SDL reads them when it starts.
    static const bool done = [] {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Targets name this same path as allowed in PathsOutside, so the two must stay equal.
        const std::string data = ScratchRoot() + "/data";
        EmptyFolder(data);
        AppPaths::SetDataFolder(data);
        Log::SetEchoToStderr(false);
        InstallContentLoaders();
        Time::SetTargetFrameRate(30);
        return true;
    }();
    (void)done;
}

void ResetEngine() {
    SceneManager::Reset();
    Engine::Instance().Reset();
    // Each input starts again at 30 frames a second, the rate fuzz_script counts with: a
    // one-second wait is 1 * 30 + 1 = 31 of its 40 frames.
    Time::SetTargetFrameRate(30);
    // Cleared last, so lines logged during the reset cannot satisfy the next input's Logged
    // checks.
    Log::ClearCapture();
}

// For "scenes" this gives content-scenes/scenes as a real folder and links for the rest; a new
// file written there stays in the scratch folder instead of landing in the repository. The calls
// without an error_code throw, so a failed set-up stops the run.
std::string ContentFolderWithOwn(const std::string& ownFolder) {
    const std::string folder = ScratchRoot() + "/content-" + ownFolder;
    if (fs::exists(folder)) return folder;
    const fs::path game = fs::path(FQ_SOURCE_DIR) / "content";
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(game)) {
        const fs::path name = entry.path().filename();
        if (name == ownFolder) {
            fs::create_directories(fs::path(folder) / name);
            for (const auto& file : fs::directory_iterator(entry.path()))
                fs::create_symlink(file.path(), fs::path(folder) / name / file.path().filename());
        } else {
            fs::create_directory_symlink(entry.path(), fs::path(folder) / name);
        }
    }
    // Covers an `ownFolder` the game's content does not have; when the loop already made it, this
    // does nothing.
    fs::create_directories(fs::path(folder) / ownFolder);
    return folder;
}

bool Logged(std::string_view text) { return Log::Contains(text); }

std::string LoggedText() {
    std::string out;
    for (const LogLine& line : Log::Lines()) out += line.text + "\n";
    return out;
}

} // namespace fq::fuzz
