// Timers on the virtual clock: SetTimer, KillTimer, and the WM_TIMER messages the queue makes for
// timers that are due.
#include "WindowSystem.h"

#include "../kernel/VirtualClock.h"

#include <winerror.h>

#include <algorithm>

namespace tvp::user {

namespace {

// The documented bounds of a timer's interval.
constexpr UINT kMinimumInterval = 0x0000000A;
constexpr UINT kMaximumInterval = 0x7FFFFFFF;
// Thread timers (no window) get identifiers from here on, as Windows gives them.
constexpr UINT_PTR kFirstThreadTimer = 0x7FF0;

struct Timer {
    HWND hwnd{nullptr};
    UINT_PTR id{0};
    UINT interval{0};
    uint64_t due{0};
    TIMERPROC proc{nullptr};
};

struct Timers {
    std::vector<Timer> list;
    UINT_PTR nextThreadId{kFirstThreadTimer};
};

Timers& timers() {
    static Timers t;
    return t;
}

Timer* findTimer(HWND hwnd, UINT_PTR id) {
    for (auto& t : timers().list) {
        if (t.hwnd == hwnd && t.id == id) {
            return &t;
        }
    }
    return nullptr;
}

} // namespace

bool nextTimerDue(uint64_t& due) {
    auto& list = timers().list;
    if (list.empty()) {
        return false;
    }
    due = std::min_element(list.begin(), list.end(), [](const Timer& a, const Timer& b) { return a.due < b.due; })->due;
    return true;
}

bool takeTimer(HWND filter, bool remove, MSG& out) {
    uint64_t now = kernel::clockNow();
    Timer* best = nullptr;
    for (auto& t : timers().list) {
        if (t.due > now) {
            continue;
        }
        if (filter == reinterpret_cast<HWND>(-1) ? t.hwnd != nullptr
                                                  : filter && t.hwnd != filter && !IsChild(filter, t.hwnd)) {
            continue;
        }
        if (!best || t.due < best->due) {
            best = &t;
        }
    }
    if (!best) {
        return false;
    }
    out = MSG{best->hwnd, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc), DWORD(now), POINT{0, 0}};
    if (remove) {
        // The next interval starts when the message is taken, so a late loop gets one WM_TIMER, not a
        // burst of the ones it missed.
        best->due = now + best->interval;
    }
    return true;
}

bool timerProcMatches(HWND hwnd, UINT_PTR id, TIMERPROC proc) {
    Timer* t = findTimer(hwnd, id);
    return t && t->proc == proc;
}

void killWindowTimers(HWND hwnd) {
    auto& list = timers().list;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Timer& t) { return t.hwnd == hwnd; }), list.end());
}

void resetTimers() {
    timers().list.clear();
    timers().nextThreadId = kFirstThreadTimer;
}

} // namespace tvp::user

using namespace tvp::user;

extern "C" {

UINT_PTR WINAPI SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc) {
    if (hWnd && !findOrFail(hWnd)) {
        return 0;
    }
    UINT interval = std::clamp(uElapse, kMinimumInterval, kMaximumInterval);
    uint64_t due = tvp::kernel::clockNow() + interval;
    Timers& all = timers();
    if (!hWnd) {
        // A thread timer keeps its identifier when it is set again by that identifier.
        if (Timer* t = nIDEvent ? findTimer(nullptr, nIDEvent) : nullptr) {
            t->interval = interval;
            t->due = due;
            t->proc = lpTimerFunc;
            return t->id;
        }
        UINT_PTR id = all.nextThreadId++;
        all.list.push_back(Timer{nullptr, id, interval, due, lpTimerFunc});
        return id;
    }
    if (Timer* t = findTimer(hWnd, nIDEvent)) {
        t->interval = interval;
        t->due = due;
        t->proc = lpTimerFunc;
    } else {
        all.list.push_back(Timer{hWnd, nIDEvent, interval, due, lpTimerFunc});
    }
    return nIDEvent ? nIDEvent : 1;
}

BOOL WINAPI KillTimer(HWND hWnd, UINT_PTR uIDEvent) {
    auto& list = timers().list;
    auto it = std::find_if(list.begin(), list.end(), [&](const Timer& t) { return t.hwnd == hWnd && t.id == uIDEvent; });
    if (it == list.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    list.erase(it);
    return TRUE;
}

} // extern "C"
