// The dialog manager: dialogs from templates, their order of creation and initial focus, bounded
// template reading, keyboard navigation through IsDialogMessageW, item helpers and modal runs.
#include "DialogFixture.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <tvp/testing/dialogs.h>
#include <tvp/testing/windows.h>

#include <functional>
#include <string>
#include <vector>

using dialogtest::log;
using dialogtest::pressKey;
using dialogtest::pump;
using dialogtest::Seen;
using dialogtest::TemplateWriter;

namespace {

// DS_SETFONT makes TemplateWriter append the 8-point font, which the dialog unit arithmetic below
// relies on.
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
constexpr DWORD kButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

// The dialog procedure of the tests: logs, and runs what a test asks for each message.
std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)> g_handler;

// Each message is logged before g_handler runs; with no handler, TRUE for WM_INITDIALOG asks for
// the default focus and FALSE leaves all other messages to default dialog processing.
INT_PTR CALLBACK testDialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    log().push_back({hwnd, msg, wp, lp});
    if (g_handler) {
        return g_handler(hwnd, msg, wp, lp);
    }
    return msg == WM_INITDIALOG ? TRUE : FALSE;
}

class DialogTest : public ::testing::Test {
protected:
    // Registration precedes any template that names TestButton, TestEdit or TestLabel; the log and
    // handler are reset so nothing from an earlier test leaks in.
    void SetUp() override {
        dialogtest::registerTestClasses();
        log().clear();
        g_handler = nullptr;
    }
    // Clears the idle handler and resets the window system, so windows and modal state left by a
    // failing test do not reach the next one.
    void TearDown() override {
        g_handler = nullptr;
        tvp::setModalIdleHandler(nullptr);
        tvp::resetWindowSystem();
        log().clear();
    }

    // Returns the listed messages sent to hwnd in log order, repeats included, so a test can check
    // both order and count.
    std::vector<UINT> messagesTo(HWND hwnd, std::initializer_list<UINT> only) {
        std::vector<UINT> out;
        for (const Seen& s : log()) {
            if (s.hwnd == hwnd && std::find(only.begin(), only.end(), s.message) != only.end()) {
                out.push_back(s.message);
            }
        }
        return out;
    }
    // Collects the wParam of every logged WM_COMMAND, whatever window received it; tests clear the
    // log first to see only the commands of one action.
    std::vector<WPARAM> commands() {
        std::vector<WPARAM> out;
        for (const Seen& s : log()) {
            if (s.message == WM_COMMAND) {
                out.push_back(s.wParam);
            }
        }
        return out;
    }

    // A dialog with a label, an edit, three automatic radio buttons in a group, a disabled button, a
    // hidden button, OK (the default) and Cancel.
    TemplateWriter sample() {
        // Ids are label 100, edit 101, radios 110 to 112, disabled 120, hidden 121, then IDOK and
        // IDCANCEL; the label has no WS_TABSTOP, so the edit is the first tab stop.
        TemplateWriter t(kDialogStyle | WS_VISIBLE, 200, 120, u"Sample");
        t.item(u"TestLabel", u"&Name:", 100, WS_CHILD | WS_VISIBLE, 7, 7, 40, 8)
            .item(u"TestEdit", u"", 101, kButton | WS_GROUP, 50, 7, 100, 12)
            .item(u"TestButton", u"&Red", 110, kButton | WS_GROUP | BS_AUTORADIOBUTTON, 7, 30, 50, 10)
            .item(u"TestButton", u"&Green", 111, WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 7, 42, 50, 10)
            .item(u"TestButton", u"&Blue", 112, WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 7, 54, 50, 10)
            .item(u"TestButton", u"Off", 120, kButton | WS_GROUP | WS_DISABLED, 7, 70, 50, 14)
            .item(u"TestButton", u"Hidden", 121, WS_CHILD | WS_TABSTOP, 60, 70, 50, 14)
            .item(u"TestButton", u"OK", IDOK, kButton | BS_DEFPUSHBUTTON, 90, 100, 50, 14)
            .item(u"TestButton", u"&Cancel", IDCANCEL, kButton, 145, 100, 50, 14);
        // Returned by value; get() aligns into the returned object's own buffer, so the caller
        // must keep that object alive while the dialog reads it.
        return t;
    }
};

