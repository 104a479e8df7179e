// The headless message box: answers from the policy, the record of every call, button sets and the
// default button, and refused styles.
#include <gtest/gtest.h>

#include <windows.h>

#include <tvp/testing/MessageBoxPolicy.h>
#include <tvp/testing/dialogs.h>
#include <tvp/testing/windows.h>

using tvp::MessageBoxCall;
using tvp::MessageBoxPolicy;

namespace {

TEST(MessageBox, AnswersQueuedButtonsThenTheCallbackThenTheDefault) {
    MessageBoxPolicy::Scope scope;
    // Queued answers are used in order, one per call, before anything else is asked.
    MessageBoxPolicy::answerNext(IDNO);
    MessageBoxPolicy::answerNext(IDCANCEL);
    EXPECT_EQ(MessageBoxW(nullptr, u"first", u"Caption", MB_YESNOCANCEL), IDNO);
    EXPECT_EQ(MessageBoxW(nullptr, u"second", u"Caption", MB_YESNOCANCEL), IDCANCEL);
    // Nothing queued and no callback: Enter presses the default button.
    EXPECT_EQ(MessageBoxW(nullptr, u"third", u"Caption", MB_YESNO | MB_DEFBUTTON2), IDNO);
    // seen ends at 1 because the queued IDIGNORE answers the last box without asking the callback.
    int seen = 0;
    MessageBoxPolicy::setCallback([&seen](const MessageBoxCall& call) {
        ++seen;
        // The callback chooses from the recorded text of the call.
        return call.text == u"retry?" ? IDRETRY : IDCANCEL;
    });
    EXPECT_EQ(MessageBoxW(nullptr, u"retry?", nullptr, MB_RETRYCANCEL), IDRETRY);
    MessageBoxPolicy::answerNext(IDIGNORE); // a queued answer comes before the callback
    EXPECT_EQ(MessageBoxW(nullptr, u"x", u"c", MB_ABORTRETRYIGNORE), IDIGNORE);
    EXPECT_EQ(seen, 1);
}

TEST(MessageBox, RecordsOwnerCaptionTextAndStyleOfEveryCall) {
    MessageBoxPolicy::Scope scope;
    // 0x1234 is only a value to be recorded as the owner.
    HWND owner = reinterpret_cast<HWND>(uintptr_t(0x1234));
    MessageBoxW(owner, u"Feature: bad", u"Feature Parsing Error", MB_OK);
    // Text and caption are both null; the record below shows the default caption and an empty
    // text.
    MessageBoxW(nullptr, nullptr, nullptr, MB_SETFOREGROUND | MB_ICONQUESTION | MB_YESNO);
    std::vector<MessageBoxCall> calls = MessageBoxPolicy::calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].owner, owner);
    EXPECT_EQ(calls[0].caption, u"Feature Parsing Error");
    EXPECT_EQ(calls[0].text, u"Feature: bad");
    EXPECT_EQ(calls[0].style, UINT(MB_OK));
    // Nothing was queued and no callback set, so OK, the only button, is the answer.
    EXPECT_EQ(calls[0].answer, IDOK);
    EXPECT_EQ(calls[1].caption, u"Error"); // the caption of a box that names none
    EXPECT_EQ(calls[1].text, u"");
    // 0x10024 is the three flags passed: MB_SETFOREGROUND 0x10000, MB_ICONQUESTION 0x20 and
    // MB_YESNO 0x4, recorded unchanged.
    EXPECT_EQ(calls[1].style, UINT(0x10024));
    // With no MB_DEFBUTTON flag, Yes, the first button, is the default.
    EXPECT_EQ(calls[1].answer, IDYES);
    MessageBoxPolicy::clearCalls();
    EXPECT_EQ(MessageBoxPolicy::callCount(), 0u);
}

