// Keyboard focus, the active (and foreground) window, and mouse capture.
#include "WindowSystem.h"

#include <winerror.h>

#include <algorithm>

namespace tvp::user {

namespace {

// One record per process for the three input windows. The getters below clear an entry that find
// no longer resolves, so a gone window is never handed out. forgetInputState clears the entries at
// once, and resetFocus clears all three without sending any message.
struct FocusState {
    HWND focus{nullptr};
    HWND active{nullptr};
    HWND capture{nullptr};
};

FocusState& state() {
    static FocusState s;
    return s;
}

} // namespace

HWND focusWindow() {
    if (state().focus && !find(state().focus)) {
        state().focus = nullptr;
    }
    return state().focus;
}

HWND activeWindow() {
    if (state().active && !find(state().active)) {
        state().active = nullptr;
    }
    return state().active;
}

HWND captureWindow() {
    if (state().capture && !find(state().capture)) {
        state().capture = nullptr;
    }
    return state().capture;
}

// Activation: the window losing it hears WM_NCACTIVATE and WM_ACTIVATE (WA_INACTIVE) first, then the
// new one; DefWindowProcW gives the new one the focus on its WM_ACTIVATE. If the focus is then still
// in the window that lost activation, it is taken away.
void activate(HWND top, int how) {
    // Activating the window that is already active sends nothing and returns at once.
    HWND old = activeWindow();
    if (old == top) {
        return;
    }
    if (old) {
        send(old, WM_NCACTIVATE, FALSE, 0);
        Window* o = find(old);
        send(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, o && (o->style & WS_MINIMIZE) ? 1 : 0),
             reinterpret_cast<LPARAM>(top));
    }
    Window* t = find(top);
    state().active = t ? top : nullptr;
    if (t) {
        if (t->parent == desktopHandle()) {
            // Activation brings the window to the top of its siblings.
            auto& list = desktop()->children;
            list.erase(std::remove(list.begin(), list.end(), top), list.end());
            list.insert(list.begin(), top);
        }
        send(top, WM_NCACTIVATE, TRUE, 0);
        // Looked up again because the WM_NCACTIVATE handler may have destroyed the window, which
        // would leave t dangling.
        t = find(top);
        if (t) {
            send(top, WM_ACTIVATE, MAKEWPARAM(how, (t->style & WS_MINIMIZE) ? 1 : 0), reinterpret_cast<LPARAM>(old));
        }
    }
    HWND focus = focusWindow();
    // The check against old covers a handler that activated old again while these messages ran:
    // old then keeps its focus.
    if (focus && old && (focus == old || isAncestor(old, focus)) && state().active != old) {
        SetFocus(nullptr);
    }
}

void forgetInputState(HWND hwnd) {
    FocusState& s = state();
    if (s.capture == hwnd) {
        s.capture = nullptr;
    }
    if (s.focus == hwnd) {
        s.focus = nullptr;
    }
    if (s.active == hwnd) {
        s.active = nullptr;
    }
}

void resetFocus() {
    state() = FocusState{};
}

} // namespace tvp::user

using namespace tvp::user;

extern "C" {

HWND WINAPI GetFocus(void) {
    return focusWindow();
}

HWND WINAPI SetFocus(HWND hWnd) {
    HWND old = focusWindow();
    // With no window given, the focus is cleared before WM_KILLFOCUS goes out (its wParam is 0),
    // and the previous focus window is returned.
    if (!hWnd) {
        if (old) {
            state().focus = nullptr;
            send(old, WM_KILLFOCUS, 0, 0);
        }
        return old;
    }
    Window* w = findOrFail(hWnd);
    if (!w || w->isDesktop || w->destroying) {
        return nullptr;
    }
    // Focus on a window of an inactive top-level window activates that window first.
    Window* top = rootOf(w);
    if (top->handle != activeWindow()) {
        activate(top->handle, WA_ACTIVE);
        if (!find(hWnd)) {
            return nullptr;
        }
        // Read again because the new window's WM_ACTIVATE may already have moved the focus. If
        // that put it on hWnd, the check below returns without sending a second WM_SETFOCUS.
        old = focusWindow();
    }
    if (old == hWnd) {
        return old;
    }
    if (old) {
        send(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0);
        if (!find(hWnd)) {
            return nullptr;
        }
    }
    // Stored before WM_SETFOCUS so that GetFocus inside the handler already answers hWnd.
    state().focus = hWnd;
    send(hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

HWND WINAPI GetActiveWindow(void) {
    return activeWindow();
}

HWND WINAPI SetActiveWindow(HWND hWnd) {
    HWND old = activeWindow();
    if (!hWnd) {
        activate(nullptr, WA_INACTIVE);
        return old;
    }
    Window* w = findOrFail(hWnd);
    if (!w || w->isDesktop) {
        return nullptr;
    }
    Window* top = rootOf(w);
    // A disabled top-level window cannot become active. SetForegroundWindow below makes no such
    // check.
    if (top->style & WS_DISABLED) {
        return nullptr;
    }
    activate(top->handle, WA_ACTIVE);
    return old;
}

BOOL WINAPI SetForegroundWindow(HWND hWnd) {
    Window* w = findOrFail(hWnd);
    if (!w || w->isDesktop) {
        return FALSE;
    }
    activate(rootOf(w)->handle, WA_ACTIVE);
    return TRUE;
}

HWND WINAPI GetForegroundWindow(void) {
    // The foreground window and the active window are one and the same here.
    return activeWindow();
}

HWND WINAPI GetCapture(void) {
    return captureWindow();
}

HWND WINAPI SetCapture(HWND hWnd) {
    HWND old = captureWindow();
    Window* w = findOrFail(hWnd);
    if (!w || w->isDesktop) {
        return nullptr;
    }
    if (old == hWnd) {
        return old;
    }
    // Stored before WM_CAPTURECHANGED, so the losing window's handler already sees the new
    // capture, which also arrives in lParam.
    state().capture = hWnd;
    if (old) {
        send(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
    }
    return old;
}

BOOL WINAPI ReleaseCapture(void) {
    HWND old = captureWindow();
    if (old) {
        state().capture = nullptr;
        send(old, WM_CAPTURECHANGED, 0, 0);
    }
    // Returns TRUE even when no window held the capture.
    return TRUE;
}

} // extern "C"
