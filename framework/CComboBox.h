// The combo box control. An owner-drawn combo box (CBS_OWNERDRAWFIXED, CBS_OWNERDRAWVARIABLE) is
// measured by MeasureItem and painted by DrawItem, which the parent's WM_MEASUREITEM and WM_DRAWITEM
// reach through reflection.
#pragma once

#include "CWnd.h"

#include <algorithm>
#include <string>

class CComboBox : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(u"ComboBox", u"", style, rect, parent, id);
    }

    int AddString(LPCWSTR text) { return int(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))); }
    int InsertString(int index, LPCWSTR text) {
        return int(SendMessage(CB_INSERTSTRING, WPARAM(index), reinterpret_cast<LPARAM>(text)));
    }
    int DeleteString(UINT index) { return int(SendMessage(CB_DELETESTRING, index)); }
    void ResetContent() { SendMessage(CB_RESETCONTENT); }
    int GetCount() const { return int(SendMessage(CB_GETCOUNT)); }
    int GetCurSel() const { return int(SendMessage(CB_GETCURSEL)); }
    int SetCurSel(int index) { return int(SendMessage(CB_SETCURSEL, WPARAM(index))); }
    DWORD_PTR GetItemData(int index) const { return DWORD_PTR(SendMessage(CB_GETITEMDATA, WPARAM(index))); }
    int SetItemData(int index, DWORD_PTR data) { return int(SendMessage(CB_SETITEMDATA, WPARAM(index), LPARAM(data))); }
    int FindStringExact(int startAfter, LPCWSTR text) const {
        return int(SendMessage(CB_FINDSTRINGEXACT, WPARAM(startAfter), reinterpret_cast<LPARAM>(text)));
    }
    // The item's text; empty for an index the list does not have.
    std::u16string GetLBText(int index) const {
        int length = int(SendMessage(CB_GETLBTEXTLEN, WPARAM(index)));
        if (length <= 0) {
            return {};
        }
        std::u16string text(size_t(length) + 1, u'\0');
        int copied = int(SendMessage(CB_GETLBTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text.data())));
        text.resize(copied > 0 ? size_t(std::min(copied, length)) : 0);
        return text;
    }

    BOOL GetDroppedState() const { return BOOL(SendMessage(CB_GETDROPPEDSTATE)); }
    void ShowDropDown(BOOL show = TRUE) { SendMessage(CB_SHOWDROPDOWN, WPARAM(show)); }

    virtual void DrawItem(LPDRAWITEMSTRUCT item) {}
    // Sets the item's height (and width); the default leaves what the combo box proposed.
    virtual void MeasureItem(LPMEASUREITEMSTRUCT item) {}

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};
