// Classes, window data, subclassing, properties, text, relations and geometry, and what the window
// system does with handles and calls that are not good.
#include "WindowFixture.h"

#include <commctrl.h>

#include <string>
#include <vector>

using namespace windowtest;

namespace {

using WindowCore = WindowFixture;

// Hands every message to default processing, so the tests see only what the window system itself
// does.
LRESULT CALLBACK plainProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    return DefWindowProcW(h, m, w, l);
}

TEST_F(WindowCore, ClassesAreFoundWithoutRegardToCaseAndCannotBeRegisteredTwice) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = plainProc;
    wc.lpszClassName = u"CaseClass";
    // One LONG_PTR of class extra bytes makes index 0 valid for the SetClassLongPtrW and
    // GetClassLongPtrW calls below.
    wc.cbClsExtra = sizeof(LONG_PTR);
    ATOM atom = RegisterClassExW(&wc);
    ASSERT_NE(atom, 0);
    // The same structure a second time must fail rather than replace the first class.
    EXPECT_EQ(RegisterClassExW(&wc), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CLASS_ALREADY_EXISTS));
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    // Upper case finds the class that was registered as "CaseClass".
    EXPECT_TRUE(GetClassInfoExW(nullptr, u"CASECLASS", &info));
    EXPECT_EQ(info.lpfnWndProc, plainProc);
    HWND byName = CreateWindowExW(0, u"caseclass", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HWND byAtom = CreateWindowExW(0, MAKEINTATOM(atom), u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(byName && byAtom);
    WCHAR name[32];
    // GetClassNameW answers with the name as registered, 9 characters without the terminator, not
    // with the spelling used at creation.
    EXPECT_EQ(GetClassNameW(byAtom, name, 32), 9);
    EXPECT_EQ(std::u16string(name), u"CaseClass");
    // The window created by the lower-case name carries the atom of the registration, so both
    // spellings reached one class.
    EXPECT_EQ(GetClassLongPtrW(byName, GCW_ATOM), atom);
    // Class data is shared by the windows of the class.
    SetClassLongPtrW(byName, 0, 77);
    EXPECT_EQ(GetClassLongPtrW(byAtom, 0), 77u);
    // A class with windows cannot go.
    EXPECT_FALSE(UnregisterClassW(u"CaseClass", nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CLASS_HAS_WINDOWS));
    DestroyWindow(byName);
    DestroyWindow(byAtom);
    // With both windows gone the class can be unregistered, and later lookups of it fail.
    EXPECT_TRUE(UnregisterClassW(u"CaseClass", nullptr));
    EXPECT_FALSE(GetClassInfoExW(nullptr, u"CaseClass", &info));
}

TEST_F(WindowCore, CreationFailsForAMissingClassOrAChildWithoutParent) {
    SetLastError(0);
    EXPECT_EQ(CreateWindowExW(0, u"NoSuchClass", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CANNOT_FIND_WND_CLASS));
    // No parent is passed, and a WS_CHILD window cannot be top-level, so creation fails with
    // ERROR_TLW_WITH_WSCHILD.
    EXPECT_EQ(create(WS_CHILD, RECT{0, 0, 5, 5}), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_TLW_WITH_WSCHILD));
    // A destroyed window's handle as parent gives a different error from a missing parent:
    // ERROR_INVALID_WINDOW_HANDLE.
    HWND stale = popup(RECT{0, 0, 5, 5});
    DestroyWindow(stale);
    EXPECT_EQ(create(WS_CHILD, RECT{0, 0, 5, 5}, stale), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(WindowCore, WindowDataAndStyles) {
    std::vector<std::pair<UINT, STYLESTRUCT>> styleMessages;
    // Copies each STYLESTRUCT while its message is being handled, because lp points at the
    // sender's structure. Returning false claims neither message.
    HWND w = popup(RECT{0, 0, 50, 50}, [&](HWND, UINT m, WPARAM, LPARAM lp, LRESULT&) {
        if (m == WM_STYLECHANGING || m == WM_STYLECHANGED) {
            styleMessages.push_back({m, *reinterpret_cast<STYLESTRUCT*>(lp)});
        }
        return false;
    });
    // The set returns the previous value, 0 for a new window.
    EXPECT_EQ(SetWindowLongPtrW(w, GWLP_USERDATA, 1234), 0);
    EXPECT_EQ(GetWindowLongPtrW(w, GWLP_USERDATA), 1234);
    // Extra bytes: two pointers' worth, and not one byte more.
    EXPECT_EQ(SetWindowLongPtrW(w, sizeof(LONG_PTR), -5), 0);
    EXPECT_EQ(GetWindowLongPtrW(w, sizeof(LONG_PTR)), -5);
    SetLastError(0);
    // Worked bounds on 64 bits: index 8 reads bytes 8 to 15, the last whole slot. Index 9 would
    // reach byte 16, one past the end, so it yields 0 and ERROR_INVALID_INDEX.
    EXPECT_EQ(GetWindowLongPtrW(w, sizeof(LONG_PTR) + 1), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_INDEX));
    // -100 matches none of the named negative indexes, so the set is refused with the same error.
    EXPECT_EQ(SetWindowLongPtrW(w, -100, 1), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_INDEX));

    LONG old = GetWindowLongW(w, GWL_STYLE);
    // SetWindowLongW returns the old style, and exactly two notifications follow, CHANGING before
    // CHANGED.
    EXPECT_EQ(SetWindowLongW(w, GWL_STYLE, old | WS_BORDER), old);
    ASSERT_EQ(styleMessages.size(), 2u);
    EXPECT_EQ(styleMessages[0].first, UINT(WM_STYLECHANGING));
    EXPECT_EQ(styleMessages[0].second.styleOld, DWORD(old));
    EXPECT_EQ(styleMessages[1].second.styleNew, DWORD(old | WS_BORDER));
    EXPECT_EQ(GetWindowLongW(w, GWL_STYLE), old | WS_BORDER);
    // Overlapped windows always get a caption and clip their siblings.
    HWND overlapped = create(WS_OVERLAPPED, RECT{0, 0, 100, 100});
    EXPECT_EQ(GetWindowLongW(overlapped, GWL_STYLE) & (WS_CAPTION | WS_CLIPSIBLINGS), WS_CAPTION | WS_CLIPSIBLINGS);
}

