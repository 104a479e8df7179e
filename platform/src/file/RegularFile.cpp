// Bounded, non-blocking reads of regular files named from outside.
#include <tvp/RegularFile.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tvp {

namespace {

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a directory";
    }
    if (S_ISFIFO(mode)) {
        return "a named pipe";
    }
    if (S_ISCHR(mode)) {
        return "a character device";
    }
    if (S_ISBLK(mode)) {
        return "a block device";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "of an unknown kind";
}

std::string notRegular(mode_t mode) {
    return std::string("not a regular file (") + kindOf(mode) + ")";
}

std::string limitText(uint64_t maxBytes) {
    std::string text = "larger than " + std::to_string(maxBytes) + " bytes";
    if (maxBytes >= (uint64_t(1) << 20) && maxBytes % (uint64_t(1) << 20) == 0) {
        text += " (" + std::to_string(maxBytes >> 20) + " MiB)";
    }
    return text;
}

} // namespace

RegularFile::~RegularFile() {
    close();
}

RegularFile::RegularFile(RegularFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_size(other.m_size), m_maxBytes(other.m_maxBytes),
      m_path(std::move(other.m_path)), m_failure(other.m_failure), m_error(std::move(other.m_error)) {}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
    if (this != &other) {
        close();
        m_fd = std::exchange(other.m_fd, -1);
        m_size = other.m_size;
        m_maxBytes = other.m_maxBytes;
        m_path = std::move(other.m_path);
        m_failure = other.m_failure;
        m_error = std::move(other.m_error);
    }
    return *this;
}

void RegularFile::failWith(Failure failure, const std::string& reason) {
    m_failure = failure;
    m_error = m_path + ": " + reason;
}

bool RegularFile::open(const std::string& path, uint64_t maxBytes) {
    close();
    m_path = path;
    m_size = 0;
    m_maxBytes = maxBytes;
    m_failure = Failure::kNone;
    m_error.clear();

    // The type is read from the name first, so that a device or a pipe is not even opened: opening some
    // devices has effects of its own.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        failWith(Failure::kCannotOpen, std::strerror(errno));
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        failWith(Failure::kNotRegular, notRegular(info.st_mode));
        return false;
    }
    // The name may have been pointed elsewhere since: without O_NONBLOCK a pipe put in its place would
    // hold the open until a writer came. The descriptor's own type is what counts.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        failWith(Failure::kCannotOpen, std::strerror(errno));
        return false;
    }
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        failWith(Failure::kCannotOpen, std::strerror(error));
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        failWith(Failure::kNotRegular, notRegular(info.st_mode));
        return false;
    }
    if (info.st_size < 0 || uint64_t(info.st_size) > maxBytes) {
        ::close(fd);
        failWith(Failure::kTooLarge, limitText(maxBytes));
        return false;
    }
    m_fd = fd;
    m_size = uint64_t(info.st_size);
    return true;
}

void RegularFile::close() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

bool RegularFile::readAt(uint64_t offset, void* buffer, size_t count) {
    if (m_fd < 0) {
        return false;
    }
    auto* at = static_cast<char*>(buffer);
    while (count > 0) {
        const ssize_t got = ::pread(m_fd, at, count, off_t(offset));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            failWith(Failure::kReadFailed, std::strerror(errno));
            return false;
        }
        if (got == 0) {
            failWith(Failure::kReadFailed, "shorter than expected");
            return false;
        }
        at += got;
        offset += uint64_t(got);
        count -= size_t(got);
    }
    return true;
}

bool RegularFile::readAll(std::string& bytes) {
    bytes.clear();
    if (m_fd < 0) {
        return false;
    }
    // The size at open is a hint only: the file may have grown or shrunk, and some regular files (those
    // of /proc) report 0 and still have content. The limit holds whatever the file does.
    bytes.resize(size_t(m_size));
    size_t have = 0;
    for (;;) {
        if (have == bytes.size()) {
            if (have > m_maxBytes) {
                failWith(Failure::kTooLarge, limitText(m_maxBytes));
                bytes.clear();
                return false;
            }
            // One byte past the limit is enough to tell that the file is too large.
            constexpr uint64_t kStep = uint64_t(64) << 10;
            const uint64_t room = m_maxBytes - have >= kStep ? kStep : m_maxBytes - have + 1;
            bytes.resize(have + size_t(room));
        }
        const ssize_t got = ::pread(m_fd, bytes.data() + have, bytes.size() - have, off_t(have));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            failWith(Failure::kReadFailed, std::strerror(errno));
            bytes.clear();
            return false;
        }
        if (got == 0) {
            break;
        }
        have += size_t(got);
    }
    bytes.resize(have);
    return true;
}

bool readRegularFile(const std::string& path, uint64_t maxBytes, std::string& bytes, std::string& error) {
    RegularFile file;
    if (!file.open(path, maxBytes) || !file.readAll(bytes)) {
        error = file.error();
        return false;
    }
    error.clear();
    return true;
}

} // namespace tvp
