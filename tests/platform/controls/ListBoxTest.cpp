/*
 * Exercises list box controls made under the fixture's parent: adding, inserting, deleting,
 * sorting and finding entries; single, multiple and extended selection by message, mouse and
 * keyboard; scrolling and integral height; owner-draw measuring, drawing and comparing; painting
 * colours; and handlers that destroy the list while it notifies. The Lists fixture adds list() to
 * create a list with a default rectangle and identifier 5, fill() to send LB_ADDSTRING for each
 * text in turn, and texts() to read the entry texts from the harness's listState snapshot. The
 * tests compare LB_ message results and that snapshot with the WM_COMMAND codes the parent
 * recorded. parentHook() supplies answers to WM_MEASUREITEM, WM_DRAWITEM, WM_COMPAREITEM and
 * WM_CTLCOLORLISTBOX where a test needs them.
 */
#include "ControlsFixture.h"

#include "harness/GuiControls2.h"
#include "harness/GuiDriver.h"
#include "harness/TempDir.h"

#include <string>

using namespace controlstest;

namespace {

class Lists : public ControlsFixture {
protected:
    // EXPECT_NE rather than ASSERT_NE, because gtest's ASSERT macros can only be used in functions
    // that return void.
    HWND list(DWORD style, RECT r = RECT{10, 10, 160, 110}, int id = 5) {
        HWND l = control(WC_LISTBOXW, style, r, id);
        EXPECT_NE(l, nullptr);
        return l;
    }
    // In a list with LBS_SORT, LB_ADDSTRING places each text by sort order, so the resulting order
    // need not match the order given.
    static void fill(HWND l, std::initializer_list<const char16_t*> texts) {
        for (const char16_t* t : texts) {
            SendMessageW(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
        }
    }
    static std::vector<std::u16string> texts(HWND l) {
        std::vector<std::u16string> v;
        for (const auto& e : harness::listState(l).entries) {
            v.push_back(e.text);
        }
        return v;
    }
};

// This list has no styles, so entries keep the order in which they are added or inserted.
TEST_F(Lists, EntriesAreAddedInsertedAndDeletedWithErrorsForBadIndexes) {
    HWND l = list(0);
    fill(l, {u"one", u"two"});
    // Inserting at 0 returns index 0. An index of -1 appends, which gives index 3 in a list that
    // then holds four entries.
    EXPECT_EQ(SendMessageW(l, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(u"zero")), 0);
    EXPECT_EQ(SendMessageW(l, LB_INSERTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(u"three")), 3);
    EXPECT_EQ(texts(l), (std::vector<std::u16string>{u"zero", u"one", u"two", u"three"}));
    // The item data is attached to "two", which is at index 2 at this point.
    EXPECT_EQ(SendMessageW(l, LB_SETITEMDATA, 2, 0x1234), TRUE);
    EXPECT_EQ(SendMessageW(l, LB_GETITEMDATA, 2, 0), 0x1234);
    EXPECT_EQ(SendMessageW(l, LB_GETTEXTLEN, 3, 0), 5);
    WCHAR buf[16];
    // LB_GETTEXT returns the copied length without the terminator: 3 for "one".
    EXPECT_EQ(SendMessageW(l, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(buf)), 3);
    EXPECT_EQ(std::u16string(buf), u"one");

    // Every message in this table must answer LB_ERR. Indexes 4 and 9 are past the last entry, 3.
    // -2 is not a valid position. The null buffers, the heights 0 and 256, and the selection
    // messages that belong to lists with multiple selection are all refused as well.
    struct Case {
        UINT msg;
        WPARAM wp;
        LPARAM lp;
    } bad[] = {
        {LB_INSERTSTRING, 5, reinterpret_cast<LPARAM>(u"x")},
        {LB_INSERTSTRING, WPARAM(-2), reinterpret_cast<LPARAM>(u"x")},
        {LB_DELETESTRING, 4, 0},
        {LB_DELETESTRING, WPARAM(-1), 0},
        {LB_GETTEXT, 4, reinterpret_cast<LPARAM>(buf)},
        {LB_GETTEXT, 0, 0},
        {LB_GETTEXTLEN, WPARAM(-1), 0},
        {LB_GETITEMDATA, 9, 0},
        {LB_SETITEMDATA, 9, 1},
        {LB_SETCURSEL, 4, 0},
        {LB_GETSEL, 4, 0},
        {LB_SETTOPINDEX, 4, 0},
        {LB_GETITEMRECT, 4, reinterpret_cast<LPARAM>(&buf)},
        {LB_GETITEMRECT, 0, 0},
        {LB_SETITEMHEIGHT, 0, 0},
        {LB_SETITEMHEIGHT, 0, 256},
        {LB_SETSEL, TRUE, 0},     // single selection
        {LB_GETSELCOUNT, 0, 0},   // single selection
        {LB_GETSELITEMS, 4, 0},   // single selection
        {LB_SELITEMRANGE, TRUE, MAKELPARAM(0, 2)},
    };
    for (const Case& c : bad) {
        // On failure the message is printed in hex, together with its wParam.
        EXPECT_EQ(SendMessageW(l, c.msg, c.wp, c.lp), LB_ERR) << std::hex << c.msg << " " << c.wp;
    }
    // The count is still 4, so none of the refused calls changed the list.
    EXPECT_EQ(SendMessageW(l, LB_GETCOUNT, 0, 0), 4);
    // LB_DELETESTRING returns the number of entries left: 4 - 1 = 3.
    EXPECT_EQ(SendMessageW(l, LB_DELETESTRING, 0, 0), 3);
    EXPECT_EQ(texts(l), (std::vector<std::u16string>{u"one", u"two", u"three"}));
    // The item data moves with its entry: "two", now at index 1, still carries 0x1234.
    EXPECT_EQ(SendMessageW(l, LB_GETITEMDATA, 1, 0), 0x1234);
    EXPECT_EQ(SendMessageW(l, LB_RESETCONTENT, 0, 0), LB_OKAY);
    EXPECT_EQ(SendMessageW(l, LB_GETCOUNT, 0, 0), 0);
    // None of these messages produce a notification for the parent.
    EXPECT_TRUE(commands().empty());
}

TEST_F(Lists, ASortedListOrdersWithoutRegardToCaseAndInsertingDoesNotSort) {
    HWND l = list(LBS_SORT);
    fill(l, {u"pear", u"Apple", u"banana", u"apple", u"Cherry"});
    // Sorting ignores case, and entries that compare equal keep the order they were added in, so
    // "Apple" stays before "apple".
    EXPECT_EQ(texts(l), (std::vector<std::u16string>{u"Apple", u"apple", u"banana", u"Cherry", u"pear"}));
    // "BANANA" equals "banana" when case is ignored, and goes after it, at index 3.
    EXPECT_EQ(SendMessageW(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"BANANA")), 3);
    // LB_INSERTSTRING puts "zebra" where it is told, even in a sorted list.
    EXPECT_EQ(SendMessageW(l, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(u"zebra")), 0);
    EXPECT_EQ(texts(l).front(), u"zebra");
}

TEST_F(Lists, FindingByPrefixOrWholeTextWrapsAroundAndIgnoresCase) {
    HWND l = list(0);
    fill(l, {u"Alpha", u"beta", u"Alphabet", u"gamma", u"alp"});
    // Searching begins at the entry after start and wraps around the list. For example, start 3
    // with "Gam" tries 4, 0, 1 and 2 before reaching 3 itself, where gamma is found.
    struct Case {
        int start;
        const char16_t* text;
        bool exact;
        int found;
    } cases[] = {
        {-1, u"alp", false, 0},     // from the start
        {0, u"alp", false, 2},      // after the start entry
        {2, u"ALP", false, 4},
        {4, u"alp", false, 0},      // wraps around
        {3, u"Gam", false, 3},      // the start entry itself comes last
        {-1, u"alp", true, 4},      // whole text only
        {4, u"ALP", true, 4},       // the start entry is found after wrapping
        {1, u"alphabet", true, 2},
        {-1, u"delta", false, LB_ERR},
        {99, u"beta", false, 1},    // a start past the end searches from the beginning
        {-1, u"", false, 0},        // an empty prefix matches every entry
    };
    for (const Case& c : cases) {
        // The same table drives both messages; exact selects LB_FINDSTRINGEXACT.
        UINT msg = c.exact ? LB_FINDSTRINGEXACT : LB_FINDSTRING;
        EXPECT_EQ(SendMessageW(l, msg, WPARAM(c.start), reinterpret_cast<LPARAM>(c.text)), c.found)
            << (c.exact ? "exact " : "prefix ") << c.start;
    }
    // A null text in a list that keeps strings finds nothing.
    EXPECT_EQ(SendMessageW(l, LB_FINDSTRING, 0, 0), LB_ERR);
    // LB_SELECTSTRING selects what LB_FINDSTRING finds, silently.
    EXPECT_EQ(SendMessageW(l, LB_SELECTSTRING, 0, reinterpret_cast<LPARAM>(u"g")), 3);
    EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), 3);
    EXPECT_TRUE(commands().empty());
}