// Shared with the plain procedures below, which cannot capture state. Each test that uses it
// clears it first.
struct Trace {
    std::vector<std::string> calls;
};
Trace g_trace;
// The procedure that outerProc replaced, set from SetWindowLongPtrW's return value; outerProc
// forwards every message to it.
WNDPROC g_original = nullptr;

// For WM_USER it adds 1 to lParam before passing the message on, so its step shows in the final
// result.
LRESULT CALLBACK outerProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_USER) {
        g_trace.calls.push_back("outer");
        return CallWindowProcW(g_original, h, m, w, l + 1);
    }
    return CallWindowProcW(g_original, h, m, w, l);
}

// Records its reference data, removes its own entry, and multiplies lParam by 10 on the way down.
LRESULT CALLBACK chainA(HWND h, UINT m, WPARAM w, LPARAM l, UINT_PTR id, DWORD_PTR data) {
    if (m == WM_USER) {
        g_trace.calls.push_back("A" + std::to_string(data));
        // The entry may take itself out while it runs: the chain goes on past it.
        RemoveWindowSubclass(h, chainA, id);
        return DefSubclassProc(h, m, w, l * 10);
    }
    return DefSubclassProc(h, m, w, l);
}

// Stays installed and adds 2 to lParam, so its place in the order shows in the numbers.
LRESULT CALLBACK chainB(HWND h, UINT m, WPARAM w, LPARAM l, UINT_PTR, DWORD_PTR data) {
    if (m == WM_USER) {
        g_trace.calls.push_back("B" + std::to_string(data));
        return DefSubclassProc(h, m, w, l + 2);
    }
    return DefSubclassProc(h, m, w, l);
}

