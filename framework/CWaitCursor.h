// The wait cursor for the length of a scope. Wait cursors nest: the cursor that was current before
// the outermost one comes back when the last one ends.
#pragma once

#include <windows.h>

class CWaitCursor {
public:
    CWaitCursor() { begin(); }
    ~CWaitCursor() { end(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

    // Shows the wait cursor again, after something (a message box) changed the cursor meanwhile.
    void Restore();

    // The counted begin and end that CWaitCursor and CWnd::BeginWaitCursor/EndWaitCursor share. An
    // end without a begin does nothing.
    static void begin();
    static void end();
    static int depth();
};