TEST_F(Lists, SetCurSelIsSilentAndOnlyTheUserCausesSelChange) {
    HWND l = list(LBS_NOTIFY);
    fill(l, {u"a", u"b", u"c"});
    // LB_SETCURSEL returns the index it selected, and LB_GETSEL reports that entry as selected.
    EXPECT_EQ(SendMessageW(l, LB_SETCURSEL, 1, 0), 1);
    EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(SendMessageW(l, LB_GETSEL, 1, 0), 1);
    // -1 clears the selection and answers LB_ERR although nothing went wrong; a bad index changes nothing.
    EXPECT_EQ(SendMessageW(l, LB_SETCURSEL, WPARAM(-1), 0), LB_ERR);
    EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), LB_ERR);
    // Entry 2 is selected first, so that the refused index 3 can be seen to leave it in place.
    SendMessageW(l, LB_SETCURSEL, 2, 0);
    EXPECT_EQ(SendMessageW(l, LB_SETCURSEL, 3, 0), LB_ERR);
    EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), 2);
    EXPECT_TRUE(commands().empty());

    // The click first gives the list focus (LBN_SETFOCUS) and then changes the selection. The last
    // note is that LBN_SELCHANGE, from this list with identifier 5.
    harness::clickListEntry(l, 0);
    EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(commands(), (std::vector<WORD>{LBN_SETFOCUS, LBN_SELCHANGE}));
    EXPECT_EQ(notes().back().from, l);
    EXPECT_EQ(notes().back().value, 5);
    // Clicking the selected entry again changes nothing and says nothing.
    notes().clear();
    harness::click(parent, POINT{280, 180}); // so that the next click is no double click
    harness::clickListEntry(l, 0);
    EXPECT_TRUE(commands().empty());
    // The first click of the double click selects entry 1, which sends LBN_SELCHANGE, and the
    // second sends LBN_DBLCLK.
    harness::doubleClickListEntry(l, 1);
    EXPECT_EQ(commands(), (std::vector<WORD>{LBN_SELCHANGE, LBN_DBLCLK}));
    // Without LBS_NOTIFY the parent hears only the focus.
    notes().clear();
    // The kill-focus note comes from l as it loses the focus to quiet, which then sends its
    // set-focus note. quiet's selection change and double click are not reported.
    HWND quiet = list(0, RECT{170, 10, 290, 110}, 6);
    fill(quiet, {u"x", u"y"});
    harness::clickListEntry(quiet, 1);
    harness::doubleClickListEntry(quiet, 0);
    EXPECT_EQ(commands(), (std::vector<WORD>{LBN_KILLFOCUS, LBN_SETFOCUS}));
    EXPECT_EQ(SendMessageW(quiet, LB_GETCURSEL, 0, 0), 0);
}

