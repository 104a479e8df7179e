/*
 * Tests a report-mode list view made through the ControlsFixture: columns, rows, refused indexes,
 * state notifications, mouse and keyboard selection, scrolling and hit tests, check boxes, column
 * sizing, deletion, parents that change the list while notified, custom draw, images and painted
 * looks. SetUp installs a parent hook that records each WM_NOTIFY in told, except custom-draw and
 * display-info requests, and passes every notification to the optional answer callback so a test
 * can supply the parent's reply. Helpers build a three-column list view and fill rows. Tests
 * compare told, often narrowed by only, with expected Told sequences, and read rows, selection and
 * pixels through harness functions.
 */
#include "ControlsFixture.h"

#include "harness/GuiControls1.h"
#include "harness/GuiControls3.h"
#include "harness/GuiDriver.h"
#include "harness/TempDir.h"

using namespace controlstest;

namespace {

// What the parent heard through WM_NOTIFY, with the row, sub-item and states where the structure has them.
struct Told {
    UINT code;
    // Stays -1 for codes whose structure carries no row, such as NM_SETFOCUS or any code that
    // falls to the default case.
    int item{-1};
    UINT newState{0};
    UINT oldState{0};
    // The defaulted equality compares all four fields. An expected value written as
    // {LVN_INSERTITEM, 1} therefore also requires both states to be 0.
    bool operator==(const Told&) const = default;
};

// told collects notifications in arrival order for the life of a test. Tests clear it themselves,
// and fill clears it as well, so expectations cover only what follows.
class ListViews : public ControlsFixture {
protected:
    void SetUp() override {
        ControlsFixture::SetUp();
        // The hook replaces the fixture's parent hook for every test in this suite. Messages other
        // than WM_NOTIFY are declined at once.
        parentHook() = [this](HWND, UINT msg, WPARAM, LPARAM lp, LRESULT& r) {
            if (msg != WM_NOTIFY) {
                return false;
            }
            auto* hdr = reinterpret_cast<NMHDR*>(lp);
            // Paint-time custom draw and LVN_GETDISPINFOW are not recorded, so whole-vector checks
            // on told do not depend on when the control happens to paint. They still reach answer,
            // which is how the custom-draw and text-callback tests see them.
            if (hdr->code == NM_CUSTOMDRAW || hdr->code == LVN_GETDISPINFOW) {
                return answer ? answer(hdr, r) : false;
            }
            // Only the code is set here. The row keeps -1 and the states keep 0 unless a case
            // below fills them from the code's own structure.
            Told t{hdr->code};
            switch (hdr->code) {
            case LVN_ITEMCHANGING:
            case LVN_ITEMCHANGED:
            case LVN_INSERTITEM:
            case LVN_DELETEITEM:
            case LVN_DELETEALLITEMS: {
                // These five codes all send NMLISTVIEW, which carries the row and the old and new
                // states.
                auto* nm = reinterpret_cast<NMLISTVIEW*>(lp);
                t.item = nm->iItem;
                t.newState = nm->uNewState;
                t.oldState = nm->uOldState;
                break;
            }
            case NM_CLICK:
            case NM_DBLCLK:
            case NM_RCLICK:
            case LVN_ITEMACTIVATE:
                // Click and activate notifications carry NMITEMACTIVATE. Its iItem is -1 for a
                // click beside the rows, as ClicksSelectAndTellTheParent expects.
                t.item = reinterpret_cast<NMITEMACTIVATE*>(lp)->iItem;
                break;
            case HDN_ITEMCHANGEDW:
            case HDN_BEGINTRACKW:
            case HDN_ENDTRACKW:
                // Header notifications pass through the list view to this parent. For them iItem
                // is the column index, not a row.
                t.item = reinterpret_cast<NMHEADERW*>(lp)->iItem;
                break;
            default:
                break;
            }
            // The notification is recorded before answer runs. A refused change, such as an
            // LVN_ITEMCHANGING answered TRUE, therefore still appears in told.
            told.push_back(t);
            return answer ? answer(hdr, r) : false;
        };
    }

    // Each list view gets columns of 100, 60 and 80 pixels, 240 in all. Tests rely on these widths
    // for rectangles and hit points, such as the 240-pixel row bound and the label ending at
    // x=100.
    HWND listView(DWORD style = 0, RECT r = RECT{10, 10, 290, 190}) {
        HWND lv = control(WC_LISTVIEWW, LVS_REPORT | style, r, 7);
        addColumn(lv, 0, u"Name", 100, LVCFMT_LEFT);
        addColumn(lv, 1, u"Size", 60, LVCFMT_RIGHT);
        addColumn(lv, 2, u"Kind", 80, LVCFMT_CENTER);
        return lv;
    }

    // Returns the control's answer to LVM_INSERTCOLUMNW: the new column's index, or -1 when
    // refused.
    static int addColumn(HWND lv, int at, const char16_t* text, int width, int format) {
        LVCOLUMNW c{};
        c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        c.pszText = const_cast<LPWSTR>(text);
        c.cx = width;
        c.fmt = format;
        return int(SendMessageW(lv, LVM_INSERTCOLUMNW, WPARAM(at), reinterpret_cast<LPARAM>(&c)));
    }

