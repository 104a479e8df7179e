/*
 * Tests the combo box in its drop-down list, drop-down with edit and simple styles: its messages
 * on entries, the size of the field and of the list, the order of notifications for mouse, keys
 * and typing, subclassing of the combo and its list, owner drawing, handlers that destroy windows,
 * very long entries, and how it looks. The Combos fixture adds helpers to create a combo with id
 * 9, fill it and find its list, while harness::comboState reports the control's list, edit,
 * dropped flag, selection and text. Spy and spyProc subclass a window to record and optionally
 * swallow messages; they share one global Spy, so g_spy must point at the live Spy before the
 * procedure is installed and the previous procedure must be restored before that Spy goes away.
 * Notifications are checked through commands() after notes() is cleared, so each check sees only
 * what its step caused.
 */
#include "ControlsFixture.h"

#include "harness/GuiControls1.h"
#include "harness/GuiControls2.h"
#include "harness/GuiDriver.h"
#include "harness/TempDir.h"

#include <string>

using namespace controlstest;

namespace {

class Combos : public ControlsFixture {
protected:
    // The default rectangle is 150 by 140; EXPECT_NE reports a failed creation but the null handle
    // is still returned.
    HWND combo(DWORD style, RECT r = RECT{10, 10, 160, 150}, int id = 9) {
        HWND c = control(WC_COMBOBOXW, style, r, id);
        EXPECT_NE(c, nullptr);
        return c;
    }
    // None of the styles used here includes CBS_SORT, so entries keep the order given and the
    // tests can rely on their indices.
    static void fill(HWND c, std::initializer_list<const char16_t*> texts) {
        for (const char16_t* t : texts) {
            SendMessageW(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
        }
    }
    static HWND listOf(HWND c) { return harness::comboState(c).list; }
    // The 64-character buffer is zero-filled, so a name GetClassNameW truncates still ends in a
    // terminator.
    static std::u16string className(HWND w) {
        WCHAR name[64] = {};
        GetClassNameW(w, name, 64);
        return name;
    }
};

TEST_F(Combos, MessagesKeepEntriesAndSetCurSelBeyondTheCountClears) {
    HWND c = combo(CBS_DROPDOWNLIST);
    fill(c, {u"red", u"green", u"blue"});
    // After the insert the entries are red, amber, green, blue; item data is set on green at 2,
    // and the length of blue at 3 is 4.
    EXPECT_EQ(SendMessageW(c, CB_INSERTSTRING, 1, reinterpret_cast<LPARAM>(u"amber")), 1);
    EXPECT_EQ(SendMessageW(c, CB_GETCOUNT, 0, 0), 4);
    EXPECT_EQ(SendMessageW(c, CB_SETITEMDATA, 2, 77), TRUE);
    EXPECT_EQ(SendMessageW(c, CB_GETITEMDATA, 2, 0), 77);
    EXPECT_EQ(SendMessageW(c, CB_GETLBTEXTLEN, 3, 0), 4);
    // The search starts after index 1, ignores case, matches a prefix and wraps round to red at 0;
    // the exact search from -1 finds blue at 3 regardless of case.
    EXPECT_EQ(SendMessageW(c, CB_FINDSTRING, 1, reinterpret_cast<LPARAM>(u"R")), 0); // wraps
    EXPECT_EQ(SendMessageW(c, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(u"BLUE")), 3);
    struct Case {
        UINT msg;
        WPARAM wp;
        LPARAM lp;
    } bad[] = {
        {CB_GETLBTEXT, 4, 0},
        {CB_GETLBTEXTLEN, WPARAM(-1), 0},
        {CB_GETITEMDATA, 4, 0},
        {CB_SETITEMDATA, 4, 0},
        {CB_DELETESTRING, 4, 0},
        {CB_INSERTSTRING, 9, reinterpret_cast<LPARAM>(u"x")},
        {CB_FINDSTRING, 0, reinterpret_cast<LPARAM>(u"violet")},
        {CB_SETITEMHEIGHT, 0, 0},
        {CB_GETEDITSEL, 0, 0}, // a drop-down list has no edit field
        {CB_GETDROPPEDCONTROLRECT, 0, 0},
    };
    for (const Case& b : bad) {
        EXPECT_EQ(SendMessageW(c, b.msg, b.wp, b.lp), CB_ERR) << std::hex << b.msg;
    }
    EXPECT_EQ(SendMessageW(c, CB_SETCURSEL, 2, 0), 2);
    EXPECT_EQ(harness::comboState(c).text, u"green");
    // An index at the count (or past it, or -1) clears the selection and answers CB_ERR.
    for (WPARAM i : {WPARAM(4), WPARAM(100), WPARAM(-1)}) {
        // Each loop pass first selects an entry, so every CB_ERR index is seen clearing a real
        // selection.
        SendMessageW(c, CB_SETCURSEL, 1, 0);
        EXPECT_EQ(SendMessageW(c, CB_SETCURSEL, i, 0), CB_ERR);
        EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), CB_ERR);
        EXPECT_EQ(harness::comboState(c).text, u"");
    }
    // bl is a prefix of blue, at 3; WM_SETTEXT on a drop-down list selects the entry with that
    // text ignoring case, here amber at 1, and a text with no entry is refused.
    EXPECT_EQ(SendMessageW(c, CB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(u"bl")), 3);
    EXPECT_EQ(SendMessageW(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"AMBER")), TRUE);
    EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(SendMessageW(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"violet")), CB_ERR);
    // CB_DELETESTRING answers the number of entries left: four minus one gives 3.
    EXPECT_EQ(SendMessageW(c, CB_DELETESTRING, 0, 0), 3);
    EXPECT_EQ(SendMessageW(c, CB_RESETCONTENT, 0, 0), CB_OKAY);
    EXPECT_EQ(SendMessageW(c, CB_GETCOUNT, 0, 0), 0);
    EXPECT_TRUE(commands().empty()) << "messages never notify";
}

