// The list box control. An owner-drawn list box (LBS_OWNERDRAWFIXED, LBS_OWNERDRAWVARIABLE) is
// measured by MeasureItem and painted by DrawItem, which the parent's WM_MEASUREITEM and WM_DRAWITEM
// reach through reflection.
#pragma once

#include "CWnd.h"

class CListBox : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(u"ListBox", u"", style, rect, parent, id);
    }

    virtual void DrawItem(LPDRAWITEMSTRUCT item) {}
    // Sets the item's height (and width); the default leaves what the list box proposed.
    virtual void MeasureItem(LPMEASUREITEMSTRUCT item) {}

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};