TEST_F(DialogTest, ControlsAreMadeInTemplateOrderWithTheFontThenInitDialogAndFocus) {
    TemplateWriter t = sample();
    // 0x1234 is the creation parameter that must come back as WM_INITDIALOG's lParam.
    HWND dlg = CreateDialogIndirectParamW(nullptr, t.get(), nullptr, testDialogProc, 0x1234);
    ASSERT_NE(dlg, nullptr);
    // The order of the dialog's children is the template's.
    std::vector<int> ids;
    // Walks siblings from the first child, so the ids come out in z-order.
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        ids.push_back(GetDlgCtrlID(c));
    }
    EXPECT_EQ(ids, (std::vector<int>{100, 101, 110, 111, 112, 120, 121, IDOK, IDCANCEL}));
    // The dialog procedure sees WM_SETFONT before WM_INITDIALOG, whose wParam is the first tab stop
    // and lParam the creation parameter.
    std::vector<UINT> order = messagesTo(dlg, {WM_SETFONT, WM_INITDIALOG});
    EXPECT_EQ(order, (std::vector<UINT>{WM_SETFONT, WM_INITDIALOG}));
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(dlg, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    for (const Seen& s : log()) {
        if (s.message == WM_INITDIALOG) {
            EXPECT_EQ(reinterpret_cast<HWND>(s.wParam), GetDlgItem(dlg, 101));
            EXPECT_EQ(s.lParam, 0x1234);
        }
        if (s.message == WM_SETFONT && s.hwnd != dlg) {
            EXPECT_EQ(reinterpret_cast<HFONT>(s.wParam), font);
        }
    }
    // Every control got the font before WM_INITDIALOG.
    size_t fonts = 0;
    for (const Seen& s : log()) {
        if (s.message == WM_INITDIALOG) {
            break;
        }
        // Counts only child WM_SETFONT messages logged before the first WM_INITDIALOG; nine means
        // one for each template item.
        fonts += s.message == WM_SETFONT && s.hwnd != dlg ? 1 : 0;
    }
    EXPECT_EQ(fonts, 9u);
    // TRUE from WM_INITDIALOG: the focus is on the first tab stop.
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 101));
    EXPECT_TRUE(IsWindowVisible(dlg));
    // OK carries BS_DEFPUSHBUTTON, so DM_GETDEFID answers IDOK in the low word and DC_HASDEFID in
    // the high word.
    EXPECT_EQ(SendMessageW(dlg, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID));
}

TEST_F(DialogTest, DialogUnitsComeFromTheDialogFont) {
    TemplateWriter t = sample();
    HWND dlg = CreateDialogIndirectParamW(nullptr, t.get(), nullptr, testDialogProc, 0);
    ASSERT_NE(dlg, nullptr);
    // "MS Shell Dlg" at 8 points: the 52 letters measure 322 pixels, so the base units are
    // (322 / 26 + 1) / 2 = 6 wide and tmHeight 13 high.
    RECT r{4, 8, 8, 16};
    // Horizontal values scale by 6/4 and vertical ones by 13/8: left 4*6/4 = 6, top 8*13/8 = 13,
    // right 8*6/4 = 12, bottom 16*13/8 = 26.
    ASSERT_TRUE(MapDialogRect(dlg, &r));
    EXPECT_EQ(r.left, 6);
    EXPECT_EQ(r.top, 13);
    EXPECT_EQ(r.right, 12);
    EXPECT_EQ(r.bottom, 26);
    // The edit at (50, 7) with size (100, 12) in dialog units.
    HWND edit = GetDlgItem(dlg, 101);
    RECT er;
    GetWindowRect(edit, &er);
    // Turns the screen rectangle into dialog client coordinates so it compares with the template
    // position.
    MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&er), 2);
    EXPECT_EQ(er.left, MulDiv(50, 6, 4));
    EXPECT_EQ(er.top, MulDiv(7, 13, 8));
    EXPECT_EQ(er.right, MulDiv(150, 6, 4));
    // Left is 50*6/4 = 75 and right (50 + 100)*6/4 = 225; bottom is 7 + 12 = 19 units, MulDiv(19,
    // 13, 8) = 31 after rounding.
    EXPECT_EQ(er.bottom, MulDiv(19, 13, 8));
    // The client area is the template's size.
    RECT client;
    GetClientRect(dlg, &client);
    // 200 units wide gives 300 pixels, and 120 high gives 120*13/8 = 195.
    EXPECT_EQ(client.right, MulDiv(200, 6, 4));
    EXPECT_EQ(client.bottom, MulDiv(120, 13, 8));
    LONG units = GetDialogBaseUnits();
    EXPECT_GT(LOWORD(units), 0);
    EXPECT_GT(HIWORD(units), 0);
    // The call fails on the edit, and r keeps its mapped values.
    EXPECT_FALSE(MapDialogRect(GetDlgItem(dlg, 101), &r)); // not a dialog
}

