/*
 * Tests the up-down control: its 16- and 32-bit ranges and positions, the notifications it sends
 * its parent for each step, wrapping, how it binds to, aligns with and writes a buddy edit, arrow
 * keys in the buddy, acceleration while an arrow is held, windows destroyed inside handlers, and
 * its painted states. UpDownLog installs a parent hook that records UDN_DELTAPOS and scroll
 * messages, in order, as Heard entries. The hook answers UDN_DELTAPOS with a chosen value, and the
 * log's destructor removes the hook, so recording lasts only as long as the log. Some tests set
 * parentHook() directly to inspect or destroy windows while a step is in progress.
 */
#include "ControlsFixture.h"

#include "harness/GuiControls1.h"
#include "harness/GuiControls3.h"
#include "harness/GuiDriver.h"
#include "harness/TempDir.h"

using namespace controlstest;

namespace {

using UpDowns = ControlsFixture;

// What the parent heard from an up-down control, in order: UDN_DELTAPOS with the position and delta,
// and the scroll messages with their code and position.
struct Heard {
    // The message the entry was recorded from: UDN_DELTAPOS, WM_VSCROLL or WM_HSCROLL.
    UINT msg;
    int a; // UDN_DELTAPOS: iPos; scrolling: the code
    int b; // UDN_DELTAPOS: iDelta; scrolling: the position
    // The defaulted == lets recorded sequences be compared with expected vectors.
    bool operator==(const Heard&) const = default;
};

// Only one parent hook exists at a time. Constructing a log replaces any hook already set, and
// destroying one leaves no hook, not the previous one.
class UpDownLog {
public:
    // refuse: what the parent answers to UDN_DELTAPOS.
    explicit UpDownLog(LRESULT refuse = 0) {
        // The lambda captures this, so the log must outlive every message that reaches the hook.
        // The destructor clears the hook to guarantee that.
        parentHook() = [this, refuse](HWND, UINT msg, WPARAM wp, LPARAM lp, LRESULT& r) {
            if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lp)->code == UDN_DELTAPOS) {
                auto* nm = reinterpret_cast<NMUPDOWN*>(lp);
                heard.push_back(Heard{UDN_DELTAPOS, nm->iPos, nm->iDelta});
                // The answer decides the step. A non-zero value makes the control keep its
                // position and skip SB_THUMBPOSITION, as the refusing test expects.
                r = refuse;
                return true;
            }
            if (msg == WM_VSCROLL || msg == WM_HSCROLL) {
                // The high word is cast to SHORT so negative positions read as signed. The hook
                // returns false, so the parent still handles scroll messages normally.
                heard.push_back(Heard{msg, LOWORD(wp), SHORT(HIWORD(wp))});
            }
            return false;
        };
    }
    ~UpDownLog() { parentHook() = nullptr; }
    std::vector<Heard> heard;
};

TEST_F(UpDowns, RangesAndPositions) {
    HWND ud = control(UPDOWN_CLASSW, 0, RECT{10, 10, 26, 40}, 5);
    // A new control runs from 100 down to 0, as documented.
    EXPECT_EQ(SendMessageW(ud, UDM_GETRANGE, 0, 0), MAKELONG(0, 100));
    SendMessageW(ud, UDM_SETRANGE, 0, MAKELONG(10, -5)); // maximum low, minimum high
    harness::UpDownState s = harness::upDownState(ud);
    EXPECT_EQ(s.min, -5);
    EXPECT_EQ(s.max, 10);
    struct Case {
        UINT msg;
        LPARAM set;
        int pos;
    } cases[] = {
        {UDM_SETPOS, 7, 7}, {UDM_SETPOS, 50, 10}, {UDM_SETPOS, LPARAM(WORD(-20)), -5}, {UDM_SETPOS32, 3, 3},
    };
    int previous = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(SendMessageW(ud, c.msg, 0, c.set), previous);
        EXPECT_EQ(harness::upDownState(ud).pos, c.pos);
        // UDM_GETPOS carries the position only in its low word, so both sides are compared as
        // WORD.
        EXPECT_EQ(LOWORD(SendMessageW(ud, UDM_GETPOS, 0, 0)), WORD(c.pos));
        previous = c.pos;
    }
    // UDM_SETRANGE32 takes the minimum in wParam and the maximum in lParam, and keeps them even
    // when reversed. Setting 250000 then clamps to 100000, and the call returns the previous
    // position, 3.
    SendMessageW(ud, UDM_SETRANGE32, 100000, -100000); // reversed 32-bit range
    s = harness::upDownState(ud);
    EXPECT_EQ(s.min, 100000);
    EXPECT_EQ(s.max, -100000);
    EXPECT_EQ(SendMessageW(ud, UDM_SETPOS32, 0, 250000), 3);
    EXPECT_EQ(harness::upDownState(ud).pos, 100000);
    // Base 7 is rejected with 0. Setting base 16 returns the previous base, 10.
    EXPECT_EQ(SendMessageW(ud, UDM_SETBASE, 7, 0), 0); // only 10 and 16
    EXPECT_EQ(SendMessageW(ud, UDM_SETBASE, 16, 0), 10);
    UDACCEL accel[3];
    // A new control is expected to have three acceleration entries. UDM_SETACCEL with zero entries
    // fails.
    EXPECT_EQ(SendMessageW(ud, UDM_GETACCEL, 3, reinterpret_cast<LPARAM>(accel)), 3);
    EXPECT_FALSE(SendMessageW(ud, UDM_SETACCEL, 0, 0));
}

