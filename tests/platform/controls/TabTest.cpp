/*
 * Exercises the tab control through its messages. The tests cover inserting, renaming and deleting
 * tabs while the selection follows its tab, and the TCN_SELCHANGING/TCN_SELCHANGE exchange with
 * the parent for clicks, keys and TCM_SETCURFOCUS, including a parent that refuses the change or
 * destroys the control mid-question. They also check item rectangles, hit testing, display-area
 * conversion and painting. `TabsWithThree` creates a control holding three tabs and installs a
 * parent hook that logs every notification into `heard`, together with the selection at that
 * moment. Each test then clears `heard` and sets `refuse` before the action it checks.
 */
#include "ControlsFixture.h"

#include "harness/GuiDriver.h"
#include "harness/TempDir.h"

#include <string>
#include <vector>

using namespace controlstest;

namespace {

using Tabs = ControlsFixture;

// The selection is read inside the notification, which shows whether the parent was asked before
// or told after the change.
struct Heard {
    UINT code;
    int selection; // the tab control's selection when the parent heard it
};

std::u16string tabText(HWND tab, int i) {
    WCHAR buf[64] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = buf;
    item.cchTextMax = 64;
    if (!SendMessageW(tab, TCM_GETITEMW, WPARAM(i), reinterpret_cast<LPARAM>(&item))) {
        return u"<none>";
    }
    return buf;
}

// The text is only read by TCM_INSERTITEMW, which is why the const_cast is used. The result is the
// index the tab landed at, or -1 when insertion fails.
LRESULT insertTab(HWND tab, int at, const char16_t* text, LPARAM param = 0) {
    TCITEMW item{};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = const_cast<LPWSTR>(text);
    item.lParam = param;
    return SendMessageW(tab, TCM_INSERTITEMW, WPARAM(at), reinterpret_cast<LPARAM>(&item));
}

std::vector<std::u16string> texts(HWND tab) {
    std::vector<std::u16string> v;
    int n = int(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        v.push_back(tabText(tab, i));
    }
    return v;
}

// The -1 fill stays when TCM_GETITEMRECT fails for a bad index, making such a rectangle easy to
// tell apart.
RECT itemRect(HWND tab, int i) {
    RECT r{-1, -1, -1, -1};
    SendMessageW(tab, TCM_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&r));
    return r;
}