TEST_F(DialogTest, ExtendedTemplatesAndOrdinalClasses) {
    // "Static" stands in for the standard control here when nothing has registered it yet.
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    // Registers a DefWindowProcW class under that name only when none exists, so ordinal 0x0082
    // can resolve to a class and an existing one is left untouched.
    if (!GetClassInfoExW(nullptr, u"Static", &existing)) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = u"Static";
        ASSERT_NE(RegisterClassExW(&wc), 0);
    }
    // The last argument selects DLGTEMPLATEEX, whose items carry 32-bit ids, so 70000 survives
    // where a 16-bit id would not.
    TemplateWriter t(kDialogStyle, 100, 50, u"Extended", true);
    t.ordinalItem(0x0082, u"Label", 70000, WS_CHILD | WS_VISIBLE, 5, 5, 40, 8)
        .item(u"TestButton", u"OK", IDOK, kButton | BS_DEFPUSHBUTTON, 5, 20, 40, 14);
    HWND dlg = CreateDialogIndirectParamW(nullptr, t.get(), nullptr, testDialogProc, 0);
    ASSERT_NE(dlg, nullptr);
    HWND label = GetWindow(dlg, GW_CHILD);
    ASSERT_NE(label, nullptr);
    char16_t cls[32];
    GetClassNameW(label, cls, 32);
    std::u16string name(cls);
    // Lowercases ASCII letters by adding 32, so the check holds whatever case the class name is
    // reported in.
    for (char16_t& c : name) {
        c = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    }
    EXPECT_EQ(name, u"static");
    char16_t text[32];
    GetWindowTextW(label, text, 32);
    EXPECT_EQ(std::u16string(text), u"Label");
    EXPECT_FALSE(IsWindowVisible(dlg)); // the template has no WS_VISIBLE
}

TEST_F(DialogTest, MissingClassesFailCreationUnlessNoFailCreate) {
    // The same template is built twice, once plain and once with DS_NOFAILCREATE.
    for (DWORD extra : {DWORD(0), DWORD(DS_NOFAILCREATE)}) {
        TemplateWriter t(kDialogStyle | extra, 100, 50, u"Missing");
        t.item(u"NoSuchClassAnywhere", u"", 5, WS_CHILD | WS_VISIBLE, 5, 5, 40, 8)
            .item(u"TestButton", u"OK", IDOK, kButton, 5, 20, 40, 14);
        HWND dlg = CreateDialogIndirectParamW(nullptr, t.get(), nullptr, testDialogProc, 0);
        if (extra) {
            ASSERT_NE(dlg, nullptr);
            EXPECT_NE(GetDlgItem(dlg, IDOK), nullptr);
            // With DS_NOFAILCREATE the item whose class is missing is skipped, and the items after
            // it are still made.
            EXPECT_EQ(GetDlgItem(dlg, 5), nullptr);
            DestroyWindow(dlg);
        } else {
            EXPECT_EQ(dlg, nullptr);
        }
    }
}

