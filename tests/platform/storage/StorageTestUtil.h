// Helpers of the storage and save-store tests: a fresh temporary folder per test, the data folder
// pointed at it (never the real user folder), and small file helpers.
#pragma once
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/storage/AppPaths.h"
#include "platform/storage/FileSystem.h"

namespace fq::testing {

/// A new folder from mkdtemp, removed with everything in it at the end.
class TempFolder {
public:
    TempFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/fq-storage-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (!::mkdtemp(buffer.data())) throw std::runtime_error("mkdtemp failed");
        m_Path = buffer.data();
    }
    ~TempFolder() {
        std::error_code ec;
        // Undo any chmod of a test so that everything can be removed.
        for (auto it = std::filesystem::recursive_directory_iterator(m_Path, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        std::filesystem::permissions(m_Path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(m_Path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return m_Path; }
    std::string operator/(const std::string& name) const { return m_Path + "/" + name; }

private:
    std::string m_Path;
};

/// Per-test set-up: a temporary data folder (AppPaths points at it), quiet and cleared log, no
/// fault injection, desktop device.
class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_PreviousFolder = AppPaths::DataFolderOverride();
        AppPaths::SetDataFolder(folder.path());
        AppPaths::SetDevice(DeviceKind::Desktop);
        FileFaultInjector::Reset();
        Log::SetEchoToStderr(false);
        Log::ClearCapture();
    }
    void TearDown() override {
        FileFaultInjector::Reset();
        AppPaths::SetDataFolder(m_PreviousFolder);
        AppPaths::SetDevice(DeviceKind::Desktop);
        Log::SetEchoToStderr(true);
    }

    TempFolder folder;

private:
    std::string m_PreviousFolder;
};

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

/// A file of `size` bytes that takes no disk space (ftruncate of a new file: a hole, read as
/// zeros). False when the file system cannot make one that large.
inline bool MakeSparseFile(const std::string& path, std::uint64_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool made = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    ::close(fd);
    return made;
}

/// The inode number of `path` (0 when it cannot be read): a file moved by a rename keeps it, a
/// copy gets a new one.
inline std::uint64_t InodeOf(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_ino) : 0;
}

/// Names in `folder` of files larger than `bytes`.
inline std::vector<std::string> FilesLargerThan(const std::string& folder, std::uint64_t bytes) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::error_code ec;
        if (entry.is_regular_file(ec) && entry.file_size(ec) > bytes) names.push_back(entry.path().filename());
    }
    std::sort(names.begin(), names.end());
    return names;
}

inline std::vector<std::string> ListFolder(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

/// Captured lines of `level` containing `text`.
inline std::size_t CountLines(LogLevel level, const std::string& text = "") {
    std::size_t n = 0;
    for (const auto& line : Log::Lines())
        if (line.level == level && line.text.find(text) != std::string::npos) ++n;
    return n;
}

} // namespace fq::testing
