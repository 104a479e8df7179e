// The track bar control. Its scroll notifications reach a reflected ON_WM_HSCROLL_REFLECT or
// ON_WM_VSCROLL_REFLECT entry of a derived class.
#pragma once

#include "CWnd.h"

#include <commctrl.h>

class CSliderCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(TRACKBAR_CLASSW, u"", style, rect, parent, id);
    }
    int GetPos() const { return int(SendMessage(TBM_GETPOS)); }
    // TRUE makes the control redraw the thumb at once.
    void SetPos(int position) { SendMessage(TBM_SETPOS, TRUE, LPARAM(position)); }
    int GetRangeMin() const { return int(SendMessage(TBM_GETRANGEMIN)); }
    int GetRangeMax() const { return int(SendMessage(TBM_GETRANGEMAX)); }
    void SetRange(int minimum, int maximum, BOOL redraw = FALSE) {
        // The minimum is set without a redraw and the maximum with the caller's flag, so setting
        // both causes at most one repaint.
        SendMessage(TBM_SETRANGEMIN, FALSE, LPARAM(minimum));
        SendMessage(TBM_SETRANGEMAX, redraw, LPARAM(maximum));
    }
    void SetTicFreq(int frequency) { SendMessage(TBM_SETTICFREQ, WPARAM(frequency)); }
    // Both setters answer the size that was in force before.
    int SetPageSize(int size) { return int(SendMessage(TBM_SETPAGESIZE, 0, LPARAM(size))); }
    int SetLineSize(int size) { return int(SendMessage(TBM_SETLINESIZE, 0, LPARAM(size))); }
};