TEST(MessageBox, ButtonSetsAndDefaults) {
    struct Case {
        UINT style;
        std::vector<int> buttons;
        int defaultButton;
    };
    // Each row gives the buttons in the order shown and the one Enter presses. MB_DEFBUTTONn picks
    // the n-th button, and the first button is used when n is past the buttons or lands on Help.
    const Case cases[] = {
        {MB_OK, {IDOK}, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, {IDOK, IDCANCEL}, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, {IDABORT, IDRETRY, IDIGNORE}, IDIGNORE},
        {MB_YESNOCANCEL | MB_DEFBUTTON4, {IDYES, IDNO, IDCANCEL}, IDYES}, // beyond the buttons: the first
        {MB_YESNO | MB_ICONQUESTION, {IDYES, IDNO}, IDYES},
        {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, IDRETRY},
        {MB_CANCELTRYCONTINUE | MB_DEFBUTTON3, {IDCANCEL, IDTRYAGAIN, IDCONTINUE}, IDCONTINUE},
        {MB_OK | MB_HELP | MB_DEFBUTTON2, {IDOK, IDHELP}, IDOK}, // help does not close the box
        {7, {}, 0},
        {0xF, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        EXPECT_EQ(MessageBoxPolicy::buttonsOf(c.style), c.buttons);
        EXPECT_EQ(MessageBoxPolicy::defaultButtonOf(c.style), c.defaultButton);
    }
}

TEST(MessageBox, StyleWithoutButtonSetFailsWithoutAsking) {
    MessageBoxPolicy::Scope scope;
    bool asked = false;
    // asked shows whether the callback ran; an invalid style must fail before it would.
    MessageBoxPolicy::setCallback([&asked](const MessageBoxCall&) {
        asked = true;
        return IDOK;
    });
    SetLastError(0);
    // Style 7 has no button set, as the table above shows, so the call fails at once.
    EXPECT_EQ(MessageBoxW(nullptr, u"t", u"c", 7), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_MSGBOX_STYLE));
    EXPECT_FALSE(asked);
    // The refused call is still recorded, with answer 0.
    ASSERT_EQ(MessageBoxPolicy::callCount(), 1u);
    EXPECT_EQ(MessageBoxPolicy::calls()[0].answer, 0);
}

TEST(MessageBox, CallbackMayShowANestedBox) {
    MessageBoxPolicy::Scope scope;
    MessageBoxPolicy::setCallback([](const MessageBoxCall& call) {
        // The outer box runs at depth 0; the box opened from inside the callback runs at depth 1
        // and gets IDCANCEL.
        if (call.depth == 0) {
            MessageBoxW(nullptr, u"inner", u"Nested", MB_OKCANCEL);
            return IDYES;
        }
        return IDCANCEL;
    });
    EXPECT_EQ(MessageBoxW(nullptr, u"outer", u"Outer", MB_YESNO), IDYES);
    std::vector<MessageBoxCall> calls = MessageBoxPolicy::calls();
    ASSERT_EQ(calls.size(), 2u);
    // A call is recorded when it is answered, so the inner box comes first.
    EXPECT_EQ(calls[0].text, u"inner");
    EXPECT_EQ(calls[0].depth, 1u);
    EXPECT_EQ(calls[0].answer, IDCANCEL);
    EXPECT_EQ(calls[1].text, u"outer");
    EXPECT_EQ(calls[1].depth, 0u);
}

TEST(MessageBox, ThrowingCallbackStandsForABoxThatFailed) {
    MessageBoxPolicy::Scope scope;
    // The explicit int return type is needed: a lambda whose body only throws would otherwise
    // deduce void.
    MessageBoxPolicy::setCallback([](const MessageBoxCall&) -> int { throw std::runtime_error("no user"); });
    // The exception does not escape MessageBoxW; the call returns 0, as a failed box does.
    EXPECT_EQ(MessageBoxW(nullptr, u"t", u"c", MB_OK), 0);
}

// Without a policy answer the box is a modal dialog: a scenario sees its caption, text and buttons
// and presses one.
class MessageBoxDialog : public ::testing::Test {
protected:
    // Clearing the idle handler and the window system keeps one test's handler and windows from
    // reaching the next.
    void TearDown() override {
        tvp::setModalIdleHandler(nullptr);
        tvp::resetWindowSystem();
    }
    static std::u16string textOf(HWND w) {
        char16_t buffer[128] = {};
        // GetWindowTextW copies at most 127 units plus the terminator, so a longer title is cut.
        GetWindowTextW(w, buffer, 128);
        return buffer;
    }
    // Presses and releases the key, wrapped in Alt down and up when alt is set, so that Alt+letter
    // reaches the box as a mnemonic.
    static void tap(WORD vk, bool alt = false) {
        if (alt) {
            keybd_event(VK_MENU, 0, 0, 0);
        }
        keybd_event(BYTE(vk), 0, 0, 0);
        keybd_event(BYTE(vk), 0, KEYEVENTF_KEYUP, 0);
        if (alt) {
            keybd_event(VK_MENU, 0, KEYEVENTF_KEYUP, 0);
        }
    }
};