TEST_F(Lists, KeysMoveTheSelectionAndTypedCharactersFindByPrefix) {
    // The list is only 70 pixels high, so the twelve entries, added in alphabetical order, cannot
    // all show at once.
    HWND l = list(LBS_NOTIFY | WS_VSCROLL, RECT{10, 10, 160, 80});
    const char16_t* words[] = {u"apple", u"apricot", u"banana", u"blueberry", u"cherry", u"date", u"elder",
                               u"fig", u"grape", u"guava", u"kiwi", u"lemon"};
    for (const char16_t* w : words) {
        SendMessageW(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(w));
    }
    SetFocus(l);
    harness::pumpUntilIdle();
    notes().clear();
    // The returned count is taken as the number of rows in view. The asserts require that more
    // than one row shows but not all twelve.
    int visible = int(SendMessageW(l, LB_GETLISTBOXINFO, 0, 0));
    ASSERT_GT(visible, 1);
    ASSERT_LT(visible, 12);
    // Each step is a key and the index that must be selected after it. PageDown from 0 lands on
    // the last row in view, visible - 1. In this single-column list, Right moves like Down.
    struct Step {
        UINT key;
        int selected;
    } steps[] = {
        {VK_DOWN, 0}, // nothing selected: the first entry
        {VK_DOWN, 1},
        {VK_END, 11},
        {VK_DOWN, 11}, // at the end nothing moves
        {VK_HOME, 0},
        {VK_UP, 0},
        {VK_NEXT, visible - 1},
        {VK_PRIOR, 0},
        {VK_RIGHT, 1},
    };
    // A selection change is expected only when the selected index differs from the previous one.
    // last starts at -1, so the first Down, which selects 0, counts as a change.
    size_t expectedNotes = 0;
    int last = -1;
    for (const Step& s : steps) {
        harness::pressKey(s.key);
        EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), s.selected) << s.key;
        if (s.selected != last) {
            ++expectedNotes;
        }
        last = s.selected;
        EXPECT_EQ(commands().size(), expectedNotes) << "LBN_SELCHANGE once per change, key " << s.key;
        // The selected entry is always in view.
        int top = int(SendMessageW(l, LB_GETTOPINDEX, 0, 0));
        EXPECT_LE(top, s.selected);
        EXPECT_GT(top + visible, s.selected);
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_ALL;
        ASSERT_TRUE(GetScrollInfo(l, SB_VERT, &si));
        EXPECT_EQ(si.nPos, top);
        EXPECT_EQ(si.nMax, 11);
        EXPECT_EQ(int(si.nPage), visible);
    }
    // Typed characters: one finds the next entry with that initial, more make a prefix, and a
    // repeated initial cycles through the entries that have it.
    harness::typeText(u"g");
    // The selection is at 1 when "g" is typed, so "g" finds grape (8). "u" typed straight after it
    // makes the prefix "gu", which finds guava (9).
    EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), 8);
    harness::typeText(u"u");
    EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), 9);
    Sleep(1100); // a pause starts a new prefix
    harness::typeText(u"B");
    // The case of a typed character is ignored. "B", searched from 9, wraps around to banana (2).
    // "b" again moves to blueberry (3), and a third "b" wraps back to banana.
    EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), 2);
    harness::typeText(u"b");
    EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), 3);
    harness::typeText(u"b");
    EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), 2);
    Sleep(1100);
    // No entry starts with "z", so the selection stays at 2.
    harness::typeText(u"z");
    EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), 2);
}

