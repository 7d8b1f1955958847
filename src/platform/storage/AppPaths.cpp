/*
 * Works out where the game's files live and creates those folders when they are asked for. One
 * function-local PathState holds the override, its generation counter and the device kind. Each
 * call to DataFolder reads the override and, without one, the environment again, so a change shows
 * up on the next call. Nothing here takes a lock.
 */
#include "platform/storage/AppPaths.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/storage/FileSystem.h"

namespace fq {
namespace {

struct PathState {
    std::string overrideFolder;
    std::uint64_t generation = 0;
    DeviceKind device = DeviceKind::Desktop;
    std::string lastCreateFailure; // folder whose creation failure was logged already
};

PathState& State() {
    static PathState state;
    return state;
}

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    // A process started without HOME still gets its home from the user database; the last resort
    // is the current folder.
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return ".";
}

void EnsureFolder(const std::string& folder) {
    if (FileSystem::IsDirectory(folder)) return;
    FileResult made = FileSystem::CreateDirectories(folder);
    auto& state = State();
    // The same folder failing again stays quiet, since callers ask for the path often.
    if (!made && state.lastCreateFailure != folder) {
        state.lastCreateFailure = folder;
        Log::Error("Cannot create the data folder: " + made.error);
    }
}

} // namespace

const char* ToString(DeviceKind kind) { return kind == DeviceKind::Handheld ? "Handheld" : "Desktop"; }

std::string AppPaths::DefaultDataFolder() {
    // XDG Base Directory: a relative $XDG_DATA_HOME is invalid and must be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return FileSystem::Join(xdg, "fetchquest");
    return FileSystem::Join(HomeFolder(), ".local/share/fetchquest");
}

std::string AppPaths::DataFolder() {
    const auto& state = State();
    std::string folder = state.overrideFolder.empty() ? DefaultDataFolder() : state.overrideFolder;
    EnsureFolder(folder);
    return folder;
}

// Trailing slashes go, but a lone "/" stays: "/data//" becomes "/data". The folder is not created
// until DataFolder runs.
void AppPaths::SetDataFolder(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    auto& state = State();
    state.overrideFolder = std::move(path);
    ++state.generation;
}

std::string AppPaths::DataFolderOverride() { return State().overrideFolder; }

std::string AppPaths::StreamingAssetsFolder() {
    std::string folder = FileSystem::Join(DataFolder(), "StreamingAssets");
    EnsureFolder(folder);
    return folder;
}

std::uint64_t AppPaths::DataFolderGeneration() { return State().generation; }

DeviceKind AppPaths::Device() { return State().device; }

void AppPaths::SetDevice(DeviceKind kind) { State().device = kind; }

} // namespace fq
