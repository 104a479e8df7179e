// Files, directories and temporary files over the host's file system.
#include <fileapi.h>
#include <winbase.h>

#include <tvp/text.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An open host descriptor plus the host path that CloseHandle unlinks after closing it; the path
// is set only for FILE_FLAG_DELETE_ON_CLOSE, and an empty path means nothing is deleted.
struct OpenFile {
    int fd;
    std::string deleteOnClose;
};

// File handles are small numbers issued by the platform, never host descriptors, so that a stale or
// foreign handle is recognised instead of closing somebody else's descriptor.
class FileHandles {
public:
    // One table, built on first use, is shared by CreateFileW, ReadFile, WriteFile, GetFileSize
    // and CloseHandle.
    static FileHandles& instance() {
        static FileHandles handles;
        return handles;
    }
    // Each call takes the current number and advances it by 4, so the first handles issued are
    // 0x2000, 0x2004 and 0x2008.
    HANDLE add(OpenFile file) {
        ULONG_PTR id = m_next;
        m_next += 4;
        m_files[id] = std::move(file);
        return reinterpret_cast<HANDLE>(id);
    }
    // The pointer goes into the map and stays valid until that handle is removed, because std::map
    // does not move other elements on insert or erase.
    OpenFile* find(HANDLE handle) {
        auto it = m_files.find(reinterpret_cast<ULONG_PTR>(handle));
        return it == m_files.end() ? nullptr : &it->second;
    }
    // Moves the entry out before erasing it, so the caller can close the descriptor and unlink
    // after the handle is already unknown. An unknown handle returns false and leaves file
    // untouched.
    bool remove(HANDLE handle, OpenFile& file) {
        auto it = m_files.find(reinterpret_cast<ULONG_PTR>(handle));
        if (it == m_files.end()) {
            return false;
        }
        file = std::move(it->second);
        m_files.erase(it);
        return true;
    }

private:
    std::map<ULONG_PTR, OpenFile> m_files;
    // Starting at 0x2000 and stepping by 4 keeps every issued number a multiple of 4, so it is
    // never INVALID_HANDLE_VALUE, which has all bits set.
    ULONG_PTR m_next{0x2000};
};

// Converts UTF-16 to UTF-8 and turns every backslash into a slash, so "dir\\sub\\a.txt" becomes
// "dir/sub/a.txt". Drive letters get no other treatment.
std::string hostPath(LPCWSTR path) {
    std::string narrow = tvp::toUtf8(path);
    std::replace(narrow.begin(), narrow.end(), '\\', '/');
    return narrow;
}

// ENOENT reaches this table only from callers that choose not to use notFoundError. Any errno not
// listed becomes ERROR_INVALID_FUNCTION.
DWORD errorFromErrno(int error) {
    switch (error) {
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EEXIST:
        return ERROR_FILE_EXISTS;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return ERROR_ACCESS_DENIED;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case ENOSPC:
        return ERROR_WRITE_FAULT;
    case ENAMETOOLONG:
        return ERROR_INVALID_NAME;
    default:
        return ERROR_INVALID_FUNCTION;
    }
}

// A missing directory on the way to a missing file is a missing path, as Windows reports it.
DWORD notFoundError(const std::string& path) {
    // Only the last slash is used. A name with no slash, or with only a leading one such as "/x",
    // has no parent to check, so it is reported as a missing file.
    size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0) {
        return ERROR_FILE_NOT_FOUND;
    }
    struct stat info {};
    // For "/tmp/gone/x.txt" the parent "/tmp/gone" is checked with stat. If it is missing the
    // result is ERROR_PATH_NOT_FOUND; if it exists, the file itself is what is missing.
    return stat(path.substr(0, slash).c_str(), &info) == 0 ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

// The caller passes errno in as a value, because notFoundError calls stat, which may overwrite
// errno.
void failWith(int error, const std::string& path) {
    SetLastError(error == ENOENT ? notFoundError(path) : errorFromErrno(error));
}

} // namespace