TEST_F(Lists, MultipleAndExtendedSelection) {
    HWND m = list(LBS_MULTIPLESEL | LBS_NOTIFY);
    fill(m, {u"a", u"b", u"c", u"d"});
    // In a multiple-selection list each click toggles its entry: 1 on, 3 on, then 1 off. The focus
    // entry stays on the last one clicked, 1.
    harness::clickListEntry(m, 1);
    harness::clickListEntry(m, 3);
    harness::clickListEntry(m, 1);
    auto s = harness::listState(m);
    EXPECT_FALSE(s.entries[1].selected);
    EXPECT_TRUE(s.entries[3].selected);
    EXPECT_EQ(s.current, 1); // the focus entry
    // Space toggles the focus entry; arrows only move the focus.
    harness::pressKey(VK_DOWN);
    harness::pressKey(VK_SPACE);
    EXPECT_EQ(SendMessageW(m, LB_GETSEL, 2, 0), 1);
    EXPECT_EQ(SendMessageW(m, LB_GETSELCOUNT, 0, 0), 2);
    int items[8] = {};
    // LB_GETSELITEMS fills at most wParam indexes in ascending order. A count of 1 gives only 2,
    // and a negative count gives none.
    EXPECT_EQ(SendMessageW(m, LB_GETSELITEMS, 8, reinterpret_cast<LPARAM>(items)), 2);
    EXPECT_EQ(items[0], 2);
    EXPECT_EQ(items[1], 3);
    EXPECT_EQ(SendMessageW(m, LB_GETSELITEMS, 1, reinterpret_cast<LPARAM>(items)), 1);
    EXPECT_EQ(SendMessageW(m, LB_GETSELITEMS, WPARAM(-5), reinterpret_cast<LPARAM>(items)), 0);
    // A multiple-selection list refuses LB_SETCURSEL. LB_SETSEL with -1 in lParam applies to every
    // entry, which selects all 4.
    EXPECT_EQ(SendMessageW(m, LB_SETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessageW(m, LB_SETSEL, TRUE, -1), LB_OKAY);
    EXPECT_EQ(SendMessageW(m, LB_GETSELCOUNT, 0, 0), 4);
    // The range 1 to 99 is cut to the last index, so only entry 0 stays selected.
    EXPECT_EQ(SendMessageW(m, LB_SELITEMRANGE, FALSE, MAKELPARAM(1, 99)), LB_OKAY);
    EXPECT_EQ(SendMessageW(m, LB_GETSELCOUNT, 0, 0), 1);

    notes().clear();
    HWND x = list(LBS_EXTENDEDSEL | LBS_NOTIFY, RECT{170, 10, 290, 110}, 6);
    fill(x, {u"a", u"b", u"c", u"d", u"e"});
    // A Shift click selects from the anchor, entry 1, through entry 3. A Ctrl click adds entry 0
    // without dropping the others. A plain click on 4 leaves only 4 selected and moves the anchor
    // there.
    harness::clickListEntry(x, 1);
    harness::clickListEntry(x, 3, harness::Shift);
    auto selected = [&] {
        std::vector<int> v;
        auto st = harness::listState(x);
        for (size_t i = 0; i < st.entries.size(); ++i) {
            if (st.entries[i].selected) {
                v.push_back(int(i));
            }
        }
        return v;
    };
    EXPECT_EQ(selected(), (std::vector<int>{1, 2, 3}));
    harness::clickListEntry(x, 0, harness::Ctrl);
    EXPECT_EQ(selected(), (std::vector<int>{0, 1, 2, 3}));
    harness::clickListEntry(x, 4);
    EXPECT_EQ(selected(), (std::vector<int>{4}));
    // Shift is queued as held around both presses of Up, and everything is pumped together, so
    // each Up is handled while Shift is down. The caret moves from 4 to 3 to 2, and the range from
    // anchor 4 to caret 2 is selected.
    harness::queueKey(VK_SHIFT, true);
    harness::queueKey(VK_UP, true);
    harness::queueKey(VK_UP, false);
    harness::queueKey(VK_UP, true);
    harness::queueKey(VK_UP, false);
    harness::queueKey(VK_SHIFT, false);
    harness::pumpUntilIdle();
    EXPECT_EQ(selected(), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(SendMessageW(x, LB_GETANCHORINDEX, 0, 0), 4);
    EXPECT_EQ(SendMessageW(x, LB_GETCARETINDEX, 0, 0), 2);
    // wParam is the first index and lParam the last. With last < first, entries 0 to 1 are
    // deselected; none of them were selected, so nothing changes. Then first 3, last 2 deselects 2
    // to 3, which leaves {4}.
    EXPECT_EQ(SendMessageW(x, LB_SELITEMRANGEEX, 1, 0), LB_OKAY); // last < first deselects
    EXPECT_EQ(selected(), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(SendMessageW(x, LB_SELITEMRANGEEX, 3, 2), LB_OKAY);
    EXPECT_EQ(selected(), (std::vector<int>{4}));
    // Across both lists only selection and focus codes may appear.
    for (WORD c : commands()) {
        EXPECT_TRUE(c == LBN_SELCHANGE || c == LBN_SETFOCUS || c == LBN_KILLFOCUS);
    }
}

TEST_F(Lists, TheBarShowsOnlyWhenThereIsSomethingToScroll) {
    // The bar width comes from the system metrics, so the width checks do not depend on one
    // display setting.
    int bar = GetSystemMetrics(SM_CXVSCROLL);
    // Two passes: without and with LBS_DISABLENOSCROLL. The list has no border, so its client area
    // is 150 pixels wide when no bar shows.
    for (DWORD keep : {DWORD(0), DWORD(LBS_DISABLENOSCROLL)}) {
        HWND l = list(WS_VSCROLL | LBS_NOINTEGRALHEIGHT | keep, RECT{10, 10, 160, 110});
        auto width = [&] {
            RECT c;
            GetClientRect(l, &c);
            return int(c.right);
        };
        // Two entries need no scrolling, so the WS_VSCROLL style is dropped and the full width
        // returns, unless LBS_DISABLENOSCROLL keeps the bar.
        fill(l, {u"a", u"b"});
        EXPECT_EQ((GetWindowLongW(l, GWL_STYLE) & WS_VSCROLL) != 0, keep != 0);
        EXPECT_EQ(width(), keep ? 150 - bar : 150);
        for (int i = 0; i < 30; ++i) {
            SendMessageW(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"more"));
        }
        // Thirty-two entries overflow the list, so the bar shows in both passes and takes its
        // width from the client area.
        EXPECT_TRUE(GetWindowLongW(l, GWL_STYLE) & WS_VSCROLL);
        EXPECT_EQ(width(), 150 - bar);
        // A non-zero top index is set first, so the reset can be seen to bring it back to 0.
        SendMessageW(l, LB_SETTOPINDEX, 10, 0);
        SendMessageW(l, LB_RESETCONTENT, 0, 0);
        EXPECT_EQ((GetWindowLongW(l, GWL_STYLE) & WS_VSCROLL) != 0, keep != 0);
        EXPECT_EQ(SendMessageW(l, LB_GETTOPINDEX, 0, 0), 0);
        // Destroying the list lets the second pass create its own with the same identifier and
        // rectangle.
        DestroyWindow(l);
    }
}

TEST_F(Lists, WithoutNoIntegralHeightTheListShowsWholeRows) {
    HWND whole = list(WS_BORDER, RECT{10, 10, 160, 110});
    HWND any = list(WS_BORDER | LBS_NOINTEGRALHEIGHT, RECT{170, 10, 290, 110}, 6);
    int h = int(SendMessageW(whole, LB_GETITEMHEIGHT, 0, 0));
    ASSERT_GT(h, 0);
    RECT c;
    GetClientRect(any, &c);
    // The border takes one pixel on each side, so a 100-pixel window without integral height has
    // 98 rows of client pixels.
    EXPECT_EQ(c.bottom, 98);
    GetClientRect(whole, &c);
    EXPECT_EQ(c.bottom % h, 0); // already as it was made
    // Window heights of 100, 75 and 2h + 3 (two rows, two border pixels and one extra pixel) are
    // tried. Each client height must be a whole number of rows and must lose less than one row;
    // for 2h + 3 that gives 2h.
    for (int height : {100, 75, 2 * h + 2 + 1}) {
        SetWindowPos(whole, nullptr, 0, 0, 150, height, SWP_NOMOVE | SWP_NOZORDER);
        GetClientRect(whole, &c);
        EXPECT_EQ(c.bottom % h, 0) << height;
        EXPECT_GT(c.bottom, height - 2 - h) << height;
    }
}

TEST_F(Lists, ScrollingThroughTheWindowsOwnBar) {
    HWND l = list(WS_VSCROLL | LBS_NOINTEGRALHEIGHT, RECT{10, 10, 160, 110});
    for (int i = 0; i < 50; ++i) {
        // Fifty entries are made, with names that cycle through the letters A to Z.
        std::u16string t = u"entry " + std::u16string(1, char16_t(u'A' + i % 26));
        SendMessageW(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.c_str()));
    }
    int h = int(SendMessageW(l, LB_GETITEMHEIGHT, 0, 0));
    RECT c;
    GetClientRect(l, &c);
    // The client height divided by the row height, rounded down, is the number of whole rows in
    // view.
    int visible = c.bottom / h;
    // A top index of 49 is pulled back so that the last page is full, and the rectangle of entry
    // 49 ends inside the client area.
    EXPECT_EQ(SendMessageW(l, LB_SETTOPINDEX, 49, 0), LB_OKAY);
    EXPECT_EQ(SendMessageW(l, LB_GETTOPINDEX, 0, 0), 50 - visible); // the last page, full
    RECT r;
    ASSERT_EQ(SendMessageW(l, LB_GETITEMRECT, 49, reinterpret_cast<LPARAM>(&r)), 1);
    EXPECT_LE(r.bottom, c.bottom);
    SendMessageW(l, LB_SETTOPINDEX, 0, 0);
    // The down arrow of the bar scrolls a row, the track below the thumb a page.
    int width = GetSystemMetrics(SM_CXVSCROLL);
    harness::click(l, POINT{c.right + width / 2, c.bottom - 3});
    EXPECT_EQ(SendMessageW(l, LB_GETTOPINDEX, 0, 0), 1);
    harness::click(l, POINT{c.right + width / 2, c.bottom - width - 4});
    EXPECT_EQ(SendMessageW(l, LB_GETTOPINDEX, 0, 0), 1 + visible - 1);
    // A click 3 pixels from the top hits the up arrow, which moves the top index back one row, to
    // visible - 1.
    harness::click(l, POINT{c.right + width / 2, 3});
    EXPECT_EQ(SendMessageW(l, LB_GETTOPINDEX, 0, 0), visible - 1);
    // Scroll messages from anyone move the top row; the bar follows.
    SendMessageW(l, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 20), 0);
    EXPECT_EQ(GetScrollPos(l, SB_VERT), 20);
    // SB_BOTTOM moves to the last full page, just as the clamped LB_SETTOPINDEX did.
    SendMessageW(l, WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
    EXPECT_EQ(SendMessageW(l, LB_GETTOPINDEX, 0, 0), 50 - visible);
    // LB_ITEMFROMPOINT: the nearest entry, and whether the point is outside the client area.
    SendMessageW(l, LB_SETTOPINDEX, 10, 0);
    EXPECT_EQ(SendMessageW(l, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, h + 1)), MAKELRESULT(11, 0));
    EXPECT_EQ(SendMessageW(l, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, c.bottom + 30)), MAKELRESULT(10 + visible, 1));
    EXPECT_EQ(HIWORD(SendMessageW(l, LB_ITEMFROMPOINT, 0, MAKELPARAM(c.right + 5, 2))), 1);
    // Horizontal extent is kept as given.
    SendMessageW(l, LB_SETHORIZONTALEXTENT, 400, 0);
    EXPECT_EQ(SendMessageW(l, LB_GETHORIZONTALEXTENT, 0, 0), 400);
}

