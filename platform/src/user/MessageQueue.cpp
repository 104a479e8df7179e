// The thread's message queue: posted messages, the input that waits in it, WM_QUIT, and the WM_PAINT
// and WM_TIMER messages made up when nothing else is there; GetMessageW, PeekMessageW, DispatchMessageW.
#include "WindowSystem.h"

#include "../kernel/VirtualClock.h"

#include <winerror.h>

#include <deque>

namespace tvp::user {

namespace {

// As on Windows, a queue holds at most this many posted messages; a program that posts without end
// gets a refusal rather than eating the memory.
constexpr size_t kMaxPosted = 10000;
// An idle hook that claims to have done something and never gives the loop a message is asked this
// many times before the loop counts as having nothing to wait for.
constexpr int kMaxIdleRounds = 100000;

struct Queue {
    std::deque<MSG> posted;
    bool quit{false};
    int quitCode{0};
    DWORD lastTime{0};
    POINT lastPos{0, 0};
};

Queue& queue() {
    static Queue q;
    return q;
}

MSG makeMsg(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) {
    return MSG{hwnd, message, wp, lp, DWORD(kernel::clockNow()), cursorPosition()};
}

bool post(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) {
    Queue& q = queue();
    if (q.posted.size() >= kMaxPosted) {
        SetLastError(ERROR_NOT_ENOUGH_QUOTA);
        return false;
    }
    q.posted.push_back(makeMsg(hwnd, message, wp, lp));
    return true;
}

bool inRange(UINT first, UINT last, UINT message) {
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

bool takeMessage(MSG& out, HWND filter, UINT first, UINT last, bool remove) {
    Queue& q = queue();
    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
        if (matchesFilter(filter, it->hwnd, first, last, it->message)) {
            out = *it;
            if (remove) {
                q.posted.erase(it);
            }
            return true;
        }
    }
    if (takeInput(filter, first, last, remove, out)) {
        return true;
    }
    if (q.quit) {
        out = makeMsg(nullptr, WM_QUIT, WPARAM(q.quitCode), 0);
        if (remove) {
            q.quit = false;
        }
        return true;
    }
    bool threadOnly = filter == reinterpret_cast<HWND>(-1);
    if (!threadOnly && inRange(first, last, WM_PAINT)) {
        if (HWND h = findPaintWindow(filter)) {
            out = makeMsg(h, WM_PAINT, 0, 0);
            return true;
        }
    }
    if (inRange(first, last, WM_TIMER) && takeTimer(filter, remove, out)) {
        out.pt = cursorPosition();
        return true;
    }
    return false;
}

void noteTaken(const MSG& m) {
    queue().lastTime = m.time;
    queue().lastPos = m.pt;
}

} // namespace

bool matchesFilter(HWND filter, HWND hwnd, UINT first, UINT last, UINT message) {
    if (!inRange(first, last, message)) {
        return false;
    }
    if (!filter) {
        return true;
    }
    if (filter == reinterpret_cast<HWND>(-1)) {
        return hwnd == nullptr;
    }
    return hwnd == filter || IsChild(filter, hwnd);
}

void purgeQueue(HWND hwnd) {
    auto& p = queue().posted;
    for (auto it = p.begin(); it != p.end();) {
        it = it->hwnd == hwnd ? p.erase(it) : std::next(it);
    }
    purgeInput(hwnd);
}

void postFront(const MSG& msg) {
    queue().posted.push_front(msg);
}

void resetQueue() {
    Queue& q = queue();
    q.posted.clear();
    q.quit = false;
    q.quitCode = 0;
}

} // namespace tvp::user

using namespace tvp::user;

extern "C" {

BOOL WINAPI PostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (hWnd == HWND_BROADCAST) {
        for (HWND h : desktop()->children) {
            if (!post(h, Msg, wParam, lParam)) {
                return FALSE;
            }
        }
        return TRUE;
    }
    if (hWnd && !findOrFail(hWnd)) {
        return FALSE;
    }
    return post(hWnd, Msg, wParam, lParam);
}

void WINAPI PostQuitMessage(int nExitCode) {
    queue().quit = true;
    queue().quitCode = nExitCode;
}

BOOL WINAPI PeekMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
    if (!lpMsg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (hWnd && hWnd != reinterpret_cast<HWND>(-1) && !findOrFail(hWnd)) {
        return FALSE;
    }
    MSG m;
    if (!takeMessage(m, hWnd, wMsgFilterMin, wMsgFilterMax, (wRemoveMsg & PM_REMOVE) != 0)) {
        return FALSE;
    }
    *lpMsg = m;
    noteTaken(m);
    return TRUE;
}

BOOL WINAPI GetMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
    if (!lpMsg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    if (hWnd && hWnd != reinterpret_cast<HWND>(-1) && !findOrFail(hWnd)) {
        return -1;
    }
    int idleRounds = 0;
    for (;;) {
        MSG m;
        if (takeMessage(m, hWnd, wMsgFilterMin, wMsgFilterMax, true)) {
            *lpMsg = m;
            noteTaken(m);
            return m.message != WM_QUIT;
        }
        // Nothing in the queue. A test may have its next step ready; otherwise the clock jumps to the
        // next timer. With neither, nothing could ever arrive on this one-thread headless system, so the
        // loop ends as if WM_QUIT had been posted instead of waiting for ever.
        if (idleRounds++ < kMaxIdleRounds && runIdle(-1, hWnd)) {
            continue;
        }
        uint64_t due;
        if (nextTimerDue(due) && due > tvp::kernel::clockNow()) {
            tvp::kernel::clockAdvanceTo(due);
            continue;
        }
        noteDeadlock();
        *lpMsg = makeMsg(nullptr, WM_QUIT, 0, 0);
        return FALSE;
    }
}

BOOL WINAPI WaitMessage(void) {
    MSG m;
    if (takeMessage(m, nullptr, 0, 0, false)) {
        return TRUE;
    }
    if (runIdle(-1, nullptr) && takeMessage(m, nullptr, 0, 0, false)) {
        return TRUE;
    }
    uint64_t due;
    if (nextTimerDue(due) && due > tvp::kernel::clockNow()) {
        tvp::kernel::clockAdvanceTo(due);
        return TRUE;
    }
    // Nothing can ever come: the loop that waits here gets WM_QUIT, as GetMessageW would answer.
    noteDeadlock();
    PostQuitMessage(0);
    return TRUE;
}

LRESULT WINAPI DispatchMessageW(const MSG* lpMsg) {
    if (!lpMsg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (lpMsg->message == WM_TIMER && lpMsg->lParam) {
        // Only the procedure of a live timer is called, never an address that a message merely carries.
        if (timerProcMatches(lpMsg->hwnd, lpMsg->wParam, reinterpret_cast<TIMERPROC>(lpMsg->lParam))) {
            reinterpret_cast<TIMERPROC>(lpMsg->lParam)(lpMsg->hwnd, WM_TIMER, lpMsg->wParam,
                                                         DWORD(tvp::kernel::clockNow()));
        }
        return 0;
    }
    if (!lpMsg->hwnd) {
        return 0;
    }
    WindowRef w = findRef(lpMsg->hwnd);
    if (!w || w->dead) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    spy(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam, true, 0);
    return callProc(w->proc, lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam, true);
}

LONG WINAPI GetMessageTime(void) {
    return LONG(queue().lastTime);
}

DWORD WINAPI GetMessagePos(void) {
    POINT p = queue().lastPos;
    return DWORD(MAKELONG(p.x, p.y));
}

} // extern "C"
