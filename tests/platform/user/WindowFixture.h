// A window class whose windows answer messages through handlers that each test gives, and a fixture
// that starts and ends every test with no windows, no queued input and no timers.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <tvp/testing/windows.h>

#include <functional>
#include <map>

namespace windowtest {

// Answers a message itself (true, with the result) or leaves it to DefWindowProcW (false).
using Handler = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT&)>;

inline std::map<HWND, Handler>& handlers() {
    static std::map<HWND, Handler> map;
    return map;
}

inline Handler& pendingHandler() {
    static Handler h;
    return h;
}

inline LRESULT CALLBACK testProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto it = handlers().find(hwnd);
    if (it == handlers().end() && pendingHandler()) {
        // The handler given to create() belongs to the window being created, from its first message.
        it = handlers().emplace(hwnd, std::move(pendingHandler())).first;
        pendingHandler() = nullptr;
    }
    if (it != handlers().end() && it->second) {
        Handler h = it->second; // the handler may replace itself or destroy the window
        LRESULT r = 0;
        if (h(hwnd, msg, wp, lp, r)) {
            return r;
        }
    }
    if (msg == WM_NCDESTROY) {
        handlers().erase(hwnd);
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

constexpr const char16_t* kClass = u"WindowTestClass";
constexpr const char16_t* kDblClass = u"WindowTestDoubleClicks";

class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        tvp::resetWindowSystem();
        handlers().clear();
        registerOnce(kClass, CS_HREDRAW | CS_VREDRAW);
        registerOnce(kDblClass, CS_DBLCLKS);
    }
    void TearDown() override {
        tvp::resetWindowSystem();
        handlers().clear();
        pendingHandler() = nullptr;
    }

    static void registerOnce(const char16_t* name, UINT style) {
        WNDCLASSW wc{};
        if (GetClassInfoW(nullptr, name, &wc)) {
            return;
        }
        wc.style = style;
        wc.lpfnWndProc = testProc;
        wc.cbWndExtra = 2 * sizeof(LONG_PTR);
        wc.lpszClassName = name;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        ASSERT_TRUE(RegisterClassW(&wc));
    }

    static HWND create(DWORD style, RECT r, HWND parent = nullptr, int id = 0, Handler h = nullptr,
                       const char16_t* cls = kClass, DWORD exStyle = 0, const char16_t* text = u"") {
        pendingHandler() = std::move(h);
        HWND hwnd = CreateWindowExW(exStyle, cls, text, style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                    parent, reinterpret_cast<HMENU>(INT_PTR(id)), nullptr, nullptr);
        pendingHandler() = nullptr;
        return hwnd;
    }
    static HWND popup(RECT r, Handler h = nullptr, DWORD extra = 0) {
        return create(WS_POPUP | WS_VISIBLE | extra, r, nullptr, 0, std::move(h));
    }
    static HWND child(HWND parent, RECT r, int id = 0, Handler h = nullptr, DWORD extra = 0) {
        return create(WS_CHILD | WS_VISIBLE | extra, r, parent, id, std::move(h));
    }
    // A handler that paints the client area in one colour.
    static Handler painter(COLORREF colour) {
        return [colour](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT& r) {
            if (msg != WM_PAINT) {
                return false;
            }
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            RECT c;
            GetClientRect(hwnd, &c);
            HBRUSH b = CreateSolidBrush(colour);
            FillRect(dc, &c, b);
            DeleteObject(b);
            EndPaint(hwnd, &ps);
            r = 0;
            return true;
        };
    }
    static COLORREF pixel(HWND hwnd, int x, int y) {
        HDC dc = GetDC(hwnd);
        COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(hwnd, dc);
        return c;
    }
};

} // namespace windowtest
