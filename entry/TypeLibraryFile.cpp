// The process-wide temporary type-library file.
#include "entry/TypeLibraryFile.h"

#include <windows.h>

#include <tvp/module.h>

namespace tavui {

namespace {

// Process-wide and unguarded: contexts are created and released on the host's user-interface thread.
int g_users = 0;
std::u16string g_temporaryFile;
std::u16string g_path;

// Writes the embedded library into the open file; true when every byte was written.
bool writeResource(HANDLE file) {
    HMODULE module = tvp::engineModule();
    HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(1), u"TYPELIB");
    if (!resource) {
        return false;
    }
    HGLOBAL loaded = LoadResource(module, resource);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    DWORD size = SizeofResource(module, resource);
    if (!bytes || size == 0) {
        return false;
    }
    DWORD written = 0;
    return WriteFile(file, bytes, size, &written, nullptr) && written == size;
}

bool makeTemporaryFile() {
    char16_t directory[MAX_PATH] = {};
    DWORD length = GetTempPathW(MAX_PATH, directory);
    if (length == 0 || length >= MAX_PATH) {
        return false;
    }
    char16_t name[MAX_PATH] = {};
    if (!GetTempFileNameW(directory, u"TVT", 0, name)) {
        // The drive root's "TEMP" directory is the fall-back: the first three characters of a drive path
        // (C:\), the root "/" of a host path.
        bool drivePath = length >= 3 && directory[1] == u':';
        std::u16string fallback =
            std::u16string(directory, drivePath ? 3 : (length && directory[0] == u'/' ? 1 : 0)) + u"TEMP";
        CreateDirectoryW(fallback.c_str(), nullptr);
        fallback += u"\\";
        if (!GetTempFileNameW(fallback.c_str(), u"TVT", 0, name)) {
            return false;
        }
    }
    HANDLE file = CreateFileW(name, GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // The name was made by creating an empty file; it is not left behind.
        DeleteFileW(name);
        return false;
    }
    bool complete = writeResource(file);
    CloseHandle(file);
    if (!complete) {
        DeleteFileW(name);
        return false;
    }
    g_temporaryFile = name;
    g_path = name;
    return true;
}

} // namespace

void acquireTypeLibrary() {
    if (g_users++ != 0) {
        return;
    }
    if (makeTemporaryFile()) {
        return;
    }
    // The module's own file embeds the same library, and LoadTypeLib reads it from there.
    char16_t module[MAX_PATH] = {};
    DWORD length = GetModuleFileNameW(tvp::engineModule(), module, MAX_PATH);
    g_path.assign(module, length < MAX_PATH ? length : 0);
}

void releaseTypeLibrary() {
    if (g_users == 0) {
        return;
    }
    if (--g_users == 0) {
        if (!g_temporaryFile.empty()) {
            DeleteFileW(g_temporaryFile.c_str());
        }
        g_temporaryFile.clear();
        g_path.clear();
    }
}

const std::u16string& typeLibraryPath() {
    return g_path;
}

int typeLibraryUsers() {
    return g_users;
}

} // namespace tavui
