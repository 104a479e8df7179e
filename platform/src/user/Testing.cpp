// The window system's test seams.
#include "WindowSystem.h"

#include "../kernel/VirtualClock.h"

#include <tvp/testing/windows.h>

namespace tvp::user {

namespace {

// State shared by the spy, the idle hook and the deadlock count; inSpy stays true while the spy
// runs, so a nested call to spy returns at once.
struct Seams {
    std::function<void(const SpiedMessage&)> spy;
    std::function<bool(int, HWND)> idle;
    int deadlocks{0};
    bool inSpy{false};
};

Seams& seams() {
    static Seams s;
    return s;
}

} // namespace

void spy(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool posted, int depth) {
    Seams& s = seams();
    if (!s.spy || s.inSpy) {
        return;
    }
    // A spy that sends messages itself does not see its own.
    s.inSpy = true;
    s.spy(SpiedMessage{hwnd, msg, wp, lp, posted, depth});
    s.inSpy = false;
}

bool runIdle(int kind, HWND window) {
    // The hook is copied before the call, so a hook that replaces itself through setIdleHook does
    // not destroy the function object that is still running.
    auto hook = seams().idle;
    return hook && hook(kind, window);
}

void noteDeadlock() {
    ++seams().deadlocks;
}

} // namespace tvp::user

namespace tvp {

void setMessageSpy(std::function<void(const SpiedMessage&)> spy) {
    user::seams().spy = std::move(spy);
}

void setIdleHook(std::function<bool(int kind, HWND window)> hook) {
    user::seams().idle = std::move(hook);
}

bool runIdleHook(int kind, HWND window) {
    return user::runIdle(kind, window);
}

int idleDeadlocks() {
    return user::seams().deadlocks;
}

uint64_t clockNow() {
    return kernel::clockNow();
}

void advanceClock(uint64_t milliseconds) {
    kernel::clockAdvance(milliseconds);
}

void resetWindowSystem() {
    using namespace user;
    // Each round takes a fresh copy of the desktop's children, because DestroyWindow changes that
    // list; windows that appear while others are destroyed are caught by a later round, up to four
    // rounds.
    for (int round = 0; round < 4; ++round) {
        std::vector<HWND> tops = desktop()->children;
        if (tops.empty()) {
            break;
        }
        for (HWND h : tops) {
            // A window in the copy may already be gone when its turn comes, so only windows still
            // found are destroyed.
            if (find(h)) {
                DestroyWindow(h);
            }
        }
    }
    // Queues, timers, input and focus are cleared only after the windows are gone, so anything
    // their destruction left behind is dropped.
    resetQueue();
    resetTimers();
    resetInput();
    resetFocus();
}

} // namespace tvp
