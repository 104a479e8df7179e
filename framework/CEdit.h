// The edit control.
#pragma once

#include "CWnd.h"

class CEdit : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(u"Edit", u"", style, rect, parent, id);
    }
    // EM_GETSEL writes the selection's start and the position just past its end into the two
    // DWORDs whose addresses it is given.
    void GetSel(int& start, int& end) const {
        DWORD from = 0;
        DWORD to = 0;
        SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
        start = int(from);
        end = int(to);
    }
    // Unless noScroll is set, EM_SCROLLCARET follows, which scrolls the caret into view after the
    // selection changes.
    void SetSel(int start, int end, BOOL noScroll = FALSE) {
        SendMessage(EM_SETSEL, WPARAM(start), LPARAM(end));
        if (!noScroll) {
            SendMessage(EM_SCROLLCARET);
        }
    }
    void ReplaceSel(LPCWSTR text, BOOL canUndo = FALSE) {
        SendMessage(EM_REPLACESEL, WPARAM(canUndo), reinterpret_cast<LPARAM>(text));
    }
    // For EM_LIMITTEXT, 0 sets the limit to the control's largest allowed value rather than to no
    // characters.
    void LimitText(int maxChars = 0) { SendMessage(EM_LIMITTEXT, WPARAM(maxChars)); }
    UINT GetLimitText() const { return UINT(SendMessage(EM_GETLIMITTEXT)); }
    // EM_SETREADONLY answers nonzero on success.
    BOOL SetReadOnly(BOOL readOnly = TRUE) { return BOOL(SendMessage(EM_SETREADONLY, WPARAM(readOnly))); }
    BOOL GetModify() const { return BOOL(SendMessage(EM_GETMODIFY)); }
    void SetModify(BOOL modified = TRUE) { SendMessage(EM_SETMODIFY, WPARAM(modified)); }
    int GetLineCount() const { return int(SendMessage(EM_GETLINECOUNT)); }
};
