// Module handles, file names, dynamic loading and resources.
#include <libloaderapi.h>
#include <winbase.h>

#include <tvp/codepage.h>
#include <tvp/module.h>
#include <tvp/text.h>

#include "ModuleTable.h"

#include <algorithm>
#include <optional>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

using tvp::ModuleTable;

namespace {

// Converts the UTF-16 path to UTF-8 and turns every backslash into a slash, so "dir\x.so" becomes
// "dir/x.so", the form the host file system and the loaded-object paths use.
std::string hostPath(std::u16string_view path) {
    std::string narrow = tvp::toUtf8(path);
    std::replace(narrow.begin(), narrow.end(), '\\', '/');
    return narrow;
}

// Keeps the trailing slash so a file name can be appended directly: "/opt/e/engine.so" gives
// "/opt/e/". A path without a slash gives an empty string, which LoadLibraryExW takes to mean
// there is no engine directory to search.
std::string directoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Only a regular file counts. A directory, or anything stat cannot reach, is treated as missing.
bool fileExists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Returns the text after the last slash, or the whole path when there is no slash.
std::string fileName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "libx.so" matches "libx.so" and the versioned "libx.so.0"; names compare without regard to case.
bool moduleNameMatches(const std::string& wanted, const std::string& file) {
    // Both names are lowercased as UTF-16 before comparing. For example, wanted "LibX.so" and file
    // "libx.so.0" give a = "libx.so" and b = "libx.so.0". b is longer, starts with a, and b[7] is
    // '.', so they match; "libx.so2" fails because the character after the prefix is not '.'.
    std::u16string a = tvp::toLower(tvp::fromUtf8(wanted));
    std::u16string b = tvp::toLower(tvp::fromUtf8(file));
    return a == b || (b.size() > a.size() && b.compare(0, a.size(), a) == 0 && b[a.size()] == u'.');
}

// Virtual modules are checked first, so they shadow a loaded object of the same name. A name
// containing a slash must equal an object's path exactly, while a bare name is compared with each
// object's file name; the first match in loadedObjects order wins.
HMODULE moduleByName(std::u16string_view name) {
    ModuleTable& table = ModuleTable::instance();
    if (HMODULE virt = table.findVirtual(std::u16string(name))) {
        return virt;
    }
    std::string wanted = hostPath(name);
    bool withDirectory = wanted.find('/') != std::string::npos;
    for (const auto& object : table.loadedObjects()) {
        // An object without a path cannot be matched by name.
        if (object.path.empty()) {
            continue;
        }
        if (withDirectory ? object.path == wanted : moduleNameMatches(wanted, fileName(object.path))) {
            return object.base;
        }
    }
    return nullptr;
}

// For a path "abcdef" and size 4, the buffer gets "abc" plus a terminator and the call returns 4
// (the size, not the path length) with ERROR_INSUFFICIENT_BUFFER. When the path fits, the return
// is its length without the terminator.
template <class Char> DWORD copyPath(const std::basic_string<Char>& path, Char* buffer, DWORD size) {
    if (size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    if (path.size() >= size) {
        std::copy(path.begin(), path.begin() + (size - 1), buffer);
        buffer[size - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::copy(path.begin(), path.end(), buffer);
    buffer[path.size()] = 0;
    return DWORD(path.size());
}

// A null module means the first loaded object, the same one GetModuleHandleW(nullptr) answers. A
// virtual module reports its registered name. An empty result means the module is unknown, which
// moduleFileName turns into ERROR_MOD_NOT_FOUND.
std::string modulePath(HMODULE module) {
    ModuleTable& table = ModuleTable::instance();
    if (!module) {
        std::vector<ModuleTable::LoadedObject> objects = table.loadedObjects();
        return objects.empty() ? std::string() : objects.front().path;
    }
    if (const auto* virt = table.virtualModule(module)) {
        return tvp::toUtf8(virt->name);
    }
    return table.pathOf(module);
}

// The path GetModuleFileName reports for a module; nothing, with the last error set, when there is no
// buffer to write it to or the module is unknown.
std::optional<std::u16string> moduleFileName(HMODULE module, const void* buffer) {
    if (!buffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return std::nullopt;
    }
    const std::string path = modulePath(module);
    if (path.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return std::nullopt;
    }
    return tvp::fromUtf8(path);
}

} // namespace

// With a null name this returns the first loaded object; when there is none it returns nullptr
// without setting the last error.
extern "C" HMODULE WINAPI GetModuleHandleW(LPCWSTR lpModuleName) {
    if (!lpModuleName) {
        std::vector<ModuleTable::LoadedObject> objects = ModuleTable::instance().loadedObjects();
        return objects.empty() ? nullptr : objects.front().base;
    }
    HMODULE module = moduleByName(lpModuleName);
    if (!module) {
        SetLastError(ERROR_MOD_NOT_FOUND);
    }
    return module;
}

extern "C" HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName) {
    if (!lpModuleName) {
        return GetModuleHandleW(nullptr);
    }
    std::u16string name = tvp::fromNarrow(lpModuleName);
    return GetModuleHandleW(name.c_str());
}

// The wide and narrow variants share moduleFileName for the checks and the lookup. The narrow one
// converts the path first, so truncation and the returned count are measured in bytes of the
// converted text.
extern "C" DWORD WINAPI GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize) {
    const std::optional<std::u16string> path = moduleFileName(hModule, lpFilename);
    return path ? copyPath(*path, lpFilename, nSize) : 0;
}

extern "C" DWORD WINAPI GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize) {
    const std::optional<std::u16string> path = moduleFileName(hModule, lpFilename);
    return path ? copyPath(tvp::toNarrow(*path), lpFilename, nSize) : 0;
}