TEST_F(Combos, TheFieldIsAsTallAsAnEntryAndTheGivenHeightIsTheOpenListsRectangle) {
    HWND c = combo(CBS_DROPDOWNLIST, RECT{10, 10, 160, 150});
    RECT r;
    GetWindowRect(c, &r);
    int field = int(SendMessageW(c, CB_GETITEMHEIGHT, WPARAM(-1), 0));
    // The window is the field, an entry's height plus 6, not the 140 given at creation.
    EXPECT_EQ(r.bottom - r.top, field + 6);
    RECT dropped;
    ASSERT_EQ(SendMessageW(c, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped)), TRUE);
    EXPECT_EQ(dropped.top, r.top);
    // The dropped rectangle shares the field's top and is 140 high, the height given at creation,
    // and 150 wide until a width is set.
    EXPECT_EQ(dropped.bottom - dropped.top, 140);
    EXPECT_EQ(SendMessageW(c, CB_GETDROPPEDWIDTH, 0, 0), 150);
    EXPECT_EQ(SendMessageW(c, CB_SETDROPPEDWIDTH, 220, 0), 220);
    // Resizing sets the open list's height; the field keeps its own.
    SetWindowPos(c, nullptr, 0, 0, 150, 200, SWP_NOMOVE | SWP_NOZORDER);
    GetWindowRect(c, &r);
    EXPECT_EQ(r.bottom - r.top, field + 6);
    SendMessageW(c, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    EXPECT_EQ(dropped.bottom - dropped.top, 200);
    EXPECT_EQ(dropped.right - dropped.left, 220);
    EXPECT_EQ(SendMessageW(c, CB_SETITEMHEIGHT, WPARAM(-1), 30), CB_OKAY);
    GetWindowRect(c, &r);
    // Setting the field's item height to 30 makes the window 30 + 6 = 36 high.
    EXPECT_EQ(r.bottom - r.top, 36);
    // The list: a pop-up window of class "ComboLBox", hidden until opened.
    HWND list = listOf(c);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(className(list), u"ComboLBox");
    EXPECT_FALSE(GetWindowLongW(list, GWL_STYLE) & WS_CHILD);
    EXPECT_FALSE(IsWindowVisible(list));
    // The list is a pop-up, not a child, yet it is destroyed along with the combo box.
    DestroyWindow(c);
    EXPECT_FALSE(IsWindow(list));
}