// Owner-draw: the parent's measure and draw requests, recorded.
struct DrawNote {
    // Fields are copied out of DRAWITEMSTRUCT because its pointer is valid only while WM_DRAWITEM
    // is being handled.
    UINT ctlType, ctlId, itemId, action, state;
    ULONG_PTR data;
};

TEST_F(Lists, OwnerDrawFixedMeasuresOnceAndDrawsEachEntryWithItsState) {
    std::vector<MEASUREITEMSTRUCT> measures;
    std::vector<DrawNote> draws;
    // WM_MEASUREITEM is answered with a height of 20, and a copy of the request is kept.
    // WM_DRAWITEM is recorded and answered. Every other message passes on.
    parentHook() = [&](HWND, UINT msg, WPARAM, LPARAM lp, LRESULT& r) {
        if (msg == WM_MEASUREITEM) {
            auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
            measures.push_back(*m);
            m->itemHeight = 20;
            r = TRUE;
            return true;
        }
        if (msg == WM_DRAWITEM) {
            auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
            draws.push_back(DrawNote{d->CtlType, d->CtlID, d->itemID, d->itemAction, d->itemState, d->itemData});
            r = TRUE;
            return true;
        }
        return false;
    };
    // A fixed-height owner-draw list asks for its height once, while it is created, before list()
    // returns. The request carries identifier 5 from list().
    HWND l = list(LBS_OWNERDRAWFIXED | LBS_NOTIFY);
    ASSERT_EQ(measures.size(), 1u);
    EXPECT_EQ(measures[0].CtlType, UINT(ODT_LISTBOX));
    EXPECT_EQ(measures[0].CtlID, 5u);
    EXPECT_EQ(SendMessageW(l, LB_GETITEMHEIGHT, 0, 0), 20);
    harness::pumpUntilIdle();
    // Without strings an entry is its item data: finding compares the data.
    SendMessageW(l, LB_ADDSTRING, 0, 0xA0);
    SendMessageW(l, LB_ADDSTRING, 0, 0xB0);
    EXPECT_EQ(SendMessageW(l, LB_GETITEMDATA, 1, 0), 0xB0);
    // Searching for 0xB0 from -1 finds entry 1. The exact search starting at 1 wraps around to
    // reach entry 1 itself.
    EXPECT_EQ(SendMessageW(l, LB_FINDSTRING, WPARAM(-1), 0xB0), 1);
    EXPECT_EQ(SendMessageW(l, LB_FINDSTRINGEXACT, 1, 0xB0), 1);
    ULONG_PTR data = 0;
    // LB_GETTEXT copies the item data into the buffer and returns sizeof(ULONG_PTR).
    EXPECT_EQ(SendMessageW(l, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(&data)), LRESULT(sizeof(ULONG_PTR)));
    EXPECT_EQ(data, 0xA0u);
    draws.clear();
    // The paint draws both entries whole, and the second request carries its item data, 0xB0.
    harness::pumpUntilIdle();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].action, UINT(ODA_DRAWENTIRE));
    EXPECT_EQ(draws[1].data, 0xB0u);
    EXPECT_EQ(draws[1].itemId, 1u);
    EXPECT_EQ(measures.size(), 1u); // a fixed height is measured once
    // A click: the focus moves to the entry and it is drawn selected.
    draws.clear();
    harness::clickListEntry(l, 1);
    bool selectDrawn = false, focusDrawn = false;
    // All recorded draws are scanned, because the test does not fix their order. It only requires
    // that entry 1 was drawn selected and that entry 1 was drawn with the focus.
    for (const DrawNote& d : draws) {
        if (d.itemId == 1 && d.action == ODA_SELECT && (d.state & ODS_SELECTED)) {
            selectDrawn = true;
        }
        if (d.itemId == 1 && (d.state & ODS_FOCUS)) {
            focusDrawn = true;
        }
    }
    EXPECT_TRUE(selectDrawn);
    EXPECT_TRUE(focusDrawn);
    // The focus of an empty list is drawn with item -1.
    SendMessageW(l, LB_RESETCONTENT, 0, 0);
    harness::pumpUntilIdle();
    draws.clear();
    // Moving the focus away and back makes the empty list draw its focus again.
    SetFocus(parent);
    SetFocus(l);
    harness::pumpUntilIdle();
    ASSERT_FALSE(draws.empty());
    bool emptyFocus = false;
    for (const DrawNote& d : draws) {
        if (d.itemId == UINT(-1) && d.action == ODA_FOCUS && (d.state & ODS_FOCUS)) {
            emptyFocus = true;
        }
    }
    EXPECT_TRUE(emptyFocus);
}

