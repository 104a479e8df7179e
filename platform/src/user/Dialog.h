// The dialog manager's record of each dialog window, and the modal loop that dialogs, menus and
// message boxes share.
#pragma once

#include <windows.h>

#include <memory>

namespace tvp::user {

struct DialogInfo {
    HWND handle{nullptr};
    HFONT font{nullptr};      // the font the dialog was given (WM_SETFONT)
    bool ownsFont{false};     // made from the template's DS_SETFONT, deleted with the dialog
    SIZE baseUnits{0, 0};     // horizontal and vertical dialog base units in pixels
    UINT defaultId{0};        // 0 for none: Enter then presses IDOK
    HWND lastFocus{nullptr};  // the control that had the focus when the dialog lost it
    bool modal{false};
    bool ended{false};
    INT_PTR result{0};
};

using DialogRef = std::shared_ptr<DialogInfo>;

// The record of a dialog window, or null for a window that is not one.
DialogRef dialogOf(HWND window);
// Drops the record (the dialog's window is being destroyed).
void forgetDialog(HWND window);

// Makes a dialog from a template of known size: the window, its font, its controls in template order,
// WM_INITDIALOG and the first focus. Null, with the last error set, when the template is malformed or a
// control cannot be made (unless DS_NOFAILCREATE), or when WM_INITDIALOG destroyed the dialog.
HWND createDialog(HINSTANCE instance, const BYTE* data, size_t size, HWND parent, DLGPROC proc, LPARAM param,
                  bool modal);
// Runs the modal loop of a dialog made with createDialog(..., modal true) and answers its result.
INT_PTR runModalDialog(HWND dialog, HWND owner, int kind = MSGF_DIALOGBOX);

// One round of waiting in a modal loop whose queue is empty: tells the owner (WM_ENTERIDLE), asks the
// test seam, and moves the virtual clock to the next timer. False when nothing can ever arrive: the
// loop must end.
bool modalIdle(int kind, HWND window, HWND owner, bool notifyOwner);

// Counts the modal loops that run (for the test seam) while it lives.
class ModalLoopScope {
public:
    ModalLoopScope();
    ~ModalLoopScope();
    ModalLoopScope(const ModalLoopScope&) = delete;
    ModalLoopScope& operator=(const ModalLoopScope&) = delete;
};

// The base units of a font: the average width of the 52 letters, rounded as the dialog manager does,
// and the font's tmHeight.
SIZE baseUnitsOfFont(HFONT font);

} // namespace tvp::user
