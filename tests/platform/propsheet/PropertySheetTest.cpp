/*
 * These tests drive a property sheet from outside the way a program does: through PSM_ messages,
 * tab clicks, button clicks and injected keystrokes. Pages come from makePage or from
 * CreatePropertySheetPageW over an in-memory Template. They are shown in a modeless sheet, or in a
 * modal PropertySheetW call stepped by harness::IdleScript. Each page's notifications land in the
 * shared heard() log as (page, code, lParam) entries, and the shared behaviours() table tells
 * pages to refuse leaving, refuse cancel, return an apply result or run a hook. Tests clear
 * heard() before each action whose notifications they compare, and loops reset behaviours() per
 * case so that one case's refusals do not reach the next.
 */
#include "SheetFixture.h"

#include "harness/GuiControls1.h"
#include "harness/GuiDriver.h"

using namespace sheettest;

namespace {

using Sheets = SheetFixture;

POINT centre(RECT r) {
    // Integer division rounds down, so for example {10, 0, 21, 8} gives {15, 4}.
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Takes the queue through the sheet's own message filter, as a program's modeless loop does.
void pumpSheet(HWND sheet) {
    MSG msg;
    // The guard stops a queue that keeps refilling from hanging the test after 10000 messages.
    // PM_REMOVE drains the queue without waiting.
    for (int guard = 0; guard < 10000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++guard) {
        // IsWindow guards against a handler that destroyed the sheet earlier in the loop. A
        // message the sheet's filter consumes, such as Ctrl+Tab, must not also be translated and
        // dispatched.
        if (IsWindow(sheet) && SendMessageW(sheet, PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(&msg))) {
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Injects Ctrl (plus Shift if asked) and vk as real input. Keys are pressed in order and released
// in reverse, then the queue is pumped through the sheet's filter, where the switch happens.
void pressKeys(HWND sheet, UINT vk, bool shift) {
    std::vector<INPUT> in;
    auto key = [&in](UINT k, bool down) {
        INPUT i{};
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = WORD(k);
        i.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
        in.push_back(i);
    };
    key(VK_CONTROL, true);
    if (shift) {
        key(VK_SHIFT, true);
    }
    key(vk, true);
    key(vk, false);
    if (shift) {
        key(VK_SHIFT, false);
    }
    key(VK_CONTROL, false);
    SendInput(UINT(in.size()), in.data(), sizeof(INPUT));
    pumpSheet(sheet);
}

TEST_F(Sheets, PrematurePagesAreMadeWithTheSheetAndTheRestWhenFirstShown) {
    HPROPSHEETPAGE p0 = makePage(0, PSP_PREMATURE);
    HPROPSHEETPAGE p1 = makePage(1, 0, 200, 120);
    HPROPSHEETPAGE p2 = makePage(2, PSP_PREMATURE);
    ASSERT_TRUE(p0 && p1 && p2);
    HWND sheet = modeless({p0, p1, p2});
    ASSERT_NE(sheet, nullptr);
    // kInit entries record a page's WM_INITDIALOG. PSP_PREMATURE pages 0 and 2 are made with the
    // sheet, page 1 is not, and only the first page, 0, hears PSN_SETACTIVE.
    EXPECT_EQ(heard(), (std::vector<Heard>{{0, kInit}, {2, kInit}, {0, PSN_SETACTIVE}}));
    EXPECT_EQ(pageWindow(sheet, 1), nullptr);

    // The tab control, found by its class as a program does, has a tab per page titled by its caption.
    HWND tab = FindWindowExW(sheet, nullptr, u"SysTabControl32", nullptr);
    EXPECT_EQ(tab, tabOf(sheet));
    EXPECT_EQ(tabTexts(sheet), (std::vector<std::u16string>{u"Page 0", u"Page 1", u"Page 2"}));
    EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 0);
    EXPECT_NE(GetDlgItem(sheet, IDOK), nullptr);
    EXPECT_NE(GetDlgItem(sheet, IDCANCEL), nullptr);
    // Apply starts disabled, because no page has sent PSM_CHANGED yet.
    EXPECT_FALSE(applyEnabled(sheet));

    // Pages are children of the sheet without caption or frame, placed in the display area, shown only
    // when current; the area holds the largest page.
    HWND w0 = pageWindow(sheet, 0), w2 = pageWindow(sheet, 2);
    EXPECT_EQ(current(sheet), w0);
    EXPECT_EQ(GetParent(w0), sheet);
    LONG style = GetWindowLongW(w0, GWL_STYLE);
    EXPECT_TRUE(style & WS_CHILD);
    EXPECT_FALSE(style & WS_CAPTION);
    EXPECT_TRUE(IsWindowVisible(w0));
    EXPECT_FALSE(IsWindowVisible(w2));
    RECT display, page, client;
    GetWindowRect(tab, &display);
    // With FALSE, TCM_ADJUSTRECT shrinks the tab's window rect to its display area, keeping screen
    // coordinates so it can be compared with the page's window rect.
    SendMessageW(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
    GetWindowRect(w0, &page);
    EXPECT_EQ(page.left, display.left);
    EXPECT_EQ(page.top, display.top);
    EXPECT_EQ(page.right, display.right);
    GetClientRect(w2, &client);
    RECT big{0, 0, 200, 120};
    // Page 1's template is 200×120 dialog units, the largest. It is converted to pixels with w0's
    // dialog units, and page 2's client area must reach it, allowing one pixel of rounding.
    MapDialogRect(w0, &big);
    EXPECT_GE(client.right, big.right - 1);
    EXPECT_GE(client.bottom, big.bottom - 1);

    // The handle and index messages agree with one another.
    for (int i = 0; i < 3; ++i) {
        // The handle for index i must map back to i through PSM_PAGETOINDEX.
        auto handle = reinterpret_cast<HPROPSHEETPAGE>(SendMessageW(sheet, PSM_INDEXTOPAGE, WPARAM(i), 0));
        EXPECT_EQ(SendMessageW(sheet, PSM_PAGETOINDEX, 0, reinterpret_cast<LPARAM>(handle)), i);
    }
    // Index 3 is past the end and gives a null handle. An unknown handle, or a window that is not
    // a page such as the sheet itself, gives -1.
    EXPECT_EQ(SendMessageW(sheet, PSM_INDEXTOPAGE, 3, 0), 0);
    EXPECT_EQ(SendMessageW(sheet, PSM_PAGETOINDEX, 0, 12345), -1);
    EXPECT_EQ(SendMessageW(sheet, PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(w2), 0), 2);
    EXPECT_EQ(SendMessageW(sheet, PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(sheet), 0), -1);
    DestroyWindow(sheet);
}

TEST_F(Sheets, TheRecordAndItsOwnDataReachThePageAsACopy) {
    struct Extended {
        PROPSHEETPAGEW psp;
        int cookie;
    };
    Template t(u"Own", 100, 60);
    Extended e{};
    // dwSize covers the trailing cookie, so the extra field is part of the record the page
    // receives.
    e.psp.dwSize = sizeof e;
    e.psp.dwFlags = PSP_DLGINDIRECT | PSP_USETITLE | PSP_PREMATURE;
    e.psp.pResource = t.get();
    e.psp.pszTitle = u"Titled";
    e.psp.pfnDlgProc = [](HWND, UINT msg, WPARAM, LPARAM lp) -> INT_PTR {
        if (msg == WM_INITDIALOG) {
            heard().push_back(Heard{reinterpret_cast<Extended*>(lp)->cookie, kInit, lp});
        }
        return FALSE;
    };
    e.cookie = 42;
    HPROPSHEETPAGE page = CreatePropertySheetPageW(&e.psp);
    ASSERT_NE(page, nullptr);
    // The program's record and template may go once the page exists.
    e.cookie = 7;
    // The template bytes are overwritten with filler after the page exists. The page's dialog,
    // made later with the sheet, must still come out whole and titled.
    t.bytes().assign(t.bytes().size(), 0xEE);
    HWND sheet = modeless({page});
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(heard().size(), 1u);
    EXPECT_EQ(heard()[0].page, 42);
    // WM_INITDIALOG's lParam points at the page's own copy of the record, not at e, which is why
    // it still reads 42.
    EXPECT_NE(heard()[0].lParam, reinterpret_cast<LPARAM>(&e));
    EXPECT_EQ(tabTexts(sheet), std::vector<std::u16string>{u"Titled"});
    DestroyWindow(sheet);
}

TEST_F(Sheets, APrematurePageMayMoveAndGrowTheSheetWhileItInitialises) {
    Template t(u"Mover", 100, 60);
    PROPSHEETPAGEW psp{};
    psp.dwSize = sizeof psp;
    psp.dwFlags = PSP_DLGINDIRECT | PSP_PREMATURE;
    psp.pResource = t.get();
    psp.pfnDlgProc = [](HWND page, UINT msg, WPARAM, LPARAM) -> INT_PTR {
        if (msg == WM_INITDIALOG) {
            HWND sheet = GetParent(page);
            RECT r;
            GetWindowRect(sheet, &r);
            // The Heard fields are reused here: page holds the sheet's width and lParam its height
            // at the moment the page initialises.
            heard().push_back(Heard{r.right - r.left, kInit, r.bottom - r.top});
            // Moves the sheet to (20, 95) and grows it by 40×30. The expectations below require
            // the sheet not to undo this once its pages are made.
            SetWindowPos(sheet, nullptr, 20, 95, r.right - r.left + 40, r.bottom - r.top + 30, SWP_NOZORDER);
        }
        return FALSE;
    };
    HWND sheet = modeless({CreatePropertySheetPageW(&psp), makePage(1)});
    ASSERT_NE(sheet, nullptr);
    ASSERT_FALSE(heard().empty());
    RECT r;
    GetWindowRect(sheet, &r);
    EXPECT_EQ(r.left, 20);
    EXPECT_EQ(r.top, 95);
    EXPECT_EQ(r.right - r.left, heard()[0].page + 40) << "the sheet had its size when the page was made";
    EXPECT_EQ(r.bottom - r.top, heard()[0].lParam + 30);
    DestroyWindow(sheet);
}

TEST_F(Sheets, ClickingTabsSwitchesPagesAndARefusingPageKeepsTheSheetOnIt) {
    HWND sheet = modeless({makePage(0, PSP_PREMATURE), makePage(1), makePage(2)});
    ASSERT_NE(sheet, nullptr);
    heard().clear();
    HWND tab = tabOf(sheet);
    harness::click(tab, centre(tabRect(sheet, 1)));
    // Leaving page 0 comes first. Page 1's dialog is made only then, and it hears PSN_SETACTIVE
    // after its WM_INITDIALOG.
    EXPECT_EQ(heard(), (std::vector<Heard>{{0, PSN_KILLACTIVE}, {1, kInit}, {1, PSN_SETACTIVE}}));
    EXPECT_EQ(currentIndex(sheet), 1);
    EXPECT_TRUE(IsWindowVisible(pageWindow(sheet, 1)));
    EXPECT_FALSE(IsWindowVisible(pageWindow(sheet, 0)));

    heard().clear();
    behaviours()[1].refuseKill = true;
    harness::click(tab, centre(tabRect(sheet, 2)));
    // Page 1 refuses to be left, so only its PSN_KILLACTIVE is heard. The tab selection goes back
    // to 1 and page 2 is never made.
    EXPECT_EQ(heard(), (std::vector<Heard>{{1, PSN_KILLACTIVE}}));
    EXPECT_EQ(currentIndex(sheet), 1);
    EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(pageWindow(sheet, 2), nullptr);
    // PSM_SETCURSEL follows the same protocol.
    heard().clear();
    // wParam 0 with a null lParam names index 0. The call returns FALSE because page 1 still
    // refuses.
    EXPECT_FALSE(SendMessageW(sheet, PSM_SETCURSEL, 0, 0));
    EXPECT_EQ(heard(), (std::vector<Heard>{{1, PSN_KILLACTIVE}}));

    behaviours()[1].refuseKill = false;
    heard().clear();
    // Selects by handle, taking page 2's handle from PSM_INDEXTOPAGE.
    EXPECT_TRUE(SendMessageW(sheet, PSM_SETCURSEL, 0,
                             reinterpret_cast<LPARAM>(SendMessageW(sheet, PSM_INDEXTOPAGE, 2, 0))));
    EXPECT_EQ(heard(), (std::vector<Heard>{{1, PSN_KILLACTIVE}, {2, kInit}, {2, PSN_SETACTIVE}}));
    EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 2);
    DestroyWindow(sheet);
}

TEST_F(Sheets, ControlTabGoesRoundThePagesThroughTheSheetsFilter) {
    HWND sheet = modeless({makePage(0), makePage(1), makePage(2)});
    ASSERT_NE(sheet, nullptr);
    // Focus goes to control 100 of the current page so the injected keys reach the sheet's
    // windows.
    SetFocus(GetDlgItem(current(sheet), 100));
    struct Step {
        UINT key;
        bool shift;
        int page;
    } steps[] = {
        {VK_TAB, false, 1}, {VK_NEXT, false, 2}, {VK_TAB, false, 0}, {VK_TAB, true, 2}, {VK_PRIOR, false, 1}};
    for (const Step& s : steps) {
        pressKeys(sheet, s.key, s.shift);
        EXPECT_EQ(currentIndex(sheet), s.page) << s.key << " " << s.shift;
    }
    behaviours()[1].refuseKill = true;
    // From page 1, which now refuses to be left, Ctrl+Tab leaves the sheet on page 1.
    pressKeys(sheet, VK_TAB, false);
    EXPECT_EQ(currentIndex(sheet), 1);
    DestroyWindow(sheet);
}

TEST_F(Sheets, ApplyAsksTheCurrentPageThenTellsEveryMadePageInOrder) {
    HWND sheet = modeless({makePage(0, PSP_PREMATURE), makePage(1), makePage(2, PSP_PREMATURE)});
    ASSERT_NE(sheet, nullptr);
    HWND w0 = pageWindow(sheet, 0);
    EXPECT_FALSE(applyEnabled(sheet));
    SendMessageW(sheet, PSM_CHANGED, reinterpret_cast<WPARAM>(w0), 0);
    EXPECT_TRUE(applyEnabled(sheet));
    SendMessageW(sheet, PSM_CHANGED, reinterpret_cast<WPARAM>(pageWindow(sheet, 2)), 0);
    SendMessageW(sheet, PSM_UNCHANGED, reinterpret_cast<WPARAM>(w0), 0);
    // Apply stays enabled while any page has reported a change. Only page 0 took its change back.
    EXPECT_TRUE(applyEnabled(sheet)) << "page 2 still has changes";

    heard().clear();
    // Clicking control 0x3021 asks the current page 0 to leave, then sends PSN_APPLY with lParam
    // FALSE to each made page in index order. Afterwards Apply is disabled.
    harness::clickControl(GetDlgItem(sheet, 0x3021));
    // Page 1 was never made: it hears nothing.
    EXPECT_EQ(heard(),
              (std::vector<Heard>{{0, PSN_KILLACTIVE}, {0, PSN_APPLY, FALSE}, {2, PSN_APPLY, FALSE}}));
    EXPECT_FALSE(applyEnabled(sheet));
    EXPECT_EQ(current(sheet), w0);

    // A page that finds its values wrong stops the cycle: with NOCHANGEPAGE the sheet stays where it
    // is, with INVALID it goes to that page.
    struct Case {
        LRESULT result;
        int currentAfter;
    } cases[] = {{PSNRET_INVALID_NOCHANGEPAGE, 0}, {PSNRET_INVALID, 2}};
    for (const Case& c : cases) {
        // Each round returns to page 0 and marks a change again, so Apply starts enabled.
        SendMessageW(sheet, PSM_SETCURSEL, 0, 0);
        SendMessageW(sheet, PSM_CHANGED, reinterpret_cast<WPARAM>(w0), 0);
        behaviours()[2].applyResult = c.result;
        heard().clear();
        EXPECT_FALSE(SendMessageW(sheet, PSM_APPLY, 0, 0));
        // Page 2 hears PSN_APPLY first in this round, since page 0 is current and is the one asked
        // to leave.
        EXPECT_EQ(codesOf(2).front(), PSN_APPLY);
        EXPECT_EQ(currentIndex(sheet), c.currentAfter) << c.result;
        EXPECT_TRUE(applyEnabled(sheet)) << "nothing was applied";
    }
    behaviours()[2].applyResult = PSNRET_NOERROR;

    // A page that refuses to be left stops Apply before any page hears PSN_APPLY.
    behaviours()[2].refuseKill = true;
    heard().clear();
    EXPECT_FALSE(SendMessageW(sheet, PSM_APPLY, 0, 0));
    EXPECT_EQ(heard(), (std::vector<Heard>{{2, PSN_KILLACTIVE}}));
    DestroyWindow(sheet);
}

TEST_F(Sheets, OkAppliesAndClosesCancelAsksAndResets) {
    struct Case {
        const char* name;
        int button;
        bool refuse;
        std::vector<Heard> heard;
        bool closed;
    } cases[] = {
        {"ok", IDOK, false, {{1, PSN_KILLACTIVE}, {0, PSN_APPLY, TRUE}, {1, PSN_APPLY, TRUE}}, true},
        {"ok refused", IDOK, true, {{1, PSN_KILLACTIVE}}, false},
        {"cancel", IDCANCEL, false, {{1, PSN_QUERYCANCEL}, {0, PSN_RESET}, {1, PSN_RESET}}, true},
        {"cancel refused", IDCANCEL, true, {{1, PSN_QUERYCANCEL}}, false},
    };
    for (const Case& c : cases) {
        // Eight fresh entries, so the refusals from the previous case are gone.
        behaviours().assign(8, Behaviour{});
        HWND sheet = modeless({makePage(0, PSP_PREMATURE), makePage(1), makePage(2)});
        // wParam 1 selects by index, which makes page 1's dialog and makes it current.
        SendMessageW(sheet, PSM_SETCURSEL, 1, 0);
        behaviours()[1].refuseKill = c.refuse;
        behaviours()[1].refuseCancel = c.refuse;
        heard().clear();
        harness::clickControl(GetDlgItem(sheet, c.button));
        EXPECT_EQ(heard(), c.heard) << c.name;
        // A modeless sheet that closed answers no current page; the program destroys it then.
        EXPECT_EQ(current(sheet) == nullptr, c.closed) << c.name;
        EXPECT_TRUE(IsWindow(sheet));
        // PSM_GETRESULT answers -1 while the sheet is open, and after closing 1 for OK and 0 for
        // Cancel.
        EXPECT_EQ(SendMessageW(sheet, PSM_GETRESULT, 0, 0), c.closed ? (c.button == IDOK ? 1 : 0) : -1)
            << c.name;
        DestroyWindow(sheet);
    }
}

TEST_F(Sheets, APageThatNeverLetsGoStillLetsCancelClose) {
    HWND sheet = modeless({makePage(0), makePage(1)});
    behaviours()[0].refuseKill = true;
    // Page 0 refuses, so neither the tab click nor OK moves the sheet off page 0. Cancel only asks
    // PSN_QUERYCANCEL, which page 0 allows.
    harness::click(tabOf(sheet), centre(tabRect(sheet, 1)));
    harness::clickControl(GetDlgItem(sheet, IDOK));
    EXPECT_EQ(currentIndex(sheet), 0);
    EXPECT_NE(current(sheet), nullptr);
    harness::clickControl(GetDlgItem(sheet, IDCANCEL));
    EXPECT_EQ(current(sheet), nullptr);
    DestroyWindow(sheet);
}

TEST_F(Sheets, PagesAreRemovedByIndexOrByHandleAndLetGo) {
    auto callback = [](HWND, UINT msg, PROPSHEETPAGEW* psp) -> UINT {
        if (msg == PSPCB_RELEASE) {
            // The callback logs 0xFFFF, with the page's lParam as its number, each time a page is
            // released.
            heard().push_back(Heard{int(psp->lParam), 0xFFFF});
        }
        return 1;
    };
    std::vector<HPROPSHEETPAGE> pages;
    for (int i = 0; i < 4; ++i) {
        // The template dies at the end of each iteration. This is allowed because the page takes
        // its own copy.
        Template t(u"Removable", 100, 60);
        PROPSHEETPAGEW psp{};
        psp.dwSize = sizeof psp;
        psp.dwFlags = PSP_DLGINDIRECT | PSP_USECALLBACK | PSP_USETITLE;
        psp.pResource = t.get();
        const char16_t* titles[] = {u"A", u"B", u"C", u"D"};
        psp.pszTitle = titles[i];
        psp.pfnDlgProc = pageProc;
        psp.pfnCallback = callback;
        psp.lParam = i;
        pages.push_back(CreatePropertySheetPageW(&psp));
    }
    // The sheet starts with page 1 (B) current, as the next line checks.
    HWND sheet = modeless(pages, 0, 1);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(currentIndex(sheet), 1);
    heard().clear();
    // By index: a page that is not current goes without disturbing the current one.
    SendMessageW(sheet, PSM_REMOVEPAGE, 3, 0);
    EXPECT_EQ(tabTexts(sheet), (std::vector<std::u16string>{u"A", u"B", u"C"}));
    EXPECT_EQ(heard(), (std::vector<Heard>{{3, 0xFFFF}}));
    // By handle (which wins over the index): the current page goes, the next one takes its place.
    heard().clear();
    HWND old = current(sheet);
    SendMessageW(sheet, PSM_REMOVEPAGE, 0, reinterpret_cast<LPARAM>(pages[1]));
    EXPECT_FALSE(IsWindow(old));
    EXPECT_EQ(tabTexts(sheet), (std::vector<std::u16string>{u"A", u"C"}));
    // B is released, and C, which moves up to index 1, is made and activated in B's place.
    EXPECT_EQ(heard(), (std::vector<Heard>{{1, 0xFFFF}, {2, kInit}, {2, PSN_SETACTIVE}}));
    EXPECT_EQ(currentIndex(sheet), 1);
    EXPECT_EQ(SendMessageW(tabOf(sheet), TCM_GETCURSEL, 0, 0), 1);
    // What names no page is ignored.
    heard().clear();
    // Index 9 is out of range, and B's handle was already removed, so neither call changes
    // anything.
    SendMessageW(sheet, PSM_REMOVEPAGE, 9, 0);
    SendMessageW(sheet, PSM_REMOVEPAGE, 0, reinterpret_cast<LPARAM>(pages[1]));
    EXPECT_EQ(tabTexts(sheet).size(), 2u);
    EXPECT_TRUE(heard().empty());
    // A page added later gets a tab at the end; the sheet lets go of what is left with itself.
    EXPECT_TRUE(SendMessageW(sheet, PSM_ADDPAGE, 0, reinterpret_cast<LPARAM>(makePage(5))));
    EXPECT_EQ(tabTexts(sheet), (std::vector<std::u16string>{u"A", u"C", u"Page 5"}));
    DestroyWindow(sheet);
    // Destroying the sheet releases the pages it still holds, so A (0) and C (2) hear the release
    // last.
    EXPECT_EQ(codesOf(0).back(), 0xFFFFu);
    EXPECT_EQ(codesOf(2).back(), 0xFFFFu);
}

TEST_F(Sheets, PageCallbacksHearAddRefCreateAndReleaseAndMayRefuseTheDialog) {
    // calls is static so that the captureless callback lambda, which must convert to a function
    // pointer, can reach it.
    static std::vector<UINT> calls;
    calls.clear();
    UINT parentCount = 0;
    Template t(u"Counted", 100, 60);
    PROPSHEETPAGEW psp{};
    psp.dwSize = sizeof psp;
    psp.dwFlags = PSP_DLGINDIRECT | PSP_USECALLBACK | PSP_USEREFPARENT;
    psp.pResource = t.get();
    psp.pfnDlgProc = pageProc;
    // With PSP_USEREFPARENT, parentCount rises by one for each page made and falls by one when
    // that page is released.
    psp.pcRefParent = &parentCount;
    psp.pfnCallback = [](HWND, UINT msg, PROPSHEETPAGEW* p) -> UINT {
        calls.push_back(msg);
        return p->lParam == 1 && msg == PSPCB_CREATE ? 0 : 1; // page 1 refuses its dialog
    };
    psp.lParam = 0;
    HPROPSHEETPAGE a = CreatePropertySheetPageW(&psp);
    psp.lParam = 1;
    HPROPSHEETPAGE b = CreatePropertySheetPageW(&psp);
    EXPECT_EQ(parentCount, 2u);
    EXPECT_EQ(calls, (std::vector<UINT>{PSPCB_ADDREF, PSPCB_ADDREF}));
    HWND sheet = modeless({a, b});
    calls.clear();
    // Selecting page 1 makes its dialog. Its callback refuses PSPCB_CREATE, so the page is
    // released and removed, and the count drops from 2 to 1.
    SendMessageW(sheet, PSM_SETCURSEL, 1, 0);
    // The refused page leaves the sheet; the first stays current.
    EXPECT_EQ(calls, (std::vector<UINT>{PSPCB_CREATE, PSPCB_RELEASE}));
    EXPECT_EQ(tabTexts(sheet), std::vector<std::u16string>{u"Counted"});
    EXPECT_EQ(currentIndex(sheet), 0);
    EXPECT_EQ(parentCount, 1u);
    DestroyWindow(sheet);
    // Destroying the sheet releases page a, bringing the count to 0.
    EXPECT_EQ(parentCount, 0u);
    // A page not given to a sheet is let go by the program; a page a sheet holds is not.
    HPROPSHEETPAGE c = CreatePropertySheetPageW(&psp);
    EXPECT_TRUE(DestroyPropertySheetPage(c));
    // A handle already destroyed cannot be destroyed again.
    EXPECT_FALSE(DestroyPropertySheetPage(c));
    HPROPSHEETPAGE d = makePage(3);
    HWND other = modeless({d});
    // d is held by a sheet, so the refusal leaves it in place at index 0.
    EXPECT_FALSE(DestroyPropertySheetPage(d));
    EXPECT_EQ(SendMessageW(other, PSM_PAGETOINDEX, 0, reinterpret_cast<LPARAM>(d)), 0);
    DestroyWindow(other);
}

TEST_F(Sheets, ModalSheetsAnswerWhetherChangesWereApplied) {
    struct Case {
        const char* name;
        std::vector<int> buttons; // pressed in order once the sheet runs
        UINT extra;               // a message sent to the sheet first
        INT_PTR result;
    } cases[] = {
        {"cancel", {IDCANCEL}, 0, 0},
        {"ok", {IDOK}, 0, 1},
        {"apply then cancel", {0x3021, IDCANCEL}, 0, 1},
        {"reboot", {IDOK}, PSM_REBOOTSYSTEM, ID_PSREBOOTSYSTEM},
        {"restart", {IDCANCEL}, PSM_RESTARTWINDOWS, ID_PSRESTARTWINDOWS},
    };
    HWND owner = CreateWindowExW(0, u"Static", u"Owner", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                                 nullptr, nullptr, nullptr);
    for (const Case& c : cases) {
        std::vector<HPROPSHEETPAGE> pages{makePage(0), makePage(1)};
        PROPSHEETHEADERW h{};
        h.dwSize = sizeof h;
        h.hwndParent = owner;
        h.pszCaption = u"Modal";
        h.nPages = 2;
        h.phpage = pages.data();
        bool ownerWasDisabled = false;
        harness::IdleScript script;
        HWND sheet = nullptr;
        // IdleScript steps run in order as the modal loop goes idle. The first step finds the
        // sheet, notes that the owner is disabled, sends the optional message and marks a change.
        script.then([&] {
            sheet = GetActiveWindow();
            ownerWasDisabled = !IsWindowEnabled(owner);
            if (c.extra) {
                SendMessageW(sheet, c.extra, 0, 0);
            }
            SendMessageW(sheet, PSM_CHANGED, reinterpret_cast<WPARAM>(current(sheet)), 0);
        });
        for (int b : c.buttons) {
            script.then([&sheet, b] { harness::clickControl(GetDlgItem(sheet, b)); });
        }
        EXPECT_EQ(PropertySheetW(&h), c.result) << c.name;
        EXPECT_TRUE(ownerWasDisabled) << c.name;
        EXPECT_TRUE(IsWindowEnabled(owner)) << c.name;
        EXPECT_FALSE(IsWindow(sheet)) << c.name;
        EXPECT_EQ(script.starved(), 0) << c.name;
    }
    DestroyWindow(owner);
}

TEST_F(Sheets, BadInputLeavesOutWhatCannotBeMadeAndNeverCrashes) {
    // A template that cannot be read makes no page; the sheet goes on with the others. A template in
    // memory carries no size, so it is read up to a bound: this one's title runs past it (the buffer is
    // larger still, as the template's owner would have it).
    Template bad(u"Bad", 100, 60);
    bad.bytes().resize(22);
    // Truncating to 22 bytes and refilling with filler to (1 << 20) + 4096 = 1052672 bytes leaves
    // the title with no terminator within the reading bound.
    bad.bytes().resize((size_t(1) << 20) + 4096, 0x41);
    PROPSHEETPAGEW psp{};
    psp.dwSize = sizeof psp;
    psp.dwFlags = PSP_DLGINDIRECT;
    psp.pResource = bad.get();
    psp.pfnDlgProc = pageProc;
    EXPECT_EQ(CreatePropertySheetPageW(&psp), nullptr);
    // A dwSize of 8 is smaller than the record, so no page is made.
    psp.dwSize = 8;
    EXPECT_EQ(CreatePropertySheetPageW(&psp), nullptr);
    EXPECT_EQ(CreatePropertySheetPageW(nullptr), nullptr);
    EXPECT_EQ(PropertySheetW(nullptr), -1);

    // A page whose dialog cannot be made (a control of no class) leaves the sheet when it is shown.
    Template noClass(u"No class", 100, 60);
    noClass.control(u"NoSuchClass", u"", 5, 0, 0, 10, 10);
    psp.dwSize = sizeof psp;
    psp.pResource = noClass.get();
    psp.lParam = 1;
    HPROPSHEETPAGE broken = CreatePropertySheetPageW(&psp);
    ASSERT_NE(broken, nullptr);
    // The list holds a page that fails when shown, a good page, a made-up handle and a null. Only
    // "Page 0" survives, and it becomes current.
    HWND sheet = modeless({broken, makePage(0), reinterpret_cast<HPROPSHEETPAGE>(0x1234), nullptr});
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(tabTexts(sheet), std::vector<std::u16string>{u"Page 0"});
    EXPECT_EQ(currentIndex(sheet), 0);
    DestroyWindow(sheet);

    // A sheet without pages still closes.
    HWND empty = modeless({});
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(current(empty), nullptr);
    harness::clickControl(GetDlgItem(empty, IDOK));
    // OK on a sheet without pages still closes it, with result 1.
    EXPECT_EQ(SendMessageW(empty, PSM_GETRESULT, 0, 0), 1);
    // Its buttons still fit it.
    RECT ok, client;
    GetWindowRect(GetDlgItem(empty, IDOK), &ok);
    // The OK button's screen rect is mapped into the sheet's client coordinates.
    MapWindowPoints(nullptr, empty, reinterpret_cast<POINT*>(&ok), 2);
    GetClientRect(empty, &client);
    EXPECT_GT(ok.left, 0);
    DestroyWindow(empty);
    PROPSHEETHEADERW h{};
    h.dwSize = sizeof h;
    harness::IdleScript script;
    // A header with only dwSize set still runs a modal sheet, which Cancel closes with 0.
    script.then([] { harness::clickControl(GetDlgItem(GetActiveWindow(), IDCANCEL)); });
    EXPECT_EQ(PropertySheetW(&h), 0);
}

TEST_F(Sheets, PagesMayRemovePagesOrDestroyTheSheetWhileTheyAreTold) {
    struct Case {
        const char* name;
        int page;
        UINT code;
        std::function<void(HWND sheet)> act;
        std::function<void()> trigger;
    };
    HWND sheet = nullptr;
    // In each case, a page hook acts the first time its page hears the given code, and trigger
    // starts the action that leads to that code.
    std::vector<Case> cases = {
        {"remove the target while leaving", 0, PSN_KILLACTIVE,
         [](HWND s) { SendMessageW(s, PSM_REMOVEPAGE, 1, 0); },
         [&] { harness::click(tabOf(sheet), centre(tabRect(sheet, 1))); }},
        {"remove itself while leaving", 0, PSN_KILLACTIVE,
         [](HWND s) { SendMessageW(s, PSM_REMOVEPAGE, 0, 0); },
         [&] { SendMessageW(sheet, PSM_SETCURSEL, 2, 0); }},
        {"remove itself while set active", 1, PSN_SETACTIVE,
         [](HWND s) { SendMessageW(s, PSM_REMOVEPAGE, 1, 0); },
         [&] { SendMessageW(sheet, PSM_SETCURSEL, 1, 0); }},
        {"destroy while set active", 1, PSN_SETACTIVE, [](HWND s) { DestroyWindow(s); },
         [&] { harness::click(tabOf(sheet), centre(tabRect(sheet, 1))); }},
        {"destroy while applying", 0, PSN_APPLY, [](HWND s) { DestroyWindow(s); },
         [&] { harness::clickControl(GetDlgItem(sheet, IDOK)); }},
        {"remove the rest while applying", 0, PSN_APPLY,
         [](HWND s) {
             SendMessageW(s, PSM_REMOVEPAGE, 2, 0);
             SendMessageW(s, PSM_REMOVEPAGE, 1, 0);
         },
         [&] { SendMessageW(sheet, PSM_APPLY, 0, 0); }},
        {"destroy while cancelling", 0, PSN_QUERYCANCEL, [](HWND s) { DestroyWindow(s); },
         [&] { harness::clickControl(GetDlgItem(sheet, IDCANCEL)); }},
        {"destroy while resetting", 2, PSN_RESET, [](HWND s) { DestroyWindow(s); },
         [&] { SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0); }},
    };
    for (const Case& c : cases) {
        behaviours().assign(8, Behaviour{});
        sheet = modeless({makePage(0, PSP_PREMATURE), makePage(1), makePage(2, PSP_PREMATURE)});
        ASSERT_NE(sheet, nullptr);
        HWND s = sheet;
        bool done = false;
        // s is copied because act may destroy the sheet. done stops a second action when act
        // itself causes the same notification again.
        behaviours()[size_t(c.page)].on = [&done, s, &c](HWND, UINT code) {
            if (code == c.code && !done) {
                done = true;
                c.act(s);
            }
        };
        c.trigger();
        EXPECT_TRUE(done) << c.name;
        if (IsWindow(sheet)) {
            // The sheet is still whole: its tabs and pages agree.
            int count = int(SendMessageW(tabOf(sheet), TCM_GETITEMCOUNT, 0, 0));
            // If the sheet survives, its tab count must match its page list: index count has no
            // page, and index count-1 has one.
            EXPECT_EQ(SendMessageW(sheet, PSM_INDEXTOPAGE, WPARAM(count), 0), 0) << c.name;
            EXPECT_NE(SendMessageW(sheet, PSM_INDEXTOPAGE, WPARAM(count - 1), 0), 0) << c.name;
            DestroyWindow(sheet);
        }
        // Drains messages left by windows destroyed in this case before the next sheet is made.
        harness::pumpUntilIdle();
    }
}

TEST_F(Sheets, TitleButtonsAndQueries) {
    HWND sheet = modeless({makePage(0), makePage(1)}, PSH_PROPTITLE | PSH_NOAPPLYNOW);
    WCHAR text[64] = {};
    GetWindowTextW(sheet, text, 64);
    // PSH_PROPTITLE makes the title "Properties for " followed by the caption.
    EXPECT_EQ(std::u16string(text), u"Properties for Printer");
    SendMessageW(sheet, PSM_SETTITLEW, 0, reinterpret_cast<LPARAM>(u"Other"));
    GetWindowTextW(sheet, text, 64);
    EXPECT_EQ(std::u16string(text), u"Other");
    // PSH_NOAPPLYNOW leaves out control 0x3021.
    EXPECT_EQ(GetDlgItem(sheet, 0x3021), nullptr);

    // PSM_CANCELTOCLOSE relabels OK as "Close" and disables Cancel.
    SendMessageW(sheet, PSM_CANCELTOCLOSE, 0, 0);
    GetWindowTextW(GetDlgItem(sheet, IDOK), text, 64);
    EXPECT_EQ(std::u16string(text), u"Close");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(sheet, IDCANCEL)));

    // PSM_QUERYSIBLINGS reaches the made pages until one answers.
    SendMessageW(sheet, PSM_SETCURSEL, 1, 0);
    std::vector<int> asked;
    // Page 1's dialog procedure is replaced. The unary + turns the lambda into a function pointer.
    // It answers PSM_QUERYSIBLINGS with twice wParam through DWLP_MSGRESULT and returns TRUE, so
    // 21 comes back as 42.
    SetWindowLongPtrW(pageWindow(sheet, 1), DWLP_DLGPROC,
                      reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM wp, LPARAM) -> INT_PTR {
                          if (m == PSM_QUERYSIBLINGS) {
                              SetWindowLongPtrW(h, DWLP_MSGRESULT, LONG_PTR(wp * 2));
                              return TRUE;
                          }
                          return FALSE;
                      }));
    EXPECT_EQ(SendMessageW(sheet, PSM_QUERYSIBLINGS, 21, 0), 42);
    DestroyWindow(sheet);
}

} // namespace