TEST_F(WindowCore, SubclassingByProcedureAndByChainNest) {
    g_trace = {};
    HWND w = popup(RECT{0, 0, 10, 10}, [](HWND, UINT m, WPARAM, LPARAM l, LRESULT& r) {
        if (m != WM_USER) {
            return false;
        }
        g_trace.calls.push_back("own" + std::to_string(l));
        r = l;
        return true;
    });
    ASSERT_TRUE(SetWindowSubclass(w, chainA, 1, 7));
    // The id is the same as chainA's but the procedure differs, so this adds a second entry rather
    // than replacing the first.
    ASSERT_TRUE(SetWindowSubclass(w, chainB, 1, 8));
    DWORD_PTR data = 0;
    EXPECT_TRUE(GetWindowSubclass(w, chainA, 1, &data));
    EXPECT_EQ(data, 7u);
    // Replacing GWLP_WNDPROC after the chain is set puts outerProc in front of the whole chain.
    // The returned old procedure is kept so that outerProc can forward to it.
    g_original = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(outerProc)));
    // outer (+1), then the chain newest first: B (+2), A (*10), then the window's own procedure.
    EXPECT_EQ(SendMessageW(w, WM_USER, 0, 1), 40);
    EXPECT_EQ(g_trace.calls, (std::vector<std::string>{"outer", "B8", "A7", "own40"}));
    // The removal chainA made while it ran has taken effect.
    EXPECT_FALSE(GetWindowSubclass(w, chainA, 1, &data));
    g_trace = {};
    // Without A the value 1 becomes 2 in outer and 4 in B, and the own procedure returns 4.
    EXPECT_EQ(SendMessageW(w, WM_USER, 0, 1), 4);
    EXPECT_EQ(g_trace.calls, (std::vector<std::string>{"outer", "B8", "own4"}));
    // Outside a chain DefSubclassProc has nothing to pass on to.
    EXPECT_EQ(DefSubclassProc(w, WM_USER, 0, 0), 0);
}

TEST_F(WindowCore, PropertiesAndText) {
    HWND w = popup(RECT{0, 0, 10, 10});
    int value = 0;
    EXPECT_TRUE(SetPropW(w, u"Owner", &value));
    // Property names, like class names, match without regard to case.
    EXPECT_EQ(GetPropW(w, u"OWNER"), &value);
    EXPECT_TRUE(SetPropW(w, MAKEINTATOM(0xC123), reinterpret_cast<HANDLE>(5)));
    EXPECT_EQ(GetPropW(w, MAKEINTATOM(0xC123)), reinterpret_cast<HANDLE>(5));
    // RemovePropW returns the stored value, here stored under a different spelling.
    EXPECT_EQ(RemovePropW(w, u"owner"), &value);
    EXPECT_EQ(GetPropW(w, u"Owner"), nullptr);

    EXPECT_TRUE(SetWindowTextW(w, u"Printer settings"));
    // "Printer settings" is 16 characters.
    EXPECT_EQ(GetWindowTextLengthW(w), 16);
    WCHAR buf[8];
    // The copy is cut to the buffer, always terminated.
    EXPECT_EQ(GetWindowTextW(w, buf, 8), 7);
    EXPECT_EQ(std::u16string(buf), u"Printer");
    // A zero-length buffer copies nothing and returns 0.
    EXPECT_EQ(GetWindowTextW(w, buf, 0), 0);
    // The text given at creation arrives through WM_NCCREATE's default processing.
    HWND named = create(WS_POPUP, RECT{0, 0, 5, 5}, nullptr, 0, nullptr, kClass, 0, u"Named");
    EXPECT_EQ(GetWindowTextW(named, buf, 8), 5);
    // This handler answers WM_NCCREATE itself with TRUE. Creation succeeds, but default processing
    // never sees the message, so "Lost" is never stored.
    HWND unnamed = create(WS_POPUP, RECT{0, 0, 5, 5}, nullptr, 0,
                          [](HWND, UINT m, WPARAM, LPARAM, LRESULT& r) {
                              if (m == WM_NCCREATE) {
                                  r = TRUE;
                                  return true;
                              }
                              return false;
                          },
                          kClass, 0, u"Lost");
    EXPECT_EQ(GetWindowTextLengthW(unnamed), 0);
}

