// Window classes: registration, look-up by name or atom (names compare without regard to case), and
// the class data that windows read.
#include "WindowClasses.h"

#include "WindowSystem.h"

#include <tvp/text.h>

#include <winerror.h>

#include <algorithm>
#include <cstring>

namespace tvp::user {

namespace {

// Class atoms come from the range Windows uses for string atoms, so that an atom never looks like an
// ordinal resource identifier of the usual small sizes.
constexpr ATOM kFirstAtom = 0xC000;

// Atoms only ever increase and an unregistered class does not give its atom back, so from 0xC000
// up to the stop at 0xFFFF the table can hand out 0x3FFF atoms over its whole life. Classes are
// held by shared_ptr, so a holder of one keeps it alive after it leaves the table.
struct ClassTable {
    std::vector<std::shared_ptr<WindowClass>> classes;
    ATOM nextAtom{kFirstAtom};
};

ClassTable& table() {
    static ClassTable t;
    return t;
}

// b must be a real string pointer, not an atom; callers check IS_INTRESOURCE first.
bool sameName(const std::u16string& a, LPCWSTR b) {
    return tvp::equalsIgnoreCase(a, std::u16string_view(b));
}

// Checks run in this order: missing name or procedure, and extra byte counts outside 0 to 40000;
// then an atom or empty string as the name; then a taken name; then running out of atoms. Each
// failure sets the last error and returns 0; success returns the new atom.
ATOM registerClass(const WNDCLASSEXW& wc) {
    if (!wc.lpszClassName || !wc.lpfnWndProc || wc.cbClsExtra < 0 || wc.cbWndExtra < 0 || wc.cbClsExtra > 40000 ||
        wc.cbWndExtra > 40000) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (IS_INTRESOURCE(wc.lpszClassName) || !wc.lpszClassName[0]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Names compare without case, so registering "BUTTON" fails when "Button" exists.
    if (findClass(wc.lpszClassName)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    ClassTable& t = table();
    // Atoms 0xC000 through 0xFFFE are usable; once nextAtom reaches 0xFFFF every later
    // registration fails here.
    if (t.nextAtom == 0xFFFF) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    auto c = std::make_shared<WindowClass>();
    c->atom = t.nextAtom++;
    c->name = wc.lpszClassName;
    c->style = wc.style;
    c->proc = wc.lpfnWndProc;
    c->clsExtra = wc.cbClsExtra;
    c->wndExtra = wc.cbWndExtra;
    c->instance = wc.hInstance;
    c->icon = wc.hIcon;
    c->iconSmall = wc.hIconSm;
    c->cursor = wc.hCursor;
    c->background = wc.hbrBackground;
    // An ordinal menu name is kept as its pointer value; a string one is copied into menuName, so
    // the caller's buffer need not outlive the call.
    if (wc.lpszMenuName && IS_INTRESOURCE(wc.lpszMenuName)) {
        c->menuOrdinal = wc.lpszMenuName;
    } else if (wc.lpszMenuName) {
        c->menuName = wc.lpszMenuName;
    }
    // The class's extra bytes, cbClsExtra of them, all start at zero.
    c->extra.assign(size_t(wc.cbClsExtra), 0);
    t.classes.push_back(c);
    return c->atom;
}

void fillInfo(const WindowClass& c, WNDCLASSEXW& wc) {
    wc.style = c.style;
    wc.lpfnWndProc = c.proc;
    wc.cbClsExtra = c.clsExtra;
    wc.cbWndExtra = c.wndExtra;
    wc.hInstance = c.instance;
    wc.hIcon = c.icon;
    wc.hCursor = c.cursor;
    wc.hbrBackground = c.background;
    // An ordinal wins over a string, and an empty string is reported as null; the returned
    // pointers point into the class's own storage.
    wc.lpszMenuName = c.menuOrdinal ? c.menuOrdinal : c.menuName.empty() ? nullptr : c.menuName.c_str();
    wc.lpszClassName = c.name.c_str();
    wc.hIconSm = c.iconSmall;
}

} // namespace

// A null name finds nothing; a small integer is matched against atoms, anything else against names
// without regard to case. Both are linear scans.
std::shared_ptr<WindowClass> findClass(LPCWSTR name) {
    if (!name) {
        return nullptr;
    }
    ClassTable& t = table();
    if (IS_INTRESOURCE(name)) {
        ATOM atom = ATOM(reinterpret_cast<ULONG_PTR>(name));
        for (const auto& c : t.classes) {
            if (c->atom == atom) {
                return c;
            }
        }
        return nullptr;
    }
    for (const auto& c : t.classes) {
        if (sameName(c->name, name)) {
            return c;
        }
    }
    return nullptr;
}

} // namespace tvp::user

using namespace tvp::user;

extern "C" {

ATOM WINAPI RegisterClassW(const WNDCLASSW* lpWndClass) {
    if (!lpWndClass) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The plain structure is widened with no small icon, so both entry points share
    // registerClass's checks.
    WNDCLASSEXW wc{sizeof(WNDCLASSEXW),      lpWndClass->style,         lpWndClass->lpfnWndProc,
                   lpWndClass->cbClsExtra,   lpWndClass->cbWndExtra,    lpWndClass->hInstance,
                   lpWndClass->hIcon,        lpWndClass->hCursor,       lpWndClass->hbrBackground,
                   lpWndClass->lpszMenuName, lpWndClass->lpszClassName, nullptr};
    return registerClass(wc);
}

ATOM WINAPI RegisterClassExW(const WNDCLASSEXW* lpWndClass) {
    // cbSize must equal the structure size exactly.
    if (!lpWndClass || lpWndClass->cbSize != sizeof(WNDCLASSEXW)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return registerClass(*lpWndClass);
}

BOOL WINAPI UnregisterClassW(LPCWSTR lpClassName, HINSTANCE hInstance) {
    auto c = findClass(lpClassName);
    if (!c) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // hInstance plays no part in the look-up; a class is refused while its window count is above
    // zero.
    if (c->windows > 0) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    auto& classes = table().classes;
    // The table's reference is dropped; any other holder of the shared_ptr keeps the class object
    // alive.
    classes.erase(std::remove(classes.begin(), classes.end(), c), classes.end());
    return TRUE;
}

BOOL WINAPI GetClassInfoExW(HINSTANCE hInstance, LPCWSTR lpszClass, LPWNDCLASSEXW lpwcx) {
    auto c = findClass(lpszClass);
    if (!c) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    if (!lpwcx) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    fillInfo(*c, *lpwcx);
    // The atom is returned as the BOOL, never zero since atoms start at 0xC000. The class is
    // looked up before lpwcx is checked, so a missing class reports ERROR_CLASS_DOES_NOT_EXIST
    // even when lpwcx is null.
    return c->atom;
}

BOOL WINAPI GetClassInfoW(HINSTANCE hInstance, LPCWSTR lpClassName, LPWNDCLASSW lpWndClass) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    BOOL ok = GetClassInfoExW(hInstance, lpClassName, &wc);
    // A null lpWndClass fails here with no last error set, because GetClassInfoExW was given its
    // own structure and succeeded.
    if (!ok || !lpWndClass) {
        return ok && lpWndClass;
    }
    *lpWndClass = WNDCLASSW{wc.style,   wc.lpfnWndProc,   wc.cbClsExtra,    wc.cbWndExtra,   wc.hInstance,
                            wc.hIcon,   wc.hCursor,       wc.hbrBackground, wc.lpszMenuName, wc.lpszClassName};
    return ok;
}

int WINAPI GetClassNameW(HWND hWnd, LPWSTR lpClassName, int nMaxCount) {
    Window* w = findOrFail(hWnd);
    if (!w || !lpClassName || nMaxCount <= 0) {
        return 0;
    }
    // Room is kept for the terminator: a class "Edit" with nMaxCount 3 gives n = 2, copies "Ed",
    // and returns 2.
    size_t n = std::min(w->cls->name.size(), size_t(nMaxCount - 1));
    std::copy_n(w->cls->name.data(), n, lpClassName);
    lpClassName[n] = 0;
    return int(n);
}

ULONG_PTR WINAPI GetClassLongPtrW(HWND hWnd, int nIndex) {
    Window* w = findOrFail(hWnd);
    if (!w) {
        return 0;
    }
    const WindowClass& c = *w->cls;
    if (nIndex >= 0) {
        // Non-negative indexes are byte offsets into the class's extra bytes. With cbClsExtra 8
        // and an 8-byte LONG_PTR, index 0 fits (0 + 8 <= 8) and index 1 fails. memcpy allows
        // offsets that are not aligned.
        if (size_t(nIndex) + sizeof(LONG_PTR) > c.extra.size()) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        LONG_PTR v;
        std::memcpy(&v, c.extra.data() + nIndex, sizeof v);
        return ULONG_PTR(v);
    }
    switch (nIndex) {
    case GCLP_MENUNAME:
        return ULONG_PTR(c.menuOrdinal ? c.menuOrdinal : c.menuName.empty() ? nullptr : c.menuName.c_str());
    case GCLP_HBRBACKGROUND:
        return ULONG_PTR(c.background);
    case GCLP_HCURSOR:
        return ULONG_PTR(c.cursor);
    case GCLP_HICON:
        return ULONG_PTR(c.icon);
    case GCLP_HICONSM:
        return ULONG_PTR(c.iconSmall);
    case GCLP_HMODULE:
        return ULONG_PTR(c.instance);
    case GCL_CBWNDEXTRA:
        return ULONG_PTR(c.wndExtra);
    case GCL_CBCLSEXTRA:
        return ULONG_PTR(c.clsExtra);
    case GCLP_WNDPROC:
        return ULONG_PTR(c.proc);
    case GCL_STYLE:
        return c.style;
    case GCW_ATOM:
        return c.atom;
    default:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
}

ULONG_PTR WINAPI SetClassLongPtrW(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
    Window* w = findOrFail(hWnd);
    if (!w) {
        return 0;
    }
    WindowClass& c = *w->cls;
    // The old value is read first; for an index out of range that read has already set
    // ERROR_INVALID_INDEX, so the check below returns 0 without setting it again.
    ULONG_PTR old = GetClassLongPtrW(hWnd, nIndex);
    if (nIndex >= 0) {
        if (size_t(nIndex) + sizeof(LONG_PTR) > c.extra.size()) {
            return 0;
        }
        std::memcpy(c.extra.data() + nIndex, &dwNewLong, sizeof dwNewLong);
        return old;
    }
    // Only these fields can be written; the menu name, module, extra byte counts and atom are
    // readable above but fall to the default here and fail.
    switch (nIndex) {
    case GCLP_HBRBACKGROUND:
        c.background = reinterpret_cast<HBRUSH>(dwNewLong);
        break;
    case GCLP_HCURSOR:
        c.cursor = reinterpret_cast<HCURSOR>(dwNewLong);
        break;
    case GCLP_HICON:
        c.icon = reinterpret_cast<HICON>(dwNewLong);
        break;
    case GCLP_HICONSM:
        c.iconSmall = reinterpret_cast<HICON>(dwNewLong);
        break;
    case GCLP_WNDPROC:
        // Windows created from now on get the new procedure; existing windows keep theirs.
        if (!dwNewLong) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        c.proc = reinterpret_cast<WNDPROC>(dwNewLong);
        break;
    case GCL_STYLE:
        c.style = UINT(dwNewLong);
        break;
    default:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return old;
}

} // extern "C"