TEST_F(Combos, ChoosingWithTheMouseNotifiesInTheDocumentedOrder) {
    HWND c = combo(CBS_DROPDOWNLIST);
    fill(c, {u"one", u"two", u"three"});
    // Opening hands capture to the list while the focus stays on the combo, and places the list
    // flush under the field.
    harness::openCombo(c);
    auto s = harness::comboState(c);
    EXPECT_TRUE(s.dropped);
    EXPECT_TRUE(IsWindowVisible(s.list));
    EXPECT_EQ(GetCapture(), s.list);
    EXPECT_EQ(GetFocus(), c);
    RECT lr, cr;
    GetWindowRect(s.list, &lr);
    GetWindowRect(c, &cr);
    EXPECT_EQ(lr.top, cr.bottom);
    EXPECT_EQ(lr.left, cr.left);
    EXPECT_EQ(commands(), (std::vector<WORD>{CBN_SETFOCUS, CBN_DROPDOWN}));
    notes().clear();
    harness::chooseComboEntry(c, 1);
    s = harness::comboState(c);
    EXPECT_FALSE(s.dropped);
    EXPECT_FALSE(IsWindowVisible(s.list));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(s.selection, 1);
    EXPECT_EQ(s.text, u"two");
    // A new choice notifies SELCHANGE, then SELENDOK, then CLOSEUP, each carrying the combo's
    // handle and id 9.
    EXPECT_EQ(commands(), (std::vector<WORD>{CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
    for (const Note& n : notes()) {
        EXPECT_EQ(n.from, c);
        EXPECT_EQ(n.value, 9);
    }
    // Choosing the entry that is already selected is no change.
    notes().clear();
    // chooseComboEntry opens the closed list first, hence the leading CBN_DROPDOWN here and its
    // absence above, where the list was already open; the same entry gives no CBN_SELCHANGE.
    harness::chooseComboEntry(c, 1);
    EXPECT_EQ(commands(), (std::vector<WORD>{CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP}));
}

TEST_F(Combos, AClickOutsideClosesTheListAndWhatTheMousePointedAtIsNoChoice) {
    HWND c = combo(CBS_DROPDOWNLIST);
    fill(c, {u"one", u"two", u"three"});
    SendMessageW(c, CB_SETCURSEL, 0, 0);
    HWND other = control(WC_BUTTONW, BS_PUSHBUTTON, RECT{200, 120, 280, 150}, 3, u"Other");
    harness::openCombo(c);
    HWND list = listOf(c);
    RECT r{};
    // Entry 2's rectangle is in the list's client coordinates, which moveMouse also takes.
    SendMessageW(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
    harness::moveMouse(list, POINT{r.left + 5, r.top + 2});
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 2); // the list follows the mouse
    notes().clear();
    harness::click(other, POINT{10, 10});
    auto s = harness::comboState(c);
    EXPECT_FALSE(s.dropped);
    // The list's hover selection of 2 is dropped and the combo keeps entry 0.
    EXPECT_EQ(s.selection, 0);
    EXPECT_EQ(commands(), (std::vector<WORD>{CBN_SELENDCANCEL, CBN_CLOSEUP}));
    // The click that closed the list went no further.
    EXPECT_EQ(GetFocus(), c);
    // A click on the combo box's button while open closes it too.
    harness::openCombo(c);
    notes().clear();
    // notes() was cleared just before this call, and the expected notes afterwards hold no
    // CBN_DROPDOWN, so opening an open list sends nothing.
    harness::openCombo(c); // already open: nothing
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    SendMessageW(c, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info));
    // rcButton from CB_GETCOMBOBOXINFO is in the combo's client coordinates, so 2 pixels in from
    // its corner lands on the arrow button.
    harness::click(c, POINT{info.rcButton.left + 2, info.rcButton.top + 2});
    EXPECT_FALSE(harness::comboState(c).dropped);
    EXPECT_EQ(commands(), (std::vector<WORD>{CBN_SELENDCANCEL, CBN_CLOSEUP}));
}

TEST_F(Combos, KeysOpenMoveChooseAndCancel) {
    HWND c = combo(CBS_DROPDOWNLIST);
    fill(c, {u"alpha", u"beta", u"gamma", u"delta"});
    SetFocus(c);
    harness::pumpUntilIdle();
    struct Step {
        UINT key;
        unsigned mods;
        bool dropped;
        int selection;
        std::vector<WORD> notes;
    } steps[] = {
        {VK_DOWN, 0, false, 0, {CBN_SELCHANGE}}, // closed: arrows select
        {VK_DOWN, 0, false, 1, {CBN_SELCHANGE}},
        {VK_F4, 0, true, 1, {CBN_DROPDOWN}},
        {VK_DOWN, 0, true, 2, {CBN_SELCHANGE}}, // open: the list moves and the parent hears at once
        {VK_RETURN, 0, false, 2, {CBN_SELENDOK, CBN_CLOSEUP}},
        {VK_DOWN, harness::Alt, true, 2, {CBN_DROPDOWN}},
        {VK_UP, 0, true, 1, {CBN_SELCHANGE}},
        {VK_ESCAPE, 0, false, 1, {CBN_SELENDCANCEL, CBN_CLOSEUP}},
        {VK_F4, 0, true, 1, {CBN_DROPDOWN}},
        {VK_F4, 0, false, 1, {CBN_SELENDOK, CBN_CLOSEUP}},
        {VK_END, 0, false, 3, {CBN_SELCHANGE}},
        {VK_HOME, 0, false, 0, {CBN_SELCHANGE}},
    };
    for (const Step& s : steps) {
        notes().clear();
        harness::pressKey(s.key, s.mods);
        auto st = harness::comboState(c);
        EXPECT_EQ(st.dropped, s.dropped) << s.key;
        EXPECT_EQ(st.selection, s.selection) << s.key;
        EXPECT_EQ(commands(), s.notes) << s.key;
    }
    // Characters select the next entry with that initial, open or closed.
    notes().clear();
    // From delta at 0 after Home, g moves to gamma at 2.
    harness::typeText(u"g");
    EXPECT_EQ(harness::comboState(c).selection, 2);
    EXPECT_EQ(commands(), std::vector<WORD>{CBN_SELCHANGE});
    // Losing the focus while open cancels.
    harness::pressKey(VK_F4);
    notes().clear();
    SetFocus(parent);
    EXPECT_FALSE(harness::comboState(c).dropped);
    EXPECT_EQ(commands(), (std::vector<WORD>{CBN_SELENDCANCEL, CBN_CLOSEUP, CBN_KILLFOCUS}));
}

TEST_F(Combos, TheEditFieldReportsTypingAndFollowsTheSelection) {
    HWND c = combo(CBS_DROPDOWN | CBS_AUTOHSCROLL);
    fill(c, {u"Letter", u"Legal", u"A4"});
    auto s = harness::comboState(c);
    ASSERT_NE(s.edit, nullptr);
    // The edit field is a child of the combo with class Edit and id 1001.
    EXPECT_EQ(className(s.edit), u"Edit");
    EXPECT_EQ(GetDlgCtrlID(s.edit), 1001);
    EXPECT_EQ(GetParent(s.edit), c);
    harness::typeIntoCombo(c, u"Le");
    EXPECT_EQ(harness::comboState(c).text, u"Le");
    // Typing Le gives CBN_SETFOCUS once, then CBN_EDITUPDATE followed by CBN_EDITCHANGE for each
    // of the two characters.
    EXPECT_EQ(commands(), (std::vector<WORD>{CBN_SETFOCUS, CBN_EDITUPDATE, CBN_EDITCHANGE, CBN_EDITUPDATE,
                                             CBN_EDITCHANGE}));
    // Text set by the program is no edit by the user.
    notes().clear();
    EXPECT_EQ(SendMessageW(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"Custom")), TRUE);
    EXPECT_EQ(harness::comboState(c).text, u"Custom");
    EXPECT_EQ(harness::controlText(s.edit), u"Custom");
    // Selecting A4 at 2 replaces the text in the edit, again with no notification.
    SendMessageW(c, CB_SETCURSEL, 2, 0);
    EXPECT_EQ(harness::comboState(c).text, u"A4");
    EXPECT_TRUE(commands().empty());
    // Down in the edit field selects the next entry and shows it.
    harness::pressKey(VK_UP);
    EXPECT_EQ(harness::comboState(c).selection, 1);
    EXPECT_EQ(harness::comboState(c).text, u"Legal");
    EXPECT_EQ(commands(), std::vector<WORD>{CBN_SELCHANGE});
    notes().clear();
    harness::chooseComboEntry(c, 0);
    EXPECT_EQ(harness::comboState(c).text, u"Letter");
    // With an edit field the mouse choice also starts with CBN_DROPDOWN, because the list was
    // closed, and notifies CBN_SELCHANGE before CBN_SELENDOK.
    EXPECT_EQ(commands(), (std::vector<WORD>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
    DWORD start = 0, end = 0;
    // MAKELPARAM packs start 1 and end 3; CB_GETEDITSEL writes them through the two DWORD pointers
    // in wParam and lParam.
    SendMessageW(c, CB_SETEDITSEL, 0, MAKELPARAM(1, 3));
    SendMessageW(c, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 1u);
    EXPECT_EQ(end, 3u);
    // Typing after a choice leaves no entry selected.
    harness::typeIntoCombo(c, u"x");
    EXPECT_EQ(harness::comboState(c).selection, CB_ERR);
    // The focus leaving the combo box and its edit is one CBN_KILLFOCUS.
    notes().clear();
    SetFocus(parent);
    // The focus was in the edit, yet the parent hears one CBN_KILLFOCUS for the combo as a whole.
    EXPECT_EQ(commands(), std::vector<WORD>{CBN_KILLFOCUS});
}

TEST_F(Combos, ASimpleComboBoxShowsItsListBelowTheField) {
    HWND c = combo(CBS_SIMPLE, RECT{10, 10, 160, 120});
    fill(c, {u"one", u"two", u"three"});
    auto s = harness::comboState(c);
    ASSERT_NE(s.list, nullptr);
    // In the simple style the list is a visible child with id 1000, and the window keeps the full
    // 110 height given.
    EXPECT_TRUE(GetWindowLongW(s.list, GWL_STYLE) & WS_CHILD);
    EXPECT_TRUE(IsWindowVisible(s.list));
    EXPECT_EQ(GetDlgCtrlID(s.list), 1000);
    RECT r;
    GetWindowRect(c, &r);
    EXPECT_EQ(r.bottom - r.top, 110);
    harness::clickListEntry(s.list, 2);
    EXPECT_EQ(harness::comboState(c).text, u"three");
    EXPECT_EQ(GetFocus(), s.edit);
    // Unlike the drop-down styles, a click in a simple combo's list gives CBN_SELENDOK before
    // CBN_SELCHANGE, and the focus goes to the edit field.
    EXPECT_EQ(commands(), (std::vector<WORD>{CBN_SETFOCUS, CBN_SELENDOK, CBN_SELCHANGE}));
    notes().clear();
    harness::doubleClickListEntry(s.list, 0);
    EXPECT_EQ(commands(), (std::vector<WORD>{CBN_SELENDOK, CBN_SELCHANGE, CBN_DBLCLK}));
    // A double click adds CBN_DBLCLK, and a simple combo never reports itself dropped.
    EXPECT_FALSE(SendMessageW(c, CB_GETDROPPEDSTATE, 0, 0));
}

// A subclass of a window that records and may swallow what it is sent.
struct Spy {
    // The window procedure replaced by the subclass, to which spyProc hands on every message it
    // does not swallow.
    WNDPROC previous{nullptr};
    // Every message the subclassed window received, with its lParam, in arrival order.
    std::vector<std::pair<UINT, LPARAM>> seen;
    // When set and returning true for a message, spyProc answers 0 and the window never sees it.
    std::function<bool(UINT, WPARAM)> swallow;
};
// spyProc has no other way to reach its Spy, so only one subclass can be active at a time, and the
// pointer must be set before spyProc is installed.
Spy* g_spy = nullptr;

LRESULT CALLBACK spyProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // Swallowed messages are recorded too, since recording comes before the swallow test.
    g_spy->seen.push_back({msg, lp});
    if (g_spy->swallow && g_spy->swallow(msg, wp)) {
        return 0;
    }
    // CallWindowProcW is needed to call a procedure obtained from GWLP_WNDPROC rather than calling
    // it directly.
    return CallWindowProcW(g_spy->previous, hwnd, msg, wp, lp);
}

TEST_F(Combos, TheListsColourQuestionReachesTheComboAndKeysAndClicksReachTheListFirst) {
    HWND c = combo(CBS_DROPDOWNLIST);
    fill(c, {u"one", u"two", u"three"});
    HWND list = listOf(c);
    Spy onCombo;
    g_spy = &onCombo;
    // SetWindowLongPtrW returns the procedure it replaces, which spyProc needs at once for the
    // combo's own messages.
    onCombo.previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(c, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&spyProc)));
    harness::openCombo(c);
    bool askedWithList = false;
    for (auto& [msg, lp] : onCombo.seen) {
        // The list asks its colours from the combo, with its own handle in lParam.
        if (msg == WM_CTLCOLORLISTBOX && reinterpret_cast<HWND>(lp) == list) {
            askedWithList = true;
        }
    }
    EXPECT_TRUE(askedWithList);
    // The combo's procedure is restored before g_spy points at the next Spy, or spyProc would hand
    // the combo's messages to the list's procedure.
    SetWindowLongPtrW(c, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(onCombo.previous));

    // A subclass of the open list swallows Down and the release of a click: nothing moves or closes.
    Spy onList;
    g_spy = &onList;
    onList.swallow = [](UINT msg, WPARAM wp) {
        return (msg == WM_KEYDOWN && wp == VK_DOWN) || msg == WM_LBUTTONUP;
    };
    onList.previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&spyProc)));
    notes().clear();
    harness::pressKey(VK_DOWN);
    // Nothing was selected before and Down was swallowed by the list, so the selection stays
    // CB_ERR, which shows the list receives the key before the combo acts on it.
    EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_TRUE(commands().empty());
    RECT r{};
    SendMessageW(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
    // With the button release swallowed the press alone leaves the list open.
    harness::click(list, POINT{r.left + 4, r.top + 2});
    EXPECT_TRUE(harness::comboState(c).dropped);
    onList.swallow = nullptr;
    harness::click(list, POINT{r.left + 4, r.top + 2});
    EXPECT_FALSE(harness::comboState(c).dropped);
    EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), 1);
    // The list's procedure is restored before onList goes out of scope and g_spy is cleared.
    SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(onList.previous));
    g_spy = nullptr;
}