TEST_F(MessageBoxDialog, TheBoxShowsItsButtonsAndAnswersTheOnePressed) {
    // Nothing is queued and no callback is set, so the box runs as a modal dialog driven by the
    // idle handler.
    MessageBoxPolicy::Scope scope;
    HWND owner = CreateWindowExW(0, u"#32770", u"Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                 nullptr, nullptr, nullptr);
    std::vector<std::u16string> buttons;
    std::u16string caption;
    int focusedId = 0;
    bool ownerDisabled = false;
    int rounds = 0;
    tvp::setModalIdleHandler([&](const tvp::ModalLoopIdle& idle) {
        // Only the first idle round inspects and clicks; later rounds return false.
        if (rounds++ > 0) {
            return false;
        }
        EXPECT_EQ(idle.kind, MSGF_MESSAGEBOX);
        caption = textOf(idle.window);
        for (int id : {IDYES, IDNO, IDCANCEL}) {
            HWND b = GetDlgItem(idle.window, id);
            buttons.push_back(b ? textOf(b) : u"-");
        }
        // These are read while the box is open: the focus sits on the default button and the owner
        // is disabled.
        focusedId = GetDlgCtrlID(GetFocus());
        ownerDisabled = !IsWindowEnabled(owner);
        // The user clicks No.
        HWND no = GetDlgItem(idle.window, IDNO);
        RECT r;
        GetWindowRect(no, &r);
        // The click lands at the centre of No's screen rectangle, so the answer comes from a mouse
        // hit on that button.
        SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
        mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
        return true;
    });
    EXPECT_EQ(MessageBoxW(owner, u"Save the changes?", u"Question", MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2),
              IDNO);
    EXPECT_EQ(caption, u"Question");
    EXPECT_EQ(buttons, (std::vector<std::u16string>{u"&Yes", u"&No", u"Cancel"}));
    EXPECT_EQ(focusedId, IDNO); // the default button has the focus
    EXPECT_TRUE(ownerDisabled);
    // Once the box has closed, the owner is enabled again.
    EXPECT_TRUE(IsWindowEnabled(owner));
    ASSERT_EQ(MessageBoxPolicy::callCount(), 1u);
    EXPECT_EQ(MessageBoxPolicy::calls()[0].answer, IDNO);
    EXPECT_EQ(MessageBoxPolicy::calls()[0].owner, owner);
}

TEST_F(MessageBoxDialog, KeysAnswerAsTheBoxAllows) {
    MessageBoxPolicy::Scope scope;
    struct Case {
        UINT style;
        WORD vk;
        bool alt;
        int expected;
    };
    const Case cases[] = {
        {MB_YESNO, 'N', true, IDNO},             // a mnemonic
        {MB_OKCANCEL, VK_ESCAPE, false, IDCANCEL}, // Escape is Cancel
        {MB_OK, VK_ESCAPE, false, IDOK},           // a box with only OK answers OK to Escape
        {MB_YESNO, VK_ESCAPE, false, IDYES},       // no Cancel: Escape does nothing, the box idles, Enter
        {MB_RETRYCANCEL | MB_DEFBUTTON2, VK_RETURN, false, IDCANCEL},
    };
    for (const Case& c : cases) {
        // The handler is replaced for each case, and pressed makes it tap the key only once.
        bool pressed = false;
        tvp::setModalIdleHandler([&](const tvp::ModalLoopIdle&) {
            if (pressed) {
                return false;
            }
            pressed = true;
            tap(c.vk, c.alt);
            return true;
        });
        EXPECT_EQ(MessageBoxW(nullptr, u"text", u"caption", c.style), c.expected) << c.style << " " << c.vk;
    }
}

} // namespace
