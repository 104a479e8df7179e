// Menu mode without a display: the bar and its pop-ups driven by keys and clicks inside the menu's
// modal loop, and TrackPopupMenuEx.
#include <gtest/gtest.h>

#include <windows.h>

#include <tvp/testing/dialogs.h>
#include <tvp/testing/windows.h>

#include <deque>
#include <functional>
#include <vector>

namespace {

// Runs the menu's modal loop without a display. A test queues steps in m_steps, and the modal idle
// handler installed in SetUp runs one step each time the loop goes idle. Each step usually feeds a
// key or a click. When the queue is empty the handler returns false, which closes the menu.
// ownerProc records WM_COMMAND and the menu notifications in g_seen, and commands() and order()
// read them back. Tests start menu mode with a key or click, and pump() dispatches it, running the
// loop to its end.
std::vector<MSG> g_seen;

LRESULT CALLBACK ownerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_COMMAND:
    case WM_INITMENU:
    case WM_INITMENUPOPUP:
    case WM_MENUSELECT:
    case WM_ENTERMENULOOP:
    case WM_EXITMENULOOP:
    case WM_UNINITMENUPOPUP:
        g_seen.push_back(MSG{hwnd, msg, wp, lp, 0, {0, 0}});
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

void key(WORD vk, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &in, sizeof(in));
}

void tap(WORD vk) {
    key(vk, false);
    key(vk, true);
}

void click(POINT screen) {
    SetCursorPos(screen.x, screen.y);
    mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
    mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
}

class MenuModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = ownerProc;
        wc.lpszClassName = u"MenuModeOwner";
        RegisterClassExW(&wc);
        m_window = CreateWindowExW(0, u"MenuModeOwner", u"Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 400,
                                   300, nullptr, nullptr, nullptr, nullptr);
        HMENU bar = CreateMenu();
        m_file = CreatePopupMenu();
        m_recent = CreatePopupMenu();
        AppendMenuW(m_recent, MF_STRING, 70, u"&One");
        AppendMenuW(m_file, MF_STRING, 60000, u"&Open");
        AppendMenuW(m_file, MF_STRING | MF_GRAYED, 60001, u"&Save\tCtrl+S");
        AppendMenuW(m_file, MF_POPUP, reinterpret_cast<UINT_PTR>(m_recent), u"&Recent");
        // The separator gives arrow navigation a line in the pop-up that is not an item.
        AppendMenuW(m_file, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(m_file, MF_STRING, 60002, u"E&xit");
        AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(m_file), u"&File");
        AppendMenuW(bar, MF_STRING, 60003, u"&Help");
        SetMenu(m_window, bar);
        SetFocus(m_window);
        g_seen.clear();
        // Running one step per idle means each key arrives on its own loop turn, after the menu
        // has handled the one before it.
        tvp::setModalIdleHandler([this](const tvp::ModalLoopIdle& idle) {
            if (m_steps.empty()) {
                return false;
            }
            // Confirms that the idle comes from a menu loop and not from some other modal loop.
            EXPECT_EQ(idle.kind, MSGF_MENU);
            auto step = m_steps.front();
            m_steps.pop_front();
            step();
            return true;
        });
    }
    void TearDown() override {
        tvp::setModalIdleHandler(nullptr);
        tvp::resetWindowSystem();
    }
    void pump() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    std::vector<WPARAM> commands() const {
        std::vector<WPARAM> out;
        for (const MSG& m : g_seen) {
            if (m.message == WM_COMMAND) {
                out.push_back(m.wParam);
            }
        }
        return out;
    }
    std::vector<UINT> order() const {
        std::vector<UINT> out;
        for (const MSG& m : g_seen) {
            if (m.message != WM_MENUSELECT) {
                out.push_back(m.message);
            }
        }
        return out;
    }
    POINT barItem(int dx) {
        // The bar sits directly above the client area. So the client origin in screen coordinates,
        // moved up by half a menu line, is the bar's vertical middle, dx pixels from its left
        // edge.
        POINT p{0, 0};
        ClientToScreen(m_window, &p);
        return POINT{p.x + dx, p.y - GetSystemMetrics(SM_CYMENU) / 2};
    }
    HWND m_window{nullptr};
    HMENU m_file{nullptr};
    HMENU m_recent{nullptr};
    std::deque<std::function<void()>> m_steps;
};

TEST_F(MenuModeTest, AltThenArrowsAndEnterChooseAnItem) {
    m_steps = {[] { tap(VK_DOWN); }, [] { tap(VK_DOWN); }, [] { tap(VK_DOWN); }, [] { tap(VK_DOWN); },
               [] { tap(VK_RETURN); }};
    tap(VK_MENU);
    pump();
    // Down opens File at Open; Save (greyed) and Recent are passed over, the separator is skipped.
    EXPECT_EQ(commands(), (std::vector<WPARAM>{MAKEWPARAM(60002, 0)}));
    // No second WM_INITMENUPOPUP appears because Recent was never opened. The command comes after
    // WM_EXITMENULOOP, and its high word 0 marks a menu source.
    EXPECT_EQ(order(), (std::vector<UINT>{WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP, WM_UNINITMENUPOPUP,
                                          WM_EXITMENULOOP, WM_COMMAND}));
    // The pop-up window went with the loop.
    EXPECT_EQ(FindWindowW(u"#32768", nullptr), nullptr);
    // A depth of 0 shows the loop has fully unwound.
    EXPECT_EQ(tvp::modalLoopDepth(), 0u);
}