TEST_F(Combos, TheParentMayResizeTheListWhenItFirstAsksForItsColours) {
    // CBS_NOINTEGRALHEIGHT keeps the list from rounding a height of 53 to whole entries.
    HWND c = combo(CBS_DROPDOWNLIST | CBS_NOINTEGRALHEIGHT);
    for (int i = 0; i < 20; ++i) {
        SendMessageW(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"entry"));
    }
    HWND list = listOf(c);
    int resized = 0;
    parentHook() = [&](HWND, UINT msg, WPARAM, LPARAM lp, LRESULT&) {
        // resized++ == 0 makes only the first colour query resize the list; later queries just
        // count.
        if (msg == WM_CTLCOLORLISTBOX && reinterpret_cast<HWND>(lp) == list && resized++ == 0) {
            RECT client;
            GetClientRect(c, &client);
            // SWP_NOACTIVATE keeps the resize from activating the pop-up list.
            SetWindowPos(list, nullptr, 0, 0, client.right, 53, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return false;
    };
    harness::openCombo(c);
    RECT r;
    GetWindowRect(list, &r);
    EXPECT_GE(resized, 1);
    EXPECT_EQ(r.bottom - r.top, 53);
    // The list still works at its new size: the last entry can be scrolled to and chosen.
    harness::chooseComboEntry(c, 19);
    EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), 19);
}