// Share mode, security attributes and the template handle are ignored. Only the access, the
// disposition and the delete-on-close flag shape the result.
extern "C" HANDLE WINAPI CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD, LPSECURITY_ATTRIBUTES,
                                     DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes, HANDLE) {
    if (!lpFileName || !*lpFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string path = hostPath(lpFileName);
    // GENERIC_ALL counts as both read and write. An access of 0 still opens the file read-only.
    bool read = dwDesiredAccess & (GENERIC_READ | GENERIC_ALL);
    bool write = dwDesiredAccess & (GENERIC_WRITE | GENERIC_ALL);
    // O_CLOEXEC keeps the descriptor out of processes started later with exec.
    int flags = O_CLOEXEC | (read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY);
    switch (dwCreationDisposition) {
    case CREATE_NEW:
        flags |= O_CREAT | O_EXCL;
        break;
    case CREATE_ALWAYS:
        flags |= O_CREAT | O_TRUNC;
        break;
    case OPEN_EXISTING:
        break;
    case OPEN_ALWAYS:
        flags |= O_CREAT;
        break;
    case TRUNCATE_EXISTING:
        // Truncation is refused without write access, because POSIX leaves O_TRUNC on a read-only
        // descriptor unspecified.
        if (!write) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return INVALID_HANDLE_VALUE;
        }
        flags |= O_TRUNC;
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    // This stat runs before open for two reasons: it records whether the file already existed,
    // which decides ERROR_ALREADY_EXISTS below, and it turns away directories, which a read-only
    // open would otherwise accept.
    struct stat before {};
    bool existed = stat(path.c_str(), &before) == 0;
    if (existed && S_ISDIR(before.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    // For a newly created file, 0666 is further reduced by the process umask.
    int fd = open(path.c_str(), flags, 0666);
    if (fd < 0) {
        failWith(errno, path);
        return INVALID_HANDLE_VALUE;
    }
    OpenFile file{fd, std::string()};
    // The path is fixed at open time. If the file is renamed later, CloseHandle unlinks whatever
    // then has this name.
    if (dwFlagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE) {
        file.deleteOnClose = path;
    }
    HANDLE handle = FileHandles::instance().add(std::move(file));
    // Opening-or-creating calls report an existing file through the last error while succeeding.
    bool reportsExisting = dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == OPEN_ALWAYS;
    // Example: OPEN_ALWAYS on an existing file succeeds with last error ERROR_ALREADY_EXISTS.
    // CREATE_NEW on an existing file never gets here, because O_EXCL makes the open fail.
    SetLastError(reportsExisting && existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

// Overlapped I/O is ignored. Reads are synchronous and start at the descriptor's current position.
extern "C" BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead,
                                LPDWORD lpNumberOfBytesRead, LPOVERLAPPED) {
    if (lpNumberOfBytesRead) {
        *lpNumberOfBytesRead = 0;
    }
    OpenFile* file = FileHandles::instance().find(hFile);
    if (!file) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!lpBuffer && nNumberOfBytesToRead) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD total = 0;
    // Loops until the buffer is full or read returns 0. An early end of file still returns TRUE,
    // with the short count stored, and a zero-byte request returns TRUE without reading.
    while (total < nNumberOfBytesToRead) {
        ssize_t got = read(file->fd, static_cast<char*>(lpBuffer) + total, nNumberOfBytesToRead - total);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Bytes read before the failure are not reported; the count stays at the 0 set above.
            SetLastError(ERROR_READ_FAULT);
            return FALSE;
        }
        if (got == 0) {
            break;
        }
        total += DWORD(got);
    }
    if (lpNumberOfBytesRead) {
        *lpNumberOfBytesRead = total;
    }
    return TRUE;
}

// Writes until every byte is accepted, retrying after EINTR. A zero-byte request returns TRUE
// without writing.
extern "C" BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
                                 LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED) {
    if (lpNumberOfBytesWritten) {
        *lpNumberOfBytesWritten = 0;
    }
    OpenFile* file = FileHandles::instance().find(hFile);
    if (!file) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!lpBuffer && nNumberOfBytesToWrite) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD total = 0;
    while (total < nNumberOfBytesToWrite) {
        ssize_t put =
            write(file->fd, static_cast<const char*>(lpBuffer) + total, nNumberOfBytesToWrite - total);
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Unlike ReadFile, a failure here reports how many bytes were already written.
            if (lpNumberOfBytesWritten) {
                *lpNumberOfBytesWritten = total;
            }
            // EBADF from write on a descriptor found in the table is reported as
            // ERROR_ACCESS_DENIED.
            SetLastError(errno == EBADF ? ERROR_ACCESS_DENIED : ERROR_WRITE_FAULT);
            return FALSE;
        }
        total += DWORD(put);
    }
    if (lpNumberOfBytesWritten) {
        *lpNumberOfBytesWritten = total;
    }
    return TRUE;
}

// Returns the low 32 bits and stores the high 32 when lpFileSizeHigh is given. A size of
// 0x140000000 returns 0x40000000 with high part 1; without the pointer the high part is lost.
extern "C" DWORD WINAPI GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
    OpenFile* file = FileHandles::instance().find(hFile);
    struct stat info {};
    if (!file || fstat(file->fd, &info) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_FILE_SIZE;
    }
    uint64_t size = uint64_t(info.st_size);
    if (lpFileSizeHigh) {
        *lpFileSizeHigh = DWORD(size >> 32);
    }
    // Clearing the last error on success lets callers tell a real low part of 0xFFFFFFFF from
    // INVALID_FILE_SIZE.
    SetLastError(ERROR_SUCCESS);
    return DWORD(size);
}