TEST_F(Lists, OwnerDrawVariableHeightsAndAParentThatAnswersNothing) {
    // The height asked for grows with the index: 10, 15 and 20 for entries 0, 1 and 2.
    parentHook() = [&](HWND, UINT msg, WPARAM, LPARAM lp, LRESULT& r) {
        if (msg == WM_MEASUREITEM) {
            auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
            m->itemHeight = 10 + 5 * m->itemID;
            r = TRUE;
            return true;
        }
        return false;
    };
    HWND v = list(LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS);
    fill(v, {u"a", u"b", u"c"});
    EXPECT_EQ(SendMessageW(v, LB_GETITEMHEIGHT, 0, 0), 10);
    EXPECT_EQ(SendMessageW(v, LB_GETITEMHEIGHT, 2, 0), 20);
    RECT r;
    // Entry 2 starts below 10 + 15 = 25 pixels and ends at 25 + 20 = 45. y = 30 falls inside it.
    SendMessageW(v, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r.top, 25);
    EXPECT_EQ(r.bottom, 45);
    EXPECT_EQ(SendMessageW(v, LB_ITEMFROMPOINT, 0, MAKELPARAM(3, 30)), MAKELRESULT(2, 0));
    // In a variable-height list, LB_SETITEMHEIGHT changes the one entry named, here entry 1, to
    // 30.
    EXPECT_EQ(SendMessageW(v, LB_SETITEMHEIGHT, 1, MAKELPARAM(30, 0)), LB_OKAY);
    EXPECT_EQ(SendMessageW(v, LB_GETITEMHEIGHT, 1, 0), 30);

    // A parent that answers no owner-draw question at all: entries keep the font's height and
    // painting draws nothing, and nothing fails.
    parentHook() = nullptr;
    HWND silent = list(LBS_OWNERDRAWVARIABLE | LBS_SORT, RECT{170, 10, 290, 110}, 6);
    for (int i = 0; i < 5; ++i) {
        // This list is sorted and has no strings, so the values 100 to 96 are stored as item data.
        SendMessageW(silent, LB_ADDSTRING, 0, 100 - i);
    }
    EXPECT_EQ(SendMessageW(silent, LB_GETCOUNT, 0, 0), 5);
    EXPECT_GT(SendMessageW(silent, LB_GETITEMHEIGHT, 0, 0), 0);
    SetFocus(silent);
    // The click still selects entry 2, although the list is never drawn.
    harness::clickListEntry(silent, 2);
    harness::pumpUntilIdle();
    EXPECT_EQ(SendMessageW(silent, LB_GETCURSEL, 0, 0), 2);
}