TEST_F(DialogTest, TemplatesCutShortMakeNoDialog) {
    for (bool extended : {false, true}) {
        TemplateWriter t(kDialogStyle | WS_VISIBLE, 200, 120, u"Cut", extended);
        t.item(u"TestEdit", u"text", 101, kButton, 5, 5, 40, 12)
            .ordinalItem(0x0080, u"OK", IDOK, kButton, 5, 20, 40, 14);
        const DLGTEMPLATE* data = t.get();
        // Every prefix shorter than the full template, from zero bytes up, must be rejected by
        // both the modeless and the modal reader.
        for (size_t size = 0; size < t.size(); ++size) {
            SetLastError(0);
            // The size is streamed into the failure message so the first prefix that was wrongly
            // accepted can be found.
            EXPECT_EQ(tvp::createDialogFromTemplate(data, size, nullptr, testDialogProc, 0), nullptr) << size;
            EXPECT_EQ(tvp::dialogBoxFromTemplate(data, size, nullptr, testDialogProc, 0), -1) << size;
        }
    }
    // Nothing was made on the way: WM_INITDIALOG never ran.
    EXPECT_TRUE(messagesTo(nullptr, {}).empty());
    // No prefix got far enough to call the dialog procedure with WM_INITDIALOG.
    for (const Seen& s : log()) {
        EXPECT_NE(s.message, UINT(WM_INITDIALOG));
    }
}

TEST_F(DialogTest, TabAndShiftTabSkipDisabledHiddenAndNonTabStops) {
    TemplateWriter t = sample();
    HWND dlg = CreateDialogIndirectParamW(nullptr, t.get(), nullptr, testDialogProc, 0);
    ASSERT_NE(dlg, nullptr);
    std::vector<int> forward;
    // Each press goes through pump, so IsDialogMessageW has moved the focus before it is read.
    for (int i = 0; i < 5; ++i) {
        pressKey(VK_TAB);
        pump(dlg);
        forward.push_back(GetDlgCtrlID(GetFocus()));
    }
    // From the edit: the first radio button, OK, Cancel, and round to the edit.
    EXPECT_EQ(forward, (std::vector<int>{110, IDOK, IDCANCEL, 101, 110}));
    // Shift+Tab from the first radio goes back to the edit, then wraps past the edit to Cancel.
    pressKey(VK_TAB, true);
    pump(dlg);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), 101);
    pressKey(VK_TAB, true);
    pump(dlg);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDCANCEL);
    // With no start control, the first tab stop comes back going forward and the last one going
    // backward.
    EXPECT_EQ(GetNextDlgTabItem(dlg, nullptr, FALSE), GetDlgItem(dlg, 101));
    EXPECT_EQ(GetNextDlgTabItem(dlg, nullptr, TRUE), GetDlgItem(dlg, IDCANCEL));
    // The edit wants arrows: they are not navigation there.
    SetFocus(GetDlgItem(dlg, 101));
    // TestEdit answers DLGC_WANTARROWS, so VK_DOWN goes to the edit and the focus stays.
    pressKey(VK_DOWN);
    pump(dlg);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), 101);
}

