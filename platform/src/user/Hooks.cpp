// Keyboard hooks: the chain of WH_KEYBOARD procedures that the queue runs for every key it hands out.
#include "MenuHooks.h"

#include <winerror.h>
#include <winuser.h>

#include <tvp/testing/dialogs.h>

#include <list>
#include <memory>
#include <vector>

namespace {

struct Hook {
    HHOOK handle{nullptr};
    HOOKPROC proc{nullptr};
    bool removed{false};
};

// The chain, newest first. A hook removed while the chain runs stays in the list, marked, until no
// call is running, so that the positions the running calls hold stay valid: a hook may unhook itself
// (or another) and still pass the key on with CallNextHookEx.
struct HookChain {
    std::list<std::shared_ptr<Hook>> hooks;
    std::vector<std::list<std::shared_ptr<Hook>>::iterator> running; // innermost call last
    uintptr_t nextHandle{0};
};

HookChain& chain() {
    static HookChain* instance = new HookChain; // lives to the end of the process
    return *instance;
}

// Handles are counted up from a base of their own and never given twice.
constexpr uintptr_t kHookHandleBase = 0x4B000000;

void purge(HookChain& c) {
    if (!c.running.empty()) {
        return;
    }
    c.hooks.remove_if([](const std::shared_ptr<Hook>& h) { return h->removed; });
}

// Calls the first live hook at or after position; 0 when the chain ends before one.
LRESULT callFrom(HookChain& c, std::list<std::shared_ptr<Hook>>::iterator position, int code, WPARAM wParam,
                 LPARAM lParam) {
    while (position != c.hooks.end() && (*position)->removed) {
        ++position;
    }
    if (position == c.hooks.end()) {
        return 0;
    }
    std::shared_ptr<Hook> hook = *position; // held: the procedure may unhook itself
    c.running.push_back(position);
    LRESULT result = hook->proc(code, wParam, lParam);
    c.running.pop_back();
    purge(c);
    return result;
}

} // namespace

namespace tvp::user {

LRESULT callKeyboardHooks(int code, WPARAM virtualKey, LPARAM keyFlags) {
    HookChain& c = chain();
    return callFrom(c, c.hooks.begin(), code, virtualKey, keyFlags);
}

} // namespace tvp::user

namespace tvp {

size_t keyboardHookCount() {
    size_t n = 0;
    for (const auto& h : chain().hooks) {
        n += h->removed ? 0 : 1;
    }
    return n;
}

} // namespace tvp

extern "C" HHOOK WINAPI SetWindowsHookExW(int idHook, HOOKPROC lpfn, HINSTANCE hmod, DWORD dwThreadId) {
    if (idHook != WH_KEYBOARD) {
        SetLastError(ERROR_INVALID_HOOK_FILTER);
        return nullptr;
    }
    if (!lpfn) {
        SetLastError(ERROR_INVALID_FILTER_PROC);
        return nullptr;
    }
    // Everything runs on one thread, so a hook for "the thread" and a hook for all threads are the same.
    HookChain& c = chain();
    auto hook = std::make_shared<Hook>();
    hook->handle = reinterpret_cast<HHOOK>(kHookHandleBase + ++c.nextHandle);
    hook->proc = lpfn;
    c.hooks.push_front(hook);
    return hook->handle;
}

extern "C" BOOL WINAPI UnhookWindowsHookEx(HHOOK hhk) {
    HookChain& c = chain();
    for (auto& h : c.hooks) {
        if (h->handle == hhk && !h->removed) {
            h->removed = true;
            purge(c);
            return TRUE;
        }
    }
    SetLastError(ERROR_INVALID_HOOK_HANDLE);
    return FALSE;
}

extern "C" LRESULT WINAPI CallNextHookEx(HHOOK hhk, int nCode, WPARAM wParam, LPARAM lParam) {
    HookChain& c = chain();
    if (c.running.empty()) {
        return 0; // called outside any hook call: there is no chain to go on with
    }
    auto next = c.running.back();
    ++next;
    return callFrom(c, next, nCode, wParam, lParam);
}
