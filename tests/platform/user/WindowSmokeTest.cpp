/*
 * Runs one pass through the window system from start to end: it registers a class, creates a
 * visible top-level window and a child with id 7, and checks lookup, activation and focus. It then
 * drains the queue so painting happens, samples one pixel of the child, and destroys the parent,
 * which takes the child with it.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <tvp/testing/windows.h>

namespace {
LRESULT CALLBACK smokeProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }
TEST(WindowSmoke, CreatesShowsPaintsAndDestroys) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = smokeProc;
    wc.lpszClassName = u"SmokeWindow";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    RegisterClassW(&wc);
    HWND top = CreateWindowExW(0, u"SmokeWindow", u"Smoke", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 150, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(top);
    HWND child = CreateWindowExW(0, u"SmokeWindow", u"c", WS_CHILD | WS_VISIBLE, 5, 5, 50, 50, top, reinterpret_cast<HMENU>(7), nullptr, nullptr);
    ASSERT_TRUE(child);
    EXPECT_EQ(GetDlgItem(top, 7), child);
    EXPECT_EQ(GetActiveWindow(), top);
    EXPECT_EQ(GetFocus(), top);
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    HDC dc = GetDC(child);
    // The class brush COLOR_WINDOW + 1 stands for that system colour, so the erased child reads
    // back as GetSysColor(COLOR_WINDOW).
    EXPECT_EQ(GetPixel(dc, 1, 1), GetSysColor(COLOR_WINDOW));
    ReleaseDC(child, dc);
    EXPECT_TRUE(DestroyWindow(top));
    EXPECT_FALSE(IsWindow(child));
    tvp::resetWindowSystem();
}
}
