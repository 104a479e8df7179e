// What the window core asks of the menus, the keyboard hooks and the modal loops. The window core calls
// these functions; they live beside the menus (Menus*.cpp), the hooks (Hooks.cpp) and the dialog
// manager (Dialog*.cpp), which own the data that they read.
#pragma once

#include <windows.h>

namespace tvp::user {

// Keyboard hooks. The queue calls this once for every key message that GetMessageW or PeekMessageW
// with PM_REMOVE takes (code HC_ACTION, wParam the virtual key, lParam the key flags of the message).
// A non-zero answer means a hook swallowed the key: the queue discards the message and goes on.
LRESULT callKeyboardHooks(int code, WPARAM virtualKey, LPARAM keyFlags);

// Menu bars. A window with a menu bar (set with SetMenu) loses menuBarHeight(window) pixels at the top
// of its client area to the bar, which lies just below the caption; 0 for a window without a bar or a
// child window.
HMENU menuBarOf(HWND window);
int menuBarHeight(HWND window);
// Draws the bar of a window into a context of the whole window (GetWindowDC coordinates), filling bar.
// Nothing happens for a window without a bar.
void drawMenuBar(HWND window, HDC dc, const RECT& bar);

// Keyboard and mouse access to the menu bar and the window menu, for DefWindowProcW. It takes
// WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSCHAR, WM_SYSCOMMAND (SC_KEYMENU, SC_MOUSEMENU) and
// WM_NCLBUTTONDOWN on HTMENU. Answers true, with the result in *result, when it handled the message;
// false leaves the message to the rest of DefWindowProcW.
bool defMenuProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

// The window is going away (called at WM_NCDESTROY time, while the handle is still valid): the menu
// bar it holds is destroyed, a menu loop or dialog that runs for it ends, and the cursor and hook data
// kept for it are dropped.
void windowDestroyed(HWND window);

// Modal loops (dialog boxes, menus, message boxes) call this whenever their queue is empty, after
// sending WM_ENTERIDLE to the owner. kind is MSGF_DIALOGBOX or MSGF_MENU; window is the dialog, or the
// owner of the menu. Answers true when the test seam did something (queued input, ended the loop...),
// false when there is nothing more to come: the loop then ends instead of waiting for ever.
bool modalLoopIdle(int kind, HWND window);

} // namespace tvp::user