TEST_F(Combos, OwnerDrawMeasuresTheFieldAndDrawsItWithComboBoxEdit) {
    std::vector<MEASUREITEMSTRUCT> measures;
    std::vector<DRAWITEMSTRUCT> draws;
    parentHook() = [&](HWND, UINT msg, WPARAM, LPARAM lp, LRESULT& r) {
        if (msg == WM_MEASUREITEM) {
            auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
            measures.push_back(*m);
            // itemID -1 is the field and gets 24; list entries get 18.
            m->itemHeight = m->itemID == UINT(-1) ? 24 : 18;
            r = TRUE;
            return true;
        }
        if (msg == WM_DRAWITEM) {
            draws.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lp));
            r = TRUE;
            return true;
        }
        return false;
    };
    HWND c = combo(CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS);
    // The hook is in place before creation because a fixed owner-drawn combo measures at creation:
    // first the field, then entry 0 for all entries.
    ASSERT_EQ(measures.size(), 2u);
    EXPECT_EQ(measures[0].itemID, UINT(-1));
    EXPECT_EQ(measures[0].CtlType, UINT(ODT_COMBOBOX));
    EXPECT_EQ(measures[0].CtlID, 9u);
    EXPECT_EQ(measures[1].itemID, 0u);
    EXPECT_EQ(SendMessageW(c, CB_GETITEMHEIGHT, WPARAM(-1), 0), 24);
    EXPECT_EQ(SendMessageW(c, CB_GETITEMHEIGHT, 0, 0), 18);
    fill(c, {u"one", u"two"});
    SendMessageW(c, CB_SETITEMDATA, 1, 0x55);
    SendMessageW(c, CB_SETCURSEL, 1, 0);
    SetFocus(c);
    // Drawing since creation is discarded so that only the paint after selection and focus is
    // checked.
    draws.clear();
    harness::pumpUntilIdle();
    bool field = false;
    for (const DRAWITEMSTRUCT& d : draws) {
        // The field's draw is flagged ODS_COMBOBOXEDIT and carries the selected entry 1, its item
        // data 0x55 and the combo's handle, with the focus bit set.
        if (d.itemState & ODS_COMBOBOXEDIT) {
            field = true;
            EXPECT_EQ(d.itemID, 1u);
            EXPECT_EQ(d.itemData, 0x55u);
            EXPECT_EQ(d.hwndItem, c);
            EXPECT_TRUE(d.itemState & ODS_FOCUS);
        }
    }
    EXPECT_TRUE(field);
    draws.clear();
    harness::openCombo(c);
    harness::pumpUntilIdle();
    int listEntries = 0;
    for (const DRAWITEMSTRUCT& d : draws) {
        // Full draws without the field flag come from the open list; the test expects exactly two
        // for the two entries.
        if (!(d.itemState & ODS_COMBOBOXEDIT) && d.itemAction == ODA_DRAWENTIRE) {
            ++listEntries;
            EXPECT_EQ(d.CtlType, UINT(ODT_COMBOBOX));
        }
    }
    EXPECT_EQ(listEntries, 2);
}

