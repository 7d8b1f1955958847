#include "platform/core/LogFile.h"

#include <cerrno>
#include <cstring>

namespace fq {

bool LogFile::Open(const std::string& path, std::string& error, std::uintmax_t maxBytes) {
    Close();
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (!file) {
        error = "cannot open '" + path + "': " + std::strerror(errno);
        return false;
    }
    m_file = file;
    m_path = path;
    m_maxBytes = maxBytes > 0 ? maxBytes : k_DefaultMaxBytes;
    const long size = std::ftell(m_file);   // at the end, in append mode
    m_size = size > 0 ? static_cast<std::uintmax_t>(size) : 0;
    return true;
}

void LogFile::Close() {
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
}

void LogFile::WriteLine(std::string_view line) {
    if (!m_file) return;
    const std::uintmax_t bytes = line.size() + 1;
    // A file with lines in it that this one would take past the limit is set aside first.
    if (m_size > 0 && m_size + bytes > m_maxBytes) {
        Rotate();
        if (!m_file) return;
    }
    if (std::fwrite(line.data(), 1, line.size(), m_file) != line.size() || std::fputc('\n', m_file) == EOF ||
        std::fflush(m_file) != 0) {
        Fail("cannot write to");
        return;
    }
    m_size += bytes;
}

void LogFile::Rotate() {
    std::fclose(m_file);
    m_file = nullptr;
    const std::string old = RotatedPath(m_path);
    std::remove(old.c_str());   // rename replaces it on POSIX; elsewhere it must be gone first
    if (std::rename(m_path.c_str(), old.c_str()) != 0) {
        // Kept as it was: better one file past its limit than lines lost.
        m_file = std::fopen(m_path.c_str(), "ab");
        if (!m_file) Fail("cannot reopen");
        return;
    }
    m_file = std::fopen(m_path.c_str(), "wb");
    m_size = 0;
    if (!m_file) Fail("cannot start");
}

void LogFile::Fail(const std::string& what) {
    std::fprintf(stderr, "[error] The log file: %s '%s': %s; no more lines go there\n", what.c_str(), m_path.c_str(),
                 std::strerror(errno));
    Close();
}

} // namespace fq
