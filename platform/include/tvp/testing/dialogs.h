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
    int kind{0};          // MSGF_DIALOGBOX, MSGF_MESSAGEBOX or MSGF_MENU
    HWND window{nullptr}; // the dialog or message box; for a menu, the window that owns it
    size_t depth{0};      // modal loops running, this one included
};

// Called by every modal loop whenever its queue is empty; without it, the loops ask the idle hook of
// tvp/testing/windows.h instead. The handler runs a scenario's next step (injects input, ends the
// dialog...) and answers true; it answers false when nothing is left to do. When it answers false
// and no timer is due, nothing can ever arrive: the loop ends instead of waiting for ever. A dialog
// box then answers -1, a menu closes without a choice, a message box answers its default button.
using ModalIdleHandler = std::function<bool(const ModalLoopIdle& idle)>;
TVP_EXPORT void setModalIdleHandler(ModalIdleHandler handler);

// The number of modal loops running now.
TVP_EXPORT size_t modalLoopDepth();

// Every cursor made current with SetCursor (null included) since the last clearCursorHistory, oldest
// first; a SetCursor that changes nothing is recorded too.
TVP_EXPORT std::vector<HCURSOR> cursorHistory();
TVP_EXPORT void clearCursorHistory();

// CreateDialogIndirectParamW and DialogBoxIndirectParamW with the template's size: a template that is
// malformed or whose counts, names or creation data run past size bytes makes no dialog (null, -1).
TVP_EXPORT HWND createDialogFromTemplate(const void* data, size_t size, HWND parent, DLGPROC proc, LPARAM param);
TVP_EXPORT INT_PTR dialogBoxFromTemplate(const void* data, size_t size, HWND parent, DLGPROC proc, LPARAM param);

// LoadMenuIndirectW with the template's size: null, with ERROR_INVALID_DATA, for a template that is
// malformed or runs past size bytes.
TVP_EXPORT HMENU loadMenuTemplate(const void* data, size_t size);

// The number of keyboard hooks installed now.
TVP_EXPORT size_t keyboardHookCount();

} // namespace tvp
