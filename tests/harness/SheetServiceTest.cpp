/*
 * Tests a service that hosts a driver's property-sheet entry. The service calls the entry with
 * PROPSHEETUI_REASON_INIT and a document or device header, Driver adds its pages through the
 * pfnComPropSheet callback, and the service shows them in a property sheet together with any
 * standard pages it was asked for. Driver records every request in seen, so the tests can check
 * reasons, params and results in order. After the sheet closes by a button press, modeless through
 * finish() or modal through runModal(), the entry hears PROPSHEETUI_REASON_DESTROY with the
 * outcome. The fixture resets the window system around each test, and tabTexts reads the tab
 * labels to show which pages the sheet holds and in what order.
 */
#include "harness/GuiControls1.h"
#include "harness/GuiDriver.h"
#include "harness/SheetService.h"

#include <tvp/testing/windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using harness::SheetService;

// A driver module's sheet entry for tests: on reason 0 it adds its pages through the service's
// callback; it records what each request carried.
struct Driver {
    // One request as it arrived: its reason, its param, and the Result field on entry, which on
    // DESTROY carries the outcome.
    struct Seen {
        WORD reason;
        LPARAM param;
        ULONG_PTR result;
    };
    std::vector<std::u16string> titles{u"Quality", u"Finishing"};
    // Makes INIT answer -1 after the pages have already been added.
    bool fail{false};
    // When 0 or more, it is sent through CPSFUNC_SET_RESULT during INIT; -1 leaves the outcome to
    // the button that is pressed.
    LONG_PTR setResult{-1};
    std::vector<Seen> seen;
    // The callback's answer to each page add; the callback test reuses the first one as a page
    // handle.
    std::vector<LONG_PTR> addResults;
    PROPSHEETUI_INFO first{};
    // The fMode read from the document header, which shows whether DM_NOPERMISSION was set.
    DWORD mode{0};
    WORD deviceFlags{0};
    // Decides whether the INIT param is read as a document header or as a device header.
    bool document{true};
    // Template bytes for each page, kept for the Driver's lifetime because each page record's
    // pResource points into them.
    std::vector<std::vector<BYTE>> templates;
    // Counts PSPCB_RELEASE notifications across all of this Driver's pages.
    int released{0};

    // Answers TRUE only to WM_INITDIALOG, which lets the sheet set the default focus.
    static INT_PTR CALLBACK pageProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }
    // Each page's lParam holds its Driver, so a release reaches the right counter; returning 1
    // also lets the page be made on PSPCB_CREATE.
    static UINT CALLBACK pageCallback(HWND, UINT msg, PROPSHEETPAGEW* psp) {
        if (msg == PSPCB_RELEASE) {
            ++reinterpret_cast<Driver*>(psp->lParam)->released;
        }
        return 1;
    }

    // Writes a DLGTEMPLATE in little-endian order: style, extended style, item count, x, y, cx,
    // cy, menu, class, then the title.
    std::vector<BYTE> pageTemplate(const std::u16string& title) {
        std::vector<BYTE> t;
        auto word = [&t](WORD w) {
            t.push_back(BYTE(w & 0xFF));
            t.push_back(BYTE(w >> 8));
        };
        auto dword = [&word](DWORD d) {
            word(WORD(d & 0xFFFF));
            word(WORD(d >> 16));
        };
        auto text = [&word](std::u16string_view s) {
            for (char16_t c : s) {
                word(c);
            }
            word(0);
        };
        // DS_SETFONT is why a point size and a face name follow the title.
        dword(WS_POPUP | WS_CAPTION | DS_SETFONT);
        dword(0);
        word(0); // no controls
        word(0);
        word(0);
        // Width 180 and height 120 in dialog units; the two zero words after them mean no menu and
        // the default dialog class.
        word(180);
        word(120);
        word(0);
        word(0);
        text(title);
        word(8);
        text(u"Liberation Sans");
        return t;
    }

    // Records every call. On INIT only, it reads the permission from the header, makes and adds
    // one page per title, optionally sets the result, and then answers -1 or 1; every other reason
    // answers 1.
    LONG_PTR entry(PROPSHEETUI_INFO* info, LPARAM param) {
        seen.push_back(Seen{info->Reason, param, info->Result});
        if (info->Reason == PROPSHEETUI_REASON_INIT) {
            first = *info;
            if (document) {
                mode = reinterpret_cast<DOCUMENTPROPERTYHEADER*>(param)->fMode;
            } else {
                deviceFlags = reinterpret_cast<DEVICEPROPERTYHEADER*>(param)->Flags;
            }
            for (const std::u16string& title : titles) {
                templates.push_back(pageTemplate(title));
                PROPSHEETPAGEW psp{};
                psp.dwSize = sizeof psp;
                // Only the first page is PSP_PREMATURE.
                psp.dwFlags = PSP_DLGINDIRECT | PSP_USECALLBACK | (templates.size() == 1 ? PSP_PREMATURE : 0);
                psp.pResource = reinterpret_cast<LPCDLGTEMPLATEW>(templates.back().data());
                psp.pfnDlgProc = pageProc;
                psp.pfnCallback = pageCallback;
                psp.lParam = reinterpret_cast<LPARAM>(this);
                HPROPSHEETPAGE page = CreatePropertySheetPageW(&psp);
                addResults.push_back(info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_HPROPSHEETPAGE,
                                                           reinterpret_cast<LPARAM>(page), 0));
            }
            if (setResult >= 0) {
                info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_SET_RESULT, 0, setResult);
            }
            return fail ? -1 : 1;
        }
        return 1;
    }
};

