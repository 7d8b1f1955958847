// Where the game keeps its files: the per-user data folder (save file, key-value store) and the
// streaming-assets folder beneath it, plus which kind of device the game runs on.
#pragma once
#include <cstdint>
#include <string>

namespace fq {

enum class DeviceKind { Desktop, Handheld };

const char* ToString(DeviceKind kind);

class AppPaths {
public:
    /// The application data folder, created on demand: the folder set by SetDataFolder (the
    /// program's --data-dir), else $XDG_DATA_HOME/fetchquest (when set to an absolute path), else
    /// $HOME/.local/share/fetchquest. A folder that cannot be created is logged once and returned
    /// anyway (the file operations on it then report their own errors).
    static std::string DataFolder();
    /// Overrides the data folder; an empty path goes back to the default.
    static void SetDataFolder(std::string path);
    /// The folder set by SetDataFolder (empty when none is set).
    static std::string DataFolderOverride();
    /// The default data folder from the environment, ignoring any override; not created.
    static std::string DefaultDataFolder();
    /// DataFolder()/StreamingAssets, created on demand. Never the installed program's folder.
    static std::string StreamingAssetsFolder();
    /// Grows by one on every SetDataFolder, so that bound users can notice a change.
    static std::uint64_t DataFolderGeneration();

    /// The kind of device (Desktop unless a test or a port says otherwise).
    static DeviceKind Device();
    static void SetDevice(DeviceKind kind);
};

} // namespace fq
