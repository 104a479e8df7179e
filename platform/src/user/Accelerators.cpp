// Accelerator tables and TranslateAcceleratorW.
#include "Menus.h"

#include "MenuHooks.h"

#include <winerror.h>
#include <winuser.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

// Table handles are counted up from a base of their own and never given twice.
constexpr uintptr_t kAccelHandleBase = 0x6A000000;
// More entries than any keyboard could use is a table that is not meant.
constexpr int kMaxEntries = 32767;
constexpr BYTE kEntryFlags = FVIRTKEY | FNOINVERT | FSHIFT | FCONTROL | FALT;

struct AccelTables {
    std::unordered_map<uintptr_t, std::vector<ACCEL>> tables;
    uintptr_t next{0};
};

AccelTables& tables() {
    static auto* instance = new AccelTables; // lives to the end of the process
    return *instance;
}

HACCEL addTable(std::vector<ACCEL> entries) {
    AccelTables& t = tables();
    uintptr_t key = kAccelHandleBase + ++t.next;
    t.tables.emplace(key, std::move(entries));
    return reinterpret_cast<HACCEL>(key);
}

std::vector<ACCEL>* findTable(HACCEL accel) {
    AccelTables& t = tables();
    auto found = t.tables.find(reinterpret_cast<uintptr_t>(accel));
    return found == t.tables.end() ? nullptr : &found->second;
}

bool down(int vk) {
    return GetKeyState(vk) < 0;
}

// Whether a key or character message matches an entry: virtual keys with exactly the entry's
// modifiers, characters with the entry's Alt.
bool matches(const ACCEL& a, const MSG& msg) {
    bool alt = down(VK_MENU);
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
        if (!(a.fVirt & FVIRTKEY) || a.key != WORD(msg.wParam)) {
            return false;
        }
        return ((a.fVirt & FSHIFT) != 0) == down(VK_SHIFT) && ((a.fVirt & FCONTROL) != 0) == down(VK_CONTROL) &&
               ((a.fVirt & FALT) != 0) == alt;
    }
    if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
        if ((a.fVirt & FVIRTKEY) || a.key != WORD(msg.wParam)) {
            return false;
        }
        return ((a.fVirt & FALT) != 0) == (msg.message == WM_SYSCHAR);
    }
    return false;
}

} // namespace

extern "C" HACCEL WINAPI CreateAcceleratorTableW(LPACCEL paccel, int cAccel) {
    if (!paccel || cAccel <= 0 || cAccel > kMaxEntries) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::vector<ACCEL> entries(paccel, paccel + cAccel);
    for (ACCEL& a : entries) {
        a.fVirt &= kEntryFlags;
    }
    return addTable(std::move(entries));
}

extern "C" BOOL WINAPI DestroyAcceleratorTable(HACCEL hAccel) {
    if (!tables().tables.erase(reinterpret_cast<uintptr_t>(hAccel))) {
        SetLastError(ERROR_INVALID_ACCEL_HANDLE);
        return FALSE;
    }
    return TRUE;
}

extern "C" int WINAPI CopyAcceleratorTableW(HACCEL hAccelSrc, LPACCEL lpAccelDst, int cAccelEntries) {
    std::vector<ACCEL>* table = findTable(hAccelSrc);
    if (!table) {
        SetLastError(ERROR_INVALID_ACCEL_HANDLE);
        return 0;
    }
    if (!lpAccelDst) {
        return int(table->size());
    }
    int n = std::min(cAccelEntries, int(table->size()));
    for (int i = 0; i < n; ++i) {
        lpAccelDst[i] = (*table)[size_t(i)];
    }
    return n > 0 ? n : 0;
}

extern "C" HACCEL WINAPI LoadAcceleratorsW(HINSTANCE hInstance, LPCWSTR lpTableName) {
    HRSRC info = FindResourceW(hInstance, lpTableName, RT_ACCELERATOR);
    if (!info) {
        return nullptr;
    }
    const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(hInstance, info)));
    DWORD size = SizeofResource(hInstance, info);
    // Resource entries are 8 bytes: flags, key, command and padding WORDs; 0x80 in the flags marks the
    // last entry.
    std::vector<ACCEL> entries;
    for (DWORD at = 0; data && at + 8 <= size && entries.size() < size_t(kMaxEntries); at += 8) {
        WORD flags = WORD(data[at] | data[at + 1] << 8);
        ACCEL a{};
        a.fVirt = BYTE(flags & kEntryFlags);
        a.key = WORD(data[at + 2] | data[at + 3] << 8);
        a.cmd = WORD(data[at + 4] | data[at + 5] << 8);
        entries.push_back(a);
        if (flags & 0x80) {
            return addTable(std::move(entries));
        }
    }
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
}

extern "C" int WINAPI TranslateAcceleratorW(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg) {
    std::vector<ACCEL>* table = findTable(hAccTable);
    if (!table) {
        SetLastError(ERROR_INVALID_ACCEL_HANDLE);
        return 0;
    }
    if (!lpMsg || !IsWindow(hWnd)) {
        SetLastError(lpMsg ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
        return 0;
    }
    UINT message = lpMsg->message;
    if (message != WM_KEYDOWN && message != WM_SYSKEYDOWN && message != WM_CHAR && message != WM_SYSCHAR) {
        return 0;
    }
    const ACCEL* hit = nullptr;
    for (const ACCEL& a : *table) {
        if (matches(a, *lpMsg)) {
            hit = &a;
            break;
        }
    }
    if (!hit) {
        return 0;
    }
    WORD command = hit->cmd;
    // A command that is an item of the window's menu is first announced as the menu opening would;
    // a disabled item's command is swallowed without WM_COMMAND.
    if (HMENU bar = tvp::user::menuBarOf(hWnd)) {
        UINT state = GetMenuState(bar, command, MF_BYCOMMAND);
        if (state != UINT(-1)) {
            SendMessageW(hWnd, WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
            if (!IsWindow(hWnd)) {
                return 1;
            }
            state = GetMenuState(bar, command, MF_BYCOMMAND);
            if (state != UINT(-1) && (state & (MF_GRAYED | MF_DISABLED))) {
                return 1;
            }
        }
    }
    SendMessageW(hWnd, WM_COMMAND, MAKEWPARAM(command, 1), 0);
    return 1;
}