TEST_F(WindowCore, Relations) {
    HWND owner = create(WS_OVERLAPPEDWINDOW, RECT{0, 0, 300, 200});
    // A top-level window passed as parent to a popup becomes its owner, not a parent in the child
    // tree.
    HWND owned = create(WS_POPUP, RECT{0, 0, 50, 50}, owner);
    HWND first = child(owner, RECT{0, 0, 10, 10}, 11);
    HWND second = child(owner, RECT{10, 0, 20, 10}, 12);
    HWND grandchild = child(second, RECT{0, 0, 5, 5}, 13);
    EXPECT_EQ(GetParent(first), owner);
    EXPECT_EQ(GetParent(owned), owner); // a popup answers its owner
    EXPECT_EQ(GetParent(owner), nullptr);
    EXPECT_EQ(GetWindow(owned, GW_OWNER), owner);
    // In the tree the parent of a top-level window is the desktop, even though GetParent answers
    // null for it.
    EXPECT_EQ(GetAncestor(owner, GA_PARENT), GetDesktopWindow());
    EXPECT_EQ(GetAncestor(grandchild, GA_ROOT), owner);
    // GA_ROOTOWNER follows ownership, so the popup leads to owner.
    EXPECT_EQ(GetAncestor(owned, GA_ROOTOWNER), owner);
    // Children keep the order of creation.
    EXPECT_EQ(GetWindow(owner, GW_CHILD), first);
    EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), second);
    EXPECT_EQ(GetWindow(second, GW_HWNDNEXT), nullptr);
    EXPECT_EQ(GetWindow(second, GW_HWNDPREV), first);
    EXPECT_EQ(GetTopWindow(owner), first);
    EXPECT_EQ(GetDlgItem(owner, 12), second);
    EXPECT_EQ(GetDlgItem(owner, 13), nullptr); // only direct children
    EXPECT_EQ(GetDlgCtrlID(grandchild), 13);
    EXPECT_TRUE(IsChild(owner, grandchild));
    // Ownership is not parenthood, so the owned popup is no child.
    EXPECT_FALSE(IsChild(owner, owned));
    // The search starts after the second argument, so passing first finds second among the direct
    // children.
    EXPECT_EQ(FindWindowExW(owner, nullptr, kClass, nullptr), first);
    EXPECT_EQ(FindWindowExW(owner, first, kClass, nullptr), second);
    std::vector<HWND> seen;
    EnumChildWindows(owner, [](HWND h, LPARAM p) {
        reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
        return TRUE;
    }, reinterpret_cast<LPARAM>(&seen));
    // All descendants are enumerated, not only direct children, so grandchild is included.
    EXPECT_EQ(seen, (std::vector<HWND>{first, second, grandchild}));
    // A window cannot be put under its own descendant.
    EXPECT_EQ(SetParent(second, grandchild), nullptr);
    // SetParent returns the previous parent.
    EXPECT_EQ(SetParent(grandchild, first), second);
    EXPECT_EQ(GetParent(grandchild), first);
}