class SheetServiceTest : public ::testing::Test {
protected:
    void SetUp() override { tvp::resetWindowSystem(); }
    void TearDown() override { tvp::resetWindowSystem(); }

    static std::vector<std::u16string> tabTexts(HWND sheet) {
        HWND tab = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
        std::vector<std::u16string> v;
        int n = int(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            WCHAR buf[64] = {};
            TCITEMW item{};
            item.mask = TCIF_TEXT;
            item.pszText = buf;
            item.cchTextMax = 64;
            SendMessageW(tab, TCM_GETITEMW, WPARAM(i), reinterpret_cast<LPARAM>(&item));
            v.push_back(buf);
        }
        return v;
    }
};

// A denied permission must reach the driver as DM_NOPERMISSION in fMode for documents or as
// DPS_NOPERMISSION in Flags for devices, and that bit must be clear when permission is given.
TEST_F(SheetServiceTest, TheDriverIsAskedWithTheHeaderAndPermissionItsRequestNeeds) {
    struct Case {
        SheetService::Kind kind;
        bool permission;
        DWORD mode; // the document header's fMode bit that tells the permission
        WORD flags; // the device header's
    } cases[] = {
        {SheetService::Kind::Document, true, 0, 0},
        {SheetService::Kind::Document, false, DM_NOPERMISSION, 0},
        {SheetService::Kind::Device, true, 0, 0},
        {SheetService::Kind::Device, false, 0, DPS_NOPERMISSION},
    };
    for (const Case& c : cases) {
        Driver d;
        d.document = c.kind == SheetService::Kind::Document;
        SheetService::Options o;
        o.kind = c.kind;
        o.permission = c.permission;
        SheetService service([&d](PROPSHEETUI_INFO* i, LPARAM p) { return d.entry(i, p); }, o);
        ASSERT_TRUE(service.open());
        ASSERT_EQ(d.seen.size(), 1u);
        EXPECT_EQ(d.seen[0].reason, PROPSHEETUI_REASON_INIT);
        EXPECT_EQ(d.first.cbSize, sizeof(PROPSHEETUI_INFO));
        EXPECT_EQ(d.first.Version, PROPSHEETUI_INFO_VERSION);
        EXPECT_NE(d.first.hComPropSheet, nullptr);
        // lParamInit carries the same header that was passed as param.
        EXPECT_EQ(d.first.lParamInit, d.seen[0].param);
        if (d.document) {
            EXPECT_EQ(d.mode & DM_NOPERMISSION, c.mode);
        } else {
            EXPECT_EQ(d.deviceFlags & DPS_NOPERMISSION, c.flags);
        }
        EXPECT_EQ(tabTexts(service.sheet()), (std::vector<std::u16string>{u"Quality", u"Finishing"}));
        EXPECT_NE(d.addResults[0], 0);
        EXPECT_NE(d.addResults[1], 0);
    }
}

TEST_F(SheetServiceTest, StandardPagesCarryTheServiceTitlesAndCanBeFoundAndRemoved) {
    for (bool first : {true, false}) {
        Driver d;
        SheetService::Options o;
        // Two standard pages, placed before or after the driver's pages according to
        // standardPagesFirst.
        o.standardPages = {64852, 64854};
        o.standardPagesFirst = first;
        SheetService service([&d](PROPSHEETUI_INFO* i, LPARAM p) { return d.entry(i, p); }, o);
        ASSERT_TRUE(service.open());
        // text gives the tab title the service uses for a standard page id.
        std::u16string one = SheetService::text(64852), three = SheetService::text(64854);
        EXPECT_FALSE(one.empty());
        std::vector<std::u16string> expected =
            first ? std::vector<std::u16string>{one, three, u"Quality", u"Finishing"}
                  : std::vector<std::u16string>{u"Quality", u"Finishing", one, three};
        EXPECT_EQ(tabTexts(service.sheet()), expected);
        // Removed by their titles, as a driver that does not want them does.
        for (const std::u16string& title : {one, three}) {
            // The index is looked up again each time because a removal shifts the later tabs: with
            // the standard pages first, one is removed at 0 and three then moves to 0.
            auto texts = tabTexts(service.sheet());
            auto at = std::find(texts.begin(), texts.end(), title);
            ASSERT_NE(at, texts.end());
            SendMessageW(service.sheet(), PSM_REMOVEPAGE, WPARAM(at - texts.begin()), 0);
        }
        EXPECT_EQ(tabTexts(service.sheet()), (std::vector<std::u16string>{u"Quality", u"Finishing"}));
    }
}

