// The registry functions over the in-memory store, and the platform's seeding and inspection calls.
#include <winreg.h>
#include <winerror.h>

#include <tvp/codepage.h>
#include <tvp/testing/registry.h>
#include <tvp/text.h>

#include "RegistryStore.h"

#include <cstring>

using tvp::RegistryStore;
using tvp::RegistryValue;

namespace {

// Marks the three value types whose data the store keeps as UTF-16 text. The narrow (A) functions
// convert only these between code pages; data of any other type passes through as raw bytes.
bool isText(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

// The open, not deleted node behind a handle, or the error to answer.
LSTATUS liveNode(HKEY key, std::shared_ptr<RegistryStore::Node>& node) {
    // resolve accepts both the predefined roots and handles given out by open. A handle still open
    // on a key that was later removed keeps resolving, and only the deleted flag tells it apart.
    node = RegistryStore::instance().resolve(key);
    if (!node) {
        return ERROR_INVALID_HANDLE;
    }
    if (node->deleted) {
        return ERROR_KEY_DELETED;
    }
    return ERROR_SUCCESS;
}

// A null pointer becomes an empty string. Callers that must keep null apart from empty check the
// original pointer themselves.
std::u16string widen(LPCSTR text) {
    return text ? tvp::fromNarrow(text) : std::u16string();
}

// Follows the Win32 size-query protocol. With no buffer, only the needed size is reported. With a
// buffer that is too small, *size receives the needed count along with ERROR_MORE_DATA and nothing
// is copied: for a 10-byte value and *size 8, *size becomes 10. A buffer with no size pointer is
// an invalid parameter, and neither pointer is a successful no-op.
LSTATUS copyOut(const std::vector<BYTE>& data, LPBYTE out, LPDWORD size) {
    if (!size) {
        return out ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    }
    DWORD needed = DWORD(data.size());
    if (out) {
        if (*size < needed) {
            *size = needed;
            return ERROR_MORE_DATA;
        }
        // Skips the copy for an empty value, where data() may be null.
        if (needed) {
            std::memcpy(out, data.data(), needed);
        }
    }
    *size = needed;
    return ERROR_SUCCESS;
}

// A null name becomes the empty view, which findValue matches against a value stored under the
// empty name.
std::u16string_view viewOf(LPCWSTR text) {
    return text ? std::u16string_view(text) : std::u16string_view();
}

} // namespace

extern "C" LSTATUS WINAPI RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, REGSAM, PHKEY phkResult) {
    if (!phkResult) {
        return ERROR_INVALID_PARAMETER;
    }
    *phkResult = nullptr;
    std::shared_ptr<RegistryStore::Node> node;
    LSTATUS status = liveNode(hKey, node);
    if (status != ERROR_SUCCESS) {
        return status;
    }
    // Empty path parts are skipped, so a null or empty subkey yields the starting key itself and
    // opens a new handle on it.
    auto target = RegistryStore::instance().walk(node, viewOf(lpSubKey), false);
    if (!target) {
        return ERROR_FILE_NOT_FOUND;
    }
    *phkResult = RegistryStore::instance().open(target);
    return ERROR_SUCCESS;
}

extern "C" LSTATUS WINAPI RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD options, REGSAM sam,
                                        PHKEY phkResult) {
    std::u16string subKey = widen(lpSubKey);
    // Passes null on as null instead of the empty string that widen made.
    return RegOpenKeyExW(hKey, lpSubKey ? subKey.c_str() : nullptr, options, sam, phkResult);
}

extern "C" LSTATUS WINAPI RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, LPWSTR, DWORD, REGSAM,
                                          const LPSECURITY_ATTRIBUTES, PHKEY phkResult,
                                          LPDWORD lpdwDisposition) {
    // Unlike RegOpenKeyExW, a null subkey is refused here.
    if (!phkResult || !lpSubKey) {
        return ERROR_INVALID_PARAMETER;
    }
    *phkResult = nullptr;
    std::shared_ptr<RegistryStore::Node> node;
    LSTATUS status = liveNode(hKey, node);
    if (status != ERROR_SUCCESS) {
        return status;
    }
    bool created = false;
    // With create set, walk never returns null. created is true if any path segment was made: for
    // "a\b" where only a exists, b is created and the result is REG_CREATED_NEW_KEY.
    auto target = RegistryStore::instance().walk(node, lpSubKey, true, &created);
    if (lpdwDisposition) {
        *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    }
    *phkResult = RegistryStore::instance().open(target);
    return ERROR_SUCCESS;
}

