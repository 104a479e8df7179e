// The virtual clock, timers, and the queue: filters and removal, WM_QUIT, and what a message loop does
// when nothing can come.
#include "WindowFixture.h"

#include "harness/GuiDriver.h"

#include <vector>

using namespace windowtest;

namespace {

using TimersAndQueue = WindowFixture;

TEST_F(TimersAndQueue, SleepMovesTheClockAndAnIdleLoopJumpsToTheNextTimer) {
    // GetTickCount is the low 32 bits of GetTickCount64, and Sleep moves the clock by exactly its
    // argument.
    DWORD start = GetTickCount();
    EXPECT_EQ(GetTickCount64() & 0xFFFFFFFF, start);
    Sleep(250);
    EXPECT_EQ(GetTickCount(), start + 250);

    HWND w = popup(RECT{0, 0, 10, 10});
    harness::pumpUntilIdle();
    ASSERT_EQ(SetTimer(w, 1, 100, nullptr), 1u);
    ASSERT_EQ(SetTimer(w, 2, 30, nullptr), 2u);
    DWORD t0 = GetTickCount();
    MSG m;
    // Not due yet: PeekMessage does not wait.
    EXPECT_FALSE(PeekMessageW(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    std::vector<std::pair<UINT_PTR, DWORD>> fired;
    // With nothing else queued, GetMessageW moves the clock to the next due timer. Timer 2 fires
    // every 30 and timer 1 every 100, so they fire at 30, 60, 90, 100 and 120; the loop stops
    // after five.
    while (fired.size() < 5 && GetMessageW(&m, nullptr, 0, 0)) {
        if (m.message == WM_TIMER) {
            // Times are taken relative to t0, so the clock's starting value does not matter.
            fired.push_back({m.wParam, m.time - t0});
            EXPECT_EQ(GetMessageTime(), LONG(m.time));
        }
        DispatchMessageW(&m);
    }
    EXPECT_EQ(fired, (std::vector<std::pair<UINT_PTR, DWORD>>{{2, 30}, {2, 60}, {2, 90}, {1, 100}, {2, 120}}));
    EXPECT_TRUE(KillTimer(w, 2));
    // A timer that is already killed cannot be killed again.
    EXPECT_FALSE(KillTimer(w, 2));
    // With timer 2 gone, the next event is timer 1's second firing at 200.
    ASSERT_TRUE(GetMessageW(&m, nullptr, 0, 0));
    EXPECT_EQ(m.wParam, 1u);
    EXPECT_EQ(GetTickCount() - t0, 200u);
    // A window's timers end with it.
    DestroyWindow(w);
    // Fails because destroying the window removed its timer.
    EXPECT_FALSE(KillTimer(w, 1));
}

// Counts only the WM_TIMER calls of timerProc.
int g_procCalls = 0;
void CALLBACK timerProc(HWND, UINT msg, UINT_PTR, DWORD) {
    g_procCalls += msg == WM_TIMER;
}
// Fails the test if DispatchMessageW ever calls it.
void CALLBACK notATimer(HWND, UINT, UINT_PTR, DWORD) {
    ADD_FAILURE() << "an address carried by a message was called";
}

TEST_F(TimersAndQueue, TimerProceduresAndThreadTimers) {
    g_procCalls = 0;
    // A timer without a window gets a nonzero identifier chosen by the system.
    UINT_PTR id = SetTimer(nullptr, 0, 10, timerProc);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(SetTimer(nullptr, id, 20, timerProc), id); // reset by its identifier
    MSG m;
    // The thread timer's WM_TIMER carries no window and has its procedure in lParam; dispatching
    // it calls timerProc.
    ASSERT_TRUE(GetMessageW(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, UINT(WM_TIMER));
    EXPECT_EQ(m.hwnd, nullptr);
    EXPECT_EQ(reinterpret_cast<TIMERPROC>(m.lParam), timerProc);
    DispatchMessageW(&m);
    EXPECT_EQ(g_procCalls, 1);
    KillTimer(nullptr, id);
    // A forged WM_TIMER whose procedure is no live timer's is not called.
    MSG forged{nullptr, WM_TIMER, 99, reinterpret_cast<LPARAM>(notATimer), 0, {0, 0}};
    // Returns 0, and notATimer is never reached.
    EXPECT_EQ(DispatchMessageW(&forged), 0);
    // Intervals below the minimum are raised to it.
    DWORD t0 = GetTickCount();
    SetTimer(nullptr, 0, 0, timerProc);
    ASSERT_TRUE(GetMessageW(&m, nullptr, 0, 0));
    // The first message arrives 10 ticks later, not at once.
    EXPECT_EQ(GetTickCount() - t0, 10u);
}

TEST_F(TimersAndQueue, PeekFiltersRemovalAndQuit) {
    HWND a = popup(RECT{0, 0, 10, 10});
    HWND b = popup(RECT{0, 0, 10, 10});
    harness::pumpUntilIdle();
    PostMessageW(a, WM_USER + 1, 1, 0);
    PostMessageW(b, WM_USER + 2, 2, 0);
    PostMessageW(nullptr, WM_USER + 3, 3, 0);
    MSG m;
    // By window, by range, and without removal.
    ASSERT_TRUE(PeekMessageW(&m, b, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, UINT(WM_USER + 2));
    // This range skips a's WM_USER + 1 and removes b's message.
    ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_USER + 2, WM_USER + 3, PM_REMOVE));
    EXPECT_EQ(m.message, UINT(WM_USER + 2));
    ASSERT_TRUE(PeekMessageW(&m, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, UINT(WM_USER + 3)); // -1: messages posted to no window
    EXPECT_EQ(m.hwnd, nullptr);
    PostQuitMessage(7);
    // WM_QUIT comes whatever the filter, after the posted messages.
    ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_USER + 1, WM_USER + 1, PM_REMOVE));
    EXPECT_EQ(m.message, UINT(WM_USER + 1));
    ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_EQ(m.message, UINT(WM_QUIT));
    EXPECT_EQ(m.wParam, 7u);
    // WM_QUIT is delivered once and is then gone.
    EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    PostQuitMessage(3);
    // GetMessageW returns FALSE for WM_QUIT, with the exit code in wParam.
    EXPECT_FALSE(GetMessageW(&m, nullptr, 0, 0));
    EXPECT_EQ(m.wParam, 3u);
    // Posted messages come before input.
    harness::queueKey('K', true);
    PostMessageW(a, WM_USER, 0, 0);
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, UINT(WM_USER));
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, UINT(WM_KEYDOWN));
}

