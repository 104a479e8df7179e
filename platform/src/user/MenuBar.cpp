// The menu bar in a window's frame: its height, its drawing, and what happens when its window ends.
#include "Dialog.h"
#include "MenuHooks.h"
#include "Menus.h"

#include <winerror.h>
#include <winuser.h>

namespace tvp::user {

int menuBarHeight(HWND window) {
    if (!menuBarOf(window) || (GetWindowLongW(window, GWL_STYLE) & WS_CHILD)) {
        return 0;
    }
    return GetSystemMetrics(SM_CYMENU);
}

void windowDestroyed(HWND window) {
    forgetDialog(window);
    // A window's menu bar goes with it.
    if (HMENU bar = menuBarOf(window)) {
        setMenuBar(window, nullptr);
        DestroyMenu(bar);
    }
}

} // namespace tvp::user

using namespace tvp::user;

extern "C" BOOL WINAPI SetMenu(HWND hWnd, HMENU hMenu) {
    if (!IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (GetWindowLongW(hWnd, GWL_STYLE) & WS_CHILD) {
        SetLastError(ERROR_CHILD_WINDOW_MENU);
        return FALSE;
    }
    if (hMenu && !findMenuOrFail(hMenu)) {
        return FALSE;
    }
    setMenuBar(hWnd, hMenu);
    // The bar takes its line from the client area: the frame is computed again.
    SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return TRUE;
}

extern "C" HMENU WINAPI GetMenu(HWND hWnd) {
    if (!IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return menuBarOf(hWnd);
}

extern "C" BOOL WINAPI DrawMenuBar(HWND hWnd) {
    if (!IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (!menuBarOf(hWnd)) {
        return TRUE;
    }
    return RedrawWindow(hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}
