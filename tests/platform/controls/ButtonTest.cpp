/*
 * Tests the push button, check box, radio button, group box and owner-drawn button behaviour of
 * the button class, plus the registration of the common control classes and the tooltip tool list.
 * Each test creates child controls of the fixture's parent with control(class, style, rect, id,
 * text), queues mouse or key input through the harness and runs pumpUntilIdle before it checks
 * capture, focus, the button's state as the harness reads it, or the notifications the parent
 * recorded. Input only takes effect once the queue is pumped, so every check follows a pump or a
 * harness call that pumps itself. A parentHook lambda sees the parent's messages first and can
 * answer them by setting the result and returning true. Picture reads back a control's pixels, and
 * renderToPng writes the parent's image into a TempDir.
 */
#include "ControlsFixture.h"

#include "harness/GuiControls1.h"
#include "harness/GuiDriver.h"
#include "harness/TempDir.h"

using namespace controlstest;

namespace {

using Buttons = ControlsFixture;

// The point arrives by value, so the caller's client point is left untouched; the queued mouse
// moves below are given in screen coordinates.
POINT screenPoint(HWND w, POINT p) {
    ClientToScreen(w, &p);
    return p;
}

// The button is 80 by 25 (10..90 by 10..35 in the parent), so client (20,10) lies inside it and
// (200,100) lies well outside.
TEST_F(Buttons, AClickIsAPressAndAReleaseOverTheButton) {
    HWND b = control(WC_BUTTONW, BS_PUSHBUTTON, RECT{10, 10, 90, 35}, 7, u"OK");
    ASSERT_NE(b, nullptr);
    // Pressed: the button holds the mouse and shows pushed, and nothing is clicked yet.
    harness::queueMouseMove(screenPoint(b, POINT{20, 10}));
    // true presses the left button; the matching false below releases it.
    harness::queueButton(harness::Button::Left, true);
    harness::pumpUntilIdle();
    EXPECT_EQ(GetCapture(), b);
    EXPECT_EQ(GetFocus(), b);
    EXPECT_TRUE(harness::buttonState(b).pushed);
    EXPECT_TRUE(commands().empty());
    // Moving off shows it raised; back on, pushed again.
    harness::queueMouseMove(screenPoint(b, POINT{200, 100}));
    harness::pumpUntilIdle();
    EXPECT_FALSE(harness::buttonState(b).pushed);
    harness::queueMouseMove(screenPoint(b, POINT{30, 12}));
    harness::pumpUntilIdle();
    EXPECT_TRUE(harness::buttonState(b).pushed);
    harness::queueButton(harness::Button::Left, false);
    harness::pumpUntilIdle();
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_FALSE(harness::buttonState(b).pushed);
    // Exactly one note shows that the moves off and back on sent nothing and the release alone
    // clicked; the note carries the id 7 and the button's handle.
    ASSERT_EQ(notes().size(), 1u);
    EXPECT_EQ(notes()[0], (Note{WM_COMMAND, BN_CLICKED, 7, b}));
}

TEST_F(Buttons, AReleaseOutsideTheButtonDoesNotClick) {
    HWND b = control(WC_BUTTONW, BS_PUSHBUTTON, RECT{10, 10, 90, 35}, 7, u"OK");
    // The drag releases at client (150,100), outside the 80 by 25 button, so the press is
    // abandoned: no command, capture released, face raised.
    harness::drag(b, POINT{20, 10}, POINT{150, 100});
    EXPECT_TRUE(commands().empty());
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_FALSE(harness::buttonState(b).pushed);
}

TEST_F(Buttons, TheSpaceBarClicksOnItsRelease) {
    HWND b = control(WC_BUTTONW, BS_PUSHBUTTON, RECT{10, 10, 90, 35}, 7, u"OK");
    // The key goes to the focused window, so the button must have the focus before the space bar
    // is queued.
    SetFocus(b);
    harness::queueKey(VK_SPACE, true);
    harness::pumpUntilIdle();
    EXPECT_TRUE(harness::buttonState(b).pushed);
    EXPECT_TRUE(commands().empty());
    harness::queueKey(VK_SPACE, false);
    harness::pumpUntilIdle();
    EXPECT_FALSE(harness::buttonState(b).pushed);
    EXPECT_EQ(commands(), std::vector<WORD>{BN_CLICKED});
}

// The hook asks for BM_GETCHECK while BN_CLICKED is being handled, so each recorded state shows
// whether the button changed itself before telling the parent; three clicks walk the cycle of each
// style.
TEST_F(Buttons, AutomaticCheckBoxesChangeTheirStateBeforeTheParentHears) {
    struct Case {
        DWORD style;
        std::vector<UINT> states; // after each click
    } cases[] = {
        {BS_AUTOCHECKBOX, {BST_CHECKED, BST_UNCHECKED, BST_CHECKED}},
        {BS_AUTO3STATE, {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}},
        {BS_CHECKBOX, {BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED}}, // the parent checks it itself
    };
    for (const Case& c : cases) {
        // Notes are cleared per case so that commands() in later checks starts empty for each
        // style.
        notes().clear();
        HWND b = control(WC_BUTTONW, c.style, RECT{10, 10, 120, 30}, 3, u"Check");
        std::vector<UINT> seen;
        // Returning false lets the message go on to the parent's usual handling; the hook only
        // observes here.
        parentHook() = [&](HWND, UINT msg, WPARAM wp, LPARAM lp, LRESULT&) {
            if (msg == WM_COMMAND && HIWORD(wp) == BN_CLICKED) {
                seen.push_back(UINT(SendMessageW(reinterpret_cast<HWND>(lp), BM_GETCHECK, 0, 0)));
            }
            return false;
        };
        for (size_t i = 0; i < c.states.size(); ++i) {
            harness::clickControl(b);
        }
        EXPECT_EQ(seen, c.states) << "style " << c.style;
        // The hook captures seen by reference, and seen dies at the end of this iteration, so the
        // hook is cleared before the next case creates its own.
        parentHook() = nullptr;
        DestroyWindow(b);
    }
}

TEST_F(Buttons, SetCheckKeepsToTheStatesOfTheType) {
    HWND two = control(WC_BUTTONW, BS_CHECKBOX, RECT{0, 0, 50, 20}, 1);
    HWND three = control(WC_BUTTONW, BS_3STATE, RECT{0, 20, 50, 40}, 2);
    HWND push = control(WC_BUTTONW, BS_PUSHBUTTON, RECT{0, 40, 50, 60}, 3);
    // A two-state box given BST_INDETERMINATE reads back as checked, a three-state box keeps it,
    // and a push button keeps no check at all.
    SendMessageW(two, BM_SETCHECK, BST_INDETERMINATE, 0);
    SendMessageW(three, BM_SETCHECK, BST_INDETERMINATE, 0);
    SendMessageW(push, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(SendMessageW(two, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageW(three, BM_GETCHECK, 0, 0), BST_INDETERMINATE);
    EXPECT_EQ(SendMessageW(push, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // The pushed look is a separate bit from the check, read back through BM_GETSTATE and masked
    // with BST_PUSHED.
    SendMessageW(push, BM_SETSTATE, TRUE, 0);
    EXPECT_EQ(SendMessageW(push, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
    // BM_CLICK clicks without the mouse; a disabled button does not.
    SendMessageW(push, BM_CLICK, 0, 0);
    // After the disable only the push button's BM_CLICK reaches the parent, so commands() holds a
    // single BN_CLICKED.
    EnableWindow(two, FALSE);
    SendMessageW(two, BM_CLICK, 0, 0);
    EXPECT_EQ(commands(), std::vector<WORD>{BN_CLICKED});
    // CheckDlgButton and IsDlgButtonChecked find the control by its id through the parent; id 2 is
    // the three-state box.
    EXPECT_TRUE(CheckDlgButton(parent, 2, BST_UNCHECKED));
    EXPECT_EQ(IsDlgButtonChecked(parent, 2), BST_UNCHECKED);
}

// WS_GROUP starts a group at a and again at other, so the groups are {a, b, c} and {other};
// checking within one group never touches the other.
TEST_F(Buttons, AnAutomaticRadioButtonUnchecksTheRestOfItsGroupOnly) {
    HWND a = control(WC_BUTTONW, BS_AUTORADIOBUTTON | WS_GROUP, RECT{10, 10, 100, 30}, 1, u"A");
    HWND b = control(WC_BUTTONW, BS_AUTORADIOBUTTON, RECT{10, 30, 100, 50}, 2, u"B");
    HWND c = control(WC_BUTTONW, BS_AUTORADIOBUTTON, RECT{10, 50, 100, 70}, 3, u"C");
    HWND other = control(WC_BUTTONW, BS_AUTORADIOBUTTON | WS_GROUP, RECT{10, 80, 100, 100}, 4, u"D");
    SendMessageW(a, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageW(other, BM_SETCHECK, BST_CHECKED, 0);
    harness::clickControl(c);
    EXPECT_EQ(harness::buttonState(a).check, BST_UNCHECKED);
    EXPECT_EQ(harness::buttonState(b).check, BST_UNCHECKED);
    EXPECT_EQ(harness::buttonState(c).check, BST_CHECKED);
    EXPECT_EQ(harness::buttonState(other).check, BST_CHECKED);
    harness::clickControl(b);
    EXPECT_EQ(harness::buttonState(c).check, BST_UNCHECKED);
    EXPECT_EQ(harness::buttonState(b).check, BST_CHECKED);
    // Each click notifies once, even though it also unchecks another button.
    EXPECT_EQ(commands(), (std::vector<WORD>{BN_CLICKED, BN_CLICKED}));
}

TEST_F(Buttons, OwnerDrawnButtonsAskTheParentWithTheirState) {
    std::vector<DRAWITEMSTRUCT> draws;
    // The hook answers every WM_DRAWITEM itself and copies the structure, because the pointer in
    // lParam is only valid during the call; draws.back() is the latest paint.
    parentHook() = [&](HWND, UINT msg, WPARAM, LPARAM lp, LRESULT& r) {
        if (msg == WM_DRAWITEM) {
            draws.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lp));
            r = TRUE;
            return true;
        }
        return false;
    };
    // The button is created after the hook is installed so that its first paint is recorded.
    HWND b = control(WC_BUTTONW, BS_OWNERDRAW, RECT{10, 10, 60, 30}, 9);
    harness::pumpUntilIdle();
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(draws.back().CtlType, UINT(ODT_BUTTON));
    EXPECT_EQ(draws.back().CtlID, 9u);
    EXPECT_EQ(draws.back().hwndItem, b);
    // rcItem is in the button's client coordinates: 60 - 10 gives a right edge of 50.
    EXPECT_EQ(draws.back().rcItem.right, 50);
    EXPECT_EQ(draws.back().itemState & (ODS_SELECTED | ODS_DISABLED), 0u);
    // A press at client (5,5) both selects the button and gives it the focus, so both bits appear
    // in the next draw.
    harness::queueMouseMove(screenPoint(b, POINT{5, 5}));
    harness::queueButton(harness::Button::Left, true);
    harness::pumpUntilIdle();
    EXPECT_EQ(draws.back().itemState & (ODS_SELECTED | ODS_FOCUS), UINT(ODS_SELECTED | ODS_FOCUS));
    harness::queueButton(harness::Button::Left, false);
    harness::pumpUntilIdle();
    EnableWindow(b, FALSE);
    harness::pumpUntilIdle();
    EXPECT_EQ(draws.back().itemState & ODS_DISABLED, UINT(ODS_DISABLED));
    // An owner-drawn button reports double clicks.
    EnableWindow(b, TRUE);
    notes().clear();
    tvp::advanceClock(5000); // so that the earlier click does not pair with the next
    harness::doubleClick(b, POINT{5, 5});
    // Two quick clicks give BN_CLICKED, BN_DBLCLK and BN_CLICKED in that order.
    EXPECT_EQ(commands(), (std::vector<WORD>{BN_CLICKED, BN_DBLCLK, BN_CLICKED}));
}

TEST_F(Buttons, AParentThatDestroysTheButtonWhileItClicksIsSafe) {
    HWND b = control(WC_BUTTONW, BS_AUTOCHECKBOX, RECT{10, 10, 90, 35}, 7, u"Go");
    // The hook destroys the sender during BN_CLICKED; the check passes only if the button code
    // copes with its window vanishing inside the notification.
    parentHook() = [&](HWND, UINT msg, WPARAM wp, LPARAM lp, LRESULT&) {
        if (msg == WM_COMMAND && HIWORD(wp) == BN_CLICKED) {
            DestroyWindow(reinterpret_cast<HWND>(lp));
        }
        return false;
    };
    harness::clickControl(b);
    EXPECT_FALSE(IsWindow(b));
    // The same with the space bar, whose release comes after the click.
    HWND c = control(WC_BUTTONW, BS_PUSHBUTTON, RECT{10, 10, 90, 35}, 8, u"Go");
    SetFocus(c);
    harness::pressKey(VK_SPACE);
    EXPECT_FALSE(IsWindow(c));
    // Both buttons notified exactly once before they were destroyed, one through the mouse and one
    // through the key.
    EXPECT_EQ(commands(), (std::vector<WORD>{BN_CLICKED, BN_CLICKED}));
}

TEST_F(Buttons, GroupBoxesLetClicksThrough) {
    HWND box = control(WC_BUTTONW, BS_GROUPBOX, RECT{0, 0, 200, 150}, 1, u"Group");
    // A group box answers DLGC_STATIC, and a click at parent (100,100), inside the box, produces
    // no command.
    EXPECT_EQ(SendMessageW(box, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
    harness::click(parent, POINT{100, 100});
    EXPECT_TRUE(commands().empty());
    POINT p{110, 110};
    EXPECT_EQ(ChildWindowFromPoint(parent, p), box); // there, but transparent to hit-testing
    POINT s = screenPoint(parent, p);
    // ChildWindowFromPoint still finds the box, but WindowFromPoint skips it and returns the
    // parent.
    EXPECT_EQ(WindowFromPoint(s), parent);
}

TEST_F(Buttons, LooksShowNormalDisabledFocusedAndCheckedStates) {
    HWND push = control(WC_BUTTONW, BS_PUSHBUTTON, RECT{10, 10, 90, 40}, 1, u"OK");
    HWND check = control(WC_BUTTONW, BS_AUTOCHECKBOX, RECT{10, 50, 120, 70}, 2, u"Check");
    HWND radio = control(WC_BUTTONW, BS_AUTORADIOBUTTON, RECT{10, 80, 120, 100}, 3, u"Radio");
    SendMessageW(check, BM_SETCHECK, BST_CHECKED, 0);
    harness::pumpUntilIdle();
    harness::TempDir dir;
    {
        Picture p(push);
        // The push button is 80 by 30, so (0,0) and (79,29) are its top-left and bottom-right
        // pixels, lit and deepest-shadowed on a raised face.
        EXPECT_EQ(p.at(0, 0), GetSysColor(COLOR_3DHILIGHT)); // raised
        EXPECT_EQ(p.at(79, 29), GetSysColor(COLOR_3DDKSHADOW));
        EXPECT_EQ(p.at(40, 3), GetSysColor(COLOR_3DFACE));
        EXPECT_TRUE(p.has(RECT{20, 5, 60, 25}, GetSysColor(COLOR_BTNTEXT))); // the label
        Picture c(check);
        // The check box: a white square with the black mark inside.
        EXPECT_TRUE(c.has(RECT{0, 3, 13, 17}, GetSysColor(COLOR_WINDOW)));
        EXPECT_TRUE(c.has(RECT{3, 6, 10, 14}, GetSysColor(COLOR_WINDOWTEXT)));
        EXPECT_TRUE(harness::renderToPng(parent, dir.file("buttons-normal.png")));
    }
    // Focus changes the frame colour, so the pictures are taken again after the pump that repaints
    // it.
    SetFocus(push);
    harness::pumpUntilIdle();
    {
        Picture p(push);
        // The focused button gets the black frame and the dotted focus rectangle, which inverts the
        // face.
        EXPECT_EQ(p.at(0, 0), GetSysColor(COLOR_WINDOWFRAME));
        EXPECT_TRUE(p.has(RECT{4, 4, 76, 5}, RGB(63, 63, 63)));
        EXPECT_TRUE(harness::renderToPng(parent, dir.file("buttons-focused.png")));
    }
    // Only push and radio are disabled; check stays enabled and is not looked at again.
    EnableWindow(push, FALSE);
    EnableWindow(radio, FALSE);
    harness::pumpUntilIdle();
    {
        Picture p(push);
        // Disabled labels are embossed: grey text with a white shadow, no black.
        EXPECT_TRUE(p.has(RECT{20, 5, 60, 25}, GetSysColor(COLOR_GRAYTEXT)));
        EXPECT_FALSE(p.has(RECT{20, 5, 60, 25}, GetSysColor(COLOR_BTNTEXT)));
        Picture r(radio);
        EXPECT_TRUE(r.has(RECT{17, 0, 110, 20}, GetSysColor(COLOR_GRAYTEXT)));
        EXPECT_TRUE(harness::renderToPng(parent, dir.file("buttons-disabled.png")));
    }
}

TEST_F(Buttons, ClassesAreRegisteredAtStartAndAgainByInitCommonControls) {
    // All five classes are registered before any InitCommonControlsEx call.
    for (const char16_t* name : {WC_BUTTONW, WC_STATICW, WC_EDITW, WC_SCROLLBARW, TOOLTIPS_CLASSW}) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        EXPECT_TRUE(GetClassInfoExW(nullptr, name, &wc));
    }
    // With the tooltip class unregistered, only a successful InitCommonControlsEx can bring it
    // back.
    ASSERT_TRUE(UnregisterClassW(TOOLTIPS_CLASSW, nullptr));
    // A cbSize 4 bytes over the structure's size is refused, and so is a null pointer.
    INITCOMMONCONTROLSEX bad{sizeof(INITCOMMONCONTROLSEX) + 4, ICC_WIN95_CLASSES};
    EXPECT_FALSE(InitCommonControlsEx(&bad));
    EXPECT_FALSE(InitCommonControlsEx(nullptr));
    INITCOMMONCONTROLSEX good{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    EXPECT_TRUE(InitCommonControlsEx(&good));
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    EXPECT_TRUE(GetClassInfoExW(nullptr, TOOLTIPS_CLASSW, &wc));
}

TEST_F(Buttons, TooltipsKeepTheirTools) {
    HWND tip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP, 0, 0, 0, 0, parent, nullptr, nullptr, nullptr);
    ASSERT_NE(tip, nullptr);
    WCHAR text[] = u"Prints the page";
    TOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    // TTF_IDISHWND makes uId a window handle, so this tool is named by the parent window itself.
    ti.uFlags = TTF_IDISHWND;
    ti.hwnd = parent;
    ti.uId = reinterpret_cast<UINT_PTR>(parent);
    ti.lpszText = text;
    EXPECT_TRUE(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)));
    // A second add with the same hwnd and uId fails because that tool already exists.
    EXPECT_FALSE(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti))); // already there
    text[0] = u'X';                                                                // the tool kept its copy
    // The second tool is named by the number 5 and takes its text by callback, so
    // LPSTR_TEXTCALLBACKW is stored as a marker rather than copied.
    ti.uId = 5;
    ti.uFlags = 0;
    ti.lpszText = LPSTR_TEXTCALLBACKW;
    EXPECT_TRUE(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)));
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 2);
    TOOLINFOW q{};
    q.cbSize = sizeof q;
    q.hwnd = parent;
    q.uId = reinterpret_cast<UINT_PTR>(parent);
    WCHAR buffer[80] = {};
    q.lpszText = buffer;
    // The text comes back unchanged although text[0] was overwritten after the add.
    SendMessageW(tip, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&q));
    EXPECT_EQ(std::u16string(buffer), u"Prints the page");
    // Index 1 is the second tool added, and index 2 equals the count of two, so that enumeration
    // fails.
    ASSERT_TRUE(SendMessageW(tip, TTM_ENUMTOOLSW, 1, reinterpret_cast<LPARAM>(&q)));
    EXPECT_EQ(q.uId, 5u);
    EXPECT_EQ(q.lpszText, LPSTR_TEXTCALLBACKW);
    EXPECT_FALSE(SendMessageW(tip, TTM_ENUMTOOLSW, 2, reinterpret_cast<LPARAM>(&q)));
    // q now holds tool 5's identity from the enumeration, so the callback tool is the one deleted.
    SendMessageW(tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&q));
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
    // A record too small to name a tool is refused.
    TOOLINFOW tiny{};
    // A cbSize of 4 is too short to hold hwnd and uId.
    tiny.cbSize = 4;
    EXPECT_FALSE(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tiny)));
    EXPECT_FALSE(SendMessageW(tip, TTM_ADDTOOLW, 0, 0));
}

} // namespace
