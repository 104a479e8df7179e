// Menu bars on windows and accelerator tables.
#include <gtest/gtest.h>

#include <windows.h>

#include <tvp/testing/windows.h>

#include <vector>

namespace {

// Tests menu bars attached to a window and accelerator tables translated in its message loop.
// ownerProc records command and menu-notification messages in g_seen. The fixture builds a bar
// with a File pop-up (Open, greyed Save, Exit) and a Help command. commands() filters g_seen down
// to WM_COMMAND wParams. SetUp clears g_seen after building the menus.
std::vector<MSG> g_seen;

LRESULT CALLBACK ownerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_COMMAND || msg == WM_INITMENU || msg == WM_INITMENUPOPUP || msg == WM_MENUSELECT ||
        msg == WM_EXITMENULOOP || msg == WM_ENTERMENULOOP || msg == WM_UNINITMENUPOPUP) {
        g_seen.push_back(MSG{hwnd, msg, wp, lp, 0, {0, 0}});
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

class MenuBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = ownerProc;
        wc.lpszClassName = u"MenuOwner";
        RegisterClassExW(&wc);
        m_window = CreateWindowExW(0, u"MenuOwner", u"Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200,
                                   nullptr, nullptr, nullptr, nullptr);
        m_bar = CreateMenu();
        m_file = CreatePopupMenu();
        AppendMenuW(m_file, MF_STRING, 60000, u"&Open");
        AppendMenuW(m_file, MF_STRING | MF_GRAYED, 60001, u"&Save\tCtrl+S");
        AppendMenuW(m_file, MF_STRING, 60002, u"E&xit");
        AppendMenuW(m_bar, MF_POPUP, reinterpret_cast<UINT_PTR>(m_file), u"&File");
        AppendMenuW(m_bar, MF_STRING, 60003, u"&Help");
        g_seen.clear();
    }
    void TearDown() override {
        tvp::setIdleHook(nullptr);
        tvp::resetWindowSystem();
        // IsMenu keeps TearDown from destroying a bar that DestroyWindow already took away with
        // its window.
        if (IsMenu(m_bar)) {
            DestroyMenu(m_bar);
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
    HWND m_window{nullptr};
    HMENU m_bar{nullptr};
    HMENU m_file{nullptr};
};

TEST_F(MenuBarTest, ABarTakesOneLineOfTheClientAreaAndGoesWithItsWindow) {
    RECT before;
    GetClientRect(m_window, &before);
    // Attaching the bar shrinks the client area by exactly one menu line, SM_CYMENU.
    ASSERT_TRUE(SetMenu(m_window, m_bar));
    EXPECT_EQ(GetMenu(m_window), m_bar);
    RECT with;
    GetClientRect(m_window, &with);
    EXPECT_EQ(with.bottom, before.bottom - GetSystemMetrics(SM_CYMENU));
    EXPECT_EQ(with.right, before.right);
    EXPECT_TRUE(DrawMenuBar(m_window));
    // Removing the bar gives the line back and leaves the menu alive.
    ASSERT_TRUE(SetMenu(m_window, nullptr));
    GetClientRect(m_window, &with);
    EXPECT_EQ(with.bottom, before.bottom);
    EXPECT_TRUE(IsMenu(m_bar));
    // A child window has no bar.
    HWND child = CreateWindowExW(0, u"MenuOwner", u"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, m_window,
                                 reinterpret_cast<HMENU>(5), nullptr, nullptr);
    // Clearing the error first shows that this SetMenu call itself set ERROR_CHILD_WINDOW_MENU.
    SetLastError(0);
    EXPECT_FALSE(SetMenu(child, m_bar));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CHILD_WINDOW_MENU));
    // The bar is destroyed with its window, sub-menus and all.
    SetMenu(m_window, m_bar);
    DestroyWindow(m_window);
    // m_file is destroyed too, because it is a pop-up of the bar.
    EXPECT_FALSE(IsMenu(m_bar));
    EXPECT_FALSE(IsMenu(m_file));
}

