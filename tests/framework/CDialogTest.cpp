// Dialogs from templates in memory: modal runs with no parent, OnInitDialog, OK and Cancel through
// the virtual handlers, modeless dialogs, and objects that end while their dialog runs.
#include "FrameworkFixture.h"

#include "framework/CDialog.h"

#include <functional>

namespace {

using fwtest::FrameworkTest;
using fwtest::TemplateWriter;

// Matches the Edit item in the template. The Static label before it has no WS_TABSTOP, so the Edit
// is the first control that can take focus.
constexpr WORD kEditId = 10;

// Builds a captioned modal-frame popup of 120 by 60 dialog units holding a label, an edit, a
// default OK button and a Cancel button. Each test keeps the returned writer in scope for as long
// as the dialog uses writer.get().
TemplateWriter dialogTemplate() {
    TemplateWriter writer(WS_POPUP | WS_CAPTION | DS_MODALFRAME, 120, 60, u"Details");
    writer.item(u"Static", u"Name", 0xFFFF, 0, 4, 4, 40, 10)
        .item(u"Edit", u"", kEditId, WS_TABSTOP | WS_BORDER, 50, 4, 60, 12)
        .item(u"Button", u"OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 10, 40, 40, 14)
        .item(u"Button", u"Cancel", IDCANCEL, WS_TABSTOP, 60, 40, 40, 14);
    return writer;
}

// Records every handler call so the tests can check how many times each one ran and on which
// object.
class Details : public CDialog {
public:
    using CDialog::CDialog;

    int initCalls{0};
    CWnd* boundAtInit{nullptr};
    int okCalls{0};
    int cancelCalls{0};
    // The number of OK commands to swallow before OK is allowed to end the dialog.
    int refusals{0};
    // When set, replaces the base OnOK. One test uses it to delete the object from inside its own
    // handler.
    std::function<void(Details*)> onOk;

    BOOL OnInitDialog() override {
        ++initCalls;
        // The test expects this to be the dialog object itself, so the handle must already be
        // bound to the object by the time WM_INITDIALOG reaches the handler.
        boundAtInit = CWnd::FromHandlePermanent(m_hWnd);
        // The default processing of WM_INITDIALOG must not start the dialog a second time.
        Default();
        // The test expects the base to return TRUE, which lets the dialog manager give focus to
        // the first tab-stop control.
        return CDialog::OnInitDialog();
    }
    void OnOK() override {
        ++okCalls;
        // With refusals set to 1, the first OK is swallowed and the second reaches the base. That
        // is why okCalls ends at 2.
        if (refusals > 0) {
            --refusals; // as a dialog whose scripts refuse to close
            return;
        }
        if (onOk) {
            onOk(this);
            return;
        }
        CDialog::OnOK();
    }
    void OnCancel() override {
        ++cancelCalls;
        CDialog::OnCancel();
    }
};

class CDialogTest : public FrameworkTest {
protected:
    // Runs one step of the scenario each time the dialog's loop has nothing to do.
    void whenIdle(std::vector<std::function<void(HWND dialog)>> steps) {
        m_steps = std::move(steps);
        // Acts only in dialog-box modal loops (MSGF_DIALOGBOX) and only while steps remain. In any
        // other case it answers false.
        tvp::setModalIdleHandler([this](const tvp::ModalLoopIdle& idle) {
            if (idle.kind != MSGF_DIALOGBOX || m_next >= m_steps.size()) {
                return false;
            }
            // The index advances before the step runs, so a step whose messages re-enter the loop
            // cannot run itself a second time.
            m_steps[m_next++](idle.window);
            return true;
        });
    }

    std::vector<std::function<void(HWND)>> m_steps;
    // whenIdle never resets this index, so tests that loop over cases reset it themselves before
    // each run.
    size_t m_next{0};
};

TEST_F(CDialogTest, AModalRunWithNoParentInitialisesOnceAndEndsThroughOnOk) {
    TemplateWriter writer = dialogTemplate();
    Details dialog;
    ASSERT_TRUE(dialog.InitModalIndirect(writer.get()));
    HWND seenDialog = nullptr;
    HWND focus = nullptr;
    HWND edit = nullptr;
    dialog.refusals = 1;
    whenIdle({
        [&](HWND window) {
            seenDialog = window;
            focus = GetFocus();
            edit = GetDlgItem(window, kEditId);
            EXPECT_EQ(GetWindow(window, GW_OWNER), nullptr) << "no parent, no owner";
            // A bare IDOK with no control handle, like an accelerator, and this first OK is the
            // one swallowed. The second step then sends a genuine button click with BN_CLICKED and
            // the button's handle.
            SendMessageW(window, WM_COMMAND, IDOK, 0); // refused
        },
        [&](HWND window) {
            EXPECT_TRUE(IsWindow(window)) << "a refused OK keeps the dialog";
            SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(window, IDOK)));
        },
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.initCalls, 1);
    EXPECT_EQ(dialog.boundAtInit, &dialog);
    EXPECT_EQ(dialog.okCalls, 2);
    EXPECT_NE(edit, nullptr);
    EXPECT_EQ(focus, edit) << "TRUE from OnInitDialog: the first control takes focus";
    // After DoModal returns, the object has dropped its handle, the handle no longer maps to any
    // object, and the window is gone.
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(seenDialog), nullptr);
    EXPECT_FALSE(IsWindow(seenDialog));
}

