// Property pages: the page record built from the object, the sheet's notifications mapped to the
// virtual handlers with the answers a sheet reads, SetModified, and records that outlive their page.
// The sheet is played by a window that records the requests its pages send it.
#include "FrameworkFixture.h"

#include "framework/CPropertyPage.h"

#include <functional>
#include <memory>

namespace {

using fwtest::FrameworkTest;
using fwtest::seenOf;
using fwtest::TemplateWriter;

// The flags decide each handler's answer, and calls records the order in which the handlers ran.
class Page : public CPropertyPage {
public:
    using CPropertyPage::CPropertyPage;

    BOOL allowActive{TRUE};
    BOOL allowLeave{TRUE};
    BOOL applyOk{TRUE};
    BOOL allowCancel{TRUE};
    std::vector<std::string> calls;
    std::function<void()> duringApply;

    BOOL OnInitDialog() override {
        calls.push_back("init");
        return CPropertyPage::OnInitDialog();
    }
    BOOL OnSetActive() override {
        calls.push_back("set active");
        // Activation is accepted only if both the base and allowActive agree.
        return CPropertyPage::OnSetActive() && allowActive;
    }
    BOOL OnKillActive() override {
        calls.push_back("kill active");
        return allowLeave;
    }
    BOOL OnApply() override {
        calls.push_back("apply");
        if (duringApply) {
            duringApply();
        }
        return applyOk;
    }
    BOOL OnQueryCancel() override {
        calls.push_back("query cancel");
        return allowCancel;
    }
    void OnReset() override { calls.push_back("reset"); }
};

class CPropertyPageTest : public FrameworkTest {
protected:
    // Each test gets a child, captioned page template with one auto-checkbox. The sheet is a
    // fixture window that records the messages sent to it, and seenOf reads those records back.
    void SetUp() override {
        FrameworkTest::SetUp();
        writer = std::make_unique<TemplateWriter>(WS_CHILD | WS_CAPTION, 100, 50, u"Paper");
        writer->item(u"Button", u"Duplex", 20, WS_TABSTOP | BS_AUTOCHECKBOX, 4, 4, 60, 12);
        sheet = makeWindow();
    }

    // Makes the page's dialog as a sheet does: from its record, with the record as the parameter.
    HWND createPage(Page& page, PROPSHEETPAGEW& record) {
        // A null callback skips the check. A callback that returns 0 refuses the page, and then no
        // dialog is made.
        if (record.pfnCallback && !record.pfnCallback(nullptr, PSPCB_CREATE, &record)) {
            return nullptr;
        }
        // The record's address goes in as the creation parameter, so the page procedure must find
        // its object through the record rather than through its own state.
        return CreateDialogIndirectParamW(record.hInstance, record.pResource, sheet, record.pfnDlgProc,
                                          reinterpret_cast<LPARAM>(&record));
    }
    LRESULT notify(HWND page, UINT code) {
        // The header names the sheet as sender with id 0. The trailing lParam field is 0.
        PSHNOTIFY message{{sheet, 0, code}, 0};
        return SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&message));
    }

    std::unique_ptr<TemplateWriter> writer;
    HWND sheet{nullptr};
};

TEST_F(CPropertyPageTest, ThePageRecordNamesTheObjectItsTemplateAndItsHandlers) {
    Page page(writer->get(), u"Paper");
    const PROPSHEETPAGEW& record = page.m_psp;
    EXPECT_EQ(record.dwSize, sizeof(PROPSHEETPAGEW));
    EXPECT_EQ(record.dwFlags, DWORD(PSP_USECALLBACK | PSP_DLGINDIRECT | PSP_USETITLE));
    EXPECT_EQ(record.pResource, writer->get());
    EXPECT_EQ(std::u16string(record.pszTitle), u"Paper");
    // The object's address is stored in lParam, which is how both the callback and the dialog
    // procedure reach the page from a copy of the record.
    EXPECT_EQ(record.lParam, reinterpret_cast<LPARAM>(&page));
    EXPECT_NE(record.pfnDlgProc, nullptr);
    EXPECT_NE(record.pfnCallback, nullptr);

    Page later;
    // A page constructed with no template gets only the callback flag until the caller sets its
    // template and title.
    EXPECT_EQ(later.m_psp.dwFlags, DWORD(PSP_USECALLBACK)) << "no template and no title until the caller sets them";
    EXPECT_EQ(later.m_psp.lParam, reinterpret_cast<LPARAM>(&later));
}

