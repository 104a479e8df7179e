// A parent window that records what its controls tell it (WM_COMMAND, WM_HSCROLL, WM_VSCROLL,
// WM_DRAWITEM and the WM_CTLCOLOR* questions), and a fixture that starts and ends every test with no
// windows and no queued input.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <tvp/testing/windows.h>

#include <functional>
#include <string>
#include <vector>

namespace controlstest {

struct Note {
    UINT msg{0};
    WORD code{0};   // notification or SB_ code
    WORD value{0};  // the control's identifier for WM_COMMAND, the position for scrolling
    HWND from{nullptr};
    bool operator==(const Note&) const = default;
};

inline std::vector<Note>& notes() {
    static std::vector<Note> v;
    return v;
}

// What the parent does with a message before recording it; answers true with a result to answer it.
inline std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT&)>& parentHook() {
    static std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT&)> h;
    return h;
}

inline LRESULT CALLBACK parentProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_COMMAND:
        notes().push_back(Note{msg, HIWORD(wp), LOWORD(wp), reinterpret_cast<HWND>(lp)});
        break;
    case WM_HSCROLL:
    case WM_VSCROLL:
        notes().push_back(Note{msg, LOWORD(wp), HIWORD(wp), reinterpret_cast<HWND>(lp)});
        break;
    default:
        break;
    }
    if (auto hook = parentHook()) {
        LRESULT r = 0;
        if (hook(hwnd, msg, wp, lp, r)) {
            return r;
        }
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

constexpr const char16_t* kParentClass = u"ControlsTestParent";

class ControlsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        tvp::resetWindowSystem();
        notes().clear();
        parentHook() = nullptr;
        WNDCLASSW wc{};
        if (!GetClassInfoW(nullptr, kParentClass, &wc)) {
            wc.lpfnWndProc = parentProc;
            wc.lpszClassName = kParentClass;
            wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_3DFACE + 1);
            ASSERT_TRUE(RegisterClassW(&wc));
        }
        parent = CreateWindowExW(0, kParentClass, u"Parent", WS_POPUP | WS_VISIBLE, 10, 10, 300, 200, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(parent, nullptr);
    }
    void TearDown() override {
        parentHook() = nullptr;
        tvp::resetWindowSystem();
        notes().clear();
    }

    HWND control(const char16_t* cls, DWORD style, RECT r, int id, const char16_t* text = u"") {
        return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                               r.bottom - r.top, parent, reinterpret_cast<HMENU>(INT_PTR(id)), nullptr, nullptr);
    }

    // The WM_COMMAND codes the parent heard, in order.
    static std::vector<WORD> commands() {
        std::vector<WORD> v;
        for (const Note& n : notes()) {
            if (n.msg == WM_COMMAND) {
                v.push_back(n.code);
            }
        }
        return v;
    }

    // A window rendered as PrintWindow draws it, read back pixel by pixel.
    class Picture {
    public:
        explicit Picture(HWND w) {
            RECT r;
            GetWindowRect(w, &r);
            HDC screen = GetDC(nullptr);
            m_dc = CreateCompatibleDC(screen);
            m_bitmap = CreateCompatibleBitmap(screen, r.right - r.left, r.bottom - r.top);
            ReleaseDC(nullptr, screen);
            m_old = SelectObject(m_dc, m_bitmap);
            PrintWindow(w, m_dc, 0);
        }
        ~Picture() {
            SelectObject(m_dc, m_old);
            DeleteObject(m_bitmap);
            DeleteDC(m_dc);
        }
        COLORREF at(int x, int y) const { return GetPixel(m_dc, x, y); }
        // Whether any pixel of the rectangle has the colour.
        bool has(RECT r, COLORREF c) const {
            for (int y = r.top; y < r.bottom; ++y) {
                for (int x = r.left; x < r.right; ++x) {
                    if (at(x, y) == c) {
                        return true;
                    }
                }
            }
            return false;
        }

    private:
        HDC m_dc;
        HBITMAP m_bitmap;
        HGDIOBJ m_old;
    };

    HWND parent{nullptr};
};

} // namespace controlstest