extern "C" LSTATUS WINAPI RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD reserved, LPSTR, DWORD options,
                                          REGSAM sam, const LPSECURITY_ATTRIBUTES security, PHKEY phkResult,
                                          LPDWORD lpdwDisposition) {
    // Checked before widening, because widen turns null into an empty string that RegCreateKeyExW
    // would accept.
    if (!lpSubKey) {
        return ERROR_INVALID_PARAMETER;
    }
    std::u16string subKey = widen(lpSubKey);
    return RegCreateKeyExW(hKey, subKey.c_str(), reserved, nullptr, options, sam, security, phkResult,
                           lpdwDisposition);
}

extern "C" LSTATUS WINAPI RegCloseKey(HKEY hKey) {
    // Closing a predefined root succeeds and changes nothing. An unknown or already closed handle
    // fails.
    return RegistryStore::instance().close(hKey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

extern "C" LSTATUS WINAPI RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD, DWORD dwType,
                                         const BYTE* lpData, DWORD cbData) {
    // Null data is allowed only with a zero size, which stores an empty value.
    if (!lpData && cbData) {
        return ERROR_INVALID_PARAMETER;
    }
    std::shared_ptr<RegistryStore::Node> node;
    LSTATUS status = liveNode(hKey, node);
    if (status != ERROR_SUCCESS) {
        return status;
    }
    // The type is stored as given, without checking it against the bytes.
    std::vector<BYTE> data(lpData, lpData + cbData);
    // The lookup ignores case. Replacing a value keeps its first spelling and its place in values,
    // so RegEnumValueW indexes stay the same.
    if (RegistryValue* value = node->findValue(viewOf(lpValueName))) {
        value->type = dwType;
        value->data = std::move(data);
    } else {
        // New values are appended, so enumeration lists them in creation order.
        node->values.push_back({std::u16string(viewOf(lpValueName)), dwType, std::move(data)});
    }
    return ERROR_SUCCESS;
}

extern "C" LSTATUS WINAPI RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD reserved, DWORD dwType,
                                         const BYTE* lpData, DWORD cbData) {
    if (!lpData && cbData) {
        return ERROR_INVALID_PARAMETER;
    }
    std::u16string name = widen(lpValueName);
    if (!isText(dwType)) {
        return RegSetValueExW(hKey, name.c_str(), reserved, dwType, lpData, cbData);
    }
    // All cbData bytes are handed to fromNarrow, including any terminator the caller counted. The
    // stored size is the converted length in UTF-16 units times two.
    std::u16string text =
        cbData ? tvp::fromNarrow(std::string_view(reinterpret_cast<const char*>(lpData), cbData))
               : std::u16string();
    return RegSetValueExW(hKey, name.c_str(), reserved, dwType, reinterpret_cast<const BYTE*>(text.data()),
                          DWORD(text.size() * sizeof(char16_t)));
}

extern "C" LSTATUS WINAPI RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD, LPDWORD lpType,
                                           LPBYTE lpData, LPDWORD lpcbData) {
    std::shared_ptr<RegistryStore::Node> node;
    LSTATUS status = liveNode(hKey, node);
    if (status != ERROR_SUCCESS) {
        return status;
    }
    RegistryValue* value = node->findValue(viewOf(lpValueName));
    if (!value) {
        return ERROR_FILE_NOT_FOUND;
    }
    if (lpType) {
        *lpType = value->type;
    }
    return copyOut(value->data, lpData, lpcbData);
}

extern "C" LSTATUS WINAPI RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD, LPDWORD lpType,
                                           LPBYTE lpData, LPDWORD lpcbData) {
    std::u16string name = widen(lpValueName);
    std::shared_ptr<RegistryStore::Node> node;
    LSTATUS status = liveNode(hKey, node);
    if (status != ERROR_SUCCESS) {
        return status;
    }
    RegistryValue* value = node->findValue(name);
    if (!value) {
        return ERROR_FILE_NOT_FOUND;
    }
    if (lpType) {
        *lpType = value->type;
    }
    if (!isText(value->type)) {
        return copyOut(value->data, lpData, lpcbData);
    }
    // The stored bytes are read back as UTF-16 units. An odd trailing byte is dropped: 7 bytes
    // give 3 units.
    std::u16string text(value->data.size() / 2, u'\0');
    std::memcpy(text.data(), value->data.data(), text.size() * sizeof(char16_t));
    // The size reported is the narrow byte count, not the stored count. Each call converts again,
    // so a size query and the read that follows agree as long as the value is unchanged.
    std::string narrow = tvp::toNarrow(text);
    return copyOut(std::vector<BYTE>(narrow.begin(), narrow.end()), lpData, lpcbData);
}

