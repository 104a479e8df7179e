// The combo box control. An owner-drawn combo box (CBS_OWNERDRAWFIXED, CBS_OWNERDRAWVARIABLE) is
// measured by MeasureItem and painted by DrawItem, which the parent's WM_MEASUREITEM and WM_DRAWITEM
// reach through reflection.
#pragma once

#include "CWnd.h"

class CComboBox : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(u"ComboBox", u"", style, rect, parent, id);
    }

    virtual void DrawItem(LPDRAWITEMSTRUCT item) {}
    // Sets the item's height (and width); the default leaves what the combo box proposed.
    virtual void MeasureItem(LPMEASUREITEMSTRUCT item) {}

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};