TEST_F(SheetServiceTest, TheCallbackAnswersWhatItOffersAndFailsTheRest) {
    Driver d;
    d.titles = {u"Only"};
    SheetService::Options o;
    o.standardPages = {64853};
    std::vector<std::pair<UINT, LONG_PTR>> answers;
    WCHAR text[64] = {};
    SheetService service(
        [&](PROPSHEETUI_INFO* info, LPARAM p) {
            LONG_PTR r = d.entry(info, p);
            if (info->Reason != PROPSHEETUI_REASON_INIT) {
                return r;
            }
            auto call = [info](UINT f, LPARAM a, LPARAM b) {
                return info->pfnComPropSheet(info->hComPropSheet, f, a, b);
            };
            // The page handle that was already added, so adding it again must answer 0.
            LPARAM page = d.addResults[0];
            // Every request is made during INIT, while the service is still collecting pages.
            answers = {
                {CPSFUNC_ADD_HPROPSHEETPAGE, call(CPSFUNC_ADD_HPROPSHEETPAGE, page, 0)}, // already added
                {CPSFUNC_ADD_HPROPSHEETPAGE, call(CPSFUNC_ADD_HPROPSHEETPAGE, 0, 0)},
                {CPSFUNC_GET_PAGECOUNT, call(CPSFUNC_GET_PAGECOUNT, 0, 0)},
                {CPSFUNC_SET_HSTARTPAGE, call(CPSFUNC_SET_HSTARTPAGE, 12345, 0)},
                {CPSFUNC_LOAD_CPSUI_STRINGW,
                 call(CPSFUNC_LOAD_CPSUI_STRINGW, reinterpret_cast<LPARAM>(text), MAKELPARAM(64, 64853))},
                {CPSFUNC_LOAD_CPSUI_STRINGW,
                 call(CPSFUNC_LOAD_CPSUI_STRINGW, reinterpret_cast<LPARAM>(text + 40), MAKELPARAM(10, 1))},
                {CPSFUNC_ADD_PCOMPROPSHEETUIW, call(CPSFUNC_ADD_PCOMPROPSHEETUIW, 0, 0)},
                {CPSFUNC_ADD_PFNPROPSHEETUIW, call(CPSFUNC_ADD_PFNPROPSHEETUIW, 0, 0)},
                {CPSFUNC_INSERT_PSUIPAGEW, call(CPSFUNC_INSERT_PSUIPAGEW, 0, 0)},
                {CPSFUNC_SET_PSUIPAGE_TITLEW, call(CPSFUNC_SET_PSUIPAGE_TITLEW, page, 0)},
                {CPSFUNC_QUERY_DATABLOCK, call(CPSFUNC_QUERY_DATABLOCK, 0, 0)},
                {99, call(99, 0, 0)},
            };
            // A handle that is not the service's is refused.
            answers.push_back({0xFFFF, info->pfnComPropSheet(reinterpret_cast<HANDLE>(&answers),
                                                             CPSFUNC_GET_PAGECOUNT, 0, 0)});
            return r;
        },
        o);
    ASSERT_TRUE(service.open());
    std::u16string two = SheetService::text(64853);
    // GET_PAGECOUNT answers 1 because only the driver's page exists at INIT. Loading the string
    // for 64853 into 64 characters answers the length copied, while id 1 with room 10 answers 0.
    // Every other function, the unknown 99, and a handle that is not the service's also answer 0.
    std::vector<std::pair<UINT, LONG_PTR>> expected = {
        {CPSFUNC_ADD_HPROPSHEETPAGE, 0},
        {CPSFUNC_ADD_HPROPSHEETPAGE, 0},
        {CPSFUNC_GET_PAGECOUNT, 1}, // the standard page comes after the driver's
        {CPSFUNC_SET_HSTARTPAGE, 0},
        {CPSFUNC_LOAD_CPSUI_STRINGW, LONG_PTR(two.size())},
        {CPSFUNC_LOAD_CPSUI_STRINGW, 0},
        {CPSFUNC_ADD_PCOMPROPSHEETUIW, 0},
        {CPSFUNC_ADD_PFNPROPSHEETUIW, 0},
        {CPSFUNC_INSERT_PSUIPAGEW, 0},
        {CPSFUNC_SET_PSUIPAGE_TITLEW, 0},
        {CPSFUNC_QUERY_DATABLOCK, 0},
        {99, 0},
        {0xFFFF, 0},
    };
    EXPECT_EQ(answers, expected);
    EXPECT_EQ(std::u16string(text), two);
    EXPECT_EQ(tabTexts(service.sheet()), (std::vector<std::u16string>{u"Only", two}));
}

