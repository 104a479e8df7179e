/*
 * Exercises the scroll bar control and the scroll bars a window owns. The tests check how
 * positions are clamped to range and page, and which WM_HSCROLL/WM_VSCROLL codes arrows, page
 * areas, thumb drags and keys send to the parent. They also check that a parent destroying the bar
 * in mid-scroll leaves no mouse capture behind, and how the bar paints when enabled and disabled.
 * Scroll notifications are read back from the fixture's note log through `scrolls`, which the
 * click, drag and key tests clear or filter before each step.
 */
#include "ControlsFixture.h"

#include "harness/GuiControls1.h"
#include "harness/GuiDriver.h"
#include "harness/TempDir.h"

using namespace controlstest;

namespace {

using ScrollBars = ControlsFixture;

// Keeps only the scroll messages from the fixture's notes, in the order they arrived, so that
// other parent traffic such as commands does not disturb the counts the tests assert.
std::vector<Note> scrolls() {
    std::vector<Note> v;
    for (const Note& n : notes()) {
        if (n.msg == WM_HSCROLL || n.msg == WM_VSCROLL) {
            v.push_back(n);
        }
    }
    return v;
}

TEST_F(ScrollBars, ThePositionStopsWhereTheLastPageBegins) {
    HWND bar = control(WC_SCROLLBARW, SBS_VERT, RECT{10, 10, 26, 160}, 4);
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 10, 500, 0};
    // With range 0..100 and page 10, the largest position is 100 - 10 + 1 = 91, so 500 is clamped
    // and SetScrollInfo answers the position it actually stored.
    EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &si, TRUE), 91);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 91);
    struct Case {
        int min, max;
        UINT page;
        int pos, expected;
    } cases[] = {
        {0, 100, 0, 100, 100},  // no page: the maximum itself
        {0, 100, 1, 100, 100},  // a page of one is no page
        {0, 100, 10, -5, 0},    // below the minimum
        {0, 100, 200, 50, 0},   // a page larger than the range holds it all
        {50, 10, 0, 30, 50},    // a minimum above the maximum
        {-20, -10, 5, 0, -14},  // negative ranges
    };
    // Each case goes through SIF_ALL and is checked both through the return value and the stored
    // state. For example, -20..-10 with page 5 gives a top position of -10 - 5 + 1 = -14, which
    // the requested 0 is clamped down to. A page of 200 over a range of 101 leaves only the
    // minimum, 0.
    for (const Case& c : cases) {
        SCROLLINFO s{sizeof s, SIF_ALL, c.min, c.max, c.page, c.pos, 0};
        EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &s, FALSE), c.expected) << c.min << ".." << c.max << " page " << c.page;
        EXPECT_EQ(harness::scrollState(bar).nPos, c.expected);
    }
    EXPECT_TRUE(SetScrollRange(bar, SB_CTL, 0, 20, FALSE));
    int lo = -1, hi = -1;
    EXPECT_TRUE(GetScrollRange(bar, SB_CTL, &lo, &hi));
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 20);
    SetScrollPos(bar, SB_CTL, 5, FALSE);
    EXPECT_EQ(SetScrollPos(bar, SB_CTL, 7, FALSE), 5); // answers the previous position
    EXPECT_EQ(SendMessageW(bar, SBM_GETPOS, 0, 0), 7);
    // A cbSize of zero makes GetScrollInfo refuse the structure even though the bar itself is
    // valid.
    SCROLLINFO wrong{0, SIF_ALL, 0, 0, 0, 0, 0};
    EXPECT_FALSE(GetScrollInfo(bar, SB_CTL, &wrong));
    EXPECT_FALSE(GetScrollInfo(bar, SB_CTL, nullptr));
    // 9 names no bar kind, so nothing is set and 0 comes back.
    EXPECT_EQ(SetScrollInfo(bar, 9, &si, FALSE), 0);
}

TEST_F(ScrollBars, ArrowsAndPageAreasSendTheirCodesThenEndScroll) {
    HWND bar = control(WC_SCROLLBARW, SBS_HORZ, RECT{10, 10, 210, 26}, 4);
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 100, 20, 40, 0};
    SetScrollInfo(bar, SB_CTL, &si, TRUE);
    struct Case {
        int code;
    } cases[] = {{SB_LINEUP}, {SB_LINEDOWN}, {SB_PAGEUP}, {SB_PAGEDOWN}};
    for (const Case& c : cases) {
        notes().clear();
        harness::clickScrollBar(bar, c.code);
        std::vector<Note> s = scrolls();
        // Exactly two messages are expected per click: the part's own code and then SB_ENDSCROLL,
        // both carrying the bar's handle.
        ASSERT_EQ(s.size(), 2u) << c.code;
        EXPECT_EQ(s[0], (Note{WM_HSCROLL, WORD(c.code), 0, bar}));
        EXPECT_EQ(s[1], (Note{WM_HSCROLL, SB_ENDSCROLL, 0, bar}));
    }
    // The bar does not move itself: the parent does.
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 40);
}

