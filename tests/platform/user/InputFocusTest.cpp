// Input through SendInput: hit-testing, activation by click, cursor messages, double clicks on the
// virtual clock, capture, mouse tracking, key messages with their flags, characters, and key state.
#include "WindowFixture.h"

#include "harness/GuiDriver.h"
#include "harness/GuiMessageLog.h"

#include <tvp/testing/dialogs.h>

using namespace windowtest;
using harness::GuiMessageLog;
using Lines = std::vector<std::string>;

namespace {

using Input = WindowFixture;

// Drives mouse and keyboard input through the harness's click, drag, moveMouse, queueKey, pressKey
// and typeText helpers. It then checks, through GuiMessageLog, which window got which message, in
// what order and with what parameters. Windows come from the WindowFixture helpers. Behaviour for
// a single window is added as a handler lambda that sets a result and returns true to replace
// default processing, or returns false to let it run. Clicks are hit-tested against z-order and
// WM_NCHITTEST, activation goes through WM_MOUSEACTIVATE, and key state is read both as queue
// state and as async state.
TEST_F(Input, AClickIsHitTestedActivatesItsWindowAndArrivesInClientCoordinates) {
    HWND other = popup(RECT{500, 500, 520, 520});
    HWND top = create(WS_POPUP | WS_BORDER | WS_VISIBLE, RECT{100, 100, 300, 300});
    HWND c = child(top, RECT{10, 20, 60, 70});
    SetActiveWindow(other);
    GuiMessageLog log;
    log.name(top, "top");
    log.name(c, "c");
    log.only({WM_MOUSEACTIVATE, WM_SETCURSOR, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEMOVE, WM_ACTIVATE});
    // The click arrives as a move, a press and a release, so cursor and activation messages appear
    // in the log before the button messages.
    harness::click(c, POINT{5, 6});
    // A child's default processing of WM_SETCURSOR and WM_MOUSEACTIVATE asks its parent first.
    EXPECT_EQ(log.entries(),
              (Lines{"c WM_SETCURSOR", "top WM_SETCURSOR", "c WM_MOUSEMOVE", "c WM_MOUSEACTIVATE",
                     "top WM_MOUSEACTIVATE", "top WM_ACTIVATE", "c WM_SETCURSOR", "top WM_SETCURSOR",
                     "c WM_LBUTTONDOWN", "c WM_SETCURSOR", "top WM_SETCURSOR", "c WM_LBUTTONUP"}));
    EXPECT_EQ(GetActiveWindow(), top);
    auto down = log.of(WM_LBUTTONDOWN)[0];
    EXPECT_EQ(down.lParam, MAKELPARAM(5, 6));
    EXPECT_EQ(down.wParam, WPARAM(MK_LBUTTON));
    // WA_CLICKACTIVE in the low word shows that the activation came from this click, not from the
    // earlier SetActiveWindow.
    EXPECT_EQ(LOWORD(log.of(WM_ACTIVATE)[0].wParam), WA_CLICKACTIVE);
    auto activate = log.of(WM_MOUSEACTIVATE)[0];
    EXPECT_EQ(reinterpret_cast<HWND>(activate.wParam), top);
    EXPECT_EQ(LOWORD(activate.lParam), HTCLIENT);
    EXPECT_EQ(HIWORD(activate.lParam), WM_LBUTTONDOWN);
    POINT cursor;
    GetCursorPos(&cursor);
    // The cursor's screen x is top's left edge 100, plus the border 1, plus the child offset 10,
    // plus the click 5, giving 116. The y value is 100 + 1 + 20 + 6 = 127.
    EXPECT_EQ(cursor.x, 100 + 1 + 10 + 5);
    EXPECT_EQ(cursor.y, 100 + 1 + 20 + 6);
}

TEST_F(Input, EatingTheActivatingClick) {
    HWND top = popup(RECT{0, 0, 100, 100}, [](HWND, UINT m, WPARAM, LPARAM, LRESULT& r) {
        if (m == WM_MOUSEACTIVATE) {
            // MA_NOACTIVATEANDEAT leaves activation unchanged and discards the button-down, so
            // only the button-up reaches the window.
            r = MA_NOACTIVATEANDEAT;
            return true;
        }
        return false;
    });
    HWND other = popup(RECT{200, 200, 220, 220});
    GuiMessageLog log;
    log.name(top, "top");
    log.only({WM_LBUTTONDOWN, WM_LBUTTONUP});
    harness::click(top, POINT{5, 5});
    EXPECT_EQ(log.entries(), (Lines{"top WM_LBUTTONUP"}));
    // The eaten click did not take activation away from other.
    EXPECT_EQ(GetActiveWindow(), other);
}

TEST_F(Input, TransparentAndDisabledWindowsLeaveTheClickToWhatIsBelow) {
    HWND top = popup(RECT{0, 0, 200, 200});
    HWND below = child(top, RECT{0, 0, 100, 100}, 1);
    // Above "below" in z-order is the first child created; make a transparent one on top.
    HWND glass = child(top, RECT{0, 0, 100, 100}, 2, [](HWND, UINT m, WPARAM, LPARAM, LRESULT& r) {
        if (m == WM_NCHITTEST) {
            r = HTTRANSPARENT;
            return true;
        }
        return false;
    });
    // Moving glass to the top of its siblings means the hit test meets it before below.
    SetWindowPos(glass, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    HWND off = child(top, RECT{120, 0, 180, 50}, 3);
    EnableWindow(off, FALSE);
    GuiMessageLog log;
    log.name(top, "top");
    log.name(below, "below");
    log.name(glass, "glass");
    log.name(off, "off");
    log.only({WM_LBUTTONDOWN});
    // At 10,10 glass answers HTTRANSPARENT, so the click passes to below. At 130,10 the disabled
    // child is skipped and its parent top takes the click.
    harness::click(top, POINT{10, 10});
    harness::click(top, POINT{130, 10});
    EXPECT_EQ(log.entries(), (Lines{"below WM_LBUTTONDOWN", "top WM_LBUTTONDOWN"}));
    // Entry 1 is top's button-down, and its lParam is in top's own client coordinates.
    EXPECT_EQ(log.messages()[1].lParam, MAKELPARAM(130, 10));
    // A disabled top-level window gets no button messages at all.
    EnableWindow(top, FALSE);
    log.clear();
    harness::click(top, POINT{10, 10});
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(Input, DoubleClicksNeedTheClassStyleAndTheVirtualClock) {
    // Only dbl's class yields WM_LBUTTONDBLCLK. For the same double click, plain gets two ordinary
    // button-downs.
    HWND dbl = create(WS_POPUP | WS_VISIBLE, RECT{0, 0, 50, 50}, nullptr, 0, nullptr, kDblClass);
    HWND plain = popup(RECT{100, 0, 150, 50});
    GuiMessageLog log;
    log.name(dbl, "dbl");
    log.name(plain, "plain");
    log.only({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK});
    harness::doubleClick(dbl, POINT{5, 5});
    harness::doubleClick(plain, POINT{5, 5});
    // Waiting longer than GetDoubleClickTime stops the next click from pairing with the one before
    // it.
    Sleep(GetDoubleClickTime() + 1);
    harness::click(dbl, POINT{5, 5});
    Sleep(GetDoubleClickTime() + 1);
    harness::click(dbl, POINT{5, 5});
    // Too far from the first click.
    harness::click(dbl, POINT{20, 20});
    // The final three dbl downs come from two clicks that each follow a wait and one click that
    // lands too far from the previous one.
    EXPECT_EQ(log.entries(), (Lines{"dbl WM_LBUTTONDOWN", "dbl WM_LBUTTONDBLCLK", "plain WM_LBUTTONDOWN",
                                    "plain WM_LBUTTONDOWN", "dbl WM_LBUTTONDOWN", "dbl WM_LBUTTONDOWN",
                                    "dbl WM_LBUTTONDOWN"}));
}

TEST_F(Input, CaptureTakesTheMouseWhereverItGoes) {
    HWND top = popup(RECT{0, 0, 200, 200});
    HWND a = child(top, RECT{10, 10, 50, 50}, 1, [](HWND h, UINT m, WPARAM, LPARAM, LRESULT&) {
        if (m == WM_LBUTTONDOWN) {
            // Capturing on button-down sends every later mouse message to a until ReleaseCapture,
            // and the release also produces WM_CAPTURECHANGED.
            SetCapture(h);
        } else if (m == WM_LBUTTONUP) {
            ReleaseCapture();
        }
        return false;
    });
    HWND b = child(top, RECT{100, 100, 150, 150}, 2);
    GuiMessageLog log;
    log.name(a, "a");
    log.name(b, "b");
    log.only({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEMOVE, WM_CAPTURECHANGED});
    harness::drag(a, POINT{5, 5}, POINT{110, 110}, 1);
    // b never appears, because while a holds capture the move and release over b are delivered to
    // a.
    EXPECT_EQ(log.entries(), (Lines{"a WM_MOUSEMOVE", "a WM_LBUTTONDOWN", "a WM_MOUSEMOVE", "a WM_LBUTTONUP",
                                    "a WM_CAPTURECHANGED"}));
    // Over b but captured by a: a's client coordinates, past its edge.
    EXPECT_EQ(log.of(WM_LBUTTONUP)[0].lParam, MAKELPARAM(110, 110));
    // Once capture is released, mouse messages go to the window under the cursor again.
    EXPECT_EQ(GetCapture(), nullptr);
    log.clear();
    harness::moveMouse(b, POINT{1, 1});
    EXPECT_EQ(log.entries(), (Lines{"b WM_MOUSEMOVE"}));
}

TEST_F(Input, TrackingTellsAWindowWhenTheMouseLeaves) {
    HWND top = popup(RECT{0, 0, 200, 200});
    HWND a = child(top, RECT{0, 0, 50, 50}, 1);
    harness::moveMouse(a, POINT{5, 5});
    // TME_LEAVE asks for a single WM_MOUSELEAVE when the cursor leaves a.
    TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, a, HOVER_DEFAULT};
    ASSERT_TRUE(TrackMouseEvent(&tme));
    GuiMessageLog log;
    log.name(a, "a");
    log.only({WM_MOUSELEAVE});
    harness::moveMouse(a, POINT{6, 6});
    // Moving within a does not count as leaving it.
    EXPECT_TRUE(log.entries().empty());
    harness::moveMouse(top, POINT{100, 100});
    EXPECT_EQ(log.entries(), (Lines{"a WM_MOUSELEAVE"}));
    // Tracking ends with the message; asking while the mouse is elsewhere answers at once.
    harness::moveMouse(top, POINT{101, 101});
    EXPECT_EQ(log.entries().size(), 1u);
    TrackMouseEvent(&tme);
    harness::pumpUntilIdle();
    // Asking again while the cursor is already outside a queues WM_MOUSELEAVE at once, and pumping
    // delivers it.
    EXPECT_EQ(log.entries().size(), 2u);
}

TEST_F(Input, KeyMessagesCarryTheDocumentedFlags) {
    HWND top = popup(RECT{0, 0, 100, 100});
    HWND edit = child(top, RECT{0, 0, 50, 20});
    SetFocus(edit);
    GuiMessageLog log;
    log.name(edit, "edit");
    log.only({WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSCHAR});
    harness::queueKey('A', true);
    // A second down with no up in between is an auto-repeat: the same key, but with the
    // previous-state bit set.
    harness::queueKey('A', true); // held: auto-repeat
    harness::queueKey('A', false);
    harness::pumpUntilIdle();
    EXPECT_EQ(log.entries(), (Lines{"edit WM_KEYDOWN", "edit WM_CHAR", "edit WM_KEYDOWN", "edit WM_CHAR",
                                    "edit WM_KEYUP"}));
    const auto& m = log.messages();
    const LPARAM scanA = LPARAM(0x1E) << 16;
    // lParam packs the repeat count in bits 0-15, the scan code in bits 16-23, the previous key
    // state in bit 30 and the transition state in bit 31.
    EXPECT_EQ(m[0].lParam, 1 | scanA);
    EXPECT_EQ(m[1].wParam, WPARAM(u'a'));
    EXPECT_EQ(m[2].lParam, 1 | scanA | (LPARAM(1) << 30));
    // The comparison is done as DWORD so that bit 31 matches whatever the width and signedness of
    // LPARAM.
    EXPECT_EQ(DWORD(m[4].lParam), DWORD(1 | scanA | (1u << 30) | (1u << 31)));
    // With Alt held, keys are system keys with the context bit.
    log.clear();
    // The log shows Alt's own down, then X's down, the character, and the two ups. Entry 0 is Alt.
    harness::pressKey('X', harness::Alt);
    EXPECT_EQ(log.entries(), (Lines{"edit WM_SYSKEYDOWN", "edit WM_SYSKEYDOWN", "edit WM_SYSCHAR", "edit WM_SYSKEYUP",
                                    "edit WM_SYSKEYUP"}));
    EXPECT_EQ(log.messages()[0].wParam, WPARAM(VK_MENU));
    // Bit 29 is the context code, set because Alt is down.
    EXPECT_TRUE(log.messages()[1].lParam & (LPARAM(1) << 29));
    EXPECT_EQ(log.messages()[2].wParam, WPARAM(u'x'));
    // Arrows are extended keys.
    log.clear();
    harness::pressKey(VK_LEFT);
    // Bit 24 marks an extended key.
    EXPECT_TRUE(log.messages()[0].lParam & (LPARAM(1) << 24));
}

TEST_F(Input, TypedTextArrivesAsCharacters) {
    HWND top = popup(RECT{0, 0, 100, 100});
    std::u16string typed;
    HWND edit = child(top, RECT{0, 0, 50, 20}, 1, [&](HWND, UINT m, WPARAM wp, LPARAM, LRESULT&) {
        if (m == WM_CHAR) {
            typed += char16_t(wp);
        }
        return false;
    });
    SetFocus(edit);
    // Punctuation and the two non-ASCII characters reach WM_CHAR as the same UTF-16 units.
    harness::typeText(u"Hello, World! ~{x}\u00e9\u4e2d");
    EXPECT_EQ(typed, u"Hello, World! ~{x}\u00e9\u4e2d");
    typed.clear();
    harness::pressKey('C', harness::Ctrl);
    // Ctrl+C produces the control character 3.
    EXPECT_EQ(typed, std::u16string(1, char16_t(3)));
    // Caps Lock turns letters, not digits.
    typed.clear();
    // Caps Lock is toggled on here and off after the typing, so its state ends where it began.
    harness::pressKey(VK_CAPITAL);
    harness::typeText(u"a1");
    harness::pressKey(VK_CAPITAL);
    EXPECT_EQ(typed, u"A1");
}

TEST_F(Input, KeyStateFollowsTheMessagesTakenAndAsyncStateTheInput) {
    HWND top = popup(RECT{0, 0, 100, 100});
    SHORT during = 0;
    // The handler is installed through the fixture's handler map after the window already exists.
    handlers()[top] = [&](HWND, UINT m, WPARAM, LPARAM, LRESULT&) {
        if (m == WM_KEYDOWN) {
            during = GetKeyState(VK_SHIFT);
        }
        return false;
    };
    harness::queueKey(VK_SHIFT, true);
    // Async state changes as soon as the input is queued. GetKeyState changes only when the
    // message is taken from the queue.
    EXPECT_TRUE(GetAsyncKeyState(VK_SHIFT) & 0x8000);
    EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000); // not taken from the queue yet
    harness::pumpUntilIdle();
    // Inside its own WM_KEYDOWN, GetKeyState already shows the key as down.
    EXPECT_TRUE(during & 0x8000);
    // A generic VK_SHIFT press also reads as the left shift key.
    EXPECT_TRUE(GetKeyState(VK_LSHIFT) & 0x8000);
    harness::queueKey(VK_SHIFT, false);
    harness::pumpUntilIdle();
    EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);
    // Toggle keys keep their toggle in the low bit.
    harness::pressKey(VK_NUMLOCK);
    // The low bit flips on each press, while the high bit is the down state.
    EXPECT_EQ(GetKeyState(VK_NUMLOCK) & 1, 1);
    harness::pressKey(VK_NUMLOCK);
    EXPECT_EQ(GetKeyState(VK_NUMLOCK) & 1, 0);
    EXPECT_EQ(MapVirtualKeyW('Q', MAPVK_VK_TO_VSC), 0x10u);
    EXPECT_EQ(MapVirtualKeyW(0x10, MAPVK_VSC_TO_VK), UINT('Q'));
    EXPECT_EQ(MapVirtualKeyW(VK_OEM_2, MAPVK_VK_TO_CHAR), UINT('/'));
}