TEST_F(DialogTest, ArrowsMoveInsideTheGroupAndCheckAutomaticRadioButtons) {
    TemplateWriter t = sample();
    HWND dlg = CreateDialogIndirectParamW(nullptr, t.get(), nullptr, testDialogProc, 0);
    ASSERT_NE(dlg, nullptr);
    // Starts with 110 checked and focused, and clears the log so commands() sees only the arrow
    // presses.
    CheckRadioButton(dlg, 110, 112, 110);
    SetFocus(GetDlgItem(dlg, 110));
    log().clear();
    pressKey(VK_DOWN);
    pump(dlg);
    // Moving onto an automatic radio button checks it, clears the others in the group and sends a
    // single BN_CLICKED for 111.
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), 111);
    EXPECT_EQ(IsDlgButtonChecked(dlg, 110), UINT(BST_UNCHECKED));
    EXPECT_EQ(IsDlgButtonChecked(dlg, 111), UINT(BST_CHECKED));
    EXPECT_EQ(commands(), (std::vector<WPARAM>{MAKEWPARAM(111, BN_CLICKED)}));
    // Two more Down presses: 111 to 112, then 112 back to 110, because 120 starts a new group.
    pressKey(VK_DOWN);
    pump(dlg);
    pressKey(VK_DOWN); // the group wraps round without leaving it
    pump(dlg);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), 110);
    // Up from 110 wraps backward to 112 and checks it.
    pressKey(VK_UP);
    pump(dlg);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), 112);
    EXPECT_EQ(IsDlgButtonChecked(dlg, 112), UINT(BST_CHECKED));
    EXPECT_EQ(IsDlgButtonChecked(dlg, 110), UINT(BST_UNCHECKED));
    EXPECT_EQ(GetNextDlgGroupItem(dlg, GetDlgItem(dlg, 112), FALSE), GetDlgItem(dlg, 110));
    EXPECT_EQ(GetNextDlgGroupItem(dlg, GetDlgItem(dlg, 110), TRUE), GetDlgItem(dlg, 112));
}