// Cancel, WM_CLOSE and Escape each reach OnCancel exactly once and return IDCANCEL. A direct
// EndDialog skips OnCancel and returns the code it was given, here 7.
TEST_F(CDialogTest, EveryWayOfClosingReachesTheHandlersAndTheResult) {
    struct Case {
        const char* name;
        std::function<void(HWND, Details&)> close;
        INT_PTR result;
        int cancels;
    };
    const Case cases[] = {
        {"Cancel button", [](HWND w, Details&) { SendMessageW(w, WM_COMMAND, IDCANCEL, 0); }, IDCANCEL, 1},
        {"closing the window", [](HWND w, Details&) { SendMessageW(w, WM_CLOSE, 0, 0); }, IDCANCEL, 1},
        {"Escape", [](HWND w, Details&) {
             MSG key{};
             key.hwnd = w;
             key.message = WM_KEYDOWN;
             key.wParam = VK_ESCAPE;
             // Escape is fed through IsDialogMessageW, which turns the key into an IDCANCEL
             // command just as the dialog manager does for a real key press.
             IsDialogMessageW(w, &key);
         }, IDCANCEL, 1},
        {"EndDialog", [](HWND, Details& d) { d.EndDialog(7); }, 7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemplateWriter writer = dialogTemplate();
        Details dialog;
        ASSERT_TRUE(dialog.InitModalIndirect(writer.get()));
        m_next = 0;
        whenIdle({[&](HWND window) { c.close(window, dialog); }});
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_EQ(dialog.cancelCalls, c.cancels);
    }
}

// With no template, initialisation fails, DoModal returns -1 without creating a window, and
// OnInitDialog never runs.
TEST_F(CDialogTest, WithoutATemplateThereIsNoRun) {
    Details dialog;
    EXPECT_FALSE(dialog.InitModalIndirect(nullptr));
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_EQ(dialog.initCalls, 0);
}

// Deleting the object inside OnOK must still let DoModal return and destroy the window. The result
// is IDOK if EndDialog ran before the delete, and -1 if it did not.
TEST_F(CDialogTest, ADialogObjectDeletedInsideItsHandlerEndsTheRunSafely) {
    struct Case {
        const char* name;
        bool endFirst;
        INT_PTR result;
    };
    for (const Case& c : {Case{"ended, then deleted", true, IDOK}, Case{"deleted while running", false, -1}}) {
        SCOPED_TRACE(c.name);
        TemplateWriter writer = dialogTemplate();
        // Created on the heap because the onOk handler deletes it.
        auto* dialog = new Details(writer.get());
        dialog->onOk = [c](Details* self) {
            if (c.endFirst) {
                self->EndDialog(IDOK);
            }
            delete self;
        };
        HWND window = nullptr;
        m_next = 0;
        whenIdle({[&](HWND w) {
            window = w;
            SendMessageW(w, WM_COMMAND, IDOK, 0);
        }});
        // DoModal is called through a pointer that the handler deletes during the call, so this
        // checks only the value returned and never touches the object again.
        EXPECT_EQ(dialog->DoModal(), c.result);
        EXPECT_FALSE(IsWindow(window));
    }
}

// CreateIndirect runs OnInitDialog and binds the handle before it returns. A second create on the
// same object fails. Leaving the scope destroys the window together with the object.
TEST_F(CDialogTest, AModelessDialogIsBoundFromItsStartAndDestroyedWithItsObject) {
    TemplateWriter writer = dialogTemplate();
    HWND window = nullptr;
    {
        Details dialog;
        ASSERT_TRUE(dialog.CreateIndirect(writer.get()));
        window = dialog.m_hWnd;
        EXPECT_EQ(dialog.initCalls, 1);
        EXPECT_EQ(CWnd::FromHandlePermanent(window), &dialog);
        EXPECT_FALSE(dialog.CreateIndirect(writer.get())) << "one window per object";
        SendMessageW(window, WM_COMMAND, IDCANCEL, 0);
        EXPECT_EQ(dialog.cancelCalls, 1);
    }
    EXPECT_FALSE(IsWindow(window));
}

} // namespace
