// Framework pages in a real property sheet: the sheet makes the pages from their records, and its
// switching, refusal and Apply reach the pages' handlers in the documented order.
#include "FrameworkFixture.h"

#include "framework/CPropertyPage.h"

#include <commctrl.h>

#include <memory>

namespace {

using fwtest::FrameworkTest;
using fwtest::TemplateWriter;

// One log shared by every page; SetUp empties it and the test empties it again before each step,
// so each expectation sees only what the last action caused.
std::vector<std::string>& journal() {
    static std::vector<std::string> entries;
    return entries;
}

// Logs each handler the sheet reaches under the page's own name, then defers to CPropertyPage,
// except OnKillActive, which answers allowLeave itself so a test can make the page refuse to be
// left.
class JournalPage : public CPropertyPage {
public:
    JournalPage(std::string name, const DLGTEMPLATE* dialogTemplate, const char16_t* title)
        : CPropertyPage(dialogTemplate, title), m_name(std::move(name)) {}

    // TRUE lets the sheet move away from this page; FALSE makes OnKillActive refuse, and the sheet
    // is then expected to keep this page current.
    BOOL allowLeave{TRUE};

    BOOL OnInitDialog() override {
        journal().push_back(m_name + " init");
        return CPropertyPage::OnInitDialog();
    }
    BOOL OnSetActive() override {
        journal().push_back(m_name + " set active");
        return CPropertyPage::OnSetActive();
    }
    BOOL OnKillActive() override {
        journal().push_back(m_name + (allowLeave ? " kill active" : " kill active refused"));
        return allowLeave;
    }
    BOOL OnApply() override {
        journal().push_back(m_name + " apply");
        return CPropertyPage::OnApply();
    }

private:
    std::string m_name;
};

class PropertySheetTest : public FrameworkTest {
protected:
    // Builds three child templates, each holding one auto-checkbox, then one page per template;
    // the writers stay in the fixture next to the pages that were made from their get().
    void SetUp() override {
        FrameworkTest::SetUp();
        journal().clear();
        // Registers the common controls, which the property sheet's tab control needs.
        InitCommonControls();
        for (const char16_t* title : {u"Paper", u"Finishing", u"Colour"}) {
            auto writer = std::make_unique<TemplateWriter>(WS_CHILD | WS_CAPTION, 200, 120, title);
            writer->item(u"Button", u"Option", 20, WS_TABSTOP | BS_AUTOCHECKBOX, 4, 4, 80, 12);
            templates.push_back(std::move(writer));
        }
        const char* names[] = {"paper", "finishing", "colour"};
        const char16_t* titles[] = {u"Paper", u"Finishing", u"Colour"};
        for (int i = 0; i < 3; ++i) {
            pages.push_back(std::make_unique<JournalPage>(names[i], templates[i]->get(), titles[i]));
        }
        // Only the first page is PSP_PREMATURE, and the test expects it to be made as soon as the
        // sheet opens.
        pages[0]->m_psp.dwFlags |= PSP_PREMATURE;
    }
    // The sheet window is destroyed first, while the page objects it reached still exist.
    void TearDown() override {
        if (IsWindow(sheet)) {
            DestroyWindow(sheet);
        }
        pages.clear();
        FrameworkTest::TearDown();
    }

    // Turns each page's m_psp record into a page handle and opens a modeless sheet over the three;
    // with PSH_MODELESS, PropertySheetW returns the sheet window, which is kept for TearDown.
    HWND show() {
        HPROPSHEETPAGE handles[3];
        for (int i = 0; i < 3; ++i) {
            handles[i] = CreatePropertySheetPageW(&pages[i]->m_psp);
        }
        PROPSHEETHEADERW header{};
        header.dwSize = sizeof(header);
        header.dwFlags = PSH_MODELESS;
        header.pszCaption = u"Printer";
        header.nPages = 3;
        header.phpage = handles;
        sheet = reinterpret_cast<HWND>(PropertySheetW(&header));
        return sheet;
    }

    std::vector<std::unique_ptr<TemplateWriter>> templates;
    std::vector<std::unique_ptr<JournalPage>> pages;
    HWND sheet{nullptr};
};

TEST_F(PropertySheetTest, SwitchingRefusalAndApplyReachThePagesInOrder) {
    ASSERT_NE(show(), nullptr);
    EXPECT_EQ(journal(), (std::vector<std::string>{"paper init", "paper set active"}));
    // The page's window is a child of the sheet.
    EXPECT_EQ(pages[0]->GetParent()->m_hWnd, sheet);

    journal().clear();
    SendMessageW(sheet, PSM_SETCURSEL, 1, 0);
    EXPECT_EQ(journal(), (std::vector<std::string>{"paper kill active", "finishing init", "finishing set active"}));

    journal().clear();
    // A refused switch leaves page 1 current and does not make page 2.
    pages[1]->allowLeave = FALSE;
    SendMessageW(sheet, PSM_SETCURSEL, 2, 0);
    EXPECT_EQ(journal(), (std::vector<std::string>{"finishing kill active refused"}));
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)), pages[1]->m_hWnd);

    journal().clear();
    pages[1]->allowLeave = TRUE;
    // Marking page 0 modified gives Apply something to do, and the refusal is lifted first so that
    // page 1 can let go.
    pages[0]->SetModified(TRUE);
    SendMessageW(sheet, PSM_APPLY, 0, 0);
    // Apply asks the current page to let go first, then every page made so far, in order.
    EXPECT_EQ(journal(), (std::vector<std::string>{"finishing kill active", "paper apply", "finishing apply"}));
    EXPECT_EQ(pages[2]->m_hWnd, nullptr) << "a page never shown is never made";
}

} // namespace
