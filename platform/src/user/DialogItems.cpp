// Dialog items by identifier: messages, texts, numbers, button checks; dialog units.
#include "Dialog.h"

#include <winerror.h>
#include <winuser.h>

#include <string>

using namespace tvp::user;

// Answers 0 both when the control's handler returns 0 and when the dialog has no child with that
// identifier, so the result alone cannot tell the two apart.
extern "C" LRESULT WINAPI SendDlgItemMessageW(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam) {
    HWND item = GetDlgItem(hDlg, nIDDlgItem);
    return item ? SendMessageW(item, Msg, wParam, lParam) : 0;
}

extern "C" BOOL WINAPI CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck) {
    HWND item = GetDlgItem(hDlg, nIDButton);
    if (!item) {
        return FALSE;
    }
    // The button's own reply to BM_SETCHECK is ignored: the answer is FALSE only when the
    // identifier names no control.
    SendMessageW(item, BM_SETCHECK, uCheck, 0);
    return TRUE;
}

extern "C" UINT WINAPI IsDlgButtonChecked(HWND hDlg, int nIDButton) {
    HWND item = GetDlgItem(hDlg, nIDButton);
    return item ? UINT(SendMessageW(item, BM_GETCHECK, 0, 0)) : 0;
}

// Only direct children are walked, and the range is inclusive. Every child whose identifier falls
// in it is set: the one equal to nIDCheckButton is checked and the rest are cleared. The answer is
// TRUE only if at least one child was in range.
extern "C" BOOL WINAPI CheckRadioButton(HWND hDlg, int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
    if (!IsWindow(hDlg)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    bool found = false;
    for (HWND c = GetWindow(hDlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        int id = GetDlgCtrlID(c);
        if (id < nIDFirstButton || id > nIDLastButton) {
            continue;
        }
        found = true;
        SendMessageW(c, BM_SETCHECK, id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED, 0);
        // A button's BM_SETCHECK handler may destroy the dialog, and walking on with GetWindow
        // over a dead window would be meaningless, so the loop stops with FALSE.
        if (!IsWindow(hDlg)) {
            return FALSE;
        }
    }
    return found;
}

extern "C" UINT WINAPI GetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPWSTR lpString, int cchMax) {
    HWND item = GetDlgItem(hDlg, nIDDlgItem);
    if (!item) {
        // When the control is missing, the caller's buffer still ends up holding an empty string,
        // provided it has room.
        if (lpString && cchMax > 0) {
            lpString[0] = 0;
        }
        return 0;
    }
    return UINT(SendMessageW(item, WM_GETTEXT, WPARAM(cchMax > 0 ? cchMax : 0), reinterpret_cast<LPARAM>(lpString)));
}

extern "C" BOOL WINAPI SetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPCWSTR lpString) {
    HWND item = GetDlgItem(hDlg, nIDDlgItem);
    return item ? BOOL(SendMessageW(item, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString))) : FALSE;
}

// The text is read through a 64-unit buffer. lpTranslated is cleared first, so every early return
// leaves it FALSE.
extern "C" UINT WINAPI GetDlgItemInt(HWND hDlg, int nIDDlgItem, BOOL* lpTranslated, BOOL bSigned) {
    if (lpTranslated) {
        *lpTranslated = FALSE;
    }
    char16_t buffer[64];
    if (!GetDlgItem(hDlg, nIDDlgItem)) {
        return 0;
    }
    UINT length = GetDlgItemTextW(hDlg, nIDDlgItem, buffer, 64);
    std::u16string text(buffer, length);
    // Blanks around the number are allowed; a sign only when the caller asks for a signed number;
    // anything else, or a value out of range, is not a number.
    size_t i = 0;
    while (i < text.size() && text[i] == u' ') {
        ++i;
    }
    bool negative = false;
    if (bSigned && i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    size_t digitsStart = i;
    unsigned long long value = 0;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
        value = value * 10 + unsigned(text[i] - u'0');
        // The value never exceeds 0xFFFFFFFF before the multiplication, so the 64-bit product
        // cannot wrap. For example, "4294967296" is rejected at its final digit.
        if (value > 0xFFFFFFFFull) {
            return 0;
        }
        ++i;
    }
    size_t digitsEnd = i;
    while (i < text.size() && text[i] == u' ') {
        ++i;
    }
    // Both " 12 " and "12" pass, while "", " ", "12a" and "1 2" fail: the trailing blanks are
    // skipped and then the string must be at its end.
    if (digitsStart == digitsEnd || i != text.size()) {
        return 0;
    }
    if (bSigned) {
        long long signedValue = negative ? -static_cast<long long>(value) : static_cast<long long>(value);
        // For example, "-2147483649" passes the unsigned check above but fails here. "-5" passes
        // and comes back as the bit pattern 0xFFFFFFFB.
        if (signedValue < INT32_MIN || signedValue > INT32_MAX) {
            return 0;
        }
        if (lpTranslated) {
            *lpTranslated = TRUE;
        }
        return UINT(int(signedValue));
    }
    if (lpTranslated) {
        *lpTranslated = TRUE;
    }
    return UINT(value);
}

extern "C" BOOL WINAPI SetDlgItemInt(HWND hDlg, int nIDDlgItem, UINT uValue, BOOL bSigned) {
    // With bSigned the bits are read as an int, so 0xFFFFFFFF is written as "-1"; without it, the
    // text is "4294967295".
    std::string digits = bSigned ? std::to_string(int(uValue)) : std::to_string(uValue);
    std::u16string text(digits.begin(), digits.end());
    return SetDlgItemTextW(hDlg, nIDDlgItem, text.c_str());
}

extern "C" BOOL WINAPI MapDialogRect(HWND hDlg, LPRECT lpRect) {
    DialogRef info = dialogOf(hDlg);
    if (!info || !lpRect) {
        // A window with no dialog record gets ERROR_WINDOW_NOT_DIALOG. A dialog with a null
        // rectangle gets ERROR_INVALID_PARAMETER.
        SetLastError(info ? ERROR_INVALID_PARAMETER : ERROR_WINDOW_NOT_DIALOG);
        return FALSE;
    }
    // Horizontal dialog units are quarters of the base width and vertical units are eighths of the
    // base height. For example, with base units 8×16, left 10 becomes MulDiv(10, 8, 4) = 20 and
    // top 10 becomes MulDiv(10, 16, 8) = 20.
    lpRect->left = MulDiv(lpRect->left, info->baseUnits.cx, 4);
    lpRect->right = MulDiv(lpRect->right, info->baseUnits.cx, 4);
    lpRect->top = MulDiv(lpRect->top, info->baseUnits.cy, 8);
    lpRect->bottom = MulDiv(lpRect->bottom, info->baseUnits.cy, 8);
    return TRUE;
}

extern "C" LONG WINAPI GetDialogBaseUnits(void) {
    // The units are computed once, on the first call, from the stock system font. The result packs
    // the width into the low word and the height into the high word.
    static SIZE units = baseUnitsOfFont(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
    return MAKELONG(units.cx, units.cy);
}
