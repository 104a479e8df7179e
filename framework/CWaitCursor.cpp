/*
 * Keeps one process-wide nesting count and the cursor to restore, shared by every wait cursor.
 * begin shows the wait cursor each time but records the previous cursor only when the count was 0.
 * end brings that cursor back only when the count returns to 0.
 */
#include "CWaitCursor.h"

namespace {

struct WaitState {
    int depth{0};
    HCURSOR before{nullptr};
};

WaitState& state() {
    static WaitState instance;
    return instance;
}

} // namespace

void CWaitCursor::Restore() {
    if (state().depth > 0) {
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    }
}

void CWaitCursor::begin() {
    WaitState& s = state();
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    if (s.depth++ == 0) {
        s.before = previous;
    }
}

void CWaitCursor::end() {
    WaitState& s = state();
    if (s.depth == 0) {
        return;
    }
    if (--s.depth == 0) {
        // Without a cursor before the wait, the arrow stands in for it.
        SetCursor(s.before ? s.before : LoadCursorW(nullptr, IDC_ARROW));
        s.before = nullptr;
    }
}

int CWaitCursor::depth() {
    return state().depth;
}