    // Returns the index the row actually landed at. An index past the end appends, so adding at 99
    // into one row yields 1.
    static int addRow(HWND lv, int at, const std::u16string& text, LPARAM data = 0) {
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = at;
        item.pszText = const_cast<LPWSTR>(text.c_str());
        item.lParam = data;
        return int(SendMessageW(lv, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    }

    // Sets the text of sub-item sub in row row. Sub-item 0 is the row's own label, and a sub-item
    // with no column is refused.
    static BOOL setText(HWND lv, int row, int sub, const char16_t* text) {
        LVITEMW item{};
        item.iSubItem = sub;
        item.pszText = const_cast<LPWSTR>(text);
        return BOOL(SendMessageW(lv, LVM_SETITEMTEXTW, WPARAM(row), reinterpret_cast<LPARAM>(&item)));
    }

    // Only the bits in mask change. A row of -1 applies the change to every row, as
    // StateChangesAreAskedAndTold checks.
    static BOOL setState(HWND lv, int row, UINT state, UINT mask) {
        LVITEMW item{};
        item.state = state;
        item.stateMask = mask;
        return BOOL(SendMessageW(lv, LVM_SETITEMSTATE, WPARAM(row), reinterpret_cast<LPARAM>(&item)));
    }

    // Labels come from the index: i=27 gives "row B1", with letter 'A'+27%26 and digit '0'+27/26.
    // Each row's data is 100+i, which DeletionsAreTold uses to tell rows apart. told is cleared
    // afterwards so the insert notifications do not leak into the test.
    void fill(HWND lv, int rows) {
        for (int i = 0; i < rows; ++i) {
            addRow(lv, i, u"row " + std::u16string(1, char16_t(u'A' + i % 26)) + std::u16string(1, char16_t(u'0' + i / 26)), 100 + i);
        }
        told.clear();
    }

    // Keeps told's order and drops every code not listed, so an expectation can ignore unrelated
    // traffic such as focus or key notifications.
    std::vector<Told> only(std::initializer_list<UINT> codes) const {
        std::vector<Told> v;
        for (const Told& t : told) {
            if (std::find(codes.begin(), codes.end(), t.code) != codes.end()) {
                v.push_back(t);
            }
        }
        return v;
    }

    std::vector<Told> told;
    // When set, it sees each notification after recording. It returns true with r set to give the
    // parent's reply, or false to leave the reply alone. Tests reset it to nullptr when they are
    // done with it.
    std::function<bool(NMHDR*, LRESULT&)> answer;
};

TEST_F(ListViews, ColumnsRowsAndSubItemTexts) {
    HWND lv = listView();
    HWND header = reinterpret_cast<HWND>(SendMessageW(lv, LVM_GETHEADER, 0, 0));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(harness::controlClass(header), u"SysHeader32");
    EXPECT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 3);
    std::vector<harness::ListViewColumn> columns = harness::listViewColumns(lv);
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[1].text, u"Size");
    EXPECT_EQ(columns[1].width, 60);
    EXPECT_EQ(columns[1].format, LVCFMT_RIGHT);
    EXPECT_EQ(columns[2].format, LVCFMT_CENTER);
    // Rows: an index beyond the last appends, and the answer is the new row's index.
    EXPECT_EQ(addRow(lv, 0, u"first"), 0);
    // The first row went to index 0, so 99 appends at index 1. The next insert at 1 then pushes
    // "last" down to index 2.
    EXPECT_EQ(addRow(lv, 99, u"last"), 1);
    EXPECT_EQ(addRow(lv, 1, u"middle"), 1);
    EXPECT_TRUE(setText(lv, 1, 1, u"12 KB"));
    EXPECT_TRUE(setText(lv, 1, 2, u"Text"));
    // The two inserts at index 1 report 1 each time, since iItem in LVN_INSERTITEM is the row's
    // index at insertion.
    EXPECT_EQ(only({LVN_INSERTITEM}), (std::vector<Told>{{LVN_INSERTITEM, 0}, {LVN_INSERTITEM, 1}, {LVN_INSERTITEM, 1}}));
    std::vector<harness::ListViewRow> rows = harness::listViewRows(lv);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].texts, (std::vector<std::u16string>{u"first", u"", u""}));
    EXPECT_EQ(rows[1].texts, (std::vector<std::u16string>{u"middle", u"12 KB", u"Text"}));
    EXPECT_EQ(rows[2].texts[0], u"last");
    // A short buffer gets what fits, terminated.
    WCHAR small[4] = {u'x', u'x', u'x', u'x'};
    LVITEMW get{};
    get.iSubItem = 1;
    get.pszText = small;
    get.cchTextMax = 4;
    // The 4-character buffer holds "12 KB" cut to three characters plus the terminator. The result
    // counts the three copied characters.
    EXPECT_EQ(SendMessageW(lv, LVM_GETITEMTEXTW, 1, reinterpret_cast<LPARAM>(&get)), 3);
    EXPECT_EQ(std::u16string(small), u"12 ");
    // Item data, image and state through LVM_SETITEMW/LVM_GETITEMW.
    LVITEMW set{};
    set.mask = LVIF_PARAM | LVIF_IMAGE | LVIF_STATE;
    set.iItem = 2;
    set.lParam = 77;
    set.iImage = 3;
    set.state = LVIS_CUT;
    set.stateMask = LVIS_CUT;
    // Only the bits in stateMask are applied, so LVIS_CUT is set without touching selection or
    // focus.
    EXPECT_TRUE(SendMessageW(lv, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&set)));
    rows = harness::listViewRows(lv);
    EXPECT_EQ(rows[2].data, 77);
    EXPECT_EQ(rows[2].image, 3);
    EXPECT_EQ(rows[2].state, UINT(LVIS_CUT));
    // Column changes reach the header.
    EXPECT_TRUE(SendMessageW(lv, LVM_SETCOLUMNWIDTH, 1, 90));
    RECT r;
    // The header keeps its own item rectangles, so the new width is read back from the header
    // rather than from the list view.
    SendMessageW(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r.right - r.left, 90);
    EXPECT_TRUE(SendMessageW(lv, LVM_DELETECOLUMN, 2, 0));
    EXPECT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 2);
}

