// What the modal loops do when their queue is empty: the test seam.
#include "MenuHooks.h"

#include <tvp/testing/dialogs.h>

#include <utility>

namespace {

struct ModalState {
    tvp::ModalIdleHandler handler;
    size_t depth{0};
};

ModalState& state() {
    static ModalState* instance = new ModalState; // lives to the end of the process
    return *instance;
}

} // namespace

namespace tvp {

void setModalIdleHandler(ModalIdleHandler handler) {
    state().handler = std::move(handler);
}

size_t modalLoopDepth() {
    return state().depth;
}

} // namespace tvp

namespace tvp::user {

bool modalLoopIdle(int kind, HWND window) {
    ModalState& s = state();
    if (!s.handler) {
        return false;
    }
    // A copy runs, so that the handler may replace itself.
    tvp::ModalIdleHandler handler = s.handler;
    return handler(tvp::ModalLoopIdle{kind, window, s.depth});
}

} // namespace tvp::user