// Integer midpoint; odd sizes round toward the left and top.
POINT centre(RECT r) {
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

class TabsWithThree : public Tabs {
protected:
    // The base SetUp runs first so that the fixture's parent window exists before the tab control
    // is created inside it. The control uses id 40, which the hook later checks on every
    // notification.
    void SetUp() override {
        Tabs::SetUp();
        tab = control(WC_TABCONTROLW, WS_TABSTOP, RECT{10, 10, 290, 190}, 40);
        ASSERT_NE(tab, nullptr);
        for (const char16_t* t : {u"General", u"Paper", u"Layout"}) {
            // Index 99 is past the end, so each tab is appended, giving General, Paper, Layout at
            // 0, 1, 2 with General selected.
            insertTab(tab, 99, t);
        }
        // The parent records each notification with the selection at that moment, and refuses a
        // change while `refuse` is set.
        parentHook() = [this](HWND, UINT msg, WPARAM, LPARAM lp, LRESULT& r) {
            if (msg != WM_NOTIFY) {
                return false;
            }
            auto* hdr = reinterpret_cast<NMHDR*>(lp);
            EXPECT_EQ(hdr->hwndFrom, tab);
            EXPECT_EQ(hdr->idFrom, 40u);
            heard.push_back(Heard{hdr->code, int(SendMessageW(tab, TCM_GETCURSEL, 0, 0))});
            // A non-zero answer to TCN_SELCHANGING keeps the current tab. Every other
            // notification, and every one while `refuse` is false, is answered 0.
            r = hdr->code == TCN_SELCHANGING && refuse;
            return true;
        };
    }
    std::vector<UINT> codes() const {
        std::vector<UINT> v;
        for (const Heard& h : heard) {
            v.push_back(h.code);
        }
        return v;
    }

    HWND tab{nullptr};
    std::vector<Heard> heard;
    bool refuse{false};
};

TEST_F(Tabs, ItemsAreInsertedRenamedAndDeletedWithTheSelectionFollowing) {
    HWND tab = control(WC_TABCONTROLW, 0, RECT{0, 0, 280, 100}, 1);
    // An empty control has no selection.
    EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), -1);
    EXPECT_EQ(insertTab(tab, 0, u"B"), 0);
    EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 0) << "the first tab of an empty control is selected";
    EXPECT_EQ(insertTab(tab, 0, u"A"), 0);
    EXPECT_EQ(insertTab(tab, 50, u"D"), 2) << "an index past the end appends";
    EXPECT_EQ(insertTab(tab, 2, u"C", 77), 2);
    // A negative index is refused with -1 and adds no tab, so four tabs remain.
    EXPECT_EQ(insertTab(tab, -1, u"X"), -1);
    EXPECT_EQ(texts(tab), (std::vector<std::u16string>{u"A", u"B", u"C", u"D"}));
    EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 1)
        << "the selected tab B moved with the insertion before it";

    TCITEMW item{};
    item.mask = TCIF_PARAM;
    ASSERT_TRUE(SendMessageW(tab, TCM_GETITEMW, 2, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(item.lParam, 77);
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<LPWSTR>(u"Cee");
    EXPECT_TRUE(SendMessageW(tab, TCM_SETITEMW, 2, reinterpret_cast<LPARAM>(&item)));
    EXPECT_FALSE(SendMessageW(tab, TCM_SETITEMW, 4, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(tabText(tab, 2), u"Cee");

    // A text longer than the buffer is cut and still terminated.
    WCHAR small[3] = {u'?', u'?', u'?'};
    item.mask = TCIF_TEXT;
    item.pszText = small;
    item.cchTextMax = 3;
    ASSERT_TRUE(SendMessageW(tab, TCM_GETITEMW, 2, reinterpret_cast<LPARAM>(&item)));
    // With room for 3 characters, two of "Cee" are copied and the third slot is the terminator,
    // giving "Ce".
    EXPECT_EQ(std::u16string(small), u"Ce");

    struct Case {
        WPARAM index;
        LRESULT result;
        std::vector<std::u16string> after;
        LRESULT selection;
    } cases[] = {
        {9, FALSE, {u"A", u"B", u"Cee", u"D"}, 1},
        {WPARAM(-1), FALSE, {u"A", u"B", u"Cee", u"D"}, 1},
        {0, TRUE, {u"B", u"Cee", u"D"}, 0}, // before the selection: it moves down
        {2, TRUE, {u"B", u"Cee"}, 0},
        {0, TRUE, {u"Cee"}, -1}, // the selected one: none is selected
    };
    // Starting from A, B, Cee, D with B selected: indexes 9 and -1 fail and change nothing.
    // Deleting A moves B to index 0, deleting D leaves B selected, and deleting B, the selected
    // tab, leaves no selection.
    for (const Case& c : cases) {
        EXPECT_EQ(SendMessageW(tab, TCM_DELETEITEM, c.index, 0), c.result) << c.index;
        EXPECT_EQ(texts(tab), c.after) << c.index;
        EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), c.selection) << c.index;
    }
    EXPECT_TRUE(SendMessageW(tab, TCM_DELETEALLITEMS, 0, 0));
    EXPECT_EQ(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessageW(tab, TCM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)), FALSE);
    // A zero lParam is no item record, so insertion fails with -1.
    EXPECT_EQ(SendMessageW(tab, TCM_INSERTITEMW, 0, 0), -1) << "no item record";
}