TEST_F(Lists, ASortedListWithoutStringsAsksTheParentToCompare) {
    int asked = 0;
    parentHook() = [&](HWND, UINT msg, WPARAM, LPARAM lp, LRESULT& r) {
        if (msg == WM_COMPAREITEM) {
            auto* c = reinterpret_cast<COMPAREITEMSTRUCT*>(lp);
            ++asked;
            EXPECT_EQ(c->CtlType, UINT(ODT_LISTBOX));
            // The answer is -1, 0 or 1 according to the item data, so the list ends up in
            // ascending data order.
            r = c->itemData1 < c->itemData2 ? -1 : c->itemData1 > c->itemData2 ? 1 : 0;
            return true;
        }
        return false;
    };
    HWND l = list(LBS_OWNERDRAWFIXED | LBS_SORT);
    for (ULONG_PTR d : {30u, 10u, 20u, 40u, 5u}) {
        SendMessageW(l, LB_ADDSTRING, 0, LPARAM(d));
    }
    EXPECT_GT(asked, 0);
    std::vector<ULONG_PTR> order;
    for (const auto& e : harness::listState(l).entries) {
        order.push_back(e.data);
    }
    EXPECT_EQ(order, (std::vector<ULONG_PTR>{5, 10, 20, 30, 40}));
}

TEST_F(Lists, ColourQuestionAndLooks) {
    HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
    HWND asked = nullptr;
    bool useYellow = false;
    // Whenever the list asks for its colours, the hook records which window asked. It answers with
    // the yellow brush only once useYellow is set; before that the default answer applies.
    parentHook() = [&](HWND, UINT msg, WPARAM, LPARAM lp, LRESULT& r) {
        if (msg == WM_CTLCOLORLISTBOX) {
            asked = reinterpret_cast<HWND>(lp);
            if (useYellow) {
                r = reinterpret_cast<LRESULT>(yellow);
                return true;
            }
        }
        return false;
    };
    // The list is created directly, because control() cannot pass the WS_EX_CLIENTEDGE extended
    // style that gives the sunken frame.
    HWND l = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTBOXW, u"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOINTEGRALHEIGHT,
                             10, 10, 150, 100, parent, reinterpret_cast<HMENU>(5), nullptr, nullptr);
    for (int i = 0; i < 20; ++i) {
        SendMessageW(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Entry"));
    }
    // Entry 1 is selected so that the picture below shows one row in the highlight colours.
    SendMessageW(l, LB_SETCURSEL, 1, 0);
    harness::pumpUntilIdle();
    EXPECT_EQ(asked, l);
    int h = int(SendMessageW(l, LB_GETITEMHEIGHT, 0, 0));
    RECT c;
    GetClientRect(l, &c);
    // Picture pixels are relative to the window. Mapping the client origin to the screen and
    // subtracting the window's top-left corner gives the frame's width in ox and oy.
    POINT origin{0, 0};
    MapWindowPoints(l, nullptr, &origin, 1);
    RECT wr;
    GetWindowRect(l, &wr);
    int ox = origin.x - wr.left, oy = origin.y - wr.top; // the client area within the window
    harness::TempDir dir;
    {
        harness::pumpUntilIdle();
        Picture p(l);
        // The sunken frame: shadow outside on the top-left.
        EXPECT_EQ(p.at(0, 0), GetSysColor(COLOR_3DSHADOW));
        // A pixel near the right edge of the client area, clear of the text, shows the window
        // background.
        EXPECT_EQ(p.at(ox + c.right - 3, oy + 2), GetSysColor(COLOR_WINDOW));
        // The selected row in the highlight colours, the others with window text.
        RECT selected{ox, oy + h, ox + c.right / 2, oy + 2 * h};
        EXPECT_TRUE(p.has(selected, GetSysColor(COLOR_HIGHLIGHT)));
        EXPECT_TRUE(p.has(selected, GetSysColor(COLOR_HIGHLIGHTTEXT)));
        EXPECT_TRUE(p.has(RECT{ox, oy, ox + c.right / 2, oy + h}, GetSysColor(COLOR_WINDOWTEXT)));
        // The bar: arrow buttons in the 3-D face with a dark arrow.
        RECT up{ox + c.right, oy, ox + c.right + GetSystemMetrics(SM_CXVSCROLL), oy + GetSystemMetrics(SM_CXVSCROLL)};
        EXPECT_TRUE(p.has(up, GetSysColor(COLOR_3DFACE)));
        EXPECT_TRUE(p.has(up, GetSysColor(COLOR_BTNTEXT)));
        EXPECT_TRUE(harness::renderToPng(parent, dir.file("list-normal.png")));
    }
    // The list is focused and its selection removed, so no highlight hides the focus frame on
    // entry 1, the last entry selected.
    SetFocus(l);
    SendMessageW(l, LB_SETCURSEL, WPARAM(-1), 0);
    harness::pumpUntilIdle();
    {
        Picture p(l);
        // The focus frame on the focus entry: its dotted line inverts the window colour.
        COLORREF w = GetSysColor(COLOR_WINDOW);
        // Each colour channel of the window colour is inverted, which is what the dotted focus
        // line draws on row 1's top edge.
        COLORREF inverted = RGB(255 - GetRValue(w), 255 - GetGValue(w), 255 - GetBValue(w));
        EXPECT_TRUE(p.has(RECT{ox, oy + h, ox + c.right, oy + h + 1}, inverted));
        EXPECT_TRUE(harness::renderToPng(parent, dir.file("list-focused.png")));
    }
    // From now on the colour question is answered with yellow. After the list is disabled, its
    // background must be yellow and its text grey.
    useYellow = true;
    EnableWindow(l, FALSE);
    harness::pumpUntilIdle();
    {
        Picture p(l);
        EXPECT_EQ(p.at(ox + c.right - 3, oy + 2), RGB(255, 255, 0));
        EXPECT_TRUE(p.has(RECT{ox, oy, ox + c.right / 2, oy + h}, GetSysColor(COLOR_GRAYTEXT)));
        EXPECT_FALSE(p.has(RECT{ox, oy, ox + c.right / 2, oy + h}, GetSysColor(COLOR_WINDOWTEXT)));
        EXPECT_TRUE(harness::renderToPng(parent, dir.file("list-disabled.png")));
    }
    // The list is destroyed before the brush, so no later paint is handed a deleted brush.
    DestroyWindow(l);
    DeleteObject(yellow);
}