TEST_F(UpDowns, EachStepIsAskedThenToldAndThePressEnds) {
    HWND ud = control(UPDOWN_CLASSW, 0, RECT{10, 10, 26, 40}, 5);
    SendMessageW(ud, UDM_SETRANGE32, 0, 10);
    SendMessageW(ud, UDM_SETPOS32, 0, 5);
    {
        UpDownLog log;
        harness::pressUpDownArrow(ud, true);
        // Stepping up from 5 asks first with the current position and a delta of 1, then reports
        // the new position 6 with SB_THUMBPOSITION and SB_ENDSCROLL.
        EXPECT_EQ(log.heard, (std::vector<Heard>{{UDN_DELTAPOS, 5, 1},
                                                 {WM_VSCROLL, SB_THUMBPOSITION, 6},
                                                 {WM_VSCROLL, SB_ENDSCROLL, 6}}));
        log.heard.clear();
        harness::pressUpDownArrow(ud, false);
        EXPECT_EQ(log.heard[0], (Heard{UDN_DELTAPOS, 6, -1}));
        EXPECT_EQ(harness::upDownState(ud).pos, 5);
    }
    {
        // A non-zero answer keeps the position.
        UpDownLog refusing(1);
        harness::pressUpDownArrow(ud, true);
        // When the step is refused, only SB_ENDSCROLL follows, and it still carries the unchanged
        // 5.
        EXPECT_EQ(refusing.heard, (std::vector<Heard>{{UDN_DELTAPOS, 5, 1}, {WM_VSCROLL, SB_ENDSCROLL, 5}}));
        EXPECT_EQ(harness::upDownState(ud).pos, 5);
    }
    // A horizontal control speaks with WM_HSCROLL, its right arrow going up.
    HWND horz = control(UPDOWN_CLASSW, UDS_HORZ, RECT{40, 10, 80, 26}, 6);
    SendMessageW(horz, UDM_SETRANGE32, 0, 10);
    UpDownLog log;
    harness::pressUpDownArrow(horz, true);
    EXPECT_EQ(log.heard, (std::vector<Heard>{{UDN_DELTAPOS, 0, 1},
                                             {WM_HSCROLL, SB_THUMBPOSITION, 1},
                                             {WM_HSCROLL, SB_ENDSCROLL, 1}}));
}

TEST_F(UpDowns, StepsStopAtTheEndsOrWrap) {
    // Without UDS_WRAP, a step at an end stays put; with it, the position jumps to the other end.
    // With a reversed range 10..0, up moves toward 0, so 5 becomes 4 and, wrapping, 0 becomes 10.
    struct Case {
        int min, max, pos;
        bool up, wrap;
        int expected;
    } cases[] = {
        {0, 10, 10, true, false, 10}, {0, 10, 10, true, true, 0},  {0, 10, 0, false, false, 0},
        {0, 10, 0, false, true, 10},  {10, 0, 5, true, false, 4},  // a reversed range: up goes down
        {10, 0, 0, true, true, 10},   {-3, 3, -3, false, true, 3},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh control, because UDS_WRAP is given at creation. The control is
        // destroyed afterwards so the next one, with the same id, stands alone.
        HWND ud = control(UPDOWN_CLASSW, c.wrap ? UDS_WRAP : 0, RECT{10, 10, 26, 40}, 5);
        SendMessageW(ud, UDM_SETRANGE32, WPARAM(c.min), c.max);
        SendMessageW(ud, UDM_SETPOS32, 0, c.pos);
        harness::pressUpDownArrow(ud, c.up);
        EXPECT_EQ(harness::upDownState(ud).pos, c.expected) << c.min << ".." << c.max << " from " << c.pos;
        DestroyWindow(ud);
    }
}