TEST_F(TabsWithThree, SettingTheSelectionByMessageTellsNobody) {
    // TCM_SETCURSEL answers the previous selection, 0, and also moves the focus tab. Index 3 is
    // out of range, so -1 comes back and the selection stays at 2.
    EXPECT_EQ(SendMessageW(tab, TCM_SETCURSEL, 2, 0), 0);
    EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(SendMessageW(tab, TCM_GETCURFOCUS, 0, 0), 2);
    EXPECT_EQ(SendMessageW(tab, TCM_SETCURSEL, 3, 0), -1);
    EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 2);
    EXPECT_TRUE(heard.empty());
}

TEST_F(TabsWithThree, AClickOnATabAsksThenTellsAndARefusalKeepsTheOldTab) {
    // Clicking the centre of tab 1 both focuses the control and runs the ask-then-tell exchange.
    harness::click(tab, centre(itemRect(tab, 1)));
    EXPECT_EQ(GetFocus(), tab);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].code, TCN_SELCHANGING);
    EXPECT_EQ(heard[0].selection, 0) << "asked before the change";
    EXPECT_EQ(heard[1].code, TCN_SELCHANGE);
    EXPECT_EQ(heard[1].selection, 1) << "told after it";

    heard.clear();
    refuse = true;
    harness::click(tab, centre(itemRect(tab, 2)));
    EXPECT_EQ(codes(), std::vector<UINT>{TCN_SELCHANGING});
    EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 1);

    // A click on the selected tab, or beside the tabs, changes nothing and asks nothing.
    heard.clear();
    refuse = false;
    harness::click(tab, centre(itemRect(tab, 1)));
    RECT last = itemRect(tab, 2);
    // A point 20 pixels past the last tab's right edge, on the row's line, hits no tab.
    harness::click(tab, POINT{last.right + 20, (last.top + last.bottom) / 2});
    EXPECT_TRUE(heard.empty());
}

TEST_F(TabsWithThree, ArrowKeysMoveTheSelectionThroughTheSameProtocol) {
    SetFocus(tab);
    struct Step {
        UINT key;
        bool refuse;
        LRESULT selection;
        std::vector<UINT> codes;
    } steps[] = {
        {VK_RIGHT, false, 1, {TCN_SELCHANGING, TCN_SELCHANGE}},
        {VK_RIGHT, false, 2, {TCN_SELCHANGING, TCN_SELCHANGE}},
        {VK_RIGHT, false, 2, {}}, // already the last
        {VK_LEFT, true, 2, {TCN_SELCHANGING}},
        {VK_HOME, false, 0, {TCN_SELCHANGING, TCN_SELCHANGE}},
        {VK_LEFT, false, 0, {}},
        {VK_END, false, 2, {TCN_SELCHANGING, TCN_SELCHANGE}},
    };
    // Each step's key goes to the focused control. At either end, a key that cannot move sends
    // nothing, and a refused move leaves the selection where it was.
    for (const Step& s : steps) {
        heard.clear();
        refuse = s.refuse;
        harness::pressKey(s.key);
        EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), s.selection) << s.key;
        EXPECT_EQ(codes(), s.codes) << s.key;
    }
    // Only the arrow bit is checked; the control may set other dialog codes too.
    EXPECT_EQ(SendMessageW(tab, WM_GETDLGCODE, 0, 0) & DLGC_WANTARROWS, DLGC_WANTARROWS);
}

TEST_F(TabsWithThree, SettingTheFocusTabSelectsItAsTheUserWould) {
    // Unlike TCM_SETCURSEL, moving the focus tab runs the full notification exchange and also
    // selects the tab.
    SendMessageW(tab, TCM_SETCURFOCUS, 2, 0);
    EXPECT_EQ(codes(), (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));
    EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(SendMessageW(tab, TCM_GETCURFOCUS, 0, 0), 2);
    heard.clear();
    // Index 7 does not exist, so nothing is asked or changed.
    SendMessageW(tab, TCM_SETCURFOCUS, 7, 0);
    EXPECT_TRUE(heard.empty());
}