TEST_F(Combos, HandlersThatDestroyTheComboOrItsParent) {
    struct Case {
        WORD code;
        bool destroyParent;
    } cases[] = {{CBN_DROPDOWN, false}, {CBN_SELCHANGE, false}, {CBN_SELENDOK, true}, {CBN_CLOSEUP, false},
                 {CBN_SETFOCUS, false}, {CBN_DROPDOWN, true}};
    for (const Case& k : cases) {
        if (!IsWindow(parent)) {
            // A case that destroyed the parent leaves none for the next, so the fixture's SetUp is
            // run again to make a new one.
            SetUp();
        }
        HWND c = combo(CBS_DROPDOWNLIST);
        fill(c, {u"one", u"two"});
        HWND list = listOf(c);
        parentHook() = [&](HWND hwnd, UINT msg, WPARAM wp, LPARAM, LRESULT&) {
            if (msg == WM_COMMAND && HIWORD(wp) == k.code) {
                // The hook captures k and c by reference, so it is cleared at the end of each
                // pass, before they change.
                DestroyWindow(k.destroyParent ? hwnd : c);
            }
            return false;
        };
        harness::chooseComboEntry(c, 1);
        harness::pumpUntilIdle();
        EXPECT_FALSE(IsWindow(c)) << k.code;
        EXPECT_FALSE(IsWindow(list)) << k.code;
        // Whatever was destroyed, the list must not be left holding capture.
        EXPECT_EQ(GetCapture(), nullptr);
        parentHook() = nullptr;
    }
}

