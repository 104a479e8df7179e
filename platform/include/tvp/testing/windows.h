// Test seams of the window system: a spy on the messages that reach window procedures, the hook that
// a message loop calls when it has nothing to do, the virtual clock, and a reset between tests.
#pragma once

#include <tvp/export.h>
#include <windows.h>

#include <cstdint>
#include <functional>

namespace tvp {

// One message on its way to a window procedure.
struct SpiedMessage {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool posted; // taken from the queue and dispatched, rather than sent
    int depth;   // how many sent messages were running when this one started
};

// Every message that SendMessageW (and the window system's own sends) or DispatchMessageW delivers is
// shown to the spy first. An empty function removes it.
TVP_EXPORT void setMessageSpy(std::function<void(const SpiedMessage&)> spy);

// Called when a message loop finds its queue empty: GetMessageW with kind -1, a modal loop with its
// MSGF_ kind and window. The hook answers true when it did something that may give the loop work
// (queued input, posted a message, ended a dialog), false when it has nothing left; the loop then
// stops waiting instead of hanging. An empty function removes it.
TVP_EXPORT void setIdleHook(std::function<bool(int kind, HWND window)> hook);
// What a modal loop calls when it goes idle: the hook's answer, false without a hook.
TVP_EXPORT bool runIdleHook(int kind, HWND window);
// How many times a message loop found nothing that could ever arrive and ended itself.
TVP_EXPORT int idleDeadlocks();

// The virtual clock, in milliseconds.
TVP_EXPORT uint64_t clockNow();
TVP_EXPORT void advanceClock(uint64_t milliseconds);

// Destroys every window, and empties the queue, the timers, the key and mouse state, focus, activation
// and capture. Classes stay registered.
TVP_EXPORT void resetWindowSystem();

} // namespace tvp