TEST_F(Input, WithoutAFocusWindowTheActiveWindowGetsSystemKeys) {
    HWND top = popup(RECT{0, 0, 100, 100});
    // With no focus window, a key press goes to the active window as WM_SYSKEYDOWN instead of
    // WM_KEYDOWN.
    SetFocus(nullptr);
    GuiMessageLog log;
    log.name(top, "top");
    log.only({WM_KEYDOWN, WM_SYSKEYDOWN});
    harness::pressKey('B');
    EXPECT_EQ(log.entries(), (Lines{"top WM_SYSKEYDOWN"}));
}

TEST_F(Input, TheClassCursorIsSetOverTheClientArea) {
    HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
    WNDCLASSW wc{};
    wc.lpfnWndProc = testProc;
    wc.lpszClassName = u"WindowTestHandCursor";
    wc.hCursor = hand;
    // GetClassInfoW succeeds when an earlier test already registered the class, so registration
    // happens only once per process.
    if (!GetClassInfoW(nullptr, wc.lpszClassName, &wc)) {
        ASSERT_TRUE(RegisterClassW(&wc));
    }
    HWND w = create(WS_POPUP | WS_VISIBLE, RECT{0, 0, 50, 50}, nullptr, 0, nullptr, u"WindowTestHandCursor");
    // Clearing the history first means only cursors set by the move below are checked.
    tvp::clearCursorHistory();
    harness::moveMouse(w, POINT{10, 10});
    ASSERT_FALSE(tvp::cursorHistory().empty());
    EXPECT_EQ(tvp::cursorHistory().back(), hand);
    EXPECT_EQ(GetCursor(), hand);
}

} // namespace