TEST_F(TimersAndQueue, ALoopWithNothingToWaitForEndsInsteadOfHanging) {
    int before = tvp::idleDeadlocks();
    MSG m;
    // With no windows and no timers, GetMessageW returns a WM_QUIT instead of blocking, and the
    // idle deadlock counter goes up by one.
    EXPECT_FALSE(GetMessageW(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, UINT(WM_QUIT));
    EXPECT_EQ(tvp::idleDeadlocks(), before + 1);
    // With windows but no timer nothing can come either.
    popup(RECT{0, 0, 10, 10});
    harness::pumpUntilIdle();
    EXPECT_FALSE(GetMessageW(&m, nullptr, 0, 0));
    EXPECT_EQ(tvp::idleDeadlocks(), before + 2);
    // A loop of PeekMessage and WaitMessage ends the same way.
    int rounds = 0;
    // The first peek finds nothing, so rounds becomes 1 and WaitMessage runs; the second peek gets
    // WM_QUIT and ends the loop.
    while (!PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE) && ++rounds < 10) {
        WaitMessage();
    }
    EXPECT_EQ(m.message, UINT(WM_QUIT));
    EXPECT_EQ(rounds, 1);
}

TEST_F(TimersAndQueue, AnIdleScriptRunsItsStepsInsideTheLoop) {
    HWND w = popup(RECT{0, 0, 40, 40});
    std::vector<UINT> seen;
    // Replaces the handler directly in the map and returns false, so DefWindowProcW still handles
    // WM_CLOSE and destroys the window.
    handlers()[w] = [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT&) {
        if (msg == WM_USER || msg == WM_LBUTTONDOWN || msg == WM_CLOSE) {
            seen.push_back(msg);
        }
        return false;
    };
    // Each step queues the next thing the loop must handle, and the loop only ends when the last
    // step posts WM_QUIT.
    harness::IdleScript script;
    script.then([&] { PostMessageW(w, WM_USER, 0, 0); })
        .then([&] { 
            // The pointer moves inside w before the press, so the button-down reaches w as
            // WM_LBUTTONDOWN.
            harness::queueMouseMove(POINT{5, 5});
            harness::queueButton(harness::Button::Left, true);
        })
        .then([&] { PostMessageW(w, WM_CLOSE, 0, 0); })
        .then([&] { PostQuitMessage(0); });
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    EXPECT_EQ(seen, (std::vector<UINT>{WM_USER, WM_LBUTTONDOWN, WM_CLOSE}));
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(script.starved(), 0);
    // A loop that goes idle with no step left is recorded, and ends.
    EXPECT_FALSE(GetMessageW(&m, nullptr, 0, 0));
    // Going idle after the last step is counted as starved, and GetMessageW ends the loop.
    EXPECT_EQ(script.starved(), 1);
}

TEST_F(TimersAndQueue, AQueueHoldsABoundedNumberOfPostedMessages) {
    HWND w = popup(RECT{0, 0, 10, 10});
    harness::pumpUntilIdle();
    int posted = 0;
    // The 20000 bound only stops a runaway loop; posting fails after 10000 messages, with
    // ERROR_NOT_ENOUGH_QUOTA.
    while (PostMessageW(w, WM_USER, 0, 0) && posted < 20000) {
        ++posted;
    }
    EXPECT_EQ(posted, 10000);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_QUOTA));
    EXPECT_EQ(harness::pumpUntilIdle(), 10000);
    // Once the queue has been drained, posting succeeds again.
    EXPECT_TRUE(PostMessageW(w, WM_USER, 0, 0));
}

} // namespace