TEST_F(ListViews, BadIndexesAreRefused) {
    HWND lv = listView();
    fill(lv, 3);
    // Only buffer[0] is set to 'x'. After the loop the first character must have been overwritten
    // with 0 by the missing-row text request.
    WCHAR buffer[8] = {u'x'};
    LVITEMW item{};
    item.pszText = buffer;
    item.cchTextMax = 8;
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH;
    RECT r{};
    struct Case {
        const char* what;
        UINT msg;
        WPARAM wp;
        LPARAM lp;
        // Each case gives one message, its arguments and the refusal value expected. The label is
        // printed when a case fails.
        LRESULT expected;
    } cases[] = {
        {"delete -1", LVM_DELETEITEM, WPARAM(-1), 0, FALSE},
        {"delete past the end", LVM_DELETEITEM, 3, 0, FALSE},
        {"text of a missing row", LVM_GETITEMTEXTW, 9, reinterpret_cast<LPARAM>(&item), 0},
        {"set text of a missing row", LVM_SETITEMTEXTW, 9, reinterpret_cast<LPARAM>(&item), FALSE},
        {"missing column", LVM_GETCOLUMNW, 3, reinterpret_cast<LPARAM>(&column), FALSE},
        {"width of a missing column", LVM_SETCOLUMNWIDTH, WPARAM(-1), 50, FALSE},
        {"state of a missing row", LVM_GETITEMSTATE, 5, LVIS_SELECTED, 0},
        {"rectangle of a missing row", LVM_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&r), FALSE},
        {"next after a missing row", LVM_GETNEXTITEM, 7, LVNI_ALL, -1},
        {"ensure a missing row", LVM_ENSUREVISIBLE, WPARAM(-2), 0, FALSE},
        {"null item", LVM_INSERTITEMW, 0, 0, -1},
        {"null column", LVM_INSERTCOLUMNW, 0, 0, -1},
        {"image list kind", LVM_SETIMAGELIST, 9, 0, 0},
    };
    // Row indexes 3 and beyond, or negative, are missing with three rows. Column index 3 is
    // missing with three columns.
    for (const Case& c : cases) {
        EXPECT_EQ(SendMessageW(lv, c.msg, c.wp, c.lp), c.expected) << c.what;
    }
    EXPECT_EQ(buffer[0], 0); // a missing row's text is empty
    // Sub-items exist only for columns; a negative row or a sub-item given to an insertion is refused.
    EXPECT_FALSE(setText(lv, 0, 7, u"no column"));
    EXPECT_FALSE(setText(lv, 0, -1, u"negative"));
    LVITEMW bad{};
    bad.mask = LVIF_TEXT;
    bad.iItem = -1;
    bad.pszText = const_cast<LPWSTR>(u"x");
    // Insertion at iItem -1 is refused, unlike an index past the end, which appends.
    EXPECT_EQ(SendMessageW(lv, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&bad)), -1);
    bad.iItem = 0;
    bad.iSubItem = 1;
    EXPECT_EQ(SendMessageW(lv, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&bad)), -1);
    // Both refused inserts must have left the three rows from fill in place.
    EXPECT_EQ(SendMessageW(lv, LVM_GETITEMCOUNT, 0, 0), 3);
    // A text the parent keeps is asked for when read.
    answer = [](NMHDR* hdr, LRESULT&) {
        if (hdr->code == LVN_GETDISPINFOW) {
            auto* info = reinterpret_cast<NMLVDISPINFOW*>(hdr);
            info->item.pszText = const_cast<LPWSTR>(u"from the parent");
        }
        return false;
    };
    // The callback marker is set on a row that already exists, and reading it back makes the list
    // view send LVN_GETDISPINFOW. The answer stores a pointer to a string literal, which outlives
    // the request.
    addRow(lv, 3, u"");
    EXPECT_TRUE(setText(lv, 3, 0, LPSTR_TEXTCALLBACKW));
    EXPECT_EQ(harness::listViewRows(lv)[3].texts[0], u"from the parent");
}

