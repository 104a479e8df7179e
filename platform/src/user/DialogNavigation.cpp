// Keyboard navigation in dialogs: the tab order, groups, IsDialogMessageW with its keys and mnemonics.
#include "Dialog.h"
#include "Menus.h"

#include <winerror.h>
#include <winuser.h>

#include <cwctype>
#include <vector>

namespace {

// The dialog's controls in tab order (z-order, which is template order). Controls of a child dialog
// with WS_EX_CONTROLPARENT join the order in its place.
void collectControls(HWND parent, std::vector<HWND>& out, int depth) {
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        LONG exStyle = GetWindowLongW(c, GWL_EXSTYLE);
        if ((exStyle & WS_EX_CONTROLPARENT) && depth < 8) {
            // The container itself takes no focus in the order; its controls do.
            LONG style = GetWindowLongW(c, GWL_STYLE);
            if ((style & WS_VISIBLE) && !(style & WS_DISABLED)) {
                collectControls(c, out, depth + 1);
            }
            continue;
        }
        out.push_back(c);
    }
}

std::vector<HWND> controlsOf(HWND dialog) {
    std::vector<HWND> controls;
    collectControls(dialog, controls, 0);
    return controls;
}

// A control takes part in navigation by its own style: a dialog that is still hidden (during
// WM_INITDIALOG) has a tab order too.
bool usable(HWND control) {
    LONG style = GetWindowLongW(control, GWL_STYLE);
    return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

LONG styleOf(HWND window) {
    return GetWindowLongW(window, GWL_STYLE);
}

// The control under the dialog that holds hwnd (hwnd itself when it is a direct control).
HWND controlHolding(HWND dialog, HWND hwnd) {
    std::vector<HWND> controls = controlsOf(dialog);
    for (HWND h = hwnd; h && h != dialog; h = GetParent(h)) {
        for (HWND c : controls) {
            if (c == h) {
                return c;
            }
        }
    }
    return nullptr;
}

UINT dialogCode(HWND control, const MSG* msg) {
    return UINT(SendMessageW(control, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg)));
}

void notifyCommand(HWND dialog, HWND control, int id) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

bool isAutoRadio(HWND control) {
    return (styleOf(control) & BS_TYPEMASK) == BS_AUTORADIOBUTTON;
}

// Checks an automatic radio button and clears the others of its group, as clicking it would, and
// tells the dialog.
void clickRadio(HWND dialog, HWND control) {
    HWND h = control;
    std::vector<HWND> group;
    for (int guard = 0; guard < 4096; ++guard) {
        group.push_back(h);
        h = GetNextDlgGroupItem(dialog, h, FALSE);
        if (!h || h == control) {
            break;
        }
    }
    for (HWND g : group) {
        if (g != control && (dialogCode(g, nullptr) & DLGC_RADIOBUTTON) && IsWindow(g)) {
            SendMessageW(g, BM_SETCHECK, BST_UNCHECKED, 0);
        }
    }
    if (IsWindow(control)) {
        SendMessageW(control, BM_SETCHECK, BST_CHECKED, 0);
        notifyCommand(dialog, control, GetDlgCtrlID(control));
    }
}

std::u16string textOf(HWND window) {
    int length = GetWindowTextLengthW(window);
    std::u16string text(size_t(length > 0 ? length : 0) + 1, u'\0');
    int n = GetWindowTextW(window, text.data(), int(text.size()));
    text.resize(size_t(n > 0 ? n : 0));
    return text;
}

char16_t upper(char16_t c) {
    return c < 0x80 ? char16_t(std::towupper(c)) : c;
}

// The control whose mnemonic is c, searching after the focused control as the system does.
HWND findMnemonic(HWND dialog, HWND from, char16_t c) {
    std::vector<HWND> controls = controlsOf(dialog);
    size_t start = 0;
    for (size_t i = 0; i < controls.size(); ++i) {
        if (controls[i] == from) {
            start = i + 1;
        }
    }
    for (size_t k = 0; k < controls.size(); ++k) {
        HWND control = controls[(start + k) % controls.size()];
        if (!usable(control)) {
            continue;
        }
        UINT code = dialogCode(control, nullptr);
        bool hasLabel = (code & (DLGC_BUTTON | DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON | DLGC_RADIOBUTTON |
                                 DLGC_STATIC)) != 0;
        if (!hasLabel || (code & DLGC_STATIC && (styleOf(control) & SS_NOPREFIX))) {
            continue;
        }
        char16_t m = tvp::user::mnemonicOf(textOf(control));
        if (m && upper(m) == upper(c)) {
            return control;
        }
    }
    return nullptr;
}

// What choosing a control by its mnemonic does: a static label gives the focus to the next control,
// a push button is pressed, a radio button or check box is clicked, anything else gets the focus.
void activateMnemonic(HWND dialog, HWND control) {
    UINT code = dialogCode(control, nullptr);
    if (code & DLGC_STATIC) {
        HWND next = GetNextDlgTabItem(dialog, control, FALSE);
        if (next) {
            SetFocus(next);
        }
        return;
    }
    if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
        notifyCommand(dialog, control, GetDlgCtrlID(control));
        return;
    }
    SetFocus(control);
    if (!IsWindow(control)) {
        return;
    }
    if ((code & DLGC_RADIOBUTTON) && isAutoRadio(control)) {
        clickRadio(dialog, control);
    } else if (code & DLGC_BUTTON) {
        SendMessageW(control, BM_CLICK, 0, 0);
    }
}