TEST_F(Lists, AMegabyteEntryAndHandlersThatDestroyTheList) {
    HWND l = list(LBS_NOTIFY | WS_VSCROLL);
    std::u16string huge(1 << 20, u'x');
    // The first character is made different so that the prefix search below has something specific
    // to match.
    huge[0] = u'Q';
    EXPECT_EQ(SendMessageW(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(huge.c_str())), 0);
    EXPECT_EQ(SendMessageW(l, LB_GETTEXTLEN, 0, 0), LRESULT(huge.size()));
    // One extra character leaves room for the terminator that LB_GETTEXT writes after the 1 << 20
    // characters.
    std::u16string back(huge.size() + 1, u'\0');
    EXPECT_EQ(SendMessageW(l, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(back.data())), LRESULT(huge.size()));
    back.resize(huge.size());
    EXPECT_EQ(back, huge);
    // Case is ignored, so "q" finds the entry that starts with "Q".
    EXPECT_EQ(SendMessageW(l, LB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(u"q")), 0);
    harness::pumpUntilIdle();
    SendMessageW(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"second"));

    // Each case names the notification whose handler destroys either the list or the whole parent.
    struct Case {
        WORD code;      // the notification whose handler destroys
        bool destroyParent;
    } cases[] = {{LBN_SETFOCUS, false}, {LBN_SELCHANGE, false}, {LBN_SELCHANGE, true}, {LBN_DBLCLK, false}};
    for (const Case& c : cases) {
        // When an earlier case destroyed the parent, SetUp runs again to build a new parent and to
        // reset the notes and the hook. A list that did not survive is then made again with two
        // entries.
        if (!IsWindow(parent)) {
            SetUp();
        }
        if (!IsWindow(l)) {
            l = list(LBS_NOTIFY);
            fill(l, {u"a", u"b"});
        }
        // The hook captures by reference, so target and c must stay alive until this case's
        // messages have all been handled.
        HWND target = l;
        parentHook() = [&](HWND hwnd, UINT msg, WPARAM wp, LPARAM, LRESULT&) {
            if (msg == WM_COMMAND && HIWORD(wp) == c.code) {
                DestroyWindow(c.destroyParent ? hwnd : target);
            }
            return false;
        };
        // Clearing the focus makes the click send LBN_SETFOCUS before any selection change.
        SetFocus(nullptr);
        if (c.code == LBN_DBLCLK) {
            // For the double click, the focus and the selection are set first. The handler reacts
            // only to LBN_DBLCLK.
            SetFocus(l);
            SendMessageW(l, LB_SETCURSEL, 1, 0);
            harness::doubleClickListEntry(l, 1);
        } else {
            harness::clickListEntry(l, 1);
        }
        harness::pumpUntilIdle();
        EXPECT_FALSE(IsWindow(target)) << c.code;
        // The hook is removed, so recreating the list in the next case is not intercepted.
        parentHook() = nullptr;
    }
    // The owner-draw questions' handler may destroy the list too.
    if (!IsWindow(parent)) {
        SetUp();
    }
    // od is still null when list() creates the window, so a draw or measure request that arrives
    // during creation destroys nothing. When creation still yields no list, the step that adds a
    // string is skipped.
    HWND od = nullptr;
    parentHook() = [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT&) {
        if (msg == WM_DRAWITEM || msg == WM_MEASUREITEM) {
            DestroyWindow(od);
        }
        return false;
    };
    od = list(LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS);
    if (od) {
        // Adding the entry sends WM_MEASUREITEM, whose handler destroys the list, so the add
        // answers LB_ERR.
        EXPECT_EQ(SendMessageW(od, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"gone")), LB_ERR);
    }
    harness::pumpUntilIdle();
}

} // namespace