TEST_F(MenuModeTest, MnemonicsOpenAndChoose) {
    m_steps = {[] { tap('R'); }, [] { tap('O'); }};
    // Tapping F with Alt held opens File straight away. R then opens Recent, and O chooses One, id
    // 70.
    key(VK_MENU, false);
    tap('F');
    key(VK_MENU, true);
    pump();
    EXPECT_EQ(commands(), (std::vector<WPARAM>{MAKEWPARAM(70, 0)}));
    size_t popups = 0;
    for (const MSG& m : g_seen) {
        if (m.message == WM_INITMENUPOPUP) {
            // The first pop-up initialised is File and the second is Recent.
            EXPECT_EQ(reinterpret_cast<HMENU>(m.wParam), popups == 0 ? m_file : m_recent);
            ++popups;
        }
    }
    EXPECT_EQ(popups, 2u);
}

TEST_F(MenuModeTest, DisabledItemsAreNotChosenAndEscapeLeaves) {
    m_steps = {[] { tap('F'); }, [] { tap('S'); }, [] { tap(VK_RETURN); }, [] { tap(VK_ESCAPE); },
               [] { tap(VK_ESCAPE); }};
    // F10 enters menu mode. S names the greyed Save, Enter does not choose it, and the two Escapes
    // then leave menu mode.
    tap(VK_F10);
    pump();
    EXPECT_TRUE(commands().empty());
    EXPECT_EQ(order().back(), UINT(WM_EXITMENULOOP));
    // An empty m_steps shows every queued step ran before the loop ended.
    EXPECT_TRUE(m_steps.empty());
}

TEST_F(MenuModeTest, AMenuThatIdlesWithNothingToComeCloses) {
    // With no steps queued, the first idle finds nothing, and the menu closes without a command.
    tap(VK_MENU);
    pump();
    EXPECT_TRUE(commands().empty());
    EXPECT_EQ(order().back(), UINT(WM_EXITMENULOOP));
}

TEST_F(MenuModeTest, ClicksOnTheBarAndThePopUp) {
    m_steps = {[] {
        HWND popup = FindWindowW(u"#32768", nullptr);
        ASSERT_NE(popup, nullptr);
        RECT r;
        GetWindowRect(popup, &r);
        // 30 pixels in and 10 down from the pop-up window's top edge lands on its first item,
        // Open.
        click(POINT{r.left + 30, r.top + 1 + 9}); // the first item, Open
    }};
    // 10 pixels into the bar is over File, so the click opens its pop-up and enters the loop.
    click(barItem(10));
    pump();
    EXPECT_EQ(commands(), (std::vector<WPARAM>{MAKEWPARAM(60000, 0)}));
    // A click on a command of the bar itself chooses it at once.
    g_seen.clear();
    int fileWidth = 0;
    {
        HDC dc = GetDC(nullptr);
        SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        SIZE s;
        GetTextExtentPoint32W(dc, u"File", 4, &s);
        // Help is expected to start after File's text width in the GUI font plus 16 pixels.
        fileWidth = s.cx + 16;
        ReleaseDC(nullptr, dc);
    }
    click(barItem(fileWidth + 10));
    pump();
    EXPECT_EQ(commands(), (std::vector<WPARAM>{MAKEWPARAM(60003, 0)}));
}

TEST_F(MenuModeTest, TrackPopupMenuReturnsTheCommandOrPostsIt) {
    m_steps = {[] { tap(VK_DOWN); }, [] { tap(VK_RETURN); }};
    // TPM_RETURNCMD returns the chosen id instead of sending WM_COMMAND, and TPM_NONOTIFY keeps
    // every notification from the owner.
    EXPECT_EQ(TrackPopupMenuEx(m_file, TPM_RETURNCMD | TPM_NONOTIFY, 100, 100, m_window, nullptr), 60000);
    EXPECT_TRUE(g_seen.empty()); // no notifications at all
    // From a fresh pop-up, Up lands on the last item, Exit (60002), and without TPM_RETURNCMD the
    // choice arrives as WM_COMMAND.
    m_steps = {[] { tap(VK_UP); }, [] { tap(VK_RETURN); }};
    EXPECT_TRUE(TrackPopupMenu(m_file, 0, 100, 100, 0, m_window, nullptr));
    pump();
    EXPECT_EQ(commands(), (std::vector<WPARAM>{MAKEWPARAM(60002, 0)}));
    EXPECT_EQ(order().front(), UINT(WM_ENTERMENULOOP));
    // Nothing chosen: 0.
    EXPECT_EQ(TrackPopupMenuEx(m_file, TPM_RETURNCMD, 100, 100, m_window, nullptr), 0);
    // A handle that is not a menu makes the call fail.
    EXPECT_FALSE(TrackPopupMenuEx(reinterpret_cast<HMENU>(0x1234), TPM_RETURNCMD, 0, 0, m_window, nullptr));
}

TEST_F(MenuModeTest, TheOwnerGoingAwayInsideTheLoopEndsIt) {
    // Destroying the owner from inside the loop must end the loop, remove the pop-up window and
    // bring the depth back to zero.
    m_steps = {[] { tap(VK_DOWN); }, [this] { DestroyWindow(m_window); }};
    tap(VK_MENU);
    pump();
    EXPECT_FALSE(IsWindow(m_window));
    EXPECT_EQ(FindWindowW(u"#32768", nullptr), nullptr);
    EXPECT_EQ(tvp::modalLoopDepth(), 0u);
}

} // namespace