TEST_F(TabsWithThree, RectanglesHitTestingAndTheDisplayAreaAgree) {
    RECT a = itemRect(tab, 0), b = itemRect(tab, 1), c = itemRect(tab, 2);
    EXPECT_EQ(a.right, b.left);
    EXPECT_EQ(b.right, c.left);
    EXPECT_EQ(a.top, b.top);
    EXPECT_EQ(a.bottom - a.top, c.bottom - c.top);
    EXPECT_FALSE(SendMessageW(tab, TCM_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&a)));

    for (int i = 0; i < 3; ++i) {
        TCHITTESTINFO hit{centre(itemRect(tab, i)), 0};
        EXPECT_EQ(SendMessageW(tab, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), i);
        // The tabs carry no images, so of the TCHT_ONITEM bits only the label bit is expected.
        EXPECT_EQ(hit.flags & TCHT_ONITEM, UINT(TCHT_ONITEMLABEL));
    }
    // (140,150) is below the row of tabs, in the display area, where no tab is hit.
    TCHITTESTINFO miss{POINT{140, 150}, 0};
    EXPECT_EQ(SendMessageW(tab, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&miss)), -1);
    EXPECT_EQ(miss.flags, UINT(TCHT_NOWHERE));

    // The display area lies below the row, inside the window; growing it back gives the window.
    RECT display{0, 0, 280, 180};
    // FALSE shrinks the window rectangle (280 by 180, the control's size) to the display area, and
    // TRUE grows it back exactly.
    SendMessageW(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
    EXPECT_GE(display.top, c.bottom);
    EXPECT_GT(display.left, 0);
    EXPECT_LT(display.right, 280);
    EXPECT_LT(display.bottom, 180);
    SendMessageW(tab, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&display));
    EXPECT_EQ(display.left, 0);
    EXPECT_EQ(display.top, 0);
    EXPECT_EQ(display.right, 280);
    EXPECT_EQ(display.bottom, 180);

    // Padding and a fixed size change the tabs; the fixed width needs TCS_FIXEDWIDTH.
    int height = a.bottom - a.top;
    SendMessageW(tab, TCM_SETPADDING, 0, MAKELPARAM(20, 10));
    RECT padded = itemRect(tab, 0);
    // Raising the vertical padding from 3, the value the next statement restores, to 10 adds 7 on
    // top and 7 below, hence height + 14.
    EXPECT_EQ(padded.bottom - padded.top, height + 14);
    SendMessageW(tab, TCM_SETPADDING, 0, MAKELPARAM(6, 3));
    SendMessageW(tab, TCM_SETITEMSIZE, 0, MAKELPARAM(70, 30));
    EXPECT_EQ(itemRect(tab, 1).bottom - itemRect(tab, 1).top, 30);
    // The item height follows TCM_SETITEMSIZE without the style, but the width keeps fitting the
    // text until TCS_FIXEDWIDTH is set.
    EXPECT_NE(itemRect(tab, 1).right - itemRect(tab, 1).left, 70);
    SetWindowLongW(tab, GWL_STYLE, GetWindowLongW(tab, GWL_STYLE) | TCS_FIXEDWIDTH);
    SendMessageW(tab, TCM_SETITEMSIZE, 0, MAKELPARAM(70, 30));
    EXPECT_EQ(itemRect(tab, 1).right - itemRect(tab, 1).left, 70);
    EXPECT_EQ(itemRect(tab, 2).left, itemRect(tab, 1).right);
}

