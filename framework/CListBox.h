// The list box control. An owner-drawn list box (LBS_OWNERDRAWFIXED, LBS_OWNERDRAWVARIABLE) is
// measured by MeasureItem and painted by DrawItem, which the parent's WM_MEASUREITEM and WM_DRAWITEM
// reach through reflection.
#pragma once

#include "CWnd.h"

#include <algorithm>
#include <string>

class CListBox : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(u"ListBox", u"", style, rect, parent, id);
    }

    int AddString(LPCWSTR text) { return int(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))); }
    int InsertString(int index, LPCWSTR text) {
        return int(SendMessage(LB_INSERTSTRING, WPARAM(index), reinterpret_cast<LPARAM>(text)));
    }
    int DeleteString(UINT index) { return int(SendMessage(LB_DELETESTRING, index)); }
    void ResetContent() { SendMessage(LB_RESETCONTENT); }
    int GetCount() const { return int(SendMessage(LB_GETCOUNT)); }
    int GetCurSel() const { return int(SendMessage(LB_GETCURSEL)); }
    int SetCurSel(int index) { return int(SendMessage(LB_SETCURSEL, WPARAM(index))); }
    int GetTopIndex() const { return int(SendMessage(LB_GETTOPINDEX)); }
    int SetTopIndex(int index) { return int(SendMessage(LB_SETTOPINDEX, WPARAM(index))); }
    DWORD_PTR GetItemData(int index) const { return DWORD_PTR(SendMessage(LB_GETITEMDATA, WPARAM(index))); }
    int SetItemData(int index, DWORD_PTR data) { return int(SendMessage(LB_SETITEMDATA, WPARAM(index), LPARAM(data))); }
    int SetItemHeight(int index, UINT height) { return int(SendMessage(LB_SETITEMHEIGHT, WPARAM(index), LPARAM(height))); }
    int GetItemHeight(int index) const { return int(SendMessage(LB_GETITEMHEIGHT, WPARAM(index))); }
    int FindStringExact(int startAfter, LPCWSTR text) const {
        return int(SendMessage(LB_FINDSTRINGEXACT, WPARAM(startAfter), reinterpret_cast<LPARAM>(text)));
    }
    // The item's text; empty for an index the list does not have.
    std::u16string GetText(int index) const {
        int length = int(SendMessage(LB_GETTEXTLEN, WPARAM(index)));
        if (length <= 0) {
            return {};
        }
        std::u16string text(size_t(length) + 1, u'\0');
        int copied = int(SendMessage(LB_GETTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text.data())));
        text.resize(copied > 0 ? size_t(std::min(copied, length)) : 0);
        return text;
    }

    virtual void DrawItem(LPDRAWITEMSTRUCT item) {}
    // Sets the item's height (and width); the default leaves what the list box proposed.
    virtual void MeasureItem(LPMEASUREITEMSTRUCT item) {}

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};