extern "C" LSTATUS WINAPI RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName) {
    std::shared_ptr<RegistryStore::Node> node;
    LSTATUS status = liveNode(hKey, node);
    if (status != ERROR_SUCCESS) {
        return status;
    }
    // Erases the first case-insensitive match. Later values shift down one index.
    for (auto it = node->values.begin(); it != node->values.end(); ++it) {
        if (tvp::equalsIgnoreCase(it->name, viewOf(lpValueName))) {
            node->values.erase(it);
            return ERROR_SUCCESS;
        }
    }
    return ERROR_FILE_NOT_FOUND;
}

extern "C" LSTATUS WINAPI RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey) {
    if (!lpSubKey) {
        return ERROR_INVALID_PARAMETER;
    }
    std::shared_ptr<RegistryStore::Node> node;
    LSTATUS status = liveNode(hKey, node);
    if (status != ERROR_SUCCESS) {
        return status;
    }
    auto target = RegistryStore::instance().walk(node, lpSubKey, false);
    if (!target) {
        return ERROR_FILE_NOT_FOUND;
    }
    // Only a leaf that is not a root can be deleted. With an empty subkey, walk returns the
    // handle's own key, so this check also stops a root from deleting itself.
    if (!target->children.empty() || !target->parent) {
        return ERROR_ACCESS_DENIED;
    }
    // remove flags the whole subtree as deleted, so handles still open on it answer
    // ERROR_KEY_DELETED.
    RegistryStore::instance().remove(target);
    return ERROR_SUCCESS;
}

extern "C" LSTATUS WINAPI RegDeleteTreeW(HKEY hKey, LPCWSTR lpSubKey) {
    std::shared_ptr<RegistryStore::Node> node;
    LSTATUS status = liveNode(hKey, node);
    if (status != ERROR_SUCCESS) {
        return status;
    }
    if (!lpSubKey) {
        // Everything below the key goes; the key and its values stay.
        std::vector<std::shared_ptr<RegistryStore::Node>> children;
        for (auto& [name, child] : node->children) {
            children.push_back(child);
        }
        for (auto& child : children) {
            RegistryStore::instance().remove(child);
        }
        return ERROR_SUCCESS;
    }
    auto target = RegistryStore::instance().walk(node, lpSubKey, false);
    if (!target) {
        return ERROR_FILE_NOT_FOUND;
    }
    // An empty but non-null subkey resolves to the key itself. That removes the key, or only
    // empties it if it is a root.
    RegistryStore::instance().remove(target);
    return ERROR_SUCCESS;
}

extern "C" LSTATUS WINAPI RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD,
                                        LPWSTR lpClass, LPDWORD lpcchClass, PFILETIME lpftLastWriteTime) {
    if (!lpName || !lpcchName) {
        return ERROR_INVALID_PARAMETER;
    }
    std::shared_ptr<RegistryStore::Node> node;
    LSTATUS status = liveNode(hKey, node);
    if (status != ERROR_SUCCESS) {
        return status;
    }
    // Indexes follow the children map order, which is alphabetical by folded name. The original
    // spelling is what gets returned.
    if (dwIndex >= node->children.size()) {
        return ERROR_NO_MORE_ITEMS;
    }
    auto it = node->children.begin();
    // Advancing a map iterator is linear, so a full enumeration costs quadratic time.
    std::advance(it, dwIndex);
    const std::u16string& name = it->second->name;
    // *lpcchName counts characters including the terminator. For "abc", 4 are needed; with 3 the
    // call returns ERROR_MORE_DATA and leaves *lpcchName unchanged.
    if (*lpcchName <= name.size()) {
        return ERROR_MORE_DATA;
    }
    // Copies the terminator too, but the count written back excludes it.
    std::memcpy(lpName, name.c_str(), (name.size() + 1) * sizeof(char16_t));
    *lpcchName = DWORD(name.size());
    // The class is always empty and is written only when there is room for its terminator.
    if (lpClass && lpcchClass && *lpcchClass) {
        lpClass[0] = 0;
        *lpcchClass = 0;
    }
    // The store keeps no times, so the last-write time is always zero.
    if (lpftLastWriteTime) {
        *lpftLastWriteTime = FILETIME{0, 0};
    }
    return ERROR_SUCCESS;
}