// The HANDLE argument is ignored. A registered virtual module is answered before any file is
// looked for. The three data flags all select loadData, which reads a file instead of preparing it
// to run.
extern "C" HMODULE WINAPI LoadLibraryExW(LPCWSTR lpLibFileName, HANDLE, DWORD dwFlags) {
    if (!lpLibFileName || !*lpLibFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    ModuleTable& table = ModuleTable::instance();
    if (HMODULE virt = table.findVirtual(lpLibFileName)) {
        return virt;
    }
    const bool asData =
        (dwFlags & (LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) != 0;
    std::string name = hostPath(lpLibFileName);
    std::vector<std::string> candidates;
    if (name.find('/') != std::string::npos) {
        candidates.push_back(name);
    } else {
        // The search order of the platform: beside the engine, the current directory, then (for a
        // module that is to run) the system loader's own search (library path and cache).
        std::string engineDirectory = directoryOf(table.pathOf(tvp::engineModule()));
        if (!engineDirectory.empty() && fileExists(engineDirectory + name)) {
            candidates.push_back(engineDirectory + name);
        }
        // The "./" prefix matters: dlopen searches for a name that has no slash, but opens a name
        // with a slash as a path. Without it the current directory's file would not be the one
        // opened.
        if (fileExists(name)) {
            candidates.push_back("./" + name);
        }
        if (!asData) {
            // The bare name is left for the system loader's own search. Data loading reads a file
            // directly, so it gets no such candidate.
            candidates.push_back(name);
        }
    }
    if (asData) {
        // Only the first file found is read: a damaged module is an answer, not a reason to look on.
        if (candidates.empty()) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return nullptr;
        }
        DWORD error = ERROR_SUCCESS;
        HMODULE module = table.loadData(candidates.front(), error);
        if (!module) {
            SetLastError(error);
        }
        return module;
    }
    // Candidates are tried in order, and a failing one falls through to the next. When all fail,
    // the error is ERROR_MOD_NOT_FOUND whatever the individual failures were.
    for (const auto& candidate : candidates) {
        if (HMODULE module = table.load(candidate)) {
            return module;
        }
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

extern "C" HMODULE WINAPI LoadLibraryW(LPCWSTR lpLibFileName) {
    return LoadLibraryExW(lpLibFileName, nullptr, 0);
}

extern "C" HMODULE WINAPI LoadLibraryA(LPCSTR lpLibFileName) {
    // A null name is rejected here before conversion. An empty string is converted and then
    // rejected by LoadLibraryExW.
    if (!lpLibFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::u16string name = tvp::fromNarrow(lpLibFileName);
    return LoadLibraryExW(name.c_str(), nullptr, 0);
}

extern "C" BOOL WINAPI FreeLibrary(HMODULE hLibModule) {
    if (!ModuleTable::instance().free(hLibModule)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

extern "C" FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
    // A module read as data was never prepared to run: it has no code to give out.
    if (ModuleTable::instance().isDataModule(hModule)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Exports are found by name only; ordinals are not part of a shared object.
    if (!hModule || !lpProcName || IS_INTRESOURCE(lpProcName)) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    FARPROC address = ModuleTable::instance().symbol(hModule, lpProcName);
    if (!address) {
        SetLastError(ERROR_PROC_NOT_FOUND);
    }
    return address;
}

// Keys are normalized before the module is looked up, so "#12" and MAKEINTRESOURCE(12) find the
// same resource and text names match regardless of case. The type is checked before the name. The
// handle returned is the table's Resource record itself; LoadResource, LockResource and
// SizeofResource cast it back only after isResource accepts it.
extern "C" HRSRC WINAPI FindResourceExW(HMODULE hModule, LPCWSTR lpType, LPCWSTR lpName, WORD wLanguage) {
    if (!lpType || !lpName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const std::u16string type = tvp::modres::lookupKey(lpType);
    const std::u16string name = tvp::modres::lookupKey(lpName);
    if (type.empty() || name.empty()) {
        SetLastError(type.empty() ? ERROR_RESOURCE_TYPE_NOT_FOUND : ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    if (!hModule) {
        hModule = GetModuleHandleW(nullptr);
    }
    DWORD error = ERROR_SUCCESS;
    const auto* resource = ModuleTable::instance().findResource(hModule, type, name, wLanguage, error);
    if (!resource) {
        SetLastError(error);
        return nullptr;
    }
    return reinterpret_cast<HRSRC>(const_cast<ModuleTable::Resource*>(resource));
}

extern "C" HRSRC WINAPI FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType) {
    // FindResourceW takes the name before the type; they are swapped into FindResourceExW's order,
    // and the language is 0.
    return FindResourceExW(hModule, lpType, lpName, 0);
}

// The module argument is ignored, and the HGLOBAL handed out is the same pointer as the HRSRC.
extern "C" HGLOBAL WINAPI LoadResource(HMODULE, HRSRC hResInfo) {
    if (!hResInfo || !ModuleTable::instance().isResource(hResInfo)) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    return static_cast<HGLOBAL>(hResInfo);
}

extern "C" LPVOID WINAPI LockResource(HGLOBAL hResData) {
    if (!hResData || !ModuleTable::instance().isResource(hResData)) {
        // Unlike LoadResource and SizeofResource, a rejected handle here sets no last error.
        return nullptr;
    }
    return const_cast<BYTE*>(static_cast<ModuleTable::Resource*>(hResData)->data);
}

extern "C" DWORD WINAPI SizeofResource(HMODULE, HRSRC hResInfo) {
    if (!hResInfo || !ModuleTable::instance().isResource(hResInfo)) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return 0;
    }
    return reinterpret_cast<ModuleTable::Resource*>(hResInfo)->size;
}

extern "C" BOOL WINAPI FreeResource(HGLOBAL) {
    // Resources live in the module's image and need no freeing.
    return FALSE;
}

namespace tvp {

// A null address, or one that dladdr places in no loaded object, gives nullptr; otherwise the
// object's load base is the handle.
HMODULE moduleFromAddress(const void* address) {
    Dl_info info{};
    if (!address || !dladdr(address, &info)) {
        return nullptr;
    }
    return static_cast<HMODULE>(info.dli_fbase);
}

HMODULE engineModule() {
    // Uses the address of this very function, so the answer is the object this code is linked
    // into.
    return moduleFromAddress(reinterpret_cast<const void*>(&engineModule));
}

// The bytes are copied before FreeLibrary because the Resource record and its data pointer come
// from the module being freed. The last error is saved across FreeLibrary so the caller sees
// FindResourceW's outcome. `bytes` is left untouched when the resource is not found.
bool readModuleResource(const std::u16string& path, LPCWSTR type, LPCWSTR name, std::vector<BYTE>& bytes) {
    // The path is a file's, as given: no search order applies.
    DWORD error = ERROR_SUCCESS;
    HMODULE module = ModuleTable::instance().loadData(hostPath(path), error);
    if (!module) {
        SetLastError(error);
        return false;
    }
    HRSRC resource = FindResourceW(module, name, type);
    if (resource) {
        const auto* found = reinterpret_cast<const ModuleTable::Resource*>(resource);
        bytes.assign(found->data, found->data + found->size);
    }
    error = GetLastError();
    FreeLibrary(module);
    SetLastError(error);
    return resource != nullptr;
}

} // namespace tvp
