// Test seams of the dialog manager, menus, keyboard hooks and cursors: what a modal loop does when its
// queue is empty, and the cursors that were made current.
#pragma once

#include <tvp/export.h>

#include <windows.h>

#include <cstddef>
#include <functional>
#include <vector>

namespace tvp {

// A modal loop (dialog box, menu, message box) whose queue is empty.
struct ModalLoopIdle {
    int kind{0};           // MSGF_DIALOGBOX, MSGF_MESSAGEBOX or MSGF_MENU
    HWND window{nullptr};  // the dialog or message box; for a menu, the window that owns it
    size_t depth{0};       // modal loops running, this one included
};

// Called by every modal loop whenever its queue is empty. The handler runs a scenario's next step
// (injects input, ends the dialog...) and answers true; it answers false when nothing is left to do.
// Without a handler, or when it answers false, the loop does not wait for input that cannot come: a
// dialog box ends with -1, a menu closes without a choice, a message box answers its default button.
using ModalIdleHandler = std::function<bool(const ModalLoopIdle& idle)>;
TVP_EXPORT void setModalIdleHandler(ModalIdleHandler handler);
// The number of modal loops running now.
TVP_EXPORT size_t modalLoopDepth();

// Every cursor made current with SetCursor (null included) since the last clearCursorHistory, oldest
// first; a SetCursor that changes nothing is recorded too.
TVP_EXPORT std::vector<HCURSOR> cursorHistory();
TVP_EXPORT void clearCursorHistory();

// The number of keyboard hooks installed now.
TVP_EXPORT size_t keyboardHookCount();

} // namespace tvp
