// The scroll bar control. Its scroll notifications reach a reflected ON_WM_HSCROLL_REFLECT or
// ON_WM_VSCROLL_REFLECT entry of a derived class.
#pragma once

#include "CWnd.h"

class CScrollBar : public CWnd {
public:
    // Uses the predefined "ScrollBar" class; the SB_CTL calls below act on the control itself, not
    // on a window's scroll bars.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(u"ScrollBar", u"", style, rect, parent, id);
    }
    int GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
    int SetScrollPos(int position, BOOL redraw = TRUE) { return ::SetScrollPos(m_hWnd, SB_CTL, position, redraw); }
    void GetScrollRange(LPINT minimum, LPINT maximum) const { ::GetScrollRange(m_hWnd, SB_CTL, minimum, maximum); }
    void SetScrollRange(int minimum, int maximum, BOOL redraw = TRUE) {
        ::SetScrollRange(m_hWnd, SB_CTL, minimum, maximum, redraw);
    }
    // Fills in cbSize and fMask for the caller, so only the buffer is needed; the mask picks which
    // fields are read back.
    BOOL GetScrollInfo(LPSCROLLINFO info, UINT mask = SIF_ALL) const {
        info->cbSize = sizeof(SCROLLINFO);
        info->fMask = mask;
        return ::GetScrollInfo(m_hWnd, SB_CTL, info);
    }
    BOOL SetScrollInfo(LPSCROLLINFO info, BOOL redraw = TRUE) {
        info->cbSize = sizeof(SCROLLINFO);
        // The platform answers with the current position, which may be 0; the result is FALSE only
        // when that position is 0 and fMask is also 0.
        return ::SetScrollInfo(m_hWnd, SB_CTL, info, redraw) != 0 || info->fMask != 0;
    }
};