TEST_F(Combos, AMegabyteEntryGoesThroughTheListTheFieldAndTheEdit) {
    // 1 << 20 is 1,048,576 characters; the leading Z makes the start of the text recognisable in
    // the truncated read below.
    std::u16string huge(1 << 20, u'y');
    huge[0] = u'Z';
    // The drop-down list keeps the text in its field; the drop-down style also copies it into its
    // edit.
    for (DWORD style : {DWORD(CBS_DROPDOWNLIST), DWORD(CBS_DROPDOWN | CBS_AUTOHSCROLL)}) {
        HWND c = combo(style);
        EXPECT_EQ(SendMessageW(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(huge.c_str())), 0);
        EXPECT_EQ(SendMessageW(c, CB_GETLBTEXTLEN, 0, 0), LRESULT(huge.size()));
        EXPECT_EQ(SendMessageW(c, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(huge.c_str())), 0);
        EXPECT_EQ(SendMessageW(c, CB_SETCURSEL, 0, 0), 0);
        EXPECT_EQ(SendMessageW(c, WM_GETTEXTLENGTH, 0, 0), LRESULT(huge.size()));
        // A small buffer gets the beginning of the text, ended.
        WCHAR small[4] = {1, 1, 1, 1};
        EXPECT_EQ(SendMessageW(c, WM_GETTEXT, 4, reinterpret_cast<LPARAM>(small)), 3);
        EXPECT_EQ(std::u16string(small), u"Zyy");
        harness::openCombo(c);
        harness::pumpUntilIdle();
        // Escape closes the list as a cancel, and the whole megabyte must survive the open and
        // close.
        harness::pressKey(VK_ESCAPE);
        EXPECT_EQ(harness::comboState(c).text, huge);
        DestroyWindow(c);
    }
}