TEST_F(UpDowns, ABuddyIsFoundAlignedAndWritten) {
    HWND edit = control(WC_EDITW, WS_BORDER, RECT{10, 10, 110, 30}, 4);
    // UDS_AUTOBUDDY is expected to bind to the edit created just before it.
    HWND ud = control(UPDOWN_CLASSW, UDS_AUTOBUDDY | UDS_ALIGNRIGHT | UDS_SETBUDDYINT, RECT{0, 0, 16, 10}, 5);
    EXPECT_EQ(harness::upDownState(ud).buddy, edit);
    RECT e, u;
    GetWindowRect(edit, &e);
    GetWindowRect(ud, &u);
    // The 100-pixel edit loses the control's 16-pixel width. The control is placed at its right
    // edge with the edit's height of 20.
    EXPECT_EQ(e.right - e.left, 84); // narrowed by the control's width
    EXPECT_EQ(u.left, e.right);      // and the control beside it, as high as the edit
    EXPECT_EQ(u.top, e.top);
    EXPECT_EQ(u.bottom - u.top, 20);
    SendMessageW(ud, UDM_SETRANGE32, WPARAM(-100000), 100000);
    struct Case {
        int pos;
        DWORD extra;
        const char16_t* text;
    } cases[] = {{12345, 0, u"12,345"}, {-12345, 0, u"-12,345"}, {999, 0, u"999"}, {12345, UDS_NOTHOUSANDS, u"12345"}};
    for (const Case& c : cases) {
        // UDS_NOTHOUSANDS is cleared and then set again only for the case that asks for it, so the
        // cases do not leak into each other.
        SetWindowLongW(ud, GWL_STYLE, (GetWindowLongW(ud, GWL_STYLE) & ~UDS_NOTHOUSANDS) | c.extra);
        SendMessageW(ud, UDM_SETPOS32, 0, c.pos);
        EXPECT_EQ(harness::controlText(edit), c.text);
    }
    // What the user types becomes the position; text that is no number of the range is an error.
    struct Typed {
        const char16_t* text;
        int pos;
        bool error;
    } typed[] = {{u"2,000", 2000, false}, {u" 42 ", 42, false}, {u"abc", 42, true}, {u"200000", 42, true}, {u"", 42, true}};
    for (const Typed& t : typed) {
        SetWindowTextW(edit, t.text);
        harness::UpDownState s = harness::upDownState(ud);
        EXPECT_EQ(s.pos, t.pos) << harness::controlText(edit).size();
        EXPECT_EQ(s.posError, t.error);
        EXPECT_EQ(HIWORD(SendMessageW(ud, UDM_GETPOS, 0, 0)) != 0, t.error);
    }
    // The last case left UDS_NOTHOUSANDS set. Clearing it lets "1,500" be read and "1,501" be
    // written with a separator.
    SetWindowLongW(ud, GWL_STYLE, GetWindowLongW(ud, GWL_STYLE) & ~UDS_NOTHOUSANDS);
    // A step starts from the typed number; the parent hears it before the buddy's text changes.
    SetWindowTextW(edit, u"1,500");
    std::u16string textWhenAsked;
    // The hook reads the buddy's text while UDN_DELTAPOS is being handled, which shows the text is
    // written only after the parent has been asked.
    parentHook() = [&](HWND, UINT msg, WPARAM, LPARAM lp, LRESULT&) {
        if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lp)->code == UDN_DELTAPOS) {
            textWhenAsked = harness::controlText(edit);
        }
        return false;
    };
    harness::pressUpDownArrow(ud, true);
    EXPECT_EQ(textWhenAsked, u"1,500");
    EXPECT_EQ(harness::controlText(edit), u"1,501");
    // Hexadecimal.
    SendMessageW(ud, UDM_SETBASE, 16, 0);
    SendMessageW(ud, UDM_SETPOS32, 0, 255);
    EXPECT_EQ(harness::controlText(edit), u"0xFF");
    // UDM_SETBUDDY answers the previous buddy; alignment to the left.
    HWND other = control(WC_EDITW, WS_BORDER, RECT{10, 50, 110, 70}, 7);
    HWND left = control(UPDOWN_CLASSW, UDS_ALIGNLEFT, RECT{0, 0, 16, 10}, 8);
    // UDM_SETBUDDY returns the previous buddy, which is none for a control without UDS_AUTOBUDDY.
    // UDS_ALIGNLEFT then places the control so its right edge meets the edit's left edge,
    // narrowing the edit to 84.
    EXPECT_EQ(SendMessageW(left, UDM_SETBUDDY, reinterpret_cast<WPARAM>(other), 0), 0);
    GetWindowRect(other, &e);
    GetWindowRect(left, &u);
    EXPECT_EQ(u.right, e.left);
    EXPECT_EQ(e.right - e.left, 84);
}

