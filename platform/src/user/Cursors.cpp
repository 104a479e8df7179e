// Cursors: the system cursors, cursor resources of modules, and the current cursor with its history.
#include "MenuHooks.h"

#include <winerror.h>
#include <winuser.h>

#include <tvp/testing/dialogs.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// The system cursors are fixed handles: the base plus the cursor's identifier. No icon or other user
// handle lies in that range.
constexpr uintptr_t kSystemCursorBase = 0x5C000000;
constexpr WORD kSystemCursors[] = {32512, 32513, 32514, 32515, 32516, 32642, 32643,
                                   32644, 32645, 32646, 32648, 32649, 32650, 32651};

HCURSOR systemCursor(WORD id) {
    return reinterpret_cast<HCURSOR>(kSystemCursorBase + id);
}

bool isSystemCursor(HCURSOR cursor) {
    uintptr_t v = reinterpret_cast<uintptr_t>(cursor);
    for (WORD id : kSystemCursors) {
        if (v == kSystemCursorBase + id) {
            return true;
        }
    }
    return false;
}

struct CursorState {
    HCURSOR current{systemCursor(32512)};
    std::vector<HCURSOR> history;
    // Cursors loaded from modules, once per module and name; they are shared and never destroyed.
    std::map<std::pair<HINSTANCE, std::u16string>, HCURSOR> loaded;
    std::set<HCURSOR> shared;
};

CursorState& state() {
    static CursorState* instance = new CursorState; // lives to the end of the process
    return *instance;
}

std::u16string nameKey(LPCWSTR name) {
    if (IS_INTRESOURCE(name)) {
        std::string digits = std::to_string(reinterpret_cast<uintptr_t>(name));
        return u"#" + std::u16string(digits.begin(), digits.end());
    }
    return name;
}

uint16_t readU16(const BYTE* p) {
    return uint16_t(p[0] | p[1] << 8);
}

// Reads a cursor group (a 6-byte header, then entries of 14 bytes: width, height, planes, bits per
// pixel, size, identifier) and answers the identifier of the image closest to the standard 32 pixels.
bool pickGroupEntry(const BYTE* data, DWORD size, WORD& id) {
    if (size < 6 || readU16(data) != 0 || readU16(data + 2) != 2) {
        return false;
    }
    WORD count = readU16(data + 4);
    if (count == 0 || size_t(count) * 14 > size - 6) {
        return false;
    }
    int best = -1;
    int bestDistance = 0;
    for (WORD i = 0; i < count; ++i) {
        const BYTE* e = data + 6 + size_t(i) * 14;
        int width = readU16(e);
        int distance = width > 32 ? width - 32 : 32 - width;
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
            id = readU16(e + 12);
        }
    }
    return best >= 0;
}

HCURSOR loadModuleCursor(HINSTANCE module, LPCWSTR name) {
    HRSRC groupInfo = FindResourceW(module, name, RT_GROUP_CURSOR);
    if (!groupInfo) {
        return nullptr;
    }
    HGLOBAL group = LoadResource(module, groupInfo);
    const BYTE* groupData = static_cast<const BYTE*>(LockResource(group));
    WORD id = 0;
    if (!groupData || !pickGroupEntry(groupData, SizeofResource(module, groupInfo), id)) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    HRSRC imageInfo = FindResourceW(module, MAKEINTRESOURCEW(id), RT_CURSOR);
    if (!imageInfo) {
        return nullptr;
    }
    BYTE* image = static_cast<BYTE*>(LockResource(LoadResource(module, imageInfo)));
    if (!image) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    return CreateIconFromResourceEx(image, SizeofResource(module, imageInfo), FALSE, 0x00030000, 0, 0, 0);
}

} // namespace

namespace tvp {

std::vector<HCURSOR> cursorHistory() {
    return state().history;
}

void clearCursorHistory() {
    state().history.clear();
}

} // namespace tvp

extern "C" HCURSOR WINAPI LoadCursorW(HINSTANCE hInstance, LPCWSTR lpCursorName) {
    if (!lpCursorName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!hInstance) {
        if (IS_INTRESOURCE(lpCursorName)) {
            WORD id = WORD(reinterpret_cast<uintptr_t>(lpCursorName));
            for (WORD known : kSystemCursors) {
                if (known == id) {
                    return systemCursor(id);
                }
            }
        }
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    CursorState& s = state();
    auto key = std::make_pair(hInstance, nameKey(lpCursorName));
    auto found = s.loaded.find(key);
    if (found != s.loaded.end()) {
        return found->second;
    }
    HCURSOR cursor = loadModuleCursor(hInstance, lpCursorName);
    if (cursor) {
        s.loaded.emplace(key, cursor);
        s.shared.insert(cursor);
    }
    return cursor;
}

extern "C" HCURSOR WINAPI SetCursor(HCURSOR hCursor) {
    CursorState& s = state();
    HCURSOR previous = s.current;
    s.current = hCursor;
    s.history.push_back(hCursor);
    return previous;
}

extern "C" HCURSOR WINAPI GetCursor(void) {
    return state().current;
}

extern "C" BOOL WINAPI DestroyCursor(HCURSOR hCursor) {
    CursorState& s = state();
    if (isSystemCursor(hCursor) || s.shared.count(hCursor)) {
        return TRUE; // shared cursors stay for the life of the process
    }
    if (!DestroyIcon(hCursor)) {
        SetLastError(ERROR_INVALID_CURSOR_HANDLE);
        return FALSE;
    }
    if (s.current == hCursor) {
        s.current = nullptr;
    }
    return TRUE;
}