TEST_F(ScrollBars, DraggingTheThumbTracksAndEndsWithItsPosition) {
    HWND bar = control(WC_SCROLLBARW, SBS_VERT, RECT{10, 10, 26, 170}, 4);
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 100, 10, 0, 0};
    SetScrollInfo(bar, SB_CTL, &si, TRUE);
    harness::dragScrollThumb(bar, 60);
    std::vector<Note> s = scrolls();
    ASSERT_GE(s.size(), 3u);
    // Every message before the last two must be a tracking message; their number depends on how
    // many mouse moves the drag produced, so only a minimum of three is asserted.
    for (size_t i = 0; i + 2 < s.size(); ++i) {
        EXPECT_EQ(s[i].code, SB_THUMBTRACK);
    }
    EXPECT_EQ(s[s.size() - 2].code, SB_THUMBPOSITION);
    // The reported thumb position is allowed within 2 of the target because the drag is done in
    // pixels and converted back into the 0..100 range.
    EXPECT_NEAR(s[s.size() - 2].value, 60, 2);
    EXPECT_EQ(s.back().code, SB_ENDSCROLL);
    // During the drag the track position was reported; afterwards it is the position again.
    EXPECT_EQ(harness::scrollState(bar).nTrackPos, 0);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ScrollBars, KeysScrollAndTheReleaseEnds) {
    HWND bar = control(WC_SCROLLBARW, SBS_HORZ | WS_TABSTOP, RECT{10, 10, 210, 26}, 4);
    SetFocus(bar);
    struct Case {
        UINT key;
        WORD code;
    } cases[] = {{VK_LEFT, SB_LINELEFT}, {VK_DOWN, SB_LINEDOWN}, {VK_PRIOR, SB_PAGEUP},
                 {VK_NEXT, SB_PAGEDOWN}, {VK_HOME, SB_TOP},       {VK_END, SB_BOTTOM}};
    for (const Case& c : cases) {
        notes().clear();
        harness::pressKey(c.key);
        std::vector<Note> s = scrolls();
        ASSERT_EQ(s.size(), 2u);
        EXPECT_EQ(s[0].code, c.code);
        EXPECT_EQ(s[1].code, SB_ENDSCROLL);
    }
    EXPECT_EQ(SendMessageW(bar, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
}

TEST_F(ScrollBars, AParentThatDestroysTheBarWhileItScrollsIsSafe) {
    HWND bar = control(WC_SCROLLBARW, SBS_HORZ, RECT{10, 10, 210, 26}, 4);
    parentHook() = [&](HWND, UINT msg, WPARAM wp, LPARAM lp, LRESULT&) {
        if (msg == WM_HSCROLL && LOWORD(wp) == SB_LINEDOWN) {
            DestroyWindow(reinterpret_cast<HWND>(lp));
        }
        return false;
    };
    harness::clickScrollBar(bar, SB_LINEDOWN);
    EXPECT_FALSE(IsWindow(bar));
    EXPECT_EQ(GetCapture(), nullptr);
    // Only the SB_LINEDOWN message is heard. Once the parent has destroyed the bar, no
    // SB_ENDSCROLL follows, and the capture taken for the click is gone.
    ASSERT_EQ(scrolls().size(), 1u);
}

TEST_F(ScrollBars, WindowBarsKeepTheirValues) {
    HWND w = control(u"ControlsTestParent", WS_VSCROLL, RECT{0, 0, 100, 100}, 9);
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 50, 10, 45, 0};
    // A window's own vertical bar clamps like a control: 50 - 10 + 1 = 41 for the requested 45.
    EXPECT_EQ(SetScrollInfo(w, SB_VERT, &si, FALSE), 41);
    SCROLLINFO out{sizeof out, SIF_ALL, 0, 0, 0, 0, 0};
    EXPECT_TRUE(GetScrollInfo(w, SB_VERT, &out));
    EXPECT_EQ(out.nMax, 50);
    EXPECT_EQ(out.nPage, 10u);
    EXPECT_EQ(out.nPos, 41);
    // The horizontal bar of this window was never given values, so reading it fails and `out` is
    // left untrusted.
    EXPECT_FALSE(GetScrollInfo(w, SB_HORZ, &out)); // never set
    DestroyWindow(w);
    // The handle is stale after destruction, so the call answers 0.
    EXPECT_EQ(SetScrollInfo(w, SB_VERT, &si, FALSE), 0);
}

TEST_F(ScrollBars, LooksShowArrowsTrackAndThumb) {
    HWND bar = control(WC_SCROLLBARW, SBS_HORZ, RECT{10, 10, 210, 26}, 4);
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 100, 20, 0, 0};
    SetScrollInfo(bar, SB_CTL, &si, TRUE);
    // Painting has to finish before the pixels are read, otherwise the checks would see an
    // unpainted bar.
    harness::pumpUntilIdle();
    harness::TempDir dir;
    {
        Picture p(bar);
        EXPECT_TRUE(p.has(RECT{4, 4, 12, 12}, GetSysColor(COLOR_BTNTEXT))); // the left arrow's glyph
        EXPECT_EQ(p.at(150, 8), GetSysColor(COLOR_SCROLLBAR));                // the track
        // With the position at 0, the thumb sits right after the left arrow, and its raised edge
        // is expected at x = 16.
        EXPECT_EQ(p.at(16, 0), GetSysColor(COLOR_3DLIGHT));                   // the raised thumb's edge
        EXPECT_TRUE(harness::renderToPng(parent, dir.file("scrollbar-normal.png")));
    }
    EnableWindow(bar, FALSE);
    harness::pumpUntilIdle();
    {
        Picture p(bar);
        EXPECT_FALSE(p.has(RECT{4, 4, 12, 12}, GetSysColor(COLOR_BTNTEXT)));
        EXPECT_TRUE(p.has(RECT{4, 4, 12, 12}, GetSysColor(COLOR_GRAYTEXT)));
        EXPECT_TRUE(harness::renderToPng(parent, dir.file("scrollbar-disabled.png")));
    }
}

} // namespace