TEST_F(Combos, LooksShowTheArrowButtonTheFocusedFieldAndDisabledText) {
    HWND c = combo(CBS_DROPDOWNLIST);
    fill(c, {u"Letter", u"A4"});
    SendMessageW(c, CB_SETCURSEL, 0, 0);
    harness::pumpUntilIdle();
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    SendMessageW(c, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info));
    // rcItem is the field and rcButton the arrow button, both in the combo's client coordinates,
    // which Picture's rectangles use as well.
    RECT field = info.rcItem, button = info.rcButton;
    RECT arrow = button; // the arrow, inside the button's own edges
    // Shrinking the button by 3 pixels on each side keeps its edges out of the arrow checks.
    InflateRect(&arrow, -3, -3);
    harness::TempDir dir;
    {
        Picture p(c);
        EXPECT_EQ(p.at(0, 0), GetSysColor(COLOR_3DSHADOW)); // sunken frame
        EXPECT_TRUE(p.has(button, GetSysColor(COLOR_3DFACE)));
        EXPECT_TRUE(p.has(arrow, GetSysColor(COLOR_BTNTEXT)));
        EXPECT_TRUE(p.has(field, GetSysColor(COLOR_WINDOWTEXT)));
        // Unfocused, the field shows the selected text in window-text colour with no highlight.
        EXPECT_FALSE(p.has(field, GetSysColor(COLOR_HIGHLIGHT)));
        EXPECT_TRUE(harness::renderToPng(parent, dir.file("combo-normal.png")));
    }
    SetFocus(c);
    harness::pumpUntilIdle();
    {
        Picture p(c);
        // With the focus the field fills with the highlight colour and draws its text in the
        // highlight text colour.
        EXPECT_TRUE(p.has(field, GetSysColor(COLOR_HIGHLIGHT)));
        EXPECT_TRUE(p.has(field, GetSysColor(COLOR_HIGHLIGHTTEXT)));
        EXPECT_TRUE(harness::renderToPng(parent, dir.file("combo-focused.png")));
    }
    harness::openCombo(c);
    harness::pumpUntilIdle();
    {
        HWND list = listOf(c);
        Picture p(list);
        RECT r{};
        SendMessageW(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
        // Item rectangles are in the list's client area, but the picture includes the 1-pixel
        // border, so the rectangle moves by 1 on both axes.
        OffsetRect(&r, 1, 1); // the list's border
        EXPECT_TRUE(p.has(r, GetSysColor(COLOR_HIGHLIGHT)));
        EXPECT_TRUE(harness::renderToPng(list, dir.file("combo-open-list.png")));
    }
    // Escape closes the list before the disable, so the disabled look is checked on a closed
    // combo.
    harness::pressKey(VK_ESCAPE);
    EnableWindow(c, FALSE);
    harness::pumpUntilIdle();
    {
        Picture p(c);
        EXPECT_TRUE(p.has(field, GetSysColor(COLOR_GRAYTEXT)));
        EXPECT_FALSE(p.has(field, GetSysColor(COLOR_WINDOWTEXT)));
        EXPECT_FALSE(p.has(arrow, GetSysColor(COLOR_BTNTEXT))); // the arrow is drawn inactive
        EXPECT_TRUE(harness::renderToPng(parent, dir.file("combo-disabled.png")));
    }
}

} // namespace