// Enter: the focused push button, else the default button, else IDOK. A disabled button is not
// pressed.
void pressDefault(HWND dialog, HWND focus, UINT focusCode) {
    int id;
    HWND button;
    if (focus && (focusCode & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
        button = focus;
        id = GetDlgCtrlID(focus);
    } else {
        LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
        id = HIWORD(def) == DC_HASDEFID ? int(LOWORD(def)) : IDOK;
        button = GetDlgItem(dialog, id);
    }
    if (button && !IsWindowEnabled(button)) {
        return;
    }
    notifyCommand(dialog, button, id);
}

} // namespace

extern "C" HWND WINAPI GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
    if (!IsWindow(hDlg)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    std::vector<HWND> controls = controlsOf(hDlg);
    size_t n = controls.size();
    if (n == 0) {
        return nullptr;
    }
    // Without a starting control the walk starts before the first (or after the last) control.
    size_t start = bPrevious ? 0 : n - 1;
    for (size_t i = 0; i < n; ++i) {
        if (controls[i] == hCtl) {
            start = i;
        }
    }
    for (size_t k = 1; k <= n; ++k) {
        size_t i = bPrevious ? (start + n - k % n) % n : (start + k) % n;
        HWND c = controls[i];
        if ((styleOf(c) & WS_TABSTOP) && usable(c)) {
            return c;
        }
    }
    return hCtl;
}

extern "C" HWND WINAPI GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
    if (!IsWindow(hDlg)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    std::vector<HWND> controls = controlsOf(hDlg);
    size_t n = controls.size();
    size_t at = n;
    for (size_t i = 0; i < n; ++i) {
        if (controls[i] == hCtl) {
            at = i;
        }
    }
    if (at == n) {
        // No control given: the first of the dialog's first group.
        for (HWND c : controls) {
            if (usable(c)) {
                return c;
            }
        }
        return nullptr;
    }
    // The group runs from a control with WS_GROUP up to the next one (exclusive).
    size_t first = at;
    while (first > 0 && !(styleOf(controls[first]) & WS_GROUP)) {
        --first;
    }
    size_t last = at + 1;
    while (last < n && !(styleOf(controls[last]) & WS_GROUP)) {
        ++last;
    }
    size_t size = last - first;
    for (size_t k = 1; k < size; ++k) {
        size_t offset = at - first;
        size_t i = first + (bPrevious ? (offset + size - k) % size : (offset + k) % size);
        if (usable(controls[i])) {
            return controls[i];
        }
    }
    return hCtl;
}

extern "C" BOOL WINAPI IsDialogMessageW(HWND hDlg, LPMSG lpMsg) {
    if (!lpMsg || !IsWindow(hDlg)) {
        return FALSE;
    }
    if (lpMsg->hwnd != hDlg && !IsChild(hDlg, lpMsg->hwnd)) {
        return FALSE;
    }
    HWND target = lpMsg->hwnd;
    UINT message = lpMsg->message;
    if (message == WM_KEYDOWN || message == WM_CHAR || message == WM_SYSCHAR) {
        UINT code = dialogCode(target, lpMsg);
        if (!IsWindow(hDlg)) {
            return TRUE;
        }
        bool wantsAll = (code & DLGC_WANTALLKEYS) != 0;
        HWND control = controlHolding(hDlg, target);
        if (message == WM_KEYDOWN && !wantsAll) {
            bool shift = GetKeyState(VK_SHIFT) < 0;
            switch (lpMsg->wParam) {
            case VK_TAB:
                if (code & DLGC_WANTTAB) {
                    break;
                }
                SendMessageW(hDlg, WM_NEXTDLGCTL, shift ? 1 : 0, 0);
                return TRUE;
            case VK_LEFT:
            case VK_UP:
            case VK_RIGHT:
            case VK_DOWN: {
                if ((code & DLGC_WANTARROWS) || !control) {
                    break;
                }
                bool back = lpMsg->wParam == VK_LEFT || lpMsg->wParam == VK_UP;
                HWND next = GetNextDlgGroupItem(hDlg, control, back);
                if (next && next != control) {
                    SetFocus(next);
                    if (IsWindow(next) && (dialogCode(next, nullptr) & DLGC_RADIOBUTTON) && isAutoRadio(next)) {
                        clickRadio(hDlg, next);
                    }
                }
                return TRUE;
            }
            case VK_RETURN:
                pressDefault(hDlg, control, control == target ? code : dialogCode(control, nullptr));
                return TRUE;
            case VK_ESCAPE: {
                HWND cancel = GetDlgItem(hDlg, IDCANCEL);
                if (!cancel || IsWindowEnabled(cancel)) {
                    notifyCommand(hDlg, cancel, IDCANCEL);
                }
                return TRUE;
            }
            default:
                break;
            }
        }
        bool mnemonicChance = message == WM_SYSCHAR || (message == WM_CHAR && !(code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)));
        if (mnemonicChance) {
            if (HWND m = findMnemonic(hDlg, control, char16_t(lpMsg->wParam))) {
                activateMnemonic(hDlg, m);
                return TRUE;
            }
        }
    }
    TranslateMessage(lpMsg);
    DispatchMessageW(lpMsg);
    return TRUE;
}
