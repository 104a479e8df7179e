// Reading a file that a user or a host named: only a regular file is read, it is opened without
// blocking, and no more than a stated number of bytes is taken from it.
//
// Every reader of outside files goes through here, so that a named pipe (whose open waits for a
// writer), a device such as /dev/zero (which never ends), a directory or a file far larger than its
// format needs is refused at once with the reason, instead of hanging or growing without bound.
#pragma once

#include <tvp/export.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace tvp {

class TVP_EXPORT RegularFile {
public:
    enum class Failure {
        kNone,
        kCannotOpen, // missing, not permitted, ...: the system's reason is in error()
        kNotRegular, // a directory, named pipe, device or socket
        kTooLarge,   // larger than the limit given to open, at open or while reading
        kReadFailed,
    };

    RegularFile() = default;
    ~RegularFile();
    RegularFile(RegularFile&& other) noexcept;
    RegularFile& operator=(RegularFile&& other) noexcept;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    // Opens the file at path for reading. The type is looked at before the file is opened, and again
    // on the open descriptor, so that nothing but a regular file is ever read. A file whose size is
    // above maxBytes is refused. False with failure() and error() set otherwise.
    bool open(const std::string& path, uint64_t maxBytes);
    void close();

    bool isOpen() const { return m_fd >= 0; }
    // The size at open.
    uint64_t size() const { return m_size; }
    Failure failure() const { return m_failure; }
    // "PATH: REASON", for example "ui.json: not a regular file (a named pipe)"; empty while nothing failed.
    const std::string& error() const { return m_error; }
    // The same without the path: "not a regular file (a named pipe)".
    std::string reason() const { return m_error.empty() ? std::string() : m_error.substr(m_path.size() + 2); }

    // Reads exactly count bytes at offset; false on a short read or an error.
    bool readAt(uint64_t offset, void* buffer, size_t count);
    // Reads the file from its start to its end. A file that grew past the limit since it was opened is
    // refused (kTooLarge) rather than read on.
    bool readAll(std::string& bytes);

private:
    void failWith(Failure failure, const std::string& reason);

    int m_fd{-1};
    uint64_t m_size{0};
    uint64_t m_maxBytes{0};
    std::string m_path;
    Failure m_failure{Failure::kNone};
    std::string m_error;
};

// The whole of the regular file at path, at most maxBytes. False with error set ("PATH: REASON")
// otherwise.
TVP_EXPORT bool readRegularFile(const std::string& path, uint64_t maxBytes, std::string& bytes,
                                std::string& error);

} // namespace tvp
