/*
 * Tests the trackbar control by sending it messages, pressing keys, clicking its channel and
 * dragging its thumb through the harness, then checking its state, the scroll messages the parent
 * received, its custom-draw notifications and its rendered pixels. The fixture's notes() log
 * records what the parent hears, and scrolls() and scrollCodes() filter that log. Tests clear the
 * log before the action they check, so only that action's messages are compared. Tests that need
 * to answer or act on parent messages install a lambda through parentHook().
 */
#include "ControlsFixture.h"

#include "harness/GuiControls3.h"
#include "harness/GuiDriver.h"
#include "harness/TempDir.h"

using namespace controlstest;

namespace {

using Trackbars = ControlsFixture;

// Keeps only WM_HSCROLL and WM_VSCROLL entries from the shared log, in the order they arrived, so
// notifications of other kinds do not disturb comparisons.
std::vector<Note> scrolls() {
    std::vector<Note> v;
    for (const Note& n : notes()) {
        if (n.msg == WM_HSCROLL || n.msg == WM_VSCROLL) {
            v.push_back(n);
        }
    }
    return v;
}

// Reduces the scroll entries to their codes so a whole action can be compared as one sequence,
// such as {TB_LINEDOWN, TB_ENDTRACK}.
std::vector<WORD> scrollCodes() {
    std::vector<WORD> v;
    for (const Note& n : scrolls()) {
        v.push_back(n.code);
    }
    return v;
}

TEST_F(Trackbars, RangesAndPositionsAreKeptInsideTheRange) {
    // A new control is expected to start with range 0..100, a line size of 1 and a page size of
    // 20.
    HWND tb = control(TRACKBAR_CLASSW, 0, RECT{10, 10, 210, 40}, 3);
    harness::TrackbarState s = harness::trackbarState(tb);
    EXPECT_EQ(s.min, 0);
    EXPECT_EQ(s.max, 100);
    EXPECT_EQ(s.line, 1);
    EXPECT_EQ(s.page, 20);
    // Each case is one message followed by the min, max and pos it should leave behind. The cases
    // run in order on one control, so each starts from the previous case's state. For example, the
    // position 700 set earlier lies below the new minimum of 800, so it is pulled up to 800.
    struct Case {
        UINT msg;
        WPARAM wp;
        LPARAM lp;
        LONG min, max, pos;
    } cases[] = {
        {TBM_SETRANGE, TRUE, MAKELONG(-10, 10), -10, 10, 0},
        {TBM_SETPOS, TRUE, 50, -10, 10, 10},      // above the maximum
        {TBM_SETPOS, TRUE, -50, -10, 10, -10},    // below the minimum
        {TBM_SETRANGEMAX, TRUE, 1000, -10, 1000, -10},
        {TBM_SETPOS, FALSE, 700, -10, 1000, 700},
        {TBM_SETRANGEMIN, TRUE, 800, 800, 1000, 800}, // the position follows the range
        {TBM_SETRANGE, TRUE, MAKELONG(50, 20), 50, 50, 50}, // a minimum above the maximum: an empty range
        {TBM_SETRANGEMAX, TRUE, 10, 50, 50, 50},
    };
    for (const Case& c : cases) {
        SendMessageW(tb, c.msg, c.wp, c.lp);
        s = harness::trackbarState(tb);
        EXPECT_EQ(s.min, c.min) << c.msg << " " << c.lp;
        EXPECT_EQ(s.max, c.max) << c.msg << " " << c.lp;
        EXPECT_EQ(s.pos, c.pos) << c.msg << " " << c.lp;
    }
    // Until a page size is given, a page is a fifth of the range; once given, it stays.
    SendMessageW(tb, TBM_SETRANGE, FALSE, MAKELONG(0, 1000));
    // TBM_SETPAGESIZE returns the previous page size. For the range 0..1000, a fifth is 200.
    // TBM_SETLINESIZE likewise returns the previous line size of 1.
    EXPECT_EQ(SendMessageW(tb, TBM_SETPAGESIZE, 0, 7), 200);
    EXPECT_EQ(SendMessageW(tb, TBM_SETLINESIZE, 0, 3), 1);
    // After the sizes have been set explicitly, narrowing the range to 0..500 must leave the page
    // at 7 rather than recompute it as 100.
    SendMessageW(tb, TBM_SETRANGE, FALSE, MAKELONG(0, 500));
    s = harness::trackbarState(tb);
    EXPECT_EQ(s.page, 7);
    EXPECT_EQ(s.line, 3);
    SendMessageW(tb, TBM_SETSEL, FALSE, MAKELONG(10, 30));
    EXPECT_EQ(SendMessageW(tb, TBM_GETSELSTART, 0, 0), 10);
    EXPECT_EQ(SendMessageW(tb, TBM_GETSELEND, 0, 0), 30);
    // Once the selection is cleared, its start reads as -1.
    SendMessageW(tb, TBM_CLEARSEL, FALSE, 0);
    EXPECT_EQ(SendMessageW(tb, TBM_GETSELSTART, 0, 0), -1);
}

TEST_F(Trackbars, TicksFollowTheFrequencyOnlyWithAutoTicks) {
    HWND autoTicks = control(TRACKBAR_CLASSW, TBS_AUTOTICKS, RECT{10, 10, 210, 40}, 3);
    HWND plain = control(TRACKBAR_CLASSW, 0, RECT{10, 50, 210, 80}, 4);
    // TBS_NOTICKS is combined with TBS_AUTOTICKS here to check that no ticks appear even though
    // automatic ticks are requested.
    HWND none = control(TRACKBAR_CLASSW, TBS_NOTICKS | TBS_AUTOTICKS, RECT{10, 90, 210, 120}, 5);
    for (HWND tb : {autoTicks, plain, none}) {
        SendMessageW(tb, TBM_SETTICFREQ, 10, 0);
    }
    // For range 0..100 with frequency 10, there are nine inner ticks (10 through 90) plus the two
    // ends. TBM_GETTIC indexes only the inner ticks, so index 0 is 10, index 8 is 90, and index 9
    // is past the end and returns -1.
    EXPECT_EQ(harness::trackbarState(autoTicks).ticks, 11); // 10..90 and the two ends
    EXPECT_EQ(SendMessageW(autoTicks, TBM_GETTIC, 0, 0), 10);
    EXPECT_EQ(SendMessageW(autoTicks, TBM_GETTIC, 8, 0), 90);
    EXPECT_EQ(SendMessageW(autoTicks, TBM_GETTIC, 9, 0), -1);
    // TBM_GETPTICS returns the inner tick positions as an array, so element 4 holds 50.
    auto* ticks = reinterpret_cast<const DWORD*>(SendMessageW(autoTicks, TBM_GETPTICS, 0, 0));
    ASSERT_NE(ticks, nullptr);
    EXPECT_EQ(ticks[4], 50u);
    // Without TBS_AUTOTICKS, the frequency adds nothing and only the two end ticks are counted.
    EXPECT_EQ(harness::trackbarState(plain).ticks, 2);
    EXPECT_EQ(harness::trackbarState(none).ticks, 0);
    // Ticks of their own, inside the range only.
    EXPECT_TRUE(SendMessageW(plain, TBM_SETTIC, 0, 25));
    // Position 101 lies outside the range 0..100, so TBM_SETTIC refuses it and the count stays at
    // 3.
    EXPECT_FALSE(SendMessageW(plain, TBM_SETTIC, 0, 101));
    EXPECT_EQ(harness::trackbarState(plain).ticks, 3);
    // TBM_CLEARTICS removes the added tick, but the two ends remain.
    SendMessageW(plain, TBM_CLEARTICS, FALSE, 0);
    EXPECT_EQ(harness::trackbarState(plain).ticks, 2);
    // A frequency of zero or less makes no ticks; a huge range with frequency 1 keeps a bounded number.
    SendMessageW(autoTicks, TBM_SETTICFREQ, 0, 0);
    EXPECT_EQ(harness::trackbarState(autoTicks).ticks, 2);
    SendMessageW(autoTicks, TBM_SETTICFREQ, 1, 0);
    // A range of 0..0x7FFFFFFF with frequency 1 would mean about two billion ticks. The test only
    // requires the count to fall between 100 and 5000.
    SendMessageW(autoTicks, TBM_SETRANGEMAX, TRUE, 0x7FFFFFFF);
    int count = harness::trackbarState(autoTicks).ticks;
    EXPECT_GT(count, 100);
    EXPECT_LE(count, 5000);
    harness::pumpUntilIdle();
}

// Starting from 50 with a page of 20, right and down each add 1, left subtracts 1, and Page Down
// adds 20 to reach 71. End jumps to 100. At 100, Page Down still sends TB_PAGEDOWN but the
// position stays at 100. Up at 0 likewise sends its code without moving.
TEST_F(Trackbars, KeysMoveThePositionThenTellTheParent) {
    HWND tb = control(TRACKBAR_CLASSW, WS_TABSTOP, RECT{10, 10, 210, 40}, 3);
    SendMessageW(tb, TBM_SETPAGESIZE, 0, 20);
    SetFocus(tb);
    struct Case {
        UINT key;
        WORD code;
        LONG pos;
    } cases[] = {
        {VK_RIGHT, TB_LINEDOWN, 51}, {VK_DOWN, TB_LINEDOWN, 52}, {VK_LEFT, TB_LINEUP, 51},
        {VK_NEXT, TB_PAGEDOWN, 71},  {VK_PRIOR, TB_PAGEUP, 51},  {VK_END, TB_BOTTOM, 100},
        {VK_NEXT, TB_PAGEDOWN, 100}, {VK_HOME, TB_TOP, 0},       {VK_UP, TB_LINEUP, 0},
    };
    SendMessageW(tb, TBM_SETPOS, TRUE, 50);
    for (const Case& c : cases) {
        notes().clear();
        harness::pressKey(c.key);
        // Each key must produce exactly its own code followed by TB_ENDTRACK.
        EXPECT_EQ(scrollCodes(), (std::vector<WORD>{c.code, TB_ENDTRACK})) << c.key;
        EXPECT_EQ(harness::trackbarState(tb).pos, c.pos) << c.key;
        ASSERT_FALSE(scrolls().empty());
        // A trackbar created without TBS_VERT reports through WM_HSCROLL.
        EXPECT_EQ(scrolls()[0].msg, UINT(WM_HSCROLL));
    }
    // DLGC_WANTARROWS asks dialog navigation to hand the arrow keys to the trackbar instead of
    // using them to move focus.
    EXPECT_EQ(SendMessageW(tb, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
    EnableWindow(tb, FALSE);
    notes().clear();
    // The key is sent directly to the disabled window; it must still produce no scroll message.
    SendMessageW(tb, WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_TRUE(scrolls().empty());
}

TEST_F(Trackbars, DraggingTheThumbTracksAndEndsAtRelease) {
    struct Case {
        DWORD style;
        RECT r;
        UINT msg;
    } cases[] = {
        {TBS_HORZ, RECT{10, 10, 230, 40}, WM_HSCROLL},
        {TBS_VERT | TBS_BOTH, RECT{10, 10, 40, 190}, WM_VSCROLL},
    };
    for (const Case& c : cases) {
        HWND tb = control(TRACKBAR_CLASSW, c.style, c.r, 3);
        notes().clear();
        harness::dragTrackbarThumb(tb, 70);
        std::vector<Note> s = scrolls();
        ASSERT_GE(s.size(), 3u);
        // Every message except the last two must be TB_THUMBTRACK. It is followed by
        // TB_THUMBPOSITION, whose value may differ from 70 by one because of pixel rounding, and
        // finally TB_ENDTRACK.
        for (size_t i = 0; i + 2 < s.size(); ++i) {
            EXPECT_EQ(s[i].code, TB_THUMBTRACK);
            EXPECT_EQ(s[i].msg, c.msg);
        }
        EXPECT_EQ(s[s.size() - 2].code, TB_THUMBPOSITION);
        EXPECT_NEAR(s[s.size() - 2].value, 70, 1);
        EXPECT_EQ(s.back().code, TB_ENDTRACK);
        EXPECT_NEAR(harness::trackbarState(tb).pos, 70, 1);
        EXPECT_EQ(GetCapture(), nullptr);
        // Destroying the control means the next case's control, with the same id 3, is the only
        // one.
        DestroyWindow(tb);
    }
}

// From position 50, a click right of the thumb pages down by the default 20 to reach 70, and a
// click on the left pages back to 50. The click also takes the focus.
TEST_F(Trackbars, AClickOnTheChannelPagesTowardsIt) {
    HWND tb = control(TRACKBAR_CLASSW, 0, RECT{10, 10, 230, 40}, 3);
    SendMessageW(tb, TBM_SETPOS, TRUE, 50);
    harness::clickTrackbarChannel(tb, true);
    EXPECT_EQ(scrollCodes(), (std::vector<WORD>{TB_PAGEDOWN, TB_ENDTRACK}));
    EXPECT_EQ(harness::trackbarState(tb).pos, 70);
    notes().clear();
    harness::clickTrackbarChannel(tb, false);
    EXPECT_EQ(scrollCodes(), (std::vector<WORD>{TB_PAGEUP, TB_ENDTRACK}));
    EXPECT_EQ(harness::trackbarState(tb).pos, 50);
    EXPECT_EQ(GetFocus(), tb);
}

// One custom-draw notification: its draw stage and item spec. The defaulted == lets whole
// sequences be compared as vectors.
struct Stage {
    DWORD stage;
    DWORD_PTR item;
    bool operator==(const Stage&) const = default;
};

TEST_F(Trackbars, CustomDrawTellsEachStageAndPart) {
    std::vector<Stage> stages;
    LRESULT answerWhole = CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
    DWORD_PTR skip = 0;
    // The hook answers CDDS_PREPAINT with answerWhole. For an item stage, it returns
    // CDRF_SKIPDEFAULT when the item equals skip and CDRF_DODEFAULT otherwise, so one part can be
    // suppressed at a time.
    parentHook() = [&](HWND, UINT msg, WPARAM, LPARAM lp, LRESULT& r) {
        if (msg != WM_NOTIFY || reinterpret_cast<NMHDR*>(lp)->code != NM_CUSTOMDRAW) {
            return false;
        }
        auto* cd = reinterpret_cast<NMCUSTOMDRAW*>(lp);
        stages.push_back(Stage{cd->dwDrawStage, cd->dwItemSpec});
        r = cd->dwDrawStage == CDDS_PREPAINT ? answerWhole
            : cd->dwItemSpec == skip         ? CDRF_SKIPDEFAULT
                                             : CDRF_DODEFAULT;
        return true;
    };
    HWND tb = control(TRACKBAR_CLASSW, TBS_AUTOTICKS, RECT{10, 10, 230, 40}, 3);
    // Pumping first lets the paint from creation finish, so clearing stages leaves only the
    // repaint done for Picture.
    harness::pumpUntilIdle();
    stages.clear();
    {
        Picture p(tb);
        // With item drawing and post-paint requested, the order expected is the whole, then the
        // tics, the channel and the thumb, then the whole's post-paint.
        EXPECT_EQ(stages, (std::vector<Stage>{{CDDS_PREPAINT, 0},
                                              {CDDS_ITEMPREPAINT, TBCD_TICS},
                                              {CDDS_ITEMPREPAINT, TBCD_CHANNEL},
                                              {CDDS_ITEMPREPAINT, TBCD_THUMB},
                                              {CDDS_POSTPAINT, 0}}));
    }
    // The parent draws the thumb itself: the default one is left out.
    RECT thumb;
    SendMessageW(tb, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    skip = TBCD_THUMB;
    {
        Picture p(tb);
        // This checks a one-pixel row just below the thumb's top. The highlight colour of the
        // raised edge is absent when the thumb is skipped and present once it is drawn by default.
        EXPECT_FALSE(p.has(RECT{thumb.left, thumb.top + 1, thumb.right, thumb.top + 2}, GetSysColor(COLOR_3DHILIGHT)));
    }
    skip = 0;
    {
        Picture p(tb);
        EXPECT_TRUE(p.has(RECT{thumb.left, thumb.top + 1, thumb.right, thumb.top + 2}, GetSysColor(COLOR_3DHILIGHT)));
    }
    // Without item drawing asked for, only the stage of the whole is told.
    answerWhole = CDRF_DODEFAULT;
    stages.clear();
    {
        Picture p(tb);
        EXPECT_EQ(stages, (std::vector<Stage>{{CDDS_PREPAINT, 0}}));
    }
}

TEST_F(Trackbars, AParentThatDestroysTheTrackBarInAHandlerIsSafe) {
    struct Case {
        UINT msg;
        WORD code;
    } cases[] = {{WM_HSCROLL, TB_THUMBTRACK}, {WM_HSCROLL, TB_THUMBPOSITION}, {WM_HSCROLL, TB_ENDTRACK},
                 {WM_NOTIFY, 0}};
    for (const Case& c : cases) {
        HWND tb = control(TRACKBAR_CLASSW, 0, RECT{10, 10, 230, 40}, 3);
        harness::pumpUntilIdle();
        // The hook destroys the trackbar as soon as the chosen message arrives. A control's
        // WM_HSCROLL carries its own window in lParam, and NM_CUSTOMDRAW names it in hwndFrom. The
        // hook returns false, so the parent's default handling still runs.
        parentHook() = [&](HWND, UINT msg, WPARAM wp, LPARAM lp, LRESULT&) {
            if (msg == c.msg && msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lp)->code == NM_CUSTOMDRAW) {
                DestroyWindow(reinterpret_cast<NMHDR*>(lp)->hwndFrom);
            } else if (msg == c.msg && msg != WM_NOTIFY && LOWORD(wp) == c.code) {
                DestroyWindow(reinterpret_cast<HWND>(lp));
            }
            return false;
        };
        // The custom-draw case is triggered by a repaint. The scroll cases use a drag, because a
        // drag emits all three of those codes.
        if (c.msg == WM_NOTIFY) {
            InvalidateRect(tb, nullptr, TRUE);
            harness::pumpUntilIdle();
        } else {
            harness::dragTrackbarThumb(tb, 60);
        }
        EXPECT_FALSE(IsWindow(tb)) << c.code;
        // Even when the control dies in the middle of a drag, the mouse capture must not be left
        // behind.
        EXPECT_EQ(GetCapture(), nullptr);
        // The hook captures the current case by reference, so it is cleared before that case goes
        // out of scope.
        parentHook() = nullptr;
    }
}

TEST_F(Trackbars, LooksShowChannelThumbTicksFocusAndDisabledState) {
    HWND tb = control(TRACKBAR_CLASSW, TBS_AUTOTICKS | TBS_ENABLESELRANGE | WS_TABSTOP, RECT{10, 10, 230, 44}, 3);
    SendMessageW(tb, TBM_SETTICFREQ, 10, 0);
    // The thumb sits at 20 and the selection covers 60..90. A point 20 pixels right of the thumb
    // is expected to show the plain channel, and a point near the channel's right end is expected
    // to show the selection.
    SendMessageW(tb, TBM_SETSEL, TRUE, MAKELONG(60, 90));
    SendMessageW(tb, TBM_SETPOS, TRUE, 20);
    harness::pumpUntilIdle();
    RECT thumb, channel;
    SendMessageW(tb, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    SendMessageW(tb, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    int midChannel = (channel.top + channel.bottom) / 2;
    // The tick row is taken three pixels below the thumb, where the automatic ticks are expected
    // to be drawn in button-text colour.
    int tickRow = thumb.bottom + 3;
    harness::TempDir dir;
    {
        Picture p(tb);
        EXPECT_EQ(p.at(thumb.left, thumb.top), GetSysColor(COLOR_3DLIGHT)); // the raised thumb
        EXPECT_EQ(p.at((thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2), GetSysColor(COLOR_3DFACE));
        EXPECT_EQ(p.at(thumb.right + 20, midChannel), GetSysColor(COLOR_WINDOW)); // the channel's inside
        EXPECT_TRUE(p.has(RECT{channel.right - 40, midChannel, channel.right - 20, midChannel + 1},
                          GetSysColor(COLOR_HIGHLIGHT))); // the selection range
        EXPECT_TRUE(p.has(RECT{channel.left, tickRow, channel.right, tickRow + 1}, GetSysColor(COLOR_BTNTEXT)));
        // Pixel (2, 0) shows the face colour while the control is unfocused. After SetFocus, the
        // focus frame must change it.
        EXPECT_EQ(p.at(2, 0), GetSysColor(COLOR_3DFACE)); // no focus frame
        // Each state is also saved as a PNG of the whole parent into the temporary directory.
        EXPECT_TRUE(harness::renderToPng(parent, dir.file("trackbar-normal.png")));
    }
    SetFocus(tb);
    harness::pumpUntilIdle();
    {
        Picture p(tb);
        EXPECT_NE(p.at(2, 0), GetSysColor(COLOR_3DFACE)); // the dotted focus frame
        EXPECT_TRUE(harness::renderToPng(parent, dir.file("trackbar-focused.png")));
    }
    EnableWindow(tb, FALSE);
    harness::pumpUntilIdle();
    {
        Picture p(tb);
        // The disabled thumb is dithered and the channel greyed.
        RECT inside{thumb.left + 2, thumb.top + 2, thumb.right - 2, thumb.bottom - 2};
        EXPECT_TRUE(p.has(inside, GetSysColor(COLOR_3DHILIGHT)));
        EXPECT_EQ(p.at(thumb.right + 20, midChannel), GetSysColor(COLOR_3DFACE));
        // When disabled, the ticks must no longer use the button-text colour.
        EXPECT_FALSE(p.has(RECT{channel.left, tickRow, channel.right, tickRow + 1}, GetSysColor(COLOR_BTNTEXT)));
        EXPECT_TRUE(harness::renderToPng(parent, dir.file("trackbar-disabled.png")));
    }
}

} // namespace
