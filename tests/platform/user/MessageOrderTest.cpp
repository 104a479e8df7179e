// The documented orders of the messages that creation, destruction, showing, moving, enabling, focus
// and activation send, as the message spy sees them.
#include "WindowFixture.h"

#include "harness/GuiMessageLog.h"

#include <string>
#include <vector>

using namespace windowtest;
using harness::GuiMessageLog;
using Lines = std::vector<std::string>;

namespace {

using MessageOrder = WindowFixture;

// Messages that hit-testing, cursors and painting add around the ones a test is about.
const std::set<UINT> kNoise = {WM_NCHITTEST, WM_SETCURSOR, WM_GETTEXT, WM_GETTEXTLENGTH, WM_PAINT, WM_NCPAINT,
                               WM_ERASEBKGND, WM_GETMINMAXINFO};

TEST_F(MessageOrder, CreatingAChild) {
    HWND parent = popup(RECT{0, 0, 100, 100});
    // The log is set up before creation so it sees every message; nameNext names the window about
    // to be created.
    GuiMessageLog log;
    log.name(parent, "parent");
    log.nameNext("child");
    log.ignore(kNoise);
    // The visible child is shown at the end of creation, after the parent's notice, with no
    // activation messages.
    HWND c = CreateWindowExW(0, kClass, u"", WS_CHILD | WS_VISIBLE, 1, 2, 30, 40, parent, nullptr, nullptr, nullptr);
    ASSERT_TRUE(c);
    EXPECT_EQ(log.entries(), (Lines{"child WM_NCCREATE", "child WM_NCCALCSIZE", "child WM_CREATE", "child WM_SIZE",
                                    "child WM_MOVE", "parent WM_PARENTNOTIFY", "child WM_SHOWWINDOW",
                                    "child WM_WINDOWPOSCHANGING", "child WM_WINDOWPOSCHANGED"}));
    auto notify = log.of(WM_PARENTNOTIFY);
    ASSERT_EQ(notify.size(), 1u);
    // The notice's low word names the event, WM_CREATE, and its lParam is the new child.
    EXPECT_EQ(LOWORD(notify[0].wParam), WM_CREATE);
    EXPECT_EQ(reinterpret_cast<HWND>(notify[0].lParam), c);
    auto size = log.of(WM_SIZE);
    // The child has no border, so its client size is the 30 by 40 it was created with.
    EXPECT_EQ(size[0].lParam, MAKELPARAM(30, 40));
}

TEST_F(MessageOrder, CreatingAVisibleTopLevelWindowActivatesIt) {
    HWND before = popup(RECT{0, 0, 50, 50});
    GuiMessageLog log;
    log.name(before, "before");
    log.nameNext("top");
    // This list keeps WM_NCPAINT, WM_ERASEBKGND and WM_GETMINMAXINFO, which kNoise would drop, so
    // they appear below.
    log.ignore({WM_NCHITTEST, WM_SETCURSOR, WM_GETTEXT, WM_GETTEXTLENGTH, WM_PAINT});
    // The new window gets WM_GETMINMAXINFO even before WM_NCCREATE. While it is being shown it
    // takes activation and focus from before, all between WM_WINDOWPOSCHANGING and
    // WM_WINDOWPOSCHANGED.
    HWND top = CreateWindowExW(0, kClass, u"T", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                               nullptr, nullptr);
    ASSERT_TRUE(top);
    EXPECT_EQ(log.entries(),
              (Lines{"top WM_GETMINMAXINFO", "top WM_NCCREATE", "top WM_NCCALCSIZE", "top WM_CREATE", "top WM_SIZE",
                     "top WM_MOVE", "top WM_SHOWWINDOW", "top WM_WINDOWPOSCHANGING", "before WM_NCACTIVATE",
                     "before WM_ACTIVATE", "top WM_NCACTIVATE", "top WM_ACTIVATE", "before WM_KILLFOCUS",
                     "top WM_SETFOCUS", "top WM_NCPAINT", "top WM_ERASEBKGND", "top WM_WINDOWPOSCHANGED"}));
    EXPECT_EQ(GetActiveWindow(), top);
    EXPECT_EQ(GetForegroundWindow(), top);
    EXPECT_EQ(GetFocus(), top);
    auto activate = log.of(WM_ACTIVATE);
    // The window losing activation gets WA_INACTIVE with lParam naming the one gaining it, and the
    // gaining one gets WA_ACTIVE with lParam naming the loser.
    EXPECT_EQ(LOWORD(activate[0].wParam), WA_INACTIVE);
    EXPECT_EQ(reinterpret_cast<HWND>(activate[0].lParam), top);
    EXPECT_EQ(LOWORD(activate[1].wParam), WA_ACTIVE);
    EXPECT_EQ(reinterpret_cast<HWND>(activate[1].lParam), before);
}

TEST_F(MessageOrder, RefusedCreation) {
    struct Case {
        UINT refuseAt;
        LRESULT answer;
        Lines expected;
    };
    // FALSE from WM_NCCREATE fails creation before WM_CREATE, leaving only WM_NCDESTROY. With -1
    // from WM_CREATE, WM_DESTROY comes first.
    const Case cases[] = {
        {WM_NCCREATE, FALSE, {"w WM_NCCREATE", "w WM_NCDESTROY"}},
        {WM_CREATE, -1, {"w WM_NCCREATE", "w WM_NCCALCSIZE", "w WM_CREATE", "w WM_DESTROY", "w WM_NCDESTROY"}},
    };
    for (const auto& c : cases) {
        GuiMessageLog log;
        log.nameNext("w");
        // Answers c.answer for the one refused message and returns false for every other, leaving
        // those to default processing.
        pendingHandler() = [&](HWND, UINT m, WPARAM, LPARAM, LRESULT& r) {
            if (m == c.refuseAt) {
                r = c.answer;
                return true;
            }
            return false;
        };
        log.ignore(kNoise);
        HWND w = CreateWindowExW(0, kClass, u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        // Cleared right after the call so later windows are not refused.
        pendingHandler() = nullptr;
        EXPECT_EQ(w, nullptr);
        EXPECT_EQ(log.entries(), c.expected);
    }
}

TEST_F(MessageOrder, DestroyingGoesToTheParentBeforeItsChildrenAndToOwnedWindowsFirst) {
    HWND owner = popup(RECT{0, 0, 100, 100});
    HWND owned = create(WS_POPUP | WS_VISIBLE, RECT{0, 0, 20, 20}, owner);
    HWND a = child(owner, RECT{0, 0, 10, 10});
    HWND b = child(owner, RECT{10, 0, 20, 10});
    HWND a1 = child(a, RECT{0, 0, 5, 5});
    GuiMessageLog log;
    log.name(owner, "owner");
    log.name(owned, "owned");
    log.name(a, "a");
    log.name(b, "b");
    log.name(a1, "a1");
    log.only({WM_DESTROY, WM_NCDESTROY});
    ASSERT_TRUE(DestroyWindow(owner));
    // Owned windows are destroyed completely first. WM_DESTROY then goes down the tree parent
    // first (owner, a, a1, b), and WM_NCDESTROY comes back up children first (a1, a, b, owner).
    EXPECT_EQ(log.entries(), (Lines{"owned WM_DESTROY", "owned WM_NCDESTROY", "owner WM_DESTROY", "a WM_DESTROY",
                                    "a1 WM_DESTROY", "b WM_DESTROY", "a1 WM_NCDESTROY", "a WM_NCDESTROY",
                                    "b WM_NCDESTROY", "owner WM_NCDESTROY"}));
    for (HWND h : {owner, owned, a, b, a1}) {
        EXPECT_FALSE(IsWindow(h));
    }
}

TEST_F(MessageOrder, DestroyingAChildTellsItsParent) {
    HWND parent = popup(RECT{0, 0, 100, 100});
    // c has identifier 5, which the parent's notice carries in its high word.
    HWND c = child(parent, RECT{0, 0, 10, 10}, 5);
    HWND quiet = child(parent, RECT{0, 0, 10, 10}, 6, nullptr);
    // With WS_EX_NOPARENTNOTIFY set, destroying quiet adds no WM_PARENTNOTIFY to the list.
    SetWindowLongW(quiet, GWL_EXSTYLE, WS_EX_NOPARENTNOTIFY);
    GuiMessageLog log;
    log.name(parent, "parent");
    log.name(c, "c");
    log.only({WM_DESTROY, WM_NCDESTROY, WM_PARENTNOTIFY});
    DestroyWindow(c);
    DestroyWindow(quiet);
    // The parent is told before the child gets its own WM_DESTROY.
    EXPECT_EQ(log.entries(), (Lines{"parent WM_PARENTNOTIFY", "c WM_DESTROY", "c WM_NCDESTROY"}));
    EXPECT_EQ(LOWORD(log.messages()[0].wParam), WM_DESTROY);
    EXPECT_EQ(HIWORD(log.messages()[0].wParam), 5);
}

TEST_F(MessageOrder, ShowAndHide) {
    HWND parent = popup(RECT{0, 0, 100, 100});
    HWND c = create(WS_CHILD, RECT{0, 0, 10, 10}, parent);
    GuiMessageLog log;
    log.name(c, "c");
    log.ignore(kNoise);
    // ShowWindow answers the visibility before the call: false when the window was hidden.
    EXPECT_FALSE(ShowWindow(c, SW_SHOW));
    EXPECT_TRUE(ShowWindow(c, SW_SHOW)); // already visible: nothing is sent
    EXPECT_TRUE(ShowWindow(c, SW_HIDE));
    // Hiding a hidden window also sends nothing, so the four calls give only two triples.
    EXPECT_FALSE(ShowWindow(c, SW_HIDE));
    EXPECT_EQ(log.entries(), (Lines{"c WM_SHOWWINDOW", "c WM_WINDOWPOSCHANGING", "c WM_WINDOWPOSCHANGED",
                                    "c WM_SHOWWINDOW", "c WM_WINDOWPOSCHANGING", "c WM_WINDOWPOSCHANGED"}));
    auto show = log.of(WM_SHOWWINDOW);
    EXPECT_EQ(show[0].wParam, WPARAM(TRUE));
    EXPECT_EQ(show[1].wParam, WPARAM(FALSE));
    EXPECT_FALSE(IsWindowVisible(c));
    // A visible child of a hidden parent is not visible.
    ShowWindow(c, SW_SHOW);
    ShowWindow(parent, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(c));
    // The style keeps WS_VISIBLE, while IsWindowVisible also looks at the parents.
    EXPECT_TRUE(GetWindowLongW(c, GWL_STYLE) & WS_VISIBLE);
}

TEST_F(MessageOrder, MovingAndSizing) {
    HWND parent = popup(RECT{0, 0, 200, 200});
    HWND c = child(parent, RECT{0, 0, 10, 10});
    GuiMessageLog log;
    log.name(c, "c");
    log.ignore(kNoise);
    // Moving and resizing together sends WM_NCCALCSIZE for the new size, then WM_MOVE and WM_SIZE
    // after WM_WINDOWPOSCHANGED.
    SetWindowPos(c, nullptr, 5, 6, 30, 40, SWP_NOZORDER);
    EXPECT_EQ(log.entries(), (Lines{"c WM_WINDOWPOSCHANGING", "c WM_NCCALCSIZE", "c WM_WINDOWPOSCHANGED", "c WM_MOVE",
                                    "c WM_SIZE"}));
    // lParam packs x and y, or width and height, low word first.
    EXPECT_EQ(log.of(WM_MOVE)[0].lParam, MAKELPARAM(5, 6));
    EXPECT_EQ(log.of(WM_SIZE)[0].lParam, MAKELPARAM(30, 40));
    log.clear();
    MoveWindow(c, 7, 6, 30, 40, TRUE); // moved only: no WM_NCCALCSIZE, no WM_SIZE
    EXPECT_EQ(log.entries(), (Lines{"c WM_WINDOWPOSCHANGING", "c WM_WINDOWPOSCHANGED", "c WM_MOVE"}));
    // WM_MOVE and WM_SIZE come from the default processing of WM_WINDOWPOSCHANGED.
    handlers()[c] = [](HWND, UINT m, WPARAM, LPARAM, LRESULT& r) {
        // Answering WM_WINDOWPOSCHANGED without passing it on skips default processing, so neither
        // WM_MOVE nor WM_SIZE follows.
        if (m == WM_WINDOWPOSCHANGED) {
            r = 0;
            return true;
        }
        return false;
    };
    log.clear();
    MoveWindow(c, 0, 0, 50, 50, TRUE);
    EXPECT_TRUE(log.of(WM_MOVE).empty());
    EXPECT_TRUE(log.of(WM_SIZE).empty());
    // The window may change its new place while it is still changing.
    handlers()[c] = [](HWND, UINT m, WPARAM, LPARAM lp, LRESULT&) {
        // This replaces the previous handler. It rewrites the width in the WINDOWPOS it receives
        // and returns false, so processing goes on with cx 99 while the height stays 10.
        if (m == WM_WINDOWPOSCHANGING) {
            reinterpret_cast<WINDOWPOS*>(lp)->cx = 99;
        }
        return false;
    };
    MoveWindow(c, 0, 0, 10, 10, TRUE);
    RECT r;
    GetClientRect(c, &r);
    EXPECT_EQ(r.right, 99);
    EXPECT_EQ(r.bottom, 10);
}

TEST_F(MessageOrder, EnablingAndTheFocus) {
    HWND top = popup(RECT{0, 0, 100, 100});
    HWND c = child(top, RECT{0, 0, 10, 10});
    SetFocus(c);
    SetCapture(c);
    GuiMessageLog log;
    log.name(c, "c");
    log.name(top, "top");
    log.ignore(kNoise);
    // EnableWindow answers whether the window was disabled before, so FALSE here.
    EXPECT_FALSE(EnableWindow(c, FALSE)); // it was enabled
    // The default processing of WM_CANCELMODE lets the capture go.
    EXPECT_EQ(log.entries(), (Lines{"c WM_CANCELMODE", "c WM_CAPTURECHANGED", "c WM_KILLFOCUS", "c WM_ENABLE"}));
    // Focus on a window that becomes disabled is cleared, not handed to the parent.
    EXPECT_EQ(GetFocus(), nullptr); // a disabled window's focus goes nowhere
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_FALSE(IsWindowEnabled(c));
    EXPECT_TRUE(EnableWindow(c, FALSE)); // already disabled: nothing sent
    log.clear();
    // Re-enabling sends only WM_ENABLE; capture and focus are not restored.
    EXPECT_TRUE(EnableWindow(c, TRUE));
    EXPECT_EQ(log.entries(), (Lines{"c WM_ENABLE"}));
    // SetFocus to a disabled window is allowed.
    EnableWindow(c, FALSE);
    // SetFocus answers the previous focus, which is null because disabling cleared it.
    EXPECT_EQ(SetFocus(c), nullptr);
    EXPECT_EQ(GetFocus(), c);
}

TEST_F(MessageOrder, FocusMovesWithKillBeforeSet) {
    HWND top = popup(RECT{0, 0, 100, 100});
    HWND a = child(top, RECT{0, 0, 10, 10});
    HWND b = child(top, RECT{10, 0, 20, 10});
    SetFocus(a);
    GuiMessageLog log;
    log.name(a, "a");
    log.name(b, "b");
    log.name(top, "top");
    log.ignore(kNoise);
    // SetFocus answers the window that had the focus.
    EXPECT_EQ(SetFocus(b), a);
    EXPECT_EQ(log.entries(), (Lines{"a WM_KILLFOCUS", "b WM_SETFOCUS"}));
    // WM_KILLFOCUS's wParam names the window gaining focus, and WM_SETFOCUS's names the one that
    // lost it.
    EXPECT_EQ(reinterpret_cast<HWND>(log.messages()[0].wParam), b);
    EXPECT_EQ(reinterpret_cast<HWND>(log.messages()[1].wParam), a);
    // Hiding the focus window gives the focus to its parent; destroying it likewise.
    log.clear();
    ShowWindow(b, SW_HIDE);
    // The focus moves in the middle of the hide, between WM_WINDOWPOSCHANGING and
    // WM_WINDOWPOSCHANGED.
    EXPECT_EQ(GetFocus(), top);
    EXPECT_EQ(log.entries(), (Lines{"b WM_SHOWWINDOW", "b WM_WINDOWPOSCHANGING", "b WM_KILLFOCUS",
                                    "top WM_SETFOCUS", "b WM_WINDOWPOSCHANGED"}));
    SetFocus(a);
    DestroyWindow(a);
    EXPECT_EQ(GetFocus(), top);
}

TEST_F(MessageOrder, ActivationMovesBetweenTopLevelWindows) {
    HWND one = popup(RECT{0, 0, 50, 50});
    HWND oneChild = child(one, RECT{0, 0, 5, 5});
    HWND two = popup(RECT{0, 0, 50, 50});
    // Focusing oneChild makes its top-level window, one, the active one.
    SetFocus(oneChild);
    EXPECT_EQ(GetActiveWindow(), one);
    GuiMessageLog log;
    log.name(one, "one");
    log.name(oneChild, "oneChild");
    log.name(two, "two");
    log.ignore(kNoise);
    // SetActiveWindow answers the previously active window. The focus leaves oneChild, not one,
    // since oneChild is where it was.
    EXPECT_EQ(SetActiveWindow(two), one);
    EXPECT_EQ(log.entries(), (Lines{"one WM_NCACTIVATE", "one WM_ACTIVATE", "two WM_NCACTIVATE", "two WM_ACTIVATE",
                                    "oneChild WM_KILLFOCUS", "two WM_SETFOCUS"}));
    EXPECT_EQ(GetFocus(), two);
    // Destroying the active window activates its owner.
    HWND owned = create(WS_POPUP | WS_VISIBLE, RECT{0, 0, 10, 10}, one);
    // Creating a visible owned pop-up activates it.
    EXPECT_EQ(GetActiveWindow(), owned);
    DestroyWindow(owned);
    EXPECT_EQ(GetActiveWindow(), one);
    // With nothing left to activate, nothing is active and nothing has the focus.
    DestroyWindow(one);
    DestroyWindow(two);
    // With every top-level window destroyed, activation and focus fall to null.
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
}

} // namespace