TEST_F(DialogTest, EnterEscapeAndMnemonicsPressTheirButtons) {
    TemplateWriter t = sample();
    HWND dlg = CreateDialogIndirectParamW(nullptr, t.get(), nullptr, testDialogProc, 0);
    ASSERT_NE(dlg, nullptr);
    struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<WPARAM> expected;
    };
    // Each case starts with the edit focused and an empty log, so commands() holds exactly the
    // clicks that case caused.
    const Case cases[] = {
        {"Enter on the edit presses the default button", [] { pressKey(VK_RETURN); },
         {MAKEWPARAM(IDOK, BN_CLICKED)}},
        {"Escape presses Cancel", [] { pressKey(VK_ESCAPE); }, {MAKEWPARAM(IDCANCEL, BN_CLICKED)}},
        {"Alt+C presses Cancel by its mnemonic", [] { pressKey('C', false, true); },
         {MAKEWPARAM(IDCANCEL, BN_CLICKED)}},
        {"Alt+G checks the radio button", [] { pressKey('G', false, true); }, {MAKEWPARAM(111, BN_CLICKED)}},
    };
    for (const Case& c : cases) {
        SetFocus(GetDlgItem(dlg, 101));
        log().clear();
        c.act();
        pump(dlg);
        EXPECT_EQ(commands(), c.expected) << c.what;
    }
    // Only the Alt+G case clicked 111, so the check it left proves a mnemonic on an automatic
    // radio button checks it.
    EXPECT_EQ(IsDlgButtonChecked(dlg, 111), UINT(BST_CHECKED));
    // Alt+N names the label: the focus goes to the control after it.
    SetFocus(GetDlgItem(dlg, IDOK));
    // The label is a static, so its mnemonic moves the focus to the next control, the edit, and
    // clicks nothing.
    pressKey('N', false, true);
    pump(dlg);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), 101);
    // A new default button; a disabled default is not pressed.
    SendMessageW(dlg, DM_SETDEFID, IDCANCEL, 0);
    EXPECT_EQ(GetWindowLongW(GetDlgItem(dlg, IDOK), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
    EXPECT_EQ(GetWindowLongW(GetDlgItem(dlg, IDCANCEL), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    log().clear();
    pressKey(VK_RETURN);
    pump(dlg);
    EXPECT_EQ(commands(), (std::vector<WPARAM>{MAKEWPARAM(IDCANCEL, BN_CLICKED)}));
    // Cancel stays the default id but is disabled, so Enter on the edit produces no WM_COMMAND.
    EnableWindow(GetDlgItem(dlg, IDCANCEL), FALSE);
    SetFocus(GetDlgItem(dlg, 101));
    log().clear();
    pressKey(VK_RETURN);
    pump(dlg);
    EXPECT_TRUE(commands().empty());
    // Enter on a focused push button presses that button.
    SetFocus(GetDlgItem(dlg, IDOK));
    pressKey(VK_RETURN);
    pump(dlg);
    EXPECT_EQ(commands(), (std::vector<WPARAM>{MAKEWPARAM(IDOK, BN_CLICKED)}));
}

TEST_F(DialogTest, ItemHelpers) {
    TemplateWriter t = sample();
    HWND dlg = CreateDialogIndirectParamW(nullptr, t.get(), nullptr, testDialogProc, 0);
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(SetDlgItemTextW(dlg, 101, u"hello"));
    char16_t buffer[16];
    // The count excludes the terminator: 5 for hello.
    EXPECT_EQ(GetDlgItemTextW(dlg, 101, buffer, 16), 5u);
    EXPECT_EQ(std::u16string(buffer), u"hello");
    // An unknown id copies nothing but still leaves an empty string in the buffer.
    EXPECT_EQ(GetDlgItemTextW(dlg, 999, buffer, 16), 0u);
    EXPECT_EQ(buffer[0], 0);
    struct Case {
        const char16_t* text;
        BOOL isSigned;
        UINT value;
        BOOL translated;
    };
    // Unsigned parsing rejects a minus sign, 4294967296 overflows 32 bits, 2147483648 is above the
    // signed maximum, trailing letters and empty text fail, and surrounding spaces are accepted;
    // every failure answers 0.
    const Case cases[] = {
        {u"42", FALSE, 42, TRUE},        {u"  -17 ", TRUE, UINT(-17), TRUE}, {u"-17", FALSE, 0, FALSE},
        {u"4294967295", FALSE, 0xFFFFFFFF, TRUE}, {u"4294967296", FALSE, 0, FALSE},
        {u"2147483648", TRUE, 0, FALSE}, {u"12ab", FALSE, 0, FALSE},        {u"", FALSE, 0, FALSE},
    };
    for (const Case& c : cases) {
        SetDlgItemTextW(dlg, 101, c.text);
        // 2 is neither TRUE nor FALSE, so the check proves translated was written on every case.
        BOOL translated = 2;
        // Only the first character of the case text goes into the failure message.
        EXPECT_EQ(GetDlgItemInt(dlg, 101, &translated, c.isSigned), c.value) << std::string(c.text, c.text + 1);
        EXPECT_EQ(translated, c.translated);
    }
    EXPECT_TRUE(SetDlgItemInt(dlg, 101, UINT(-5), TRUE));
    GetDlgItemTextW(dlg, 101, buffer, 16);
    EXPECT_EQ(std::u16string(buffer), u"-5");
    SetDlgItemInt(dlg, 101, UINT(-5), FALSE);
    GetDlgItemTextW(dlg, 101, buffer, 16);
    // The same bits read unsigned: 4294967296 - 5 = 4294967291.
    EXPECT_EQ(std::u16string(buffer), u"4294967291");
    EXPECT_TRUE(CheckDlgButton(dlg, 120, BST_CHECKED));
    EXPECT_EQ(IsDlgButtonChecked(dlg, 120), UINT(BST_CHECKED));
    EXPECT_TRUE(CheckRadioButton(dlg, 110, 112, 112));
    // Choosing 112 cleared 110 and 111, so their check states sum to zero.
    EXPECT_EQ(IsDlgButtonChecked(dlg, 110) + IsDlgButtonChecked(dlg, 111), 0u);
    EXPECT_EQ(IsDlgButtonChecked(dlg, 112), UINT(BST_CHECKED));
    EXPECT_EQ(SendDlgItemMessageW(dlg, 112, BM_GETCHECK, 0, 0), BST_CHECKED);
    // A missing item answers 0 rather than a failure code.
    EXPECT_EQ(SendDlgItemMessageW(dlg, 999, BM_GETCHECK, 0, 0), 0);
}

TEST_F(DialogTest, ModalRunDisablesTheOwnerAndAnswersTheEndDialogResult) {
    // A TestEdit window serves as the owner so the modal run has a real top-level window to
    // disable.
    HWND owner = CreateWindowExW(0, u"TestEdit", u"Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400, 300,
                                 nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    TemplateWriter t = sample();
    bool ownerWasDisabled = false;
    size_t depthInside = 0;
    int idles = 0;
    // Runs each time the modal loop goes idle; only the first call presses Escape and returns
    // true, and later calls return false.
    tvp::setModalIdleHandler([&](const tvp::ModalLoopIdle& idle) {
        ++idles;
        EXPECT_EQ(idle.kind, MSGF_DIALOGBOX);
        // Read inside the loop, where the owner must be disabled; after the run it must be enabled
        // again.
        ownerWasDisabled = !IsWindowEnabled(owner);
        depthInside = idle.depth;
        if (idles == 1) {
            pressKey(VK_ESCAPE); // the user presses Escape
            return true;
        }
        return false;
    });
    // Escape arrives as WM_COMMAND with IDCANCEL, and EndDialog makes 77 the run's result.
    g_handler = [](HWND hwnd, UINT msg, WPARAM wp, LPARAM) -> INT_PTR {
        if (msg == WM_COMMAND && LOWORD(wp) == IDCANCEL) {
            EndDialog(hwnd, 77);
            return TRUE;
        }
        return msg == WM_INITDIALOG;
    };
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, t.get(), owner, testDialogProc, 0), 77);
    EXPECT_TRUE(ownerWasDisabled);
    EXPECT_EQ(depthInside, 1u);
    EXPECT_TRUE(IsWindowEnabled(owner));
    // The depth seen inside was 1 and drops back to 0 once the run returns.
    EXPECT_EQ(tvp::modalLoopDepth(), 0u);
    // The dialog is gone: only the owner is left at the top level.
    EXPECT_EQ(FindWindowW(u"#32770", nullptr), nullptr);
}

TEST_F(DialogTest, EndDialogInsideInitDialogEndsBeforeTheLoopShowsIt) {
    TemplateWriter t = sample();
    bool shown = false;
    // EndDialog during WM_INITDIALOG sets the result before the loop starts, so WM_SHOWWINDOW
    // never arrives and 5 comes back.
    g_handler = [&shown](HWND hwnd, UINT msg, WPARAM, LPARAM) -> INT_PTR {
        if (msg == WM_INITDIALOG) {
            EndDialog(hwnd, 5);
        }
        if (msg == WM_SHOWWINDOW) {
            shown = true;
        }
        return FALSE;
    };
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, t.get(), nullptr, testDialogProc, 0), 5);
    EXPECT_FALSE(shown);
}

