// Keyboard hooks: called for every key the queue hands out, newest first, able to swallow keys, and
// safe to remove inside their own call.
#include <gtest/gtest.h>

#include <windows.h>

#include <tvp/testing/dialogs.h>
#include <tvp/testing/windows.h>

#include <string>
#include <vector>

namespace {

struct HookCall {
    char hook;
    int code;
    WPARAM vk;
    bool up;
};
std::vector<HookCall> g_calls;
HHOOK g_first = nullptr;
HHOOK g_second = nullptr;
bool g_swallowX = false;
bool g_unhookSelf = false;

LRESULT CALLBACK firstHook(int code, WPARAM wp, LPARAM lp) {
    g_calls.push_back({'1', code, wp, (lp & (LPARAM(1) << 31)) != 0});
    return CallNextHookEx(g_first, code, wp, lp);
}

LRESULT CALLBACK secondHook(int code, WPARAM wp, LPARAM lp) {
    g_calls.push_back({'2', code, wp, (lp & (LPARAM(1) << 31)) != 0});
    if (g_unhookSelf) {
        UnhookWindowsHookEx(g_second);
        g_second = nullptr;
    }
    if (g_swallowX && wp == 'X') {
        return 1;
    }
    return CallNextHookEx(g_second, code, wp, lp);
}

LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    return DefWindowProcW(hwnd, msg, wp, lp);
}

class HookTest : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = windowProc;
        wc.lpszClassName = u"HookTestWindow";
        RegisterClassExW(&wc);
        m_window = CreateWindowExW(0, u"HookTestWindow", u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                                   nullptr, nullptr, nullptr, nullptr);
        SetFocus(m_window);
        g_calls.clear();
        g_swallowX = false;
        g_unhookSelf = false;
    }
    void TearDown() override {
        for (HHOOK* h : {&g_first, &g_second}) {
            if (*h) {
                UnhookWindowsHookEx(*h);
                *h = nullptr;
            }
        }
        tvp::resetWindowSystem();
    }
    void tap(WORD vk) {
        keybd_event(BYTE(vk), 0, 0, 0);
        keybd_event(BYTE(vk), 0, KEYEVENTF_KEYUP, 0);
    }
    // The key-down messages that reached the window procedure, as characters.
    std::string drain() {
        std::string keys;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_KEYDOWN) {
                keys.push_back(char(msg.wParam));
            }
            DispatchMessageW(&msg);
        }
        return keys;
    }
    HWND m_window{nullptr};
};

TEST_F(HookTest, HooksSeeEveryKeyNewestFirstAndCanSwallowIt) {
    g_first = SetWindowsHookExW(WH_KEYBOARD, firstHook, nullptr, 0);
    g_second = SetWindowsHookExW(WH_KEYBOARD, secondHook, nullptr, 0);
    ASSERT_NE(g_first, nullptr);
    ASSERT_NE(g_second, nullptr);
    EXPECT_EQ(tvp::keyboardHookCount(), 2u);
    g_swallowX = true;
    tap('A');
    tap('X');
    tap('B');
    EXPECT_EQ(drain(), "AB"); // X never reached the window
    std::string order;
    for (const HookCall& c : g_calls) {
        EXPECT_EQ(c.code, HC_ACTION);
        order.push_back(c.hook);
        order.push_back(char(c.vk));
        order.push_back(c.up ? 'u' : 'd');
    }
    // Each key down and up, the newest hook first; X went no further than the second hook.
    EXPECT_EQ(order, "2Ad1Ad2Au1Au2Xd2Xu2Bd1Bd2Bu1Bu");
    // A key only looked at (PM_NOREMOVE) does not reach the hooks.
    g_calls.clear();
    tap('C');
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE) && msg.message != WM_KEYDOWN) {
        PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
        DispatchMessageW(&msg);
    }
    EXPECT_TRUE(g_calls.empty());
    drain();
}

TEST_F(HookTest, AHookRemovedInsideItsOwnCallPassesTheKeyOn) {
    g_first = SetWindowsHookExW(WH_KEYBOARD, firstHook, nullptr, 0);
    g_second = SetWindowsHookExW(WH_KEYBOARD, secondHook, nullptr, 0);
    g_unhookSelf = true;
    tap('A');
    EXPECT_EQ(drain(), "A");
    ASSERT_GE(g_calls.size(), 3u);
    EXPECT_EQ(g_calls[0].hook, '2');
    EXPECT_EQ(g_calls[1].hook, '1'); // the chain went on after the removal
    EXPECT_EQ(g_calls[2].hook, '1'); // the key up: the second hook is gone
    EXPECT_EQ(tvp::keyboardHookCount(), 1u);
}

TEST_F(HookTest, RefusedHooksAndHandles) {
    SetLastError(0);
    EXPECT_EQ(SetWindowsHookExW(7, firstHook, nullptr, 0), nullptr); // WH_MOUSE does not exist here
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HOOK_FILTER));
    EXPECT_EQ(SetWindowsHookExW(WH_KEYBOARD, nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_FILTER_PROC));
    HHOOK h = SetWindowsHookExW(WH_KEYBOARD, firstHook, nullptr, 0);
    EXPECT_TRUE(UnhookWindowsHookEx(h));
    EXPECT_FALSE(UnhookWindowsHookEx(h));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HOOK_HANDLE));
    EXPECT_EQ(CallNextHookEx(nullptr, HC_ACTION, 'A', 0), 0); // outside any hook call
}

} // namespace
