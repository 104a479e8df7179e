// The list view control. Its notifications (LVN_*, NM_CUSTOMDRAW) reach reflected ON_NOTIFY_REFLECT
// entries of a derived class; an owner-drawn list view (LVS_OWNERDRAWFIXED) is painted by DrawItem.
#pragma once

#include "CWnd.h"

#include <commctrl.h>

class CListCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(WC_LISTVIEWW, u"", style, rect, parent, id);
    }
    int GetItemCount() const { return int(SendMessage(LVM_GETITEMCOUNT)); }
    // Only the text is set (LVIF_TEXT). An index past the end appends the item. The answer is the
    // new item's index, or -1 on failure.
    int InsertItem(int item, LPCWSTR text) {
        LVITEMW record{};
        record.mask = LVIF_TEXT;
        record.iItem = item;
        // The cast only satisfies the record's non-const field; inserting and setting text only
        // read pszText.
        record.pszText = const_cast<LPWSTR>(text);
        return int(SendMessage(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&record)));
    }
    // LVM_SETITEMTEXTW reads only iSubItem and pszText, so no mask is needed; subItem 0 is the
    // item's own label.
    BOOL SetItemText(int item, int subItem, LPCWSTR text) {
        LVITEMW record{};
        record.iSubItem = subItem;
        record.pszText = const_cast<LPWSTR>(text);
        return BOOL(SendMessage(LVM_SETITEMTEXTW, WPARAM(item), reinterpret_cast<LPARAM>(&record)));
    }
    int InsertColumn(int column, LPCWSTR heading, int format = LVCFMT_LEFT, int width = -1) {
        LVCOLUMNW record{};
        // With the default width -1, LVCF_WIDTH is left out, so cx is ignored and the control
        // keeps its own width.
        record.mask = LVCF_TEXT | LVCF_FMT | (width >= 0 ? LVCF_WIDTH : 0);
        record.fmt = format;
        record.cx = width;
        record.pszText = const_cast<LPWSTR>(heading);
        return int(SendMessage(LVM_INSERTCOLUMNW, WPARAM(column), reinterpret_cast<LPARAM>(&record)));
    }
    BOOL DeleteItem(int item) { return BOOL(SendMessage(LVM_DELETEITEM, WPARAM(item))); }
    BOOL DeleteAllItems() { return BOOL(SendMessage(LVM_DELETEALLITEMS)); }
    // An item of -1 searches from the start; flags such as LVNI_SELECTED choose which items match.
    int GetNextItem(int item, int flags) const { return int(SendMessage(LVM_GETNEXTITEM, WPARAM(item), flags)); }
    UINT GetItemState(int item, UINT mask) const { return UINT(SendMessage(LVM_GETITEMSTATE, WPARAM(item), mask)); }
    // Only the state bits named in mask change, and item -1 applies the change to every item.
    BOOL SetItemState(int item, UINT state, UINT mask) {
        LVITEMW record{};
        record.state = state;
        record.stateMask = mask;
        return BOOL(SendMessage(LVM_SETITEMSTATE, WPARAM(item), reinterpret_cast<LPARAM>(&record)));
    }
    UINT GetSelectedCount() const { return UINT(SendMessage(LVM_GETSELECTEDCOUNT)); }
    // With wParam 0 every extended style bit is replaced by style; the answer is the previous
    // extended styles.
    DWORD SetExtendedStyle(DWORD style) { return DWORD(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LPARAM(style))); }

    // Paints an item of an owner-drawn list view; the default draws nothing.
    virtual void DrawItem(LPDRAWITEMSTRUCT item) {}

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};
