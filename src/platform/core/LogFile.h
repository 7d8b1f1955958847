// The log's lines in a file: every line whatever the console shows, flushed as it is written so
// that a crash keeps them, and bounded: once the file would pass its limit it becomes NAME.1
// (replacing the one before) and a new file begins.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace fq {

class LogFile {
public:
    static constexpr std::uintmax_t k_DefaultMaxBytes = 1024 * 1024;

    LogFile() = default;
    ~LogFile() { Close(); }
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    /// Opens `path` to add lines after the ones already there; false (and the reason in `error`)
    /// when it cannot be opened.
    bool Open(const std::string& path, std::string& error, std::uintmax_t maxBytes = k_DefaultMaxBytes);
    void Close();
    bool isOpen() const { return m_file != nullptr; }
    const std::string& path() const { return m_path; }
    /// Writes `line` and a line break, and hands them to the system at once. A file that can no
    /// longer be written is closed, with one message on stderr (the log cannot log about itself).
    void WriteLine(std::string_view line);

    /// Where a full file goes: "fetchquest.log" -> "fetchquest.log.1".
    static std::string RotatedPath(const std::string& path) { return path + ".1"; }

private:
    void Rotate();
    void Fail(const std::string& what);

    std::FILE* m_file = nullptr;
    std::string m_path;
    std::uintmax_t m_maxBytes = k_DefaultMaxBytes;
    std::uintmax_t m_size = 0;
};

} // namespace fq