TEST_F(MenuBarTest, AMenuGivenAtCreationIsTheBarFromTheStart) {
    RECT without;
    GetClientRect(m_window, &without);
    HWND framed = CreateWindowExW(0, u"MenuOwner", u"Framed", WS_OVERLAPPEDWINDOW, 10, 10, 300, 200, nullptr,
                                  m_bar, nullptr, nullptr);
    ASSERT_TRUE(framed);
    // For a top-level window, the menu handle given at creation becomes its bar.
    EXPECT_EQ(GetMenu(framed), m_bar);
    RECT with;
    GetClientRect(framed, &with);
    EXPECT_EQ(with.bottom, without.bottom - GetSystemMetrics(SM_CYMENU));
    DestroyWindow(framed);
    EXPECT_FALSE(IsMenu(m_bar));
}

TEST_F(MenuBarTest, AcceleratorsBecomeCommandsUnlessTheirItemIsDisabled) {
    SetMenu(m_window, m_bar);
    ACCEL table[] = {
        {FVIRTKEY | FCONTROL, 'S', 60001},
        {FVIRTKEY | FCONTROL, 'O', 60000},
        {FVIRTKEY | FSHIFT | FCONTROL, VK_F5, 500},
        {0, 'q', 501},
        {FALT, 'x', 502},
    };
    HACCEL accel = CreateAcceleratorTableW(table, 5);
    ASSERT_NE(accel, nullptr);
    ACCEL copy[5];
    // A null buffer returns the number of entries, 5.
    EXPECT_EQ(CopyAcceleratorTableW(accel, nullptr, 0), 5);
    EXPECT_EQ(CopyAcceleratorTableW(accel, copy, 5), 5);
    EXPECT_EQ(copy[2].key, VK_F5);

    auto press = [&](std::initializer_list<WORD> held, WORD vk) {
        for (WORD h : held) {
            keybd_event(BYTE(h), 0, 0, 0);
        }
        keybd_event(BYTE(vk), 0, 0, 0);
        keybd_event(BYTE(vk), 0, KEYEVENTF_KEYUP, 0);
        for (WORD h : held) {
            keybd_event(BYTE(h), 0, KEYEVENTF_KEYUP, 0);
        }
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // TranslateAcceleratorW returns nonzero when it turned the key into a command. Only
            // when it returns zero is the message translated and dispatched.
            if (!TranslateAcceleratorW(m_window, accel, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
    };
    SetFocus(m_window);
    press({VK_CONTROL}, 'O');
    press({VK_CONTROL}, 'S'); // Save is greyed: announced, not sent
    press({VK_SHIFT, VK_CONTROL}, VK_F5);
    press({VK_CONTROL}, VK_F5); // Shift is missing: no match
    press({}, 'Q');             // the character q
    // A high word of 1 marks a command that came from an accelerator. Save's 60001 is missing
    // because its item is greyed, and Ctrl+F5 lacks Shift. Plain Q matches the 'q' entry, which
    // has no FVIRTKEY, through the character that TranslateMessage produces.
    EXPECT_EQ(commands(), (std::vector<WPARAM>{MAKEWPARAM(60000, 1), MAKEWPARAM(500, 1), MAKEWPARAM(501, 1)}));
    // Save counts here: its greyed item still causes WM_INITMENU, and only the WM_COMMAND is
    // withheld.
    size_t initMenus = 0;
    for (const MSG& m : g_seen) {
        initMenus += m.message == WM_INITMENU ? 1 : 0;
    }
    EXPECT_EQ(initMenus, 2u); // for the two commands that are menu items
    EXPECT_TRUE(DestroyAcceleratorTable(accel));
    // A second destroy fails because the handle is already gone.
    EXPECT_FALSE(DestroyAcceleratorTable(accel));
    EXPECT_EQ(CreateAcceleratorTableW(table, 0), nullptr);
    MSG msg{m_window, WM_KEYDOWN, 'O', 0, 0, {0, 0}};
    // accel was destroyed above, so translation fails and returns 0.
    EXPECT_EQ(TranslateAcceleratorW(m_window, accel, &msg), 0);
}

} // namespace