TEST_F(WindowCore, NonClientModelAndCoordinates) {
    struct Case {
        DWORD style;
        DWORD ex;
        BOOL menu;
        RECT expected; // of client (0, 0, 100, 50)
    };
    // Worked rows: a caption with a thin frame is 3 pixels on each side plus 19 on top, and -3 -
    // 19 gives -22. With a static edge and both scroll bars, 100 + 1 + 16 gives 117, so each bar
    // is 16 wide.
    const Case cases[] = {
        {WS_POPUP, 0, FALSE, {0, 0, 100, 50}},
        {WS_POPUP | WS_BORDER, 0, FALSE, {-1, -1, 101, 51}},
        {WS_POPUP | WS_CAPTION, 0, FALSE, {-3, -22, 103, 53}},
        {WS_OVERLAPPEDWINDOW, 0, TRUE, {-4, -42, 104, 54}},
        {WS_POPUP | WS_DLGFRAME, WS_EX_CLIENTEDGE, FALSE, {-5, -5, 105, 55}},
        {WS_CHILD | WS_VSCROLL | WS_HSCROLL, WS_EX_STATICEDGE, FALSE, {-1, -1, 117, 67}},
    };
    for (const auto& c : cases) {
        RECT r{0, 0, 100, 50};
        ASSERT_TRUE(AdjustWindowRectEx(&r, c.style, c.menu, c.ex));
        EXPECT_EQ(r.left, c.expected.left) << std::hex << c.style;
        EXPECT_EQ(r.top, c.expected.top) << std::hex << c.style;
        EXPECT_EQ(r.right, c.expected.right) << std::hex << c.style;
        EXPECT_EQ(r.bottom, c.expected.bottom) << std::hex << c.style;
        // A window of that size has that client area.
        HWND parent = popup(RECT{0, 0, 400, 400});
        // A hidden window of the adjusted size, under a fresh popup when the style is WS_CHILD,
        // must come back with a 100 by 50 client area.
        HWND w = create(c.style & ~WS_VISIBLE, RECT{10, 20, 10 + r.right - r.left, 20 + r.bottom - r.top},
                        (c.style & WS_CHILD) ? parent : nullptr, 0, nullptr, kClass, c.ex);
        RECT client;
        GetClientRect(w, &client);
        // The created window has no menu, so height reserved for one would count as client; only
        // cases without a menu are compared.
        if (!c.menu) {
            EXPECT_EQ(client.right, 100);
            EXPECT_EQ(client.bottom, 50);
        }
    }
    HWND top = create(WS_POPUP | WS_BORDER | WS_VISIBLE, RECT{100, 50, 302, 252});
    HWND inner = child(top, RECT{10, 20, 60, 70});
    POINT p{1, 2};
    ClientToScreen(inner, &p);
    // Screen x is top's left 100, plus top's border 1, plus inner's x 10 in top's client, plus the
    // point's 1, giving 112.
    EXPECT_EQ(p.x, 100 + 1 + 10 + 1);
    EXPECT_EQ(p.y, 50 + 1 + 20 + 2);
    // Back in top's client: 112 - 101 = 11 and 73 - 51 = 22.
    ScreenToClient(top, &p);
    EXPECT_EQ(p.x, 11);
    EXPECT_EQ(p.y, 22);
    RECT r;
    GetWindowRect(inner, &r);
    // Screen position of inner: 100 + 1 + 10 = 111 and 50 + 1 + 20 = 71.
    EXPECT_EQ(r.left, 111);
    EXPECT_EQ(r.top, 71);
    POINT pts[1] = {{0, 0}};
    MapWindowPoints(inner, top, pts, 1);
    EXPECT_EQ(pts[0].x, 10);
    EXPECT_EQ(pts[0].y, 20);
    // (112, 72) lies inside inner, while (101, 51) is top's client origin, outside inner.
    EXPECT_EQ(WindowFromPoint(POINT{112, 72}), inner);
    EXPECT_EQ(WindowFromPoint(POINT{101, 51}), top);
    // The point is in top's client coordinates: (15, 25) falls inside inner's (10, 20, 60, 70).
    EXPECT_EQ(ChildWindowFromPointEx(top, POINT{15, 25}, CWP_ALL), inner);
    ShowWindow(inner, SW_HIDE);
    // When inner is hidden, CWP_SKIPINVISIBLE passes over it and the parent itself answers;
    // CWP_ALL still finds it, and WindowFromPoint skips it.
    EXPECT_EQ(ChildWindowFromPointEx(top, POINT{15, 25}, CWP_SKIPINVISIBLE), top);
    EXPECT_EQ(ChildWindowFromPointEx(top, POINT{15, 25}, CWP_ALL), inner);
    EXPECT_EQ(WindowFromPoint(POINT{112, 72}), top);
}

TEST_F(WindowCore, DestroyedAndForgedHandlesAnswerNothing) {
    HWND w = popup(RECT{0, 0, 10, 10});
    DestroyWindow(w);
    // The slot comes back only much later, and with a new generation.
    HWND later = popup(RECT{0, 0, 10, 10});
    EXPECT_NE(later, w);
    // The stale handle plus forged values: an arbitrary number, one wider than 32 bits, and 1.
    const HWND bad[] = {w, reinterpret_cast<HWND>(0x12345), reinterpret_cast<HWND>(uintptr_t(0xFFFFFFFFFFull)),
                        reinterpret_cast<HWND>(1)};
    for (HWND h : bad) {
        SetLastError(0);
        // Every call must fail quietly with 0, FALSE or null, and SendMessageW also sets
        // ERROR_INVALID_WINDOW_HANDLE.
        EXPECT_EQ(SendMessageW(h, WM_USER, 1, 2), 0);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
        EXPECT_FALSE(PostMessageW(h, WM_USER, 0, 0));
        EXPECT_FALSE(IsWindow(h));
        EXPECT_FALSE(DestroyWindow(h));
        EXPECT_FALSE(ShowWindow(h, SW_SHOW));
        EXPECT_EQ(SetFocus(h), nullptr);
        EXPECT_EQ(GetWindowLongPtrW(h, GWL_STYLE), 0);
        EXPECT_EQ(GetDC(h), nullptr);
        // A message built by hand for a bad handle reaches no procedure.
        MSG m{h, WM_USER, 0, 0, 0, {0, 0}};
        EXPECT_EQ(DispatchMessageW(&m), 0);
    }
    // The desktop window is valid but cannot be destroyed.
    EXPECT_FALSE(DestroyWindow(GetDesktopWindow()));
}