TEST_F(ListViews, StateChangesAreAskedAndTold) {
    HWND lv = listView();
    fill(lv, 4);
    EXPECT_TRUE(setState(lv, 1, LVIS_SELECTED, LVIS_SELECTED));
    // With no answer, the ask-then-tell pair arrives in order. Old state 0 shows the row was
    // unselected.
    EXPECT_EQ(told, (std::vector<Told>{{LVN_ITEMCHANGING, 1, LVIS_SELECTED, 0}, {LVN_ITEMCHANGED, 1, LVIS_SELECTED, 0}}));
    // A TRUE answer to LVN_ITEMCHANGING keeps the row as it is.
    answer = [](NMHDR* hdr, LRESULT& r) {
        if (hdr->code == LVN_ITEMCHANGING && reinterpret_cast<NMLISTVIEW*>(hdr)->iItem == 2) {
            r = TRUE;
            return true;
        }
        return false;
    };
    told.clear();
    // Only the LVN_ITEMCHANGING is expected. The refusal suppresses LVN_ITEMCHANGED and row 2
    // stays unselected.
    setState(lv, 2, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(told, (std::vector<Told>{{LVN_ITEMCHANGING, 2, LVIS_SELECTED, 0}}));
    answer = nullptr;
    // -1 changes every row; multiple selection holds.
    setState(lv, -1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(harness::listViewSelection(lv), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(SendMessageW(lv, LVM_GETSELECTEDCOUNT, 0, 0), 4);
    // One focused row at a time.
    setState(lv, 0, LVIS_FOCUSED, LVIS_FOCUSED);
    setState(lv, 3, LVIS_FOCUSED, LVIS_FOCUSED);
    EXPECT_EQ(SendMessageW(lv, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED), 3);
    // Moving focus to row 3 took it from row 0. Row 0 answers with only the selected bit of the
    // two asked for.
    EXPECT_EQ(SendMessageW(lv, LVM_GETITEMSTATE, 0, LVIS_FOCUSED | LVIS_SELECTED), LVIS_SELECTED);
    struct Next {
        int start;
        UINT flags;
        int expected;
    } next[] = {{-1, LVNI_ALL, 0}, {0, LVNI_ALL, 1}, {3, LVNI_ALL, -1}, {1, LVNI_SELECTED, 2},
                {2, LVNI_ABOVE, 1}, {0, LVNI_ABOVE, -1}, {1, LVNI_FOCUSED | LVNI_SELECTED, 3}};
    for (const Next& n : next) {
        EXPECT_EQ(SendMessageW(lv, LVM_GETNEXTITEM, WPARAM(n.start), n.flags), n.expected) << n.start << " " << n.flags;
    }
    // A single-selection list keeps one selected row.
    HWND single = listView(LVS_SINGLESEL, RECT{10, 10, 200, 100});
    fill(single, 3);
    setState(single, 0, LVIS_SELECTED, LVIS_SELECTED);
    setState(single, 2, LVIS_SELECTED, LVIS_SELECTED);
    // Selecting row 2 in the single-selection list drops row 0 rather than adding to it.
    EXPECT_EQ(harness::listViewSelection(single), (std::vector<int>{2}));
}

TEST_F(ListViews, ClicksSelectAndTellTheParent) {
    HWND lv = listView();
    fill(lv, 6);
    harness::clickListViewRow(lv, 2);
    EXPECT_EQ(harness::listViewSelection(lv), (std::vector<int>{2}));
    EXPECT_TRUE(harness::listViewRows(lv)[2].focused());
    EXPECT_EQ(GetFocus(), lv);
    // One plain click yields focus first, then a single change carrying both selected and focused,
    // then the click itself.
    std::vector<Told> clicks = only({NM_CLICK, NM_SETFOCUS, LVN_ITEMCHANGED});
    ASSERT_EQ(clicks.size(), 3u);
    EXPECT_EQ(clicks[0].code, NM_SETFOCUS);
    EXPECT_EQ(clicks[1], (Told{LVN_ITEMCHANGED, 2, LVIS_SELECTED | LVIS_FOCUSED, 0}));
    EXPECT_EQ(clicks[2], (Told{NM_CLICK, 2}));
    struct Case {
        int row;
        unsigned modifiers;
        std::vector<int> selection;
    } cases[] = {
        {4, harness::Ctrl, {2, 4}},
        {2, harness::Ctrl, {4}},     // Ctrl toggles
        {1, harness::Shift, {1, 2}}, // the run from the anchor, the row clicked last
        {5, harness::None, {5}},
        {3, harness::Shift, {3, 4, 5}},
    };
    for (const Case& c : cases) {
        harness::clickListViewRow(lv, c.row, c.modifiers);
        EXPECT_EQ(harness::listViewSelection(lv), c.selection) << c.row << " " << c.modifiers;
    }
    // A click beside the rows clears the selection and tells the parent of no row.
    told.clear();
    // Six rows under the header end well above y=170 in a 180-pixel-high list, so this point hits
    // no row.
    harness::click(lv, POINT{20, 170});
    EXPECT_TRUE(harness::listViewSelection(lv).empty());
    EXPECT_EQ(only({NM_CLICK}), (std::vector<Told>{{NM_CLICK, -1}}));
    // A double click on a row.
    told.clear();
    harness::doubleClickListViewRow(lv, 1);
    // The double click is reported as a click, then the double click, then activation, all for row
    // 1.
    EXPECT_EQ(only({NM_CLICK, NM_DBLCLK, LVN_ITEMACTIVATE}),
              (std::vector<Told>{{NM_CLICK, 1}, {NM_DBLCLK, 1}, {LVN_ITEMACTIVATE, 1}}));
    // Without full-row selection a click on a later column selects nothing; with it, the row.
    told.clear();
    // The fourth argument picks the column clicked in the row. Without full-row selection the
    // click misses the label and clears the selection.
    harness::clickListViewRow(lv, 3, harness::None, 1);
    EXPECT_TRUE(harness::listViewSelection(lv).empty());
    SendMessageW(lv, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    harness::clickListViewRow(lv, 3, harness::None, 2);
    EXPECT_EQ(harness::listViewSelection(lv), (std::vector<int>{3}));
    LVHITTESTINFO hit{};
    RECT r{LVIR_BOUNDS, 0, 0, 0};
    SendMessageW(lv, LVM_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&r));
    // x=130 lies in the Size column, which spans 100 to 160, so the hit test reports row 3 with
    // sub-item 1.
    hit.pt = POINT{130, (r.top + r.bottom) / 2};
    EXPECT_EQ(SendMessageW(lv, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 3);
    EXPECT_EQ(hit.iSubItem, 1);
    // A single-selection list ignores Ctrl and Shift for adding.
    DestroyWindow(lv);
    HWND single = listView(LVS_SINGLESEL, RECT{10, 10, 200, 100});
    fill(single, 3);
    harness::clickListViewRow(single, 0);
    harness::clickListViewRow(single, 2, harness::Ctrl);
    EXPECT_EQ(harness::listViewSelection(single), (std::vector<int>{2}));
    harness::clickListViewRow(single, 0, harness::Shift);
    EXPECT_EQ(harness::listViewSelection(single), (std::vector<int>{0}));
}

TEST_F(ListViews, KeysMoveTheFocusAndSelection) {
    HWND lv = listView(0, RECT{10, 10, 290, 120});
    fill(lv, 30);
    // The asserts keep the Page Down cases meaningful: a page must hold more than two rows and
    // fewer than all 30.
    int perPage = int(SendMessageW(lv, LVM_GETCOUNTPERPAGE, 0, 0));
    ASSERT_GT(perPage, 2);
    ASSERT_LT(perPage, 30);
    harness::clickListViewRow(lv, 0);
    struct Case {
        UINT key;
        unsigned modifiers;
        int focus;
        std::vector<int> selection;
    } cases[] = {
        {VK_DOWN, harness::None, 1, {1}},
        {VK_DOWN, harness::Shift, 2, {1, 2}},
        {VK_DOWN, harness::Ctrl, 3, {1, 2}}, // Ctrl moves only the focus
        {VK_SPACE, harness::Ctrl, 3, {1, 2, 3}},
        {VK_UP, harness::None, 2, {2}},
        {VK_END, harness::None, 29, {29}},
        {VK_HOME, harness::None, 0, {0}},
        {VK_NEXT, harness::None, perPage - 1, {perPage - 1}}, // to the page's last row first
        {VK_NEXT, harness::None, 2 * perPage - 2, {2 * perPage - 2}},
        {VK_UP, harness::None, 2 * perPage - 3, {2 * perPage - 3}},
        {VK_HOME, harness::None, 0, {0}},
        {VK_UP, harness::None, 0, {0}},
    };
    for (const Case& c : cases) {
        harness::pressKey(c.key, c.modifiers);
        EXPECT_EQ(SendMessageW(lv, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED), c.focus) << c.key << " " << c.modifiers;
        EXPECT_EQ(harness::listViewSelection(lv), c.selection) << c.key << " " << c.modifiers;
        // The focused row is in view.
        int top = int(SendMessageW(lv, LVM_GETTOPINDEX, 0, 0));
        EXPECT_LE(top, c.focus);
        EXPECT_LT(c.focus, top + perPage);
    }
    // The control asks for arrow keys, so a dialog does not take them for navigation.
    EXPECT_EQ(SendMessageW(lv, WM_GETDLGCODE, 0, 0) & DLGC_WANTARROWS, DLGC_WANTARROWS);
    EXPECT_FALSE(only({LVN_KEYDOWN}).empty());
}

TEST_F(ListViews, ScrollingRectanglesAndHitTests) {
    HWND lv = listView(0, RECT{10, 10, 290, 120});
    fill(lv, 40);
    RECT first{LVIR_BOUNDS, 0, 0, 0}, second{LVIR_BOUNDS, 0, 0, 0};
    SendMessageW(lv, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
    SendMessageW(lv, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
    // Rows are spaced evenly, so the gap between the tops of rows 0 and 1 is the row height used
    // for hit points and scrolling.
    int rowHeight = second.top - first.top;
    EXPECT_GT(rowHeight, 0);
    // 240 is the sum of the 100, 60 and 80 pixel columns.
    EXPECT_EQ(first.right - first.left, 240); // every column
    EXPECT_GT(first.top, 0);                  // below the header
    RECT label{LVIR_LABEL, 0, 0, 0};
    SendMessageW(lv, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&label));
    // The label rectangle ends where the 100-pixel first column ends.
    EXPECT_EQ(label.right, 100);
    EXPECT_TRUE(GetWindowLongW(lv, GWL_STYLE) & WS_VSCROLL);
    EXPECT_TRUE(SendMessageW(lv, LVM_ENSUREVISIBLE, 35, FALSE));
    int top = int(SendMessageW(lv, LVM_GETTOPINDEX, 0, 0));
    int perPage = int(SendMessageW(lv, LVM_GETCOUNTPERPAGE, 0, 0));
    // Ensuring row 35 scrolls just far enough to show it as the last visible row. With 5 rows per
    // page the top becomes 31.
    EXPECT_EQ(top, 35 - perPage + 1);
    LVHITTESTINFO hit{};
    hit.pt = POINT{20, first.top + rowHeight / 2};
    EXPECT_EQ(SendMessageW(lv, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), top);
    EXPECT_EQ(hit.flags, UINT(LVHT_ONITEMLABEL));
    // x=250 lies past the 240 pixels of columns, so no row is hit.
    hit.pt = POINT{250, first.top + rowHeight / 2}; // beside the columns
    EXPECT_EQ(SendMessageW(lv, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), -1);
    SendMessageW(lv, WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(SendMessageW(lv, LVM_GETTOPINDEX, 0, 0), 0);
    SendMessageW(lv, WM_VSCROLL, SB_PAGEDOWN, 0);
    // Page Down moves the top by a full page. Scrolling up by one row height moves it back by
    // exactly one row.
    EXPECT_EQ(SendMessageW(lv, LVM_GETTOPINDEX, 0, 0), perPage);
    SendMessageW(lv, LVM_SCROLL, 0, -rowHeight);
    EXPECT_EQ(SendMessageW(lv, LVM_GETTOPINDEX, 0, 0), perPage - 1);
    SendMessageW(lv, WM_VSCROLL, SB_BOTTOM, 0);
    // At the bottom the last page is full, so the top is 40 minus the rows per page.
    EXPECT_EQ(SendMessageW(lv, LVM_GETTOPINDEX, 0, 0), 40 - perPage);
    // Deleting rows keeps the top where rows remain.
    SendMessageW(lv, LVM_DELETEALLITEMS, 0, 0);
    // With no rows left, the top returns to 0 and the vertical scroll bar goes away.
    EXPECT_EQ(SendMessageW(lv, LVM_GETTOPINDEX, 0, 0), 0);
    EXPECT_FALSE(GetWindowLongW(lv, GWL_STYLE) & WS_VSCROLL);
}

TEST_F(ListViews, CheckBoxesToggleByClickAndSpace) {
    HWND lv = listView();
    fill(lv, 3);
    SendMessageW(lv, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
    EXPECT_EQ(SendMessageW(lv, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0), LVS_EX_CHECKBOXES);
    EXPECT_FALSE(harness::listViewRows(lv)[1].checked());
    // With check boxes on, every row gets state image 1, the unchecked box.
    EXPECT_EQ(harness::listViewRows(lv)[1].state & LVIS_STATEIMAGEMASK, UINT(INDEXTOSTATEIMAGEMASK(1)));
    told.clear();
    harness::clickListViewCheckBox(lv, 1);
    EXPECT_TRUE(harness::listViewRows(lv)[1].checked());
    ASSERT_FALSE(only({LVN_ITEMCHANGED}).empty());
    // The click is reported as a state change to state image 2, the checked box.
    EXPECT_EQ(only({LVN_ITEMCHANGED})[0].newState & LVIS_STATEIMAGEMASK, UINT(INDEXTOSTATEIMAGEMASK(2)));
    harness::clickListViewRow(lv, 2);
    // The click on row 2 focuses it, and Space toggles the check box of the focused row, twice
    // here.
    harness::pressKey(VK_SPACE);
    EXPECT_TRUE(harness::listViewRows(lv)[2].checked());
    harness::pressKey(VK_SPACE);
    EXPECT_FALSE(harness::listViewRows(lv)[2].checked());
    // A new row comes unchecked.
    addRow(lv, 3, u"new");
    EXPECT_EQ(harness::listViewRows(lv)[3].state & LVIS_STATEIMAGEMASK, UINT(INDEXTOSTATEIMAGEMASK(1)));
}

TEST_F(ListViews, ColumnWidthsFitTheirTextsAndFollowTheDivider) {
    HWND lv = listView();
    fill(lv, 3);
    setText(lv, 1, 1, u"a much longer size text");
    // LVSCW_AUTOSIZE fits the column to its widest text. The long text in column 1 makes it wider
    // than the fitted first column.
    SendMessageW(lv, LVM_SETCOLUMNWIDTH, 1, LVSCW_AUTOSIZE);
    int fitted = int(SendMessageW(lv, LVM_GETCOLUMNWIDTH, 1, 0));
    SendMessageW(lv, LVM_SETCOLUMNWIDTH, 0, LVSCW_AUTOSIZE);
    int first = int(SendMessageW(lv, LVM_GETCOLUMNWIDTH, 0, 0));
    EXPECT_GT(fitted, first); // the longer text needs more room
    EXPECT_LT(fitted, 260);
    // The last column filled to the control's right edge.
    SendMessageW(lv, LVM_SETCOLUMNWIDTH, 2, LVSCW_AUTOSIZE_USEHEADER);
    RECT c;
    GetClientRect(lv, &c);
    EXPECT_EQ(first + fitted + SendMessageW(lv, LVM_GETCOLUMNWIDTH, 2, 0), c.right);
    // Dragging the divider right of the first column widens it; the parent hears the header.
    told.clear();
    // The drag moves the divider after column 0 thirty pixels right. The header reports begin and
    // end of tracking for column 0, then the change.
    harness::dragHeaderDivider(lv, 0, 30);
    EXPECT_EQ(SendMessageW(lv, LVM_GETCOLUMNWIDTH, 0, 0), first + 30);
    std::vector<Told> track = only({HDN_BEGINTRACKW, HDN_ENDTRACKW});
    EXPECT_EQ(track, (std::vector<Told>{{HDN_BEGINTRACKW, 0}, {HDN_ENDTRACKW, 0}}));
    EXPECT_FALSE(only({HDN_ITEMCHANGEDW}).empty());
    // A parent that refuses the drag keeps the width.
    answer = [](NMHDR* hdr, LRESULT& r) {
        if (hdr->code == HDN_BEGINTRACKW) {
            r = TRUE;
            return true;
        }
        return false;
    };
    // The width was already first + 30 from the previous drag, so this check asks that the refused
    // drag leave it there.
    harness::dragHeaderDivider(lv, 0, 30);
    EXPECT_EQ(SendMessageW(lv, LVM_GETCOLUMNWIDTH, 0, 0), first + 30);
}

TEST_F(ListViews, DeletionsAreTold) {
    HWND lv = listView();
    fill(lv, 3);
    std::vector<LPARAM> data;
    // Each deleted row's data, 100+index from fill, is collected to show which rows were reported
    // and in what order.
    answer = [&](NMHDR* hdr, LRESULT&) {
        if (hdr->code == LVN_DELETEITEM) {
            data.push_back(reinterpret_cast<NMLISTVIEW*>(hdr)->lParam);
        }
        return false;
    };
    EXPECT_TRUE(SendMessageW(lv, LVM_DELETEITEM, 1, 0));
    // Row 1 carries data 101. After its deletion the remaining rows hold data 100 and 102.
    EXPECT_EQ(data, (std::vector<LPARAM>{101}));
    EXPECT_TRUE(SendMessageW(lv, LVM_DELETEALLITEMS, 0, 0));
    EXPECT_EQ(only({LVN_DELETEALLITEMS}).size(), 1u);
    // Delete-all is announced once and then each remaining row is reported, here 100 then 102.
    EXPECT_EQ(data, (std::vector<LPARAM>{101, 100, 102}));
    // Answering TRUE to LVN_DELETEALLITEMS spares the row-by-row notifications.
    fill(lv, 3);
    data.clear();
    // A TRUE reply to LVN_DELETEALLITEMS returns true from answer so the reply is used. The
    // per-row branch is still there to show it is never reached.
    answer = [&](NMHDR* hdr, LRESULT& r) {
        if (hdr->code == LVN_DELETEALLITEMS) {
            r = TRUE;
            return true;
        }
        if (hdr->code == LVN_DELETEITEM) {
            data.push_back(reinterpret_cast<NMLISTVIEW*>(hdr)->lParam);
        }
        return false;
    };
    SendMessageW(lv, LVM_DELETEALLITEMS, 0, 0);
    EXPECT_TRUE(data.empty());
    EXPECT_EQ(SendMessageW(lv, LVM_GETITEMCOUNT, 0, 0), 0);
    // Destroying the list view lets go of its rows through the same notifications.
    fill(lv, 2);
    answer = [&](NMHDR* hdr, LRESULT&) {
        if (hdr->code == LVN_DELETEITEM) {
            data.push_back(reinterpret_cast<NMLISTVIEW*>(hdr)->lParam);
        }
        return false;
    };
    // Data 100 and 101 come from the second fill. The earlier rows were already deleted.
    DestroyWindow(lv);
    EXPECT_EQ(data, (std::vector<LPARAM>{100, 101}));
}

TEST_F(ListViews, ParentsThatChangeTheListWhileTheyAreToldAreSafe) {
    struct Case {
        const char* what;
        UINT code;
        // Each case fires its action once on the first matching notification. The list view is
        // rebuilt for every case.
        int action; // 0 destroys the list view, 1 deletes every row, 2 destroys the parent
    } cases[] = {
        {"destroy on change", LVN_ITEMCHANGED, 0},
        {"delete all while asked", LVN_ITEMCHANGING, 1},
        {"delete all on change", LVN_ITEMCHANGED, 1},
        {"destroy on click", NM_CLICK, 0},
        {"destroy on focus", NM_SETFOCUS, 0},
        {"delete all on delete", LVN_DELETEITEM, 1},
        {"destroy while drawn", NM_CUSTOMDRAW, 0},
        {"destroy the parent on click", NM_CLICK, 2},
    };
    // Each iteration makes a fresh list of eight rows under the same parent and pumps until idle,
    // so pending painting does not trigger a case early.
    for (const Case& c : cases) {
        HWND lv = listView(0, RECT{10, 10, 290, 120});
        fill(lv, 8);
        harness::pumpUntilIdle();
        bool done = false;
        answer = [&](NMHDR* hdr, LRESULT& r) {
            // done makes the action run only once. Later notifications, including those sent while
            // the window is being destroyed, fall through.
            if (hdr->code != c.code || done) {
                return false;
            }
            done = true;
            if (c.action == 0) {
                DestroyWindow(lv);
            } else if (c.action == 1) {
                SendMessageW(lv, LVM_DELETEALLITEMS, 0, 0);
            } else {
                // Destroying the parent also destroys the list view, its child. The final check
                // that lv is gone holds for this case too.
                DestroyWindow(parent);
            }
            return false;
        };
        // Each code needs its own trigger: a single deletion for LVN_DELETEITEM, a repaint for
        // custom draw, and clicks for the rest.
        if (c.code == LVN_DELETEITEM) {
            SendMessageW(lv, LVM_DELETEITEM, 2, 0);
        } else if (c.code == NM_CUSTOMDRAW) {
            InvalidateRect(lv, nullptr, TRUE);
            harness::pumpUntilIdle();
        } else {
            // A run selected with Shift changes several rows in one action.
            harness::clickListViewRow(lv, 1);
            // The first click may already have destroyed the list view, as in the click and focus
            // cases, so the Shift click is sent only if it still exists.
            if (IsWindow(lv)) {
                harness::clickListViewRow(lv, 5, harness::Shift);
            }
        }
        EXPECT_TRUE(done) << c.what;
        // Deleting every row leaves the list view alive, so it is checked for zero rows and
        // destroyed before the next case.
        if (c.action == 1) {
            EXPECT_EQ(SendMessageW(lv, LVM_GETITEMCOUNT, 0, 0), 0) << c.what;
            DestroyWindow(lv);
        } else {
            EXPECT_FALSE(IsWindow(lv)) << c.what;
        }
        answer = nullptr;
        // The parent is gone after this case, so no further case can be built. It is therefore
        // listed last.
        if (c.action == 2) {
            break;
        }
    }
}

TEST_F(ListViews, CustomDrawAsksForEachRowAndTakesItsColours) {
    HWND lv = listView(0, RECT{10, 10, 290, 120});
    fill(lv, 3);
    harness::pumpUntilIdle();
    std::vector<std::pair<DWORD, DWORD_PTR>> stages;
    // answer returns true every time here, so each reply to NM_CUSTOMDRAW is this code's.
    answer = [&](NMHDR* hdr, LRESULT& r) {
        if (hdr->code != NM_CUSTOMDRAW) {
            return false;
        }
        auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(hdr);
        stages.emplace_back(cd->nmcd.dwDrawStage, cd->nmcd.dwItemSpec);
        if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) {
            // CDRF_NOTIFYITEMDRAW asks for one item-prepaint notification per row. Without it only
            // the prepaint stage would be recorded.
            r = CDRF_NOTIFYITEMDRAW;
        } else if (cd->nmcd.dwItemSpec == 1) {
            // Row 1's text background becomes red while the default drawing still runs.
            cd->clrTextBk = RGB(255, 0, 0);
            r = CDRF_DODEFAULT;
        } else {
            r = CDRF_DODEFAULT;
        }
        return true;
    };
    Picture p(lv);
    // The sequence is one control prepaint with item 0, then one item prepaint for each of the
    // three rows in order.
    std::vector<std::pair<DWORD, DWORD_PTR>> expected{{CDDS_PREPAINT, 0}, {CDDS_ITEMPREPAINT, 0}, {CDDS_ITEMPREPAINT, 1}, {CDDS_ITEMPREPAINT, 2}};
    EXPECT_EQ(stages, expected);
    RECT row{LVIR_BOUNDS, 0, 0, 0};
    SendMessageW(lv, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
    // x=200 lies in the Kind column, which is empty for row 1, so the pixel shows only the red
    // background.
    EXPECT_EQ(p.at(200, (row.top + row.bottom) / 2), RGB(255, 0, 0));
}

TEST_F(ListViews, SmallImagesAreDrawnBeforeTheLabel) {
    HWND lv = listView();
    fill(lv, 2);
    RECT before{LVIR_BOUNDS, 0, 0, 0};
    // Row 0's bounds are taken before any image list exists, for the row-height check below.
    SendMessageW(lv, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&before));
    HIMAGELIST images = ImageList_Create(24, 24, ILC_COLOR32, 1, 1);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP red = CreateCompatibleBitmap(screen, 24, 24);
    ReleaseDC(nullptr, screen);
    // The red 24 by 24 bitmap is painted through a memory DC. The old bitmap is selected back
    // before the DC is deleted and before red is added to the list.
    HGDIOBJ old = SelectObject(dc, red);
    RECT all{0, 0, 24, 24};
    HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    SelectObject(dc, old);
    DeleteDC(dc);
    // The first image added gets index 0, which row 1 uses below.
    ASSERT_EQ(ImageList_Add(images, red, nullptr), 0);
    DeleteObject(red);
    // The result is the previous small image list, 0 because none was set.
    EXPECT_EQ(SendMessageW(lv, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images)), 0);
    EXPECT_EQ(SendMessageW(lv, LVM_GETIMAGELIST, LVSIL_SMALL, 0), reinterpret_cast<LRESULT>(images));
    LVITEMW item{};
    item.mask = LVIF_IMAGE;
    item.iItem = 1;
    item.iImage = 0;
    SendMessageW(lv, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    // Row 1 has image 0. Row 0 never had an image set, so its icon rectangle serves as the place
    // to check for no red.
    RECT icon{LVIR_ICON, 0, 0, 0}, label{LVIR_LABEL, 0, 0, 0}, other{LVIR_ICON, 0, 0, 0};
    SendMessageW(lv, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&icon));
    SendMessageW(lv, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&label));
    SendMessageW(lv, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&other));
    EXPECT_EQ(icon.right - icon.left, 24);
    EXPECT_GE(label.left, icon.right);
    // Rows grow to hold the images.
    EXPECT_LT(before.bottom - before.top, 25);
    EXPECT_GE(label.bottom - label.top, 25);
    harness::pumpUntilIdle();
    {
        Picture p(lv);
        EXPECT_EQ(p.at((icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2), RGB(255, 0, 0));
        EXPECT_FALSE(p.has(other, RGB(255, 0, 0))); // the row without an image (-1) shows none
    }
    DestroyWindow(lv);
    ImageList_Destroy(images);
}

TEST_F(ListViews, LooksShowHeaderRowsSelectionFocusAndDisabledState) {
    // LVS_SHOWSELALWAYS keeps the selection drawn while the control lacks focus. The first picture
    // below depends on that.
    HWND lv = listView(LVS_SHOWSELALWAYS, RECT{10, 10, 290, 150});
    fill(lv, 4);
    setText(lv, 1, 1, u"123");
    SendMessageW(lv, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    setState(lv, 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    harness::pumpUntilIdle();
    // The coordinates read here are reused by all three pictures. Rows keep their positions across
    // the focus and enable changes.
    RECT row{LVIR_BOUNDS, 0, 0, 0}, header;
    SendMessageW(lv, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
    GetWindowRect(reinterpret_cast<HWND>(SendMessageW(lv, LVM_GETHEADER, 0, 0)), &header);
    int headerHeight = header.bottom - header.top;
    int mid = (row.top + row.bottom) / 2;
    // The PNG files go under this temporary directory.
    harness::TempDir dir;
    {
        // Not focused: the selection is kept visible in the face colour.
        Picture p(lv);
        EXPECT_EQ(p.at(0, 0), GetSysColor(COLOR_3DHILIGHT));            // the header's raised edge
        EXPECT_EQ(p.at(80, 3), GetSysColor(COLOR_3DFACE));
        EXPECT_TRUE(p.has(RECT{4, 2, 60, headerHeight - 2}, GetSysColor(COLOR_BTNTEXT))); // "Name"
        // x=230 is in the empty part of the selected row 1. With full-row selection and no focus
        // it shows the face colour.
        EXPECT_EQ(p.at(230, mid), GetSysColor(COLOR_3DFACE));
        EXPECT_EQ(p.at(230, row.bottom + 4), GetSysColor(COLOR_WINDOW)); // an unselected row
        // A thin strip around x=100 below row 1 holds the grid line between the first and second
        // columns.
        EXPECT_TRUE(p.has(RECT{100 - 2, row.bottom + 2, 100 + 1, row.bottom + 6}, GetSysColor(COLOR_3DFACE))); // grid
        EXPECT_TRUE(harness::renderToPng(parent, dir.file("listview-normal.png")));
    }
    SetFocus(lv);
    harness::pumpUntilIdle();
    {
        Picture p(lv);
        // Once focused, the same point of the selected row turns to the highlight colour and its
        // label text to the highlight-text colour.
        EXPECT_EQ(p.at(230, mid), GetSysColor(COLOR_HIGHLIGHT));
        EXPECT_TRUE(p.has(RECT{4, row.top + 2, 60, row.bottom - 2}, GetSysColor(COLOR_HIGHLIGHTTEXT)));
        // The dotted focus rectangle runs along the row's top edge.
        bool dotted = false;
        // Any pixel along row 1's top edge between x=10 and 39 that is not highlight counts as
        // part of the dotted focus rectangle.
        for (int x = 10; x < 40; ++x) {
            dotted = dotted || p.at(x, row.top) != GetSysColor(COLOR_HIGHLIGHT);
        }
        EXPECT_TRUE(dotted);
        EXPECT_TRUE(harness::renderToPng(parent, dir.file("listview-focused.png")));
    }
    EnableWindow(lv, FALSE);
    harness::pumpUntilIdle();
    {
        Picture p(lv);
        RECT other{LVIR_BOUNDS, 0, 0, 0};
        SendMessageW(lv, LVM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&other));
        // Row 2 is unselected, so its label shows the disabled grey text and none of the normal
        // window-text colour.
        EXPECT_TRUE(p.has(RECT{4, other.top + 2, 60, other.bottom - 2}, GetSysColor(COLOR_GRAYTEXT)));
        EXPECT_FALSE(p.has(RECT{4, other.top + 2, 60, other.bottom - 2}, GetSysColor(COLOR_WINDOWTEXT)));
        EXPECT_TRUE(harness::renderToPng(parent, dir.file("listview-disabled.png")));
    }
    // Without a header the first row starts at the top.
    HWND bare = listView(LVS_NOCOLUMNHEADER, RECT{10, 160, 290, 190});
    fill(bare, 2);
    RECT top{LVIR_BOUNDS, 0, 0, 0};
    SendMessageW(bare, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&top));
    EXPECT_EQ(top.top, 0);
    // With LVS_NOCOLUMNHEADER the header window exists but stays hidden, which is why row 0 starts
    // at y=0.
    EXPECT_FALSE(IsWindowVisible(reinterpret_cast<HWND>(SendMessageW(bare, LVM_GETHEADER, 0, 0))));
}

} // namespace