TEST_F(UpDowns, TheBuddysArrowKeysStepWithArrowKeys) {
    HWND edit = control(WC_EDITW, WS_BORDER, RECT{10, 10, 110, 30}, 4, u"3");
    HWND ud = control(UPDOWN_CLASSW, UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_SETBUDDYINT | UDS_ALIGNRIGHT, RECT{0, 0, 16, 10}, 5);
    SendMessageW(ud, UDM_SETRANGE32, 0, 10);
    SetFocus(edit);
    UpDownLog log;
    // With UDS_ARROWKEYS, Up in the focused buddy steps from the typed 3 to 4 and sends the same
    // three notifications as a click on the arrow.
    harness::pressKey(VK_UP);
    EXPECT_EQ(harness::controlText(edit), u"4");
    EXPECT_EQ(log.heard, (std::vector<Heard>{{UDN_DELTAPOS, 3, 1},
                                             {WM_VSCROLL, SB_THUMBPOSITION, 4},
                                             {WM_VSCROLL, SB_ENDSCROLL, 4}}));
    harness::pressKey(VK_DOWN);
    harness::pressKey(VK_DOWN);
    EXPECT_EQ(harness::controlText(edit), u"2");
    // Left and right stay the edit's own: the caret moves, nothing steps.
    log.heard.clear();
    harness::pressKey(VK_LEFT);
    EXPECT_TRUE(log.heard.empty());
    // Without the style the keys are the edit's.
    HWND edit2 = control(WC_EDITW, WS_BORDER, RECT{10, 50, 110, 70}, 6, u"3");
    // Without UDS_ARROWKEYS, Up stays with the edit and the text remains 3. The log, cleared
    // before the Left key, must still be empty.
    HWND ud2 = control(UPDOWN_CLASSW, UDS_AUTOBUDDY | UDS_SETBUDDYINT, RECT{120, 50, 136, 70}, 7);
    SendMessageW(ud2, UDM_SETRANGE32, 0, 10);
    SetFocus(edit2);
    harness::pressKey(VK_UP);
    EXPECT_EQ(harness::controlText(edit2), u"3");
    EXPECT_TRUE(log.heard.empty());
}

TEST_F(UpDowns, HoldingAnArrowRepeatsFasterWithTime) {
    HWND ud = control(UPDOWN_CLASSW, 0, RECT{10, 10, 26, 40}, 5);
    SendMessageW(ud, UDM_SETRANGE32, 0, 10000);
    // Each UDACCEL is {seconds, increment}: steps of 1 from the press, and steps of 10 once a
    // second has passed.
    UDACCEL accel[] = {{0, 1}, {1, 10}};
    EXPECT_TRUE(SendMessageW(ud, UDM_SETACCEL, 2, reinterpret_cast<LPARAM>(accel)));
    UpDownLog log;
    // The third argument gives the hold time. The expectations below assume the hold lasts past
    // the one-second acceleration entry.
    harness::pressUpDownArrow(ud, true, 2000);
    std::vector<int> deltas;
    for (const Heard& h : log.heard) {
        if (h.msg == UDN_DELTAPOS) {
            deltas.push_back(h.b);
        }
    }
    // A step at the press, repeats once the first delay has passed, and steps of 10 after a second.
    ASSERT_GE(deltas.size(), 5u);
    EXPECT_EQ(deltas.front(), 1);
    EXPECT_EQ(deltas[1], 1);
    EXPECT_EQ(deltas.back(), 10);
    // The position started at 0 and never reaches the 10000 limit, so the final position must
    // equal the sum of all deltas.
    int total = 0;
    for (int d : deltas) {
        total += d;
    }
    EXPECT_EQ(harness::upDownState(ud).pos, total);
    EXPECT_EQ(log.heard.back(), (Heard{WM_VSCROLL, SB_ENDSCROLL, total}));
    // Once released, the timer is gone.
    size_t before = log.heard.size();
    // Advancing the test clock by a second and pumping would fire any remaining repeat timer. The
    // log must not grow.
    tvp::advanceClock(1000);
    harness::pumpUntilIdle();
    EXPECT_EQ(log.heard.size(), before);
}