extern "C" LSTATUS WINAPI RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName,
                                        LPDWORD, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
    if (!lpValueName || !lpcchValueName) {
        return ERROR_INVALID_PARAMETER;
    }
    std::shared_ptr<RegistryStore::Node> node;
    LSTATUS status = liveNode(hKey, node);
    if (status != ERROR_SUCCESS) {
        return status;
    }
    if (dwIndex >= node->values.size()) {
        return ERROR_NO_MORE_ITEMS;
    }
    const RegistryValue& value = node->values[dwIndex];
    // Uses the same character counting as RegEnumKeyExW, terminator included.
    if (*lpcchValueName <= value.name.size()) {
        return ERROR_MORE_DATA;
    }
    std::memcpy(lpValueName, value.name.c_str(), (value.name.size() + 1) * sizeof(char16_t));
    *lpcchValueName = DWORD(value.name.size());
    if (lpType) {
        *lpType = value.type;
    }
    // Enumerated data is returned raw, with no text conversion.
    return copyOut(value.data, lpData, lpcbData);
}

namespace tvp {

RegistryValue registryString(std::u16string name, std::u16string_view text, DWORD type) {
    // Sized for one extra zero unit as a terminator: u"ab" gives 6 bytes, the last two zero.
    std::vector<BYTE> data((text.size() + 1) * sizeof(char16_t), 0);
    std::memcpy(data.data(), text.data(), text.size() * sizeof(char16_t));
    return {std::move(name), type, std::move(data)};
}

// Each string is followed by a NUL, and one more NUL ends the list. {"a","b"} becomes a\0b\0\0, 5
// units or 10 bytes, and an empty list becomes a single NUL of 2 bytes.
RegistryValue registryMultiString(std::u16string name, const std::vector<std::u16string>& texts) {
    std::u16string joined;
    for (const auto& text : texts) {
        joined += text;
        joined += u'\0';
    }
    joined += u'\0';
    std::vector<BYTE> data(joined.size() * sizeof(char16_t));
    std::memcpy(data.data(), joined.data(), data.size());
    return {std::move(name), REG_MULTI_SZ, std::move(data)};
}

RegistryValue registryDword(std::u16string name, DWORD value) {
    std::vector<BYTE> data(sizeof value);
    // The bytes are copied in host byte order.
    std::memcpy(data.data(), &value, sizeof value);
    return {std::move(name), REG_DWORD, std::move(data)};
}

RegistryValue registryQword(std::u16string name, ULONGLONG value) {
    std::vector<BYTE> data(sizeof value);
    std::memcpy(data.data(), &value, sizeof value);
    return {std::move(name), REG_QWORD, std::move(data)};
}

RegistryValue registryBinary(std::u16string name, std::vector<BYTE> bytes) {
    return {std::move(name), REG_BINARY, std::move(bytes)};
}

bool preloadRegistry(const std::vector<RegistryKey>& keys) {
    RegistryStore& store = RegistryStore::instance();
    // Check every root first so that a bad entry changes nothing.
    for (const auto& key : keys) {
        // A path with no backslash is taken whole as the root name.
        size_t split = key.path.find(u'\\');
        std::u16string rootOnly = key.path.substr(0, split);
        if (!store.findPath(rootOnly, false)) {
            return false;
        }
    }
    for (const auto& key : keys) {
        // Never null here, since the first pass proved the root exists and create is set.
        auto node = store.findPath(key.path, true);
        for (const auto& value : key.values) {
            if (RegistryValue* existing = node->findValue(value.name)) {
                *existing = value;
            } else {
                node->values.push_back(value);
            }
        }
    }
    return true;
}

void clearRegistry() {
    // Roots stay but lose all their keys and values. Handles still open on removed keys answer
    // ERROR_KEY_DELETED.
    RegistryStore::instance().clear();
}

std::vector<RegistryKey> dumpRegistry() {
    std::vector<RegistryKey> result;
    // Roots come in kRoots order, and each is dumped depth-first with a parent before its
    // children. dump skips nodes without a parent, so values set directly on a root are not
    // listed.
    for (const auto& root : RegistryStore::instance().roots()) {
        RegistryStore::instance().dump(*root, result);
    }
    return result;
}

bool registryKeyExists(std::u16string_view path) {
    return RegistryStore::instance().findPath(path, false) != nullptr;
}

bool readRegistryValue(std::u16string_view path, std::u16string_view name, RegistryValue* value) {
    // The path may begin with either the long or the short root name, in any case.
    auto node = RegistryStore::instance().findPath(path, false);
    if (!node) {
        return false;
    }
    RegistryValue* found = node->findValue(name);
    if (!found) {
        return false;
    }
    // A null out-pointer only tests whether the value exists.
    if (value) {
        *value = *found;
    }
    return true;
}

} // namespace tvp