TEST_F(WindowCore, AWindowDestroyedInsideItsOwnHandlerIsNotTouchedAfterwards) {
    int after = 0;
    HWND parent = popup(RECT{0, 0, 100, 100});
    // The child destroys itself while handling WM_USER, and its 42 must still reach the sender.
    HWND victim = child(parent, RECT{0, 0, 10, 10}, 1, [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT& r) {
        if (m == WM_USER) {
            DestroyWindow(h);
            r = 42;
            return true;
        }
        return false;
    });
    // The parent destroys whatever window lParam names on WM_USER + 2, so the second child can be
    // destroyed from inside a nested send.
    handlers()[parent] = [](HWND, UINT m, WPARAM, LPARAM l, LRESULT&) {
        if (m == WM_USER + 2) {
            DestroyWindow(reinterpret_cast<HWND>(l));
        }
        return false;
    };
    EXPECT_EQ(SendMessageW(victim, WM_USER, 0, 0), 42);
    EXPECT_FALSE(IsWindow(victim));
    HWND second = child(parent, RECT{0, 0, 10, 10}, 2);
    handlers()[second] = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT& r) {
        if (m == WM_USER + 1) {
            // Destroyed inside a nested send to the parent.
            SendMessageW(GetParent(h), WM_USER + 2, 0, reinterpret_cast<LPARAM>(h));
            // 1 if the window survived the nested send, 2 if it is gone. Either way its handler
            // still returns 7.
            after = IsWindow(h) ? 1 : 2;
            r = 7;
            return true;
        }
        return false;
    };
    EXPECT_EQ(SendMessageW(second, WM_USER + 1, 0, 0), 7);
    EXPECT_EQ(after, 2);
    // A posted message for a window that is gone is dropped with it.
    HWND third = child(parent, RECT{0, 0, 10, 10});
    PostMessageW(third, WM_USER, 0, 0);
    DestroyWindow(third);
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_REMOVE));
}

TEST_F(WindowCore, EndlessSendingBetweenTwoWindowsIsRefusedNotOverflowed) {
    HWND a = popup(RECT{0, 0, 10, 10});
    HWND b = popup(RECT{0, 0, 10, 10});
    int deepest = 0;
    auto pingPong = [&](HWND other) {
        // other is captured by value because pingPong's parameter is gone once pingPong returns;
        // deepest is captured by reference.
        return [&, other](HWND, UINT m, WPARAM depth, LPARAM, LRESULT& r) {
            if (m != WM_USER) {
                return false;
            }
            deepest = std::max(deepest, int(depth));
            r = SendMessageW(other, WM_USER, depth + 1, 0) + 1;
            return true;
        };
    };
    handlers()[a] = pingPong(b);
    handlers()[b] = pingPong(a);
    // At the deepest level the refused send returns 0, so that level answers 1, and each level
    // above adds 1, giving deepest + 1 at the top.
    LRESULT r = SendMessageW(a, WM_USER, 0, 0);
    // The test fixes no exact nesting limit, only that it lies between 50 and 1000 levels.
    EXPECT_GT(deepest, 50);
    EXPECT_LT(deepest, 1000);
    EXPECT_EQ(r, deepest + 1); // every level returned normally
    EXPECT_EQ(GetLastError(), DWORD(ERROR_STACK_OVERFLOW));
    // Afterwards sending works again.
    handlers()[a] = nullptr;
    EXPECT_EQ(SendMessageW(a, WM_GETTEXTLENGTH, 0, 0), 0);
    SetLastError(0);
    SendMessageW(a, WM_NULL, 0, 0);
    // A normal send leaves the cleared error alone, so the refusal did not carry over.
    EXPECT_EQ(GetLastError(), 0u);
}

} // namespace