TEST_F(TabsWithThree, AParentThatDestroysTheControlWhileAskedIsSafe) {
    // The fixture's control is destroyed so that its hook and id 40 play no part. Each pass
    // destroys a fresh control from inside TCN_SELCHANGING, then from inside TCN_SELCHANGE.
    DestroyWindow(tab); // the controls of this test take its place
    for (UINT code : {UINT(TCN_SELCHANGING), UINT(TCN_SELCHANGE)}) {
        HWND t = control(WC_TABCONTROLW, 0, RECT{0, 0, 200, 100}, 41);
        insertTab(t, 0, u"One");
        insertTab(t, 1, u"Two");
        parentHook() = [t, code](HWND, UINT msg, WPARAM, LPARAM lp, LRESULT& r) {
            if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lp)->code == code) {
                DestroyWindow(t);
                r = 0;
                return true;
            }
            return false;
        };
        harness::click(t, centre(itemRect(t, 1)));
        EXPECT_FALSE(IsWindow(t));
        // Removing tabs from inside the question does not leave the answer on a tab that is gone.
        HWND u = control(WC_TABCONTROLW, 0, RECT{0, 0, 200, 100}, 42);
        insertTab(u, 0, u"One");
        insertTab(u, 1, u"Two");
        parentHook() = [u](HWND, UINT msg, WPARAM, LPARAM lp, LRESULT& r) {
            if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lp)->code == TCN_SELCHANGING) {
                SendMessageW(u, TCM_DELETEALLITEMS, 0, 0);
                r = 0;
                return true;
            }
            return false;
        };
        RECT second = itemRect(u, 1);
        // The click targets the second tab, but the parent empties the control while being asked,
        // so no tab is left to select.
        harness::click(u, centre(second));
        EXPECT_EQ(SendMessageW(u, TCM_GETCURSEL, 0, 0), -1);
        DestroyWindow(u);
    }
}

TEST_F(TabsWithThree, TheSelectedTabStandsOutAndShowsTheFocus) {
    // A stock font is set so that the tab text is drawn and can be found in the picture. The
    // selection is moved without notifications.
    SendMessageW(tab, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
    SendMessageW(tab, TCM_SETCURSEL, 1, 0);
    harness::TempDir dir;
    EXPECT_TRUE(harness::renderToPng(tab, dir.file("tabs.png")));
    const COLORREF light = GetSysColor(COLOR_3DHILIGHT);
    const COLORREF face = GetSysColor(COLOR_3DFACE);
    RECT a = itemRect(tab, 0), b = itemRect(tab, 1);
    {
        Picture p(tab);
        // The selected tab's top edge is two pixels above the others'; above an unselected tab is the
        // bare background.
        EXPECT_EQ(p.at(centre(b).x, b.top - 2), light);
        EXPECT_EQ(p.at(centre(a).x, a.top - 2), face);
        EXPECT_EQ(p.at(centre(a).x, a.top), light);
        // The display area's frame runs under the unselected tab and is open under the selected one.
        // (Its highlighted inner line is the second row of the frame.)
        EXPECT_EQ(p.at(centre(a).x, a.bottom + 1), light);
        EXPECT_EQ(p.at(centre(b).x, b.bottom + 1), face);
        // Text is drawn in the tab.
        EXPECT_TRUE(p.has(RECT{b.left + 2, b.top, b.right - 2, b.bottom}, GetSysColor(COLOR_BTNTEXT)));
    }
    // The focus rectangle shows only while the control has the focus: it changes pixels in the tab.
    auto tabPixels = [&](const Picture& p) {
        std::vector<COLORREF> v;
        for (int y = b.top - 2; y < b.bottom; ++y) {
            for (int x = b.left; x < b.right; ++x) {
                v.push_back(p.at(x, y));
            }
        }
        return v;
    };
    // The unfocused snapshot is taken first so that focusing the control is the only difference
    // between the two pictures.
    std::vector<COLORREF> unfocused = tabPixels(Picture(tab));
    SetFocus(tab);
    harness::pumpUntilIdle();
    EXPECT_TRUE(harness::renderToPng(tab, dir.file("tabs-focused.png")));
    EXPECT_NE(tabPixels(Picture(tab)), unfocused);
}

} // namespace
