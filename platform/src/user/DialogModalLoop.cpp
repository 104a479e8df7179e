// What the modal loops do when their queue is empty, and the count of the loops that run.
#include "Dialog.h"
#include "MenuHooks.h"
#include "WindowSystem.h"

#include "../kernel/VirtualClock.h"

#include <tvp/testing/dialogs.h>

#include <utility>

namespace {

size_t g_modalDepth = 0;

tvp::ModalIdleHandler& handler() {
    static auto* instance = new tvp::ModalIdleHandler; // lives to the end of the process
    return *instance;
}

} // namespace

namespace tvp {

size_t modalLoopDepth() {
    return g_modalDepth;
}

void setModalIdleHandler(ModalIdleHandler h) {
    handler() = std::move(h);
}

} // namespace tvp

namespace tvp::user {

ModalLoopScope::ModalLoopScope() {
    ++g_modalDepth;
}

ModalLoopScope::~ModalLoopScope() {
    --g_modalDepth;
}

bool modalLoopIdle(int kind, HWND window) {
    if (!handler()) {
        return runIdle(kind, window);
    }
    // A copy runs, so that the handler may replace itself.
    tvp::ModalIdleHandler h = handler();
    return h(tvp::ModalLoopIdle{kind, window, g_modalDepth});
}

bool modalIdle(int kind, HWND window, HWND owner, bool notifyOwner) {
    if (notifyOwner && owner && IsWindow(owner)) {
        SendMessageW(owner, WM_ENTERIDLE, WPARAM(kind), reinterpret_cast<LPARAM>(window));
    }
    if (modalLoopIdle(kind, window)) {
        return true;
    }
    uint64_t due;
    if (nextTimerDue(due)) {
        if (due > tvp::kernel::clockNow()) {
            tvp::kernel::clockAdvanceTo(due);
        }
        return true;
    }
    noteDeadlock();
    return false;
}

} // namespace tvp::user