TEST_F(DialogTest, DialogDestroyedInsideItsOwnHandlerEndsTheLoop) {
    TemplateWriter t = sample();
    // Posts OK's command on every idle, so the handlers below run from inside the loop.
    tvp::setModalIdleHandler([](const tvp::ModalLoopIdle& idle) {
        PostMessageW(idle.window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return true;
    });
    g_handler = [](HWND hwnd, UINT msg, WPARAM wp, LPARAM) -> INT_PTR {
        if (msg == WM_COMMAND && LOWORD(wp) == IDOK) {
            EndDialog(hwnd, 9);
            DestroyWindow(hwnd); // and then touches nothing more
            return TRUE;
        }
        return msg == WM_INITDIALOG;
    };
    // EndDialog before DestroyWindow keeps 9 as the result even though the window is gone.
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, t.get(), nullptr, testDialogProc, 0), 9);
    // Destroyed without EndDialog: the run fails.
    g_handler = [](HWND hwnd, UINT msg, WPARAM wp, LPARAM) -> INT_PTR {
        if (msg == WM_COMMAND && LOWORD(wp) == IDOK) {
            DestroyWindow(hwnd);
            return TRUE;
        }
        return msg == WM_INITDIALOG;
    };
    // Same trigger without EndDialog: the run answers -1.
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, t.get(), nullptr, testDialogProc, 0), -1);
}