// Only handles in the file table are accepted; any other handle gets ERROR_INVALID_HANDLE. The
// result of close is not checked.
extern "C" BOOL WINAPI CloseHandle(HANDLE hObject) {
    OpenFile file;
    if (!FileHandles::instance().remove(hObject, file)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    close(file.fd);
    // Unlinking happens after close, and a failed unlink is not reported.
    if (!file.deleteOnClose.empty()) {
        unlink(file.deleteOnClose.c_str());
    }
    return TRUE;
}

extern "C" BOOL WINAPI DeleteFileW(LPCWSTR lpFileName) {
    if (!lpFileName || !*lpFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string path = hostPath(lpFileName);
    struct stat info {};
    // Directories are refused with ERROR_ACCESS_DENIED before unlink is tried.
    if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (unlink(path.c_str()) != 0) {
        failWith(errno, path);
        return FALSE;
    }
    return TRUE;
}

extern "C" BOOL WINAPI CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES) {
    if (!lpPathName || !*lpPathName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string path = hostPath(lpPathName);
    // Mode 0777 is reduced by umask. An existing name, whether file or directory, gives
    // ERROR_ALREADY_EXISTS, and a missing parent gives ERROR_PATH_NOT_FOUND.
    if (mkdir(path.c_str(), 0777) != 0) {
        int error = errno;
        SetLastError(error == EEXIST   ? ERROR_ALREADY_EXISTS
                     : error == ENOENT ? ERROR_PATH_NOT_FOUND
                                       : errorFromErrno(error));
        return FALSE;
    }
    return TRUE;
}

// There are only three results: directory, normal, or read-only. Read-only means access(W_OK)
// failed for this process, not that the file carries a flag.
extern "C" DWORD WINAPI GetFileAttributesW(LPCWSTR lpFileName) {
    if (!lpFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_FILE_ATTRIBUTES;
    }
    std::string path = hostPath(lpFileName);
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        failWith(errno, path);
        return INVALID_FILE_ATTRIBUTES;
    }
    if (S_ISDIR(info.st_mode)) {
        return FILE_ATTRIBUTE_DIRECTORY;
    }
    return access(path.c_str(), W_OK) == 0 ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
}

extern "C" DWORD WINAPI GetTempPathW(DWORD nBufferLength, LPWSTR lpBuffer) {
    const char* directory = std::getenv("TMPDIR");
    // Uses TMPDIR when it is set and non-empty, otherwise /tmp, and always adds a trailing slash.
    std::string path = directory && *directory ? directory : "/tmp";
    if (path.back() != '/') {
        path += '/';
    }
    std::u16string wide = tvp::fromUtf8(path);
    // A buffer too small for the text plus its terminator gets back the size it needs, terminator
    // included. On success the length without the terminator is returned: "/tmp/" needs 6 and
    // returns 5.
    if (!lpBuffer || nBufferLength <= wide.size()) {
        return DWORD(wide.size() + 1);
    }
    std::copy(wide.begin(), wide.end(), lpBuffer);
    lpBuffer[wide.size()] = 0;
    return DWORD(wide.size());
}

extern "C" UINT WINAPI GetTempFileNameW(LPCWSTR lpPathName, LPCWSTR lpPrefixString, UINT uUnique,
                                        LPWSTR lpTempFileName) {
    if (!lpPathName || !lpTempFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string base = lpPathName;
    // An empty directory gets no separator, so the name is relative to the current directory.
    if (!base.empty() && base.back() != u'/' && base.back() != u'\\') {
        base += u'/';
    }
    if (lpPrefixString) {
        base += std::u16string(lpPrefixString).substr(0, 3);
    }
    // With directory "/tmp/", prefix "abcd" and number 0x1A2B, the name is "/tmp/abc1A2B.tmp".
    auto compose = [&](UINT number) { return base + tvp::format(u"%X", number) + u".tmp"; };
    auto store = [&](const std::u16string& name) {
        // Names of MAX_PATH characters or more are refused. Shorter names are copied with their
        // terminator, so the caller's buffer needs room for MAX_PATH characters.
        if (name.size() >= MAX_PATH) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return false;
        }
        std::copy(name.begin(), name.end(), lpTempFileName);
        lpTempFileName[name.size()] = 0;
        return true;
    };
    if (uUnique != 0) {
        // Only the name is made: the caller chose the number and creates the file itself.
        return store(compose(uUnique)) ? uUnique : 0;
    }
    // The search starts from a 16-bit value mixed from the time and the process id, so that
    // separate processes tend to start at different numbers.
    UINT start = UINT((uint64_t(time(nullptr)) ^ uint64_t(getpid()) * 2654435761u) & 0xFFFF);
    for (UINT attempt = 0; attempt < 0x10000; ++attempt) {
        // A result of 0 would mean failure, so 0 is replaced by 1. Number 1 may therefore be tried
        // twice and 0 never.
        UINT number = ((start + attempt) & 0xFFFF) ? ((start + attempt) & 0xFFFF) : 1;
        std::u16string name = compose(number);
        if (name.size() >= MAX_PATH) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        std::string path = tvp::toUtf8(name);
        std::replace(path.begin(), path.end(), '\\', '/');
        // O_CREAT with O_EXCL claims the name in one step, and mode 0600 limits the file to its
        // owner. The empty file is closed at once but stays on disk for the caller.
        int fd = open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0) {
            close(fd);
            // The result of store can be ignored here, because the same length was already checked
            // above.
            store(name);
            return number;
        }
        int error = errno;
        // EEXIST moves on to the next number; any other error ends the search.
        if (error != EEXIST) {
            SetLastError(error == ENOENT ? ERROR_PATH_NOT_FOUND : errorFromErrno(error));
            return 0;
        }
    }
    // Reached only after all 65536 attempts found their name taken.
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}
