// The headless message box: answers from the policy, the record of every call, button sets and the
// default button, and refused styles.
#include <gtest/gtest.h>

#include <windows.h>

#include <tvp/testing/MessageBoxPolicy.h>

using tvp::MessageBoxCall;
using tvp::MessageBoxPolicy;

namespace {

TEST(MessageBox, AnswersQueuedButtonsThenTheCallbackThenTheDefault) {
    MessageBoxPolicy::Scope scope;
    MessageBoxPolicy::answerNext(IDNO);
    MessageBoxPolicy::answerNext(IDCANCEL);
    EXPECT_EQ(MessageBoxW(nullptr, u"first", u"Caption", MB_YESNOCANCEL), IDNO);
    EXPECT_EQ(MessageBoxW(nullptr, u"second", u"Caption", MB_YESNOCANCEL), IDCANCEL);
    // Nothing queued and no callback: Enter presses the default button.
    EXPECT_EQ(MessageBoxW(nullptr, u"third", u"Caption", MB_YESNO | MB_DEFBUTTON2), IDNO);
    int seen = 0;
    MessageBoxPolicy::setCallback([&seen](const MessageBoxCall& call) {
        ++seen;
        return call.text == u"retry?" ? IDRETRY : IDCANCEL;
    });
    EXPECT_EQ(MessageBoxW(nullptr, u"retry?", nullptr, MB_RETRYCANCEL), IDRETRY);
    MessageBoxPolicy::answerNext(IDIGNORE); // a queued answer comes before the callback
    EXPECT_EQ(MessageBoxW(nullptr, u"x", u"c", MB_ABORTRETRYIGNORE), IDIGNORE);
    EXPECT_EQ(seen, 1);
}

TEST(MessageBox, RecordsOwnerCaptionTextAndStyleOfEveryCall) {
    MessageBoxPolicy::Scope scope;
    HWND owner = reinterpret_cast<HWND>(uintptr_t(0x1234));
    MessageBoxW(owner, u"Feature: bad", u"Feature Parsing Error", MB_OK);
    MessageBoxW(nullptr, nullptr, nullptr, MB_SETFOREGROUND | MB_ICONQUESTION | MB_YESNO);
    std::vector<MessageBoxCall> calls = MessageBoxPolicy::calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].owner, owner);
    EXPECT_EQ(calls[0].caption, u"Feature Parsing Error");
    EXPECT_EQ(calls[0].text, u"Feature: bad");
    EXPECT_EQ(calls[0].style, UINT(MB_OK));
    EXPECT_EQ(calls[0].answer, IDOK);
    EXPECT_EQ(calls[1].caption, u"Error"); // the caption of a box that names none
    EXPECT_EQ(calls[1].text, u"");
    EXPECT_EQ(calls[1].style, UINT(0x10024));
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
    MessageBoxPolicy::setCallback([&asked](const MessageBoxCall&) {
        asked = true;
        return IDOK;
    });
    SetLastError(0);
    EXPECT_EQ(MessageBoxW(nullptr, u"t", u"c", 7), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_MSGBOX_STYLE));
    EXPECT_FALSE(asked);
    ASSERT_EQ(MessageBoxPolicy::callCount(), 1u);
    EXPECT_EQ(MessageBoxPolicy::calls()[0].answer, 0);
}

TEST(MessageBox, CallbackMayShowANestedBox) {
    MessageBoxPolicy::Scope scope;
    MessageBoxPolicy::setCallback([](const MessageBoxCall& call) {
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
    MessageBoxPolicy::setCallback([](const MessageBoxCall&) -> int { throw std::runtime_error("no user"); });
    EXPECT_EQ(MessageBoxW(nullptr, u"t", u"c", MB_OK), 0);
}

} // namespace