TEST_F(DialogTest, DestroyingTheOwnerEndsTheModalLoop) {
    HWND owner = CreateWindowExW(0, u"TestEdit", u"Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400, 300,
                                 nullptr, nullptr, nullptr, nullptr);
    TemplateWriter t = sample();
    // Destroys the owner on the first idle; the owned dialog goes with it, so the run answers -1.
    tvp::setModalIdleHandler([owner](const tvp::ModalLoopIdle&) {
        if (IsWindow(owner)) {
            DestroyWindow(owner); // owned windows go with it
            return true;
        }
        return false;
    });
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, t.get(), owner, testDialogProc, 0), -1);
    EXPECT_FALSE(IsWindow(owner));
}

TEST_F(DialogTest, AnIdleLoopWithNothingToComeEndsInsteadOfHanging) {
    TemplateWriter t = sample();
    // Compares against the count taken before, so earlier runs in the process do not matter.
    int deadlocks = tvp::idleDeadlocks();
    // No idle handler and no input: the loop has nothing to wait for and answers -1 instead of
    // blocking.
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, t.get(), nullptr, testDialogProc, 0), -1);
    EXPECT_EQ(tvp::idleDeadlocks(), deadlocks + 1);
}

TEST_F(DialogTest, ModalDialogsNest) {
    TemplateWriter outer = sample();
    TemplateWriter inner = sample();
    INT_PTR innerResult = 0;
    // Ends whichever dialog is idle with ten times the depth: the inner run at depth 2 answers 20
    // and the outer one at depth 1 answers 10.
    tvp::setModalIdleHandler([](const tvp::ModalLoopIdle& idle) {
        EndDialog(idle.window, LPARAM(idle.depth) * 10);
        return true;
    });
    // Both dialogs share this handler; the inner WM_INITDIALOG runs at depth 1 and posts nothing,
    // and command 500 reaches only the outer dialog.
    g_handler = [&](HWND hwnd, UINT msg, WPARAM wp, LPARAM) -> INT_PTR {
        if (msg == WM_INITDIALOG && tvp::modalLoopDepth() == 0) {
            // Not yet in the outer loop: start the inner dialog from the outer's first command.
            PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(500, 0), 0);
        }
        if (msg == WM_COMMAND && LOWORD(wp) == 500 && tvp::modalLoopDepth() == 1) {
            // Runs the inner modal loop inside the outer one, owned by the outer dialog.
            innerResult = DialogBoxIndirectParamW(nullptr, inner.get(), hwnd, testDialogProc, 0);
            return TRUE;
        }
        return msg == WM_INITDIALOG;
    };
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, outer.get(), nullptr, testDialogProc, 0), 10);
    EXPECT_EQ(innerResult, 20);
}

TEST_F(DialogTest, CloseIsCancelAndEndDialogOnOtherWindowsFails) {
    TemplateWriter t = sample();
    HWND dlg = CreateDialogIndirectParamW(nullptr, t.get(), nullptr, testDialogProc, 0);
    log().clear();
    // WM_CLOSE reaches the dialog procedure as an IDCANCEL BN_CLICKED command.
    SendMessageW(dlg, WM_CLOSE, 0, 0);
    pump(dlg);
    EXPECT_EQ(commands(), (std::vector<WPARAM>{MAKEWPARAM(IDCANCEL, BN_CLICKED)}));
    HWND plain = CreateWindowExW(0, u"TestEdit", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    SetLastError(0);
    // A plain popup is not a dialog, so EndDialog fails with ERROR_WINDOW_NOT_DIALOG.
    EXPECT_FALSE(EndDialog(plain, 1));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_WINDOW_NOT_DIALOG));
    DestroyWindow(plain);
    // Once destroyed, the handle is invalid, and that error replaces the earlier one.
    EXPECT_FALSE(EndDialog(plain, 1));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
}

} // namespace