TEST_F(UpDowns, DestroyedBuddiesAndControlsAreSafe) {
    HWND edit = control(WC_EDITW, WS_BORDER, RECT{10, 10, 110, 30}, 4, u"3");
    HWND ud = control(UPDOWN_CLASSW, UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_SETBUDDYINT, RECT{120, 10, 136, 40}, 5);
    SendMessageW(ud, UDM_SETRANGE32, 0, 10);
    // Destroying the buddy clears the control's link to it. Stepping still works on the stored
    // position, moving 0 to 1.
    DestroyWindow(edit);
    EXPECT_EQ(harness::upDownState(ud).buddy, nullptr);
    harness::pressUpDownArrow(ud, true);
    EXPECT_EQ(harness::upDownState(ud).pos, 1);
    // A buddy that outlives its control keeps working as a plain edit.
    HWND edit2 = control(WC_EDITW, WS_BORDER, RECT{10, 50, 110, 70}, 6, u"3");
    HWND ud2 = control(UPDOWN_CLASSW, UDS_AUTOBUDDY | UDS_ARROWKEYS, RECT{120, 50, 136, 70}, 7);
    // With its up-down gone, the edit handles Up itself, and typing "4" after the "3" gives "34".
    DestroyWindow(ud2);
    SetFocus(edit2);
    harness::pressKey(VK_UP);
    harness::typeInto(edit2, u"4");
    EXPECT_EQ(harness::controlText(edit2), u"34");
    // A parent that destroys the control, or itself, while it is asked.
    struct Case {
        UINT when;
        bool parentToo;
    } cases[] = {{UDN_DELTAPOS, false}, {WM_VSCROLL, false}, {UDN_DELTAPOS, true}};
    for (const Case& c : cases) {
        HWND target = control(UPDOWN_CLASSW, 0, RECT{150, 10, 166, 40}, 9);
        parentHook() = [&](HWND p, UINT msg, WPARAM, LPARAM lp, LRESULT&) {
            bool now = (c.when == UDN_DELTAPOS && msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lp)->code == UDN_DELTAPOS) ||
                       (c.when == WM_VSCROLL && msg == WM_VSCROLL);
            if (now) {
                // p is the parent window passed to the hook. Destroying it also takes its child,
                // the target, with it.
                DestroyWindow(c.parentToo ? p : target);
            }
            return false;
        };
        harness::pressUpDownArrow(target, true);
        EXPECT_FALSE(IsWindow(target));
        EXPECT_EQ(GetCapture(), nullptr);
        parentHook() = nullptr;
        if (c.parentToo) {
            break;
        }
    }
}

TEST_F(UpDowns, LooksShowBothArrowsPressedFocusedAndDisabled) {
    HWND ud = control(UPDOWN_CLASSW, WS_TABSTOP, RECT{10, 10, 30, 50}, 5);
    harness::pumpUntilIdle();
    harness::TempDir dir;
    // The control is 20 by 40. The glyph boxes lie inside its upper and lower halves.
    RECT upGlyph{4, 4, 16, 16}, downGlyph{4, 24, 16, 36};
    {
        Picture p(ud);
        EXPECT_TRUE(p.has(upGlyph, GetSysColor(COLOR_BTNTEXT)));
        EXPECT_TRUE(p.has(downGlyph, GetSysColor(COLOR_BTNTEXT)));
        // Pixel (19, 19) is the lower-right corner of the upper arrow, where its raised edge has
        // the dark shadow colour.
        EXPECT_EQ(p.at(19, 19), GetSysColor(COLOR_3DDKSHADOW)); // the up arrow's raised edge
        EXPECT_TRUE(harness::renderToPng(parent, dir.file("updown-normal.png")));
    }
    SetFocus(ud);
    harness::pumpUntilIdle();
    {
        Picture p(ud);
        // The focus frame is checked along a one-pixel row near the top of the face.
        EXPECT_TRUE(p.has(RECT{2, 2, 18, 3}, RGB(63, 63, 63))); // the dotted focus frame on the face
        EXPECT_TRUE(harness::renderToPng(parent, dir.file("updown-focused.png")));
    }
    EnableWindow(ud, FALSE);
    harness::pumpUntilIdle();
    {
        Picture p(ud);
        // When disabled, the up glyph is drawn in grey-text colour instead of button-text colour.
        EXPECT_FALSE(p.has(upGlyph, GetSysColor(COLOR_BTNTEXT)));
        EXPECT_TRUE(p.has(upGlyph, GetSysColor(COLOR_GRAYTEXT)));
        EXPECT_TRUE(harness::renderToPng(parent, dir.file("updown-disabled.png")));
    }
}

} // namespace