TEST_F(CPropertyPageTest, TheSheetsNotificationsBecomeHandlerCallsWithTheAnswersTheSheetReads) {
    Page page(writer->get());
    // Because the dialog is built from this copy, finding the object can only rely on the fields
    // that were copied, such as lParam.
    PROPSHEETPAGEW record = page.m_psp; // the sheet works on its own copy
    HWND window = createPage(page, record);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(window), &page);
    EXPECT_EQ(page.GetParent()->m_hWnd, sheet) << "a page's parent is its sheet";

    struct Case {
        const char* name;
        UINT code;
        std::function<void(Page&)> set;
        LRESULT answer;
        const char* call;
    };
    // The answers invert in places. For activation 0 accepts and -1 refuses; for kill-active FALSE
    // lets the sheet leave; for query-cancel TRUE refuses; for apply, a refusal gives
    // PSNRET_INVALID_NOCHANGEPAGE; reset answers 0.
    const Case cases[] = {
        {"activation accepted", PSN_SETACTIVE, [](Page& p) { p.allowActive = TRUE; }, 0, "set active"},
        {"activation refused", PSN_SETACTIVE, [](Page& p) { p.allowActive = FALSE; }, -1, "set active"},
        {"leaving allowed", PSN_KILLACTIVE, [](Page& p) { p.allowLeave = TRUE; }, FALSE, "kill active"},
        {"leaving refused", PSN_KILLACTIVE, [](Page& p) { p.allowLeave = FALSE; }, TRUE, "kill active"},
        {"apply accepted", PSN_APPLY, [](Page& p) { p.applyOk = TRUE; }, PSNRET_NOERROR, "apply"},
        {"apply refused", PSN_APPLY, [](Page& p) { p.applyOk = FALSE; }, PSNRET_INVALID_NOCHANGEPAGE, "apply"},
        {"cancel allowed", PSN_QUERYCANCEL, [](Page& p) { p.allowCancel = TRUE; }, FALSE, "query cancel"},
        {"cancel refused", PSN_QUERYCANCEL, [](Page& p) { p.allowCancel = FALSE; }, TRUE, "query cancel"},
        {"reset", PSN_RESET, [](Page&) {}, 0, "reset"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.set(page);
        page.calls.clear();
        // Seeding DWLP_MSGRESULT with a value no case expects shows that every notification
        // overwrites it, even reset with 0.
        SetWindowLongPtrW(window, DWLP_MSGRESULT, 12345);
        EXPECT_EQ(notify(window, c.code), c.answer);
        EXPECT_EQ(GetWindowLongPtrW(window, DWLP_MSGRESULT), c.answer);
        // Each notification reaches exactly one handler and nothing else.
        EXPECT_EQ(page.calls, (std::vector<std::string>{c.call}));
    }
    DestroyWindow(window);
    EXPECT_EQ(page.m_hWnd, nullptr);
}

// SetModified sends nothing while the page has no window. Afterwards TRUE sends PSM_CHANGED and
// FALSE sends PSM_UNCHANGED, each carrying the page's window as wParam.
TEST_F(CPropertyPageTest, SetModifiedTellsTheSheetOnceThePageExists) {
    Page page(writer->get());
    page.SetModified(TRUE);
    EXPECT_TRUE(seenOf(sheet, PSM_CHANGED).empty()) << "no dialog yet, nothing to tell";

    PROPSHEETPAGEW record = page.m_psp;
    HWND window = createPage(page, record);
    ASSERT_NE(window, nullptr);
    page.SetModified(TRUE);
    page.SetModified(FALSE);
    auto changed = seenOf(sheet, PSM_CHANGED);
    auto unchanged = seenOf(sheet, PSM_UNCHANGED);
    ASSERT_EQ(changed.size(), 1u);
    ASSERT_EQ(unchanged.size(), 1u);
    EXPECT_EQ(changed[0].wParam, reinterpret_cast<WPARAM>(window));
    EXPECT_EQ(unchanged[0].wParam, reinterpret_cast<WPARAM>(window));
    DestroyWindow(window);
}

TEST_F(CPropertyPageTest, ARecordThatOutlivesItsPageMakesNoDialog) {
    auto page = std::make_unique<Page>(writer->get());
    PROPSHEETPAGEW record = page->m_psp;
    // The callback accepts creation while the page object lives.
    EXPECT_EQ(record.pfnCallback(nullptr, PSPCB_CREATE, &record), 1u);
    page.reset();
    // After the object is gone, the same copied record is refused, even though its lParam still
    // holds the old address.
    EXPECT_EQ(record.pfnCallback(nullptr, PSPCB_CREATE, &record), 0u) << "the callback refuses creation";
    // A sheet that makes the dialog regardless gets one that no object answers.
    HWND window = CreateDialogIndirectParamW(record.hInstance, record.pResource, sheet, record.pfnDlgProc,
                                             reinterpret_cast<LPARAM>(&record));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(window), nullptr);
    // The window is not bound to any object, so PSN_APPLY gets the answer 0 rather than a
    // handler's answer.
    EXPECT_EQ(notify(window, PSN_APPLY), 0);
    DestroyWindow(window);
}

// The page is the sheet's child, so destroying the sheet from OnApply also destroys the page
// window while its own notification is still being handled. The refusal is still returned, m_hWnd
// is cleared, and later calls find no window.
TEST_F(CPropertyPageTest, ASheetDestroyedInsideANotificationLeavesThePageObjectSound) {
    Page page(writer->get());
    PROPSHEETPAGEW record = page.m_psp;
    HWND window = createPage(page, record);
    ASSERT_NE(window, nullptr);
    page.applyOk = FALSE;
    page.duringApply = [this] { DestroyWindow(sheet); };
    EXPECT_EQ(notify(window, PSN_APPLY), PSNRET_INVALID_NOCHANGEPAGE);
    EXPECT_FALSE(IsWindow(window)) << "the page went with its sheet";
    EXPECT_EQ(page.m_hWnd, nullptr);
    page.SetModified(TRUE); // no window, nothing to tell, nothing touched
}

} // namespace
