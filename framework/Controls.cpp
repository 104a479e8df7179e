// The owner-draw part of the control classes: WM_DRAWITEM and WM_MEASUREITEM that a parent offers to
// its control become the control's DrawItem and MeasureItem. Anything else goes to the control's
// reflected map entries.
#include "CButton.h"
#include "CComboBox.h"
#include "CListBox.h"
#include "CListCtrl.h"
#include "CStatic.h"

namespace {

// Calls draw or measure for the owner-draw messages; false for every other message.
template <typename Control>
bool ownerDraw(Control* control, UINT message, LPARAM lParam, LRESULT* result) {
    if (message == WM_DRAWITEM) {
        control->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        *result = TRUE;
        return true;
    }
    if constexpr (requires { control->MeasureItem(nullptr); }) {
        if (message == WM_MEASUREITEM) {
            control->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
            *result = TRUE;
            return true;
        }
    }
    return false;
}

} // namespace

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    return ownerDraw(this, message, lParam, result) || CWnd::OnChildNotify(message, wParam, lParam, result);
}

BOOL CStatic::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    return ownerDraw(this, message, lParam, result) || CWnd::OnChildNotify(message, wParam, lParam, result);
}

BOOL CListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    return ownerDraw(this, message, lParam, result) || CWnd::OnChildNotify(message, wParam, lParam, result);
}

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    return ownerDraw(this, message, lParam, result) || CWnd::OnChildNotify(message, wParam, lParam, result);
}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    return ownerDraw(this, message, lParam, result) || CWnd::OnChildNotify(message, wParam, lParam, result);
}