TEST_F(SheetServiceTest, AfterTheSheetClosesTheDriverHearsDestroyWithTheOutcome) {
    struct Case {
        const char* name;
        int button;
        LONG_PTR setResult;
        ULONG_PTR result;
        LPARAM param;
    } cases[] = {
        {"cancel", IDCANCEL, -1, CPSUI_CANCEL, FALSE},
        {"ok", IDOK, -1, CPSUI_OK, TRUE},
        {"driver's own result", IDOK, CPSUI_RESTARTWINDOWS, CPSUI_RESTARTWINDOWS, TRUE},
    };
    for (const Case& c : cases) {
        // Modeless: the test presses the button, then finishes.
        {
            Driver d;
            d.setResult = c.setResult;
            SheetService service([&d](PROPSHEETUI_INFO* i, LPARAM p) { return d.entry(i, p); }, {});
            ASSERT_TRUE(service.open());
            harness::clickControl(GetDlgItem(service.sheet(), c.button));
            EXPECT_TRUE(service.closed()) << c.name;
            // finish returns the outcome and leaves no sheet window behind.
            EXPECT_EQ(service.finish(), LONG_PTR(c.result)) << c.name;
            EXPECT_FALSE(IsWindow(service.sheet()));
            ASSERT_EQ(d.seen.size(), 2u) << c.name;
            EXPECT_EQ(d.seen[1].reason, PROPSHEETUI_REASON_DESTROY);
            EXPECT_EQ(d.seen[1].result, c.result) << c.name;
            EXPECT_EQ(d.seen[1].param, c.param) << c.name;
            EXPECT_EQ(d.released, 2) << "the sheet let its pages go";
        }
        // Modal: the modal-loop hook presses it.
        {
            Driver d;
            d.setResult = c.setResult;
            SheetService service([&d](PROPSHEETUI_INFO* i, LPARAM p) { return d.entry(i, p); }, {});
            harness::IdleScript script;
            // The scripted step clicks the button on the active window, which is the sheet, from
            // inside runModal's loop.
            script.then([&] { harness::clickControl(GetDlgItem(GetActiveWindow(), c.button)); });
            EXPECT_EQ(service.runModal(), LONG_PTR(c.result)) << c.name;
            EXPECT_EQ(script.starved(), 0);
            ASSERT_EQ(d.seen.size(), 2u) << c.name;
            EXPECT_EQ(d.seen[1].result, c.result) << c.name;
        }
    }
}

TEST_F(SheetServiceTest, ADriverThatFailsGetsNoSheetButIsStillToldToEnd) {
    Driver d;
    d.fail = true;
    {
        SheetService service([&d](PROPSHEETUI_INFO* i, LPARAM p) { return d.entry(i, p); }, {});
        // open answers false and leaves no sheet, yet the entry is still called with DESTROY and
        // CPSUI_CANCEL.
        EXPECT_FALSE(service.open());
        EXPECT_EQ(service.sheet(), nullptr);
        ASSERT_EQ(d.seen.size(), 2u);
        EXPECT_EQ(d.seen[1].reason, PROPSHEETUI_REASON_DESTROY);
        EXPECT_EQ(d.seen[1].result, ULONG_PTR(CPSUI_CANCEL));
    }
    // Checked after the service's scope has closed.
    EXPECT_EQ(d.released, 2) << "the pages it added are let go";
    // A driver that adds nothing gets an empty sheet that still closes.
    Driver none;
    none.titles.clear();
    SheetService empty([&none](PROPSHEETUI_INFO* i, LPARAM p) { return none.entry(i, p); }, {});
    ASSERT_TRUE(empty.open());
    harness::clickControl(GetDlgItem(empty.sheet(), IDCANCEL));
    EXPECT_TRUE(empty.closed());
    // Cancelling the empty sheet still finishes with CPSUI_CANCEL.
    EXPECT_EQ(empty.finish(), CPSUI_CANCEL);
}

} // namespace
