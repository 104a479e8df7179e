// A program written against the standard window functions alone: it makes a window with a child,
// drives it with SendInput through a GetMessageW/DispatchMessageW loop, and reads what was painted
// through GetDC and GetPixel.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

// The pad's colours before and after a completed click; GetPixel reads one back to show which
// state was painted.
constexpr COLORREF kIdle = RGB(200, 0, 0);
constexpr COLORREF kPressed = RGB(0, 160, 0);

// State shared by both window procedures and the test body, which can only reach each other
// through this global.
struct Program {
    HWND top{nullptr};
    HWND pad{nullptr};
    bool pressed{false};
    std::u16string typed;
    std::vector<std::string> events;
    COLORREF padPixel{CLR_INVALID};
    COLORREF framePixel{CLR_INVALID};
    DWORD timerAt{0};
};
Program g;

// Fills the whole client rectangle with a temporary brush that is deleted after use.
void fillClient(HWND hwnd, HDC dc, COLORREF colour) {
    RECT r;
    GetClientRect(hwnd, &r);
    HBRUSH b = CreateSolidBrush(colour);
    FillRect(dc, &r, b);
    DeleteObject(b);
}

LRESULT CALLBACK padProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        fillClient(hwnd, dc, g.pressed ? kPressed : kIdle);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
        // Coordinates are client-relative, so the click sent at pad point (10,12) logs "down
        // 10,12"; the entry is stored before SetFocus, which is why "focus" comes right after
        // "down".
        g.events.push_back("down " + std::to_string(GET_X_LPARAM(lp)) + "," + std::to_string(GET_Y_LPARAM(lp)));
        SetFocus(hwnd);
        // Capture keeps the button-up coming here even if the pointer has left the pad.
        SetCapture(hwnd);
        return 0;
    case WM_LBUTTONUP:
        ReleaseCapture();
        // Only the release changes the colour; invalidating queues the repaint that shows
        // kPressed.
        g.pressed = true;
        InvalidateRect(hwnd, nullptr, TRUE);
        g.events.push_back("up");
        return 0;
    case WM_CHAR:
        g.typed += char16_t(wp);
        return 0;
    case WM_SETFOCUS:
        g.events.push_back("focus");
        return 0;
    case WM_DESTROY:
        g.events.push_back("pad destroyed");
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

LRESULT CALLBACK topProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_TIMER: {
        // Everything typed and clicked has been handled by now: read the pixels, then close.
        KillTimer(hwnd, wp);
        g.timerAt = GetTickCount();
        HDC dc = GetDC(g.pad);
        // (3,3) lies inside the pad's 60x40 client area.
        g.padPixel = GetPixel(dc, 3, 3);
        ReleaseDC(g.pad, dc);
        HDC wdc = GetWindowDC(hwnd);
        g.framePixel = GetPixel(wdc, 150, 8); // caption, right of its text
        ReleaseDC(hwnd, wdc);
        // Posting WM_CLOSE lets default handling destroy the window, which sends WM_DESTROY to it
        // before its child, giving "top destroyed" then "pad destroyed".
        PostMessageW(hwnd, WM_CLOSE, 0, 0);
        return 0;
    }
    case WM_DESTROY:
        g.events.push_back("top destroyed");
        // The 5 comes back as WM_QUIT's wParam, and GetMessageW then answers 0, ending the loop.
        PostQuitMessage(5);
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

// One virtual-key press or release with no scan code and no time stamp.
INPUT key(WORD vk, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return in;
}

TEST(WindowProgram, ClicksAndKeysThroughTheMessageLoopAndPixelsThroughGetDC) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = topProc;
    wc.lpszClassName = u"OutsideTop";
    // A system colour is given as a brush by its index plus one.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_3DFACE + 1);
    ASSERT_TRUE(RegisterClassW(&wc));
    wc.lpfnWndProc = padProc;
    wc.lpszClassName = u"OutsidePad";
    // The pad has no background brush, so its WM_PAINT alone colours it.
    wc.hbrBackground = nullptr;
    ASSERT_TRUE(RegisterClassW(&wc));

    // Asks for a 200x120 client area; AdjustWindowRectEx grows it to the outer size, and the
    // checks below confirm the client size.
    RECT frame{0, 0, 200, 120};
    ASSERT_TRUE(AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0));
    g.top = CreateWindowExW(0, u"OutsideTop", u"Outside", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30,
                            frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(g.top);
    RECT client;
    GetClientRect(g.top, &client);
    EXPECT_EQ(client.right, 200);
    EXPECT_EQ(client.bottom, 120);
    // The child id 100 goes in the menu slot, which is how GetDlgItem finds it.
    g.pad = CreateWindowExW(0, u"OutsidePad", u"", WS_CHILD | WS_VISIBLE, 20, 10, 60, 40, g.top,
                            reinterpret_cast<HMENU>(100), nullptr, nullptr);
    ASSERT_TRUE(g.pad);
    EXPECT_EQ(GetDlgItem(g.top, 100), g.pad);
    UpdateWindow(g.top);

    POINT at{10, 12};
    ClientToScreen(g.pad, &at);
    INPUT mouse[3] = {};
    for (auto& m : mouse) {
        m.type = INPUT_MOUSE;
    }
    // Absolute positions are scaled to 65536 steps across the screen; x truncates while y rounds
    // up, e.g. y = 101 on a 768-pixel screen gives ceil(6619136 / 768) = 8619.
    mouse[0].mi.dx = at.x * 65536 / GetSystemMetrics(SM_CXSCREEN);
    mouse[0].mi.dy = (at.y * 65536 + GetSystemMetrics(SM_CYSCREEN) - 1) / GetSystemMetrics(SM_CYSCREEN);
    mouse[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    mouse[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    mouse[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ASSERT_EQ(SendInput(3, mouse, sizeof(INPUT)), 3u);
    // Shift is held only around H.
    INPUT keys[6] = {key(VK_SHIFT, false), key('H', false), key('H', true), key(VK_SHIFT, true), key('I', false),
                     key('I', true)};
    ASSERT_EQ(SendInput(6, keys, sizeof(INPUT)), 6u);
    DWORD start = GetTickCount();
    // One-shot: the WM_TIMER handler kills it before reading the pixels.
    ASSERT_TRUE(SetTimer(g.top, 1, 250, nullptr));

    MSG msg;
    int result;
    while ((result = GetMessageW(&msg, nullptr, 0, 0)) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
    EXPECT_EQ(msg.wParam, 5u);
    // The idle loop waited for the timer on the virtual clock: exactly its interval.
    EXPECT_EQ(g.timerAt - start, 250u);
    EXPECT_EQ(g.events, (std::vector<std::string>{"down 10,12", "focus", "up", "top destroyed", "pad destroyed"}));
    EXPECT_EQ(g.typed, u"Hi");
    EXPECT_EQ(g.padPixel, kPressed);
    EXPECT_EQ(g.framePixel, GetSysColor(COLOR_ACTIVECAPTION));
    EXPECT_FALSE(IsWindow(g.top));
    EXPECT_FALSE(IsWindow(g.pad));
}

} // namespace
