// Window objects: the permanent map, subclassing and giving windows back, dispatch through the
// message maps with default processing, notification reflection, objects that end inside their own
// handlers, and exceptions thrown by handlers.
#include "FrameworkFixture.h"

#include "framework/CButton.h"
#include "framework/CListBox.h"
#include "framework/CException.h"
#include "framework/CWnd.h"

#include <commctrl.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace {

using fwtest::FrameworkTest;
using fwtest::kAnsweredByOriginal;
using fwtest::seenOf;

// The message number the tests use as the engine's private message. Probe maps it to OnPrivate,
// which answers the sum of wParam and lParam.
constexpr UINT kPrivate = 0x2400;
// These three numbers map to handlers that throw the framework's exception, throw a
// std::runtime_error, or run inHandler.
constexpr UINT kThrows = WM_USER + 300;
constexpr UINT kThrowsOther = WM_USER + 301;
constexpr UINT kDeletes = WM_USER + 302;

// A window object that counts what reaches it and can be told to act inside a handler.
class Probe : public CWnd {
public:
    // Records each message an ON_MESSAGE handler saw, in arrival order.
    std::vector<UINT> handled;
    // Records the command identifiers that reached OnSeven or OnRange, in arrival order.
    std::vector<UINT> commands;
    // Called by OnDeletes. The deletion test sets it to destroy the window and delete the object
    // from inside the handler.
    std::function<void()> inHandler;
    // When set, PostNcDestroy counts its calls here, so a test can check it runs once when the
    // window ends.
    int* postNcDestroyCalls{nullptr};

protected:
    // A send with 40 and 2 answers 42. That shows the mapped handler answered, not the original
    // procedure.
    LRESULT OnPrivate(WPARAM wParam, LPARAM lParam) {
        handled.push_back(kPrivate);
        return LRESULT(wParam + lParam);
    }
    // Default processing answers what the original procedure answers (77).
    LRESULT OnAnswered(WPARAM, LPARAM) {
        handled.push_back(kAnsweredByOriginal);
        // The +1 separates the object's share from the original's: the original answers 77 and the
        // send sees 78.
        return Default() + 1;
    }
    // Thrown as a heap pointer, the form the window procedure reports in a message box, as
    // NoExceptionLeavesTheWindowProcedure checks.
    LRESULT OnThrows(WPARAM, LPARAM) { throw new CResourceException(u"The handler failed."); }
    LRESULT OnThrowsOther(WPARAM, LPARAM) { throw std::runtime_error("not the framework's"); }
    // The callback may delete this object. After it returns, the handler only returns a constant.
    LRESULT OnDeletes(WPARAM, LPARAM) {
        if (inHandler) {
            inHandler();
        }
        return 5;
    }
    void OnSeven() { commands.push_back(7); }
    // ON_COMMAND_RANGE passes the identifier, so a command 25 is recorded as 25.
    void OnRange(UINT id) { commands.push_back(id); }
    void PostNcDestroy() override {
        if (postNcDestroyCalls) {
            ++*postNcDestroyCalls;
        }
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Probe, CWnd)
ON_MESSAGE(kPrivate, OnPrivate)
ON_MESSAGE(kAnsweredByOriginal, OnAnswered)
ON_MESSAGE(kThrows, OnThrows)
ON_MESSAGE(kThrowsOther, OnThrowsOther)
ON_MESSAGE(kDeletes, OnDeletes)
ON_COMMAND(7, OnSeven)
ON_COMMAND_RANGE(20, 29, OnRange)
END_MESSAGE_MAP()

// A derived class answers one message itself and leaves the rest to its base's map.
class DerivedProbe : public Probe {
protected:
    LRESULT OnPrivateToo(WPARAM, LPARAM) {
        handled.push_back(kPrivate + 1);
        return -1;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(DerivedProbe, Probe)
ON_MESSAGE(kPrivate, OnPrivateToo)
END_MESSAGE_MAP()

using CWndTest = FrameworkTest;

// Every refused Attach or SubclassWindow must leave the existing binding in place and leave the
// refused object's m_hWnd null.
TEST_F(CWndTest, ThePermanentMapBindsOneObjectToOneWindow) {
    HWND first = makeWindow();
    HWND second = makeWindow();
    CWnd a;
    CWnd b;
    ASSERT_TRUE(a.Attach(first));
    EXPECT_EQ(CWnd::FromHandlePermanent(first), &a);
    // For a bound window, FromHandle answers the permanent object itself.
    EXPECT_EQ(CWnd::FromHandle(first), &a);

    EXPECT_FALSE(b.Attach(first)) << "a window is bound to one object";
    EXPECT_FALSE(a.Attach(second)) << "an object is bound to one window";
    EXPECT_FALSE(b.SubclassWindow(first));
    EXPECT_EQ(CWnd::FromHandlePermanent(first), &a);
    EXPECT_EQ(b.m_hWnd, nullptr);

    // Detach returns the handle and removes it from the permanent map; the second call has nothing
    // left to return.
    EXPECT_EQ(a.Detach(), first);
    EXPECT_EQ(a.Detach(), nullptr) << "detaching twice gives nothing the second time";
    EXPECT_EQ(CWnd::FromHandlePermanent(first), nullptr);
    EXPECT_TRUE(b.Attach(first)) << "a window let go can be bound again";
    b.Detach();
}

// For a live window no object is bound to, FromHandle makes a temporary object. Later calls reuse
// it, and it can neither bind nor detach.
TEST_F(CWndTest, FromHandleAnswersNullForNullAndDeadHandlesAndAStandInForUnboundWindows) {
    HWND window = makeWindow();
    CWnd* standIn = CWnd::FromHandle(window);
    ASSERT_NE(standIn, nullptr);
    EXPECT_EQ(standIn->m_hWnd, window);
    EXPECT_EQ(CWnd::FromHandle(window), standIn) << "the same stand-in while the window lives";
    EXPECT_EQ(CWnd::FromHandlePermanent(window), nullptr) << "a stand-in is not bound";
    EXPECT_FALSE(standIn->Attach(makeWindow()));
    EXPECT_EQ(standIn->Detach(), nullptr);

    DestroyWindow(window);
    // Once the window is destroyed, FromHandle answers null rather than the old temporary object.
    EXPECT_EQ(CWnd::FromHandle(window), nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(window), nullptr);
    EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);

    CWnd object;
    EXPECT_FALSE(object.Attach(nullptr));
    EXPECT_FALSE(object.Attach(window)) << "a dead handle cannot be bound";
    EXPECT_FALSE(object.SubclassWindow(window));
    // Empties the temporary map that the earlier FromHandle calls filled.
    CWnd::DeleteTempMap();
}

TEST_F(CWndTest, SubclassingPutsTheObjectInFrontAndGivingBackRestoresTheProcedure) {
    HWND window = makeWindow();
    // Kept so the test can check that UnsubclassWindow writes back exactly this procedure.
    auto original = GetWindowLongPtrW(window, GWLP_WNDPROC);
    Probe probe;
    ASSERT_TRUE(probe.SubclassWindow(window));
    EXPECT_NE(GetWindowLongPtrW(window, GWLP_WNDPROC), original);

    EXPECT_EQ(SendMessageW(window, kPrivate, 40, 2), 42);
    // seenOf lists what the recording procedure logged, so an empty list means the message stopped
    // at the object.
    EXPECT_TRUE(seenOf(window, kPrivate).empty()) << "a handled message does not reach the original";
    EXPECT_EQ(SendMessageW(window, kAnsweredByOriginal, 0, 0), 78) << "Default gives the original's answer";
    EXPECT_EQ(seenOf(window, kAnsweredByOriginal).size(), 1u);
    SendMessageW(window, WM_USER + 5, 1, 2);
    EXPECT_EQ(seenOf(window, WM_USER + 5).size(), 1u) << "an unmapped message goes to the original";

    // Giving back returns the handle, restores the procedure and clears m_hWnd. A second call
    // answers null.
    EXPECT_EQ(probe.UnsubclassWindow(), window);
    EXPECT_EQ(GetWindowLongPtrW(window, GWLP_WNDPROC), original);
    EXPECT_EQ(probe.m_hWnd, nullptr);
    // This now goes straight to the original procedure, so handled keeps only the two messages
    // sent before.
    SendMessageW(window, kPrivate, 1, 1);
    EXPECT_EQ(probe.handled, (std::vector<UINT>{kPrivate, kAnsweredByOriginal}))
        << "the object sees nothing after giving the window back";
    EXPECT_EQ(probe.UnsubclassWindow(), nullptr);
}

// Another procedure subclassed the window after the object did; it calls the object's procedure
// with CallWindowProcW.
WNDPROC g_below = nullptr;
// Forwards every message to the procedure it replaced, which was the object's procedure at the
// time it was installed.
LRESULT CALLBACK foreignProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return CallWindowProcW(g_below, window, message, wParam, lParam);
}

// Here the object's procedure is no longer first in the chain, so writing the old procedure back
// would drop foreignProc. The test checks that foreignProc stays in front and still reaches the
// original after the object is gone.
TEST_F(CWndTest, GivingBackUnderAForeignSubclassKeepsTheChainWhole) {
    HWND window = makeWindow();
    auto probe = std::make_unique<Probe>();
    ASSERT_TRUE(probe->SubclassWindow(window));
    // SetWindowLongPtrW returns the replaced procedure, the object's, which foreignProc then
    // calls.
    g_below = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&foreignProc)));

    EXPECT_EQ(probe->UnsubclassWindow(), window);
    EXPECT_EQ(GetWindowLongPtrW(window, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&foreignProc))
        << "the foreign procedure stays in front";
    probe.reset();
    EXPECT_EQ(SendMessageW(window, kAnsweredByOriginal, 0, 0), 77) << "the original still answers";
    SendMessageW(window, kPrivate, 0, 0);
    EXPECT_EQ(seenOf(window, kPrivate).size(), 1u);

    Probe again;
    ASSERT_TRUE(again.SubclassWindow(window)) << "the window can be subclassed again";
    // OnPrivate answers 3 + 4 = 7, so the new object is in front again.
    EXPECT_EQ(SendMessageW(window, kPrivate, 3, 4), 7);
    EXPECT_EQ(again.handled.size(), 1u);
    again.UnsubclassWindow();
}

// Expected results: kPrivate gets -1 from the derived map, and kAnsweredByOriginal falls back to
// Probe's entry, giving 78.
TEST_F(CWndTest, DerivedMapsComeFirstAndFallBackToTheBase) {
    HWND window = makeWindow();
    DerivedProbe probe;
    ASSERT_TRUE(probe.SubclassWindow(window));
    EXPECT_EQ(SendMessageW(window, kPrivate, 1, 1), -1);
    EXPECT_EQ(SendMessageW(window, kAnsweredByOriginal, 0, 0), 78);
    EXPECT_EQ(probe.handled, (std::vector<UINT>{kPrivate + 1, kAnsweredByOriginal}));

    SendMessageW(window, WM_COMMAND, MAKEWPARAM(7, 0), 0);
    // The high word of wParam is the notification code. An accelerator sends 1, and ON_COMMAND
    // still maps it.
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(7, 1), 0); // an accelerator's command
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(25, 0), 0);
    // 30 lies outside ON_COMMAND_RANGE(20, 29), so only this command has no entry.
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(30, 0), 0);
    EXPECT_EQ(probe.commands, (std::vector<UINT>{7, 7, 25}));
    EXPECT_EQ(seenOf(window, WM_COMMAND).size(), 1u) << "only the unmapped command reaches the original";
}

// WM_NCDESTROY passes through the object: the framework unbinds it, clears m_hWnd and calls
// PostNcDestroy once, while the original procedure still receives the message.
TEST_F(CWndTest, TheEndOfTheWindowEndsTheBindingAndCallsPostNcDestroyOnce) {
    int calls = 0;
    Probe probe;
    probe.postNcDestroyCalls = &calls;
    HWND window = makeWindow();
    ASSERT_TRUE(probe.SubclassWindow(window));
    DestroyWindow(window);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(probe.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(window), nullptr);
    EXPECT_EQ(seenOf(window, WM_NCDESTROY).size(), 1u) << "the original procedure sees its last message";
}

// Both objects end at the closing brace. One subclassed a fixture window; the other made its own
// window with CreateEx.
TEST_F(CWndTest, AnObjectEndingGivesBackWhatItSubclassedAndDestroysWhatItMade) {
    HWND borrowed = makeWindow();
    HWND made = nullptr;
    {
        Probe subclassing;
        ASSERT_TRUE(subclassing.SubclassWindow(borrowed));
        Probe maker;
        // Made in the recording class and bound to the object, so the window answers kPrivate with
        // 2 + 2 = 4.
        ASSERT_TRUE(maker.CreateEx(0, fwtest::kRecording, u"made", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
        made = maker.m_hWnd;
        EXPECT_EQ(CWnd::FromHandlePermanent(made), &maker);
        EXPECT_EQ(SendMessageW(made, kPrivate, 2, 2), 4);
    }
    // The borrowed window outlives its object, and 77 shows its original procedure is in front
    // again.
    EXPECT_TRUE(IsWindow(borrowed));
    EXPECT_EQ(SendMessageW(borrowed, kAnsweredByOriginal, 0, 0), 77);
    EXPECT_FALSE(IsWindow(made));
}

// Objects deleted inside their own handlers, in the ways an engine does it.
TEST_F(CWndTest, AnObjectDeletedInsideItsOwnHandlerIsNotTouchedAgain) {
    // madeByObject picks CreateEx over SubclassWindow. destroyFirst destroys the window inside the
    // handler before deleting the object.
    struct Case {
        const char* name;
        bool madeByObject;
        bool destroyFirst;
    };
    for (const Case& c : {Case{"subclassed, deleted", false, false}, Case{"made, deleted", true, false},
                          Case{"subclassed, window destroyed then deleted", false, true}}) {
        SCOPED_TRACE(c.name);
        auto* probe = new Probe;
        HWND window = nullptr;
        if (c.madeByObject) {
            ASSERT_TRUE(probe->CreateEx(0, fwtest::kRecording, u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
            window = probe->m_hWnd;
        } else {
            window = makeWindow();
            ASSERT_TRUE(probe->SubclassWindow(window));
        }
        // Captures by value, because the object that holds this lambda is deleted while the lambda
        // runs.
        probe->inHandler = [probe, window, c] {
            if (c.destroyFirst) {
                DestroyWindow(window);
            }
            delete probe;
        };
        // The handler's 5 must still come back, with nothing after the handler touching the
        // deleted object.
        EXPECT_EQ(SendMessageW(window, kDeletes, 0, 0), 5);
        EXPECT_EQ(CWnd::FromHandlePermanent(window), nullptr);
        // Only the subclassed-then-deleted case leaves a live window, answered again by its
        // original procedure with 77. A window the object made ends with it.
        EXPECT_EQ(IsWindow(window), !c.madeByObject && !c.destroyFirst);
        if (IsWindow(window)) {
            EXPECT_EQ(SendMessageW(window, kAnsweredByOriginal, 0, 0), 77);
            DestroyWindow(window);
        }
    }
}

// An object that deletes itself when its window ends, as windows that own themselves do.
class SelfOwned : public Probe {
protected:
    // Deleting here, at the very end of the window, must be the framework's last use of the
    // object.
    void PostNcDestroy() override { delete this; }
};

// Nothing but PostNcDestroy deletes the object, and the binding is gone afterwards.
TEST_F(CWndTest, PostNcDestroyMayDeleteTheObject) {
    auto* object = new SelfOwned;
    HWND window = makeWindow();
    ASSERT_TRUE(object->SubclassWindow(window));
    EXPECT_TRUE(DestroyWindow(window));
    EXPECT_EQ(CWnd::FromHandlePermanent(window), nullptr);
}

TEST_F(CWndTest, NoExceptionLeavesTheWindowProcedure) {
    // While this scope lives, message boxes the framework asks for are recorded and read below
    // through calls() and callCount().
    tvp::MessageBoxPolicy::Scope boxes;
    HWND window = makeWindow();
    Probe probe;
    ASSERT_TRUE(probe.SubclassWindow(window));

    // The window procedure catches the framework's exception, shows its message once and answers
    // 0.
    EXPECT_EQ(SendMessageW(window, kThrows, 0, 0), 0);
    auto calls = tvp::MessageBoxPolicy::calls();
    ASSERT_EQ(calls.size(), 1u) << "the framework's exception reports itself";
    EXPECT_EQ(calls[0].text, u"The handler failed.");

    // Any other exception is caught and answered 0 with no box, so the count stays at 1.
    EXPECT_EQ(SendMessageW(window, kThrowsOther, 0, 0), 0);
    EXPECT_EQ(tvp::MessageBoxPolicy::callCount(), 1u) << "another exception is answered 0 without a report";
    EXPECT_EQ(SendMessageW(window, kPrivate, 1, 2), 3) << "the window goes on working";
}

// --- Reflection ---

constexpr UINT kClickedButNotReflected = BN_DOUBLECLICKED;

// A control object with reflected entries and owner drawing, which records what its parent offers it.
class ReflectingButton : public CButton {
public:
    // Holds each message the parent offered through OnChildNotify, whether or not the map had an
    // entry for it.
    std::vector<UINT> offered;
    std::vector<std::string> got;
    // When true, OnClicked declines the click so that the parent's own entry runs.
    bool passClicksOn{false};
    // What CtlColor hands back. Null gives no brush, and colouring stays with the parent.
    HBRUSH brush{nullptr};

    void DrawItem(LPDRAWITEMSTRUCT item) override { got.push_back("draw " + std::to_string(item->itemID)); }

protected:
    // Records each offer first, then lets CButton search the reflected entries and answer.
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        offered.push_back(message);
        return CButton::OnChildNotify(message, wParam, lParam, result);
    }
    // With ON_CONTROL_REFLECT_EX, TRUE keeps the notification at the control and FALSE passes it
    // on to the parent's map.
    BOOL OnClicked() {
        got.push_back("clicked");
        return passClicksOn ? FALSE : TRUE;
    }
    // The 0x20 it sets is what the sender gets back; the parent answers 0x99, so the result shows
    // who answered.
    void OnCustomDraw(NMHDR* header, LRESULT* result) {
        got.push_back("custom draw");
        *result = 0x20;
    }
    // type is the kind of control being coloured, the message's offset from WM_CTLCOLORMSGBOX.
    HBRUSH CtlColor(CDC* dc, UINT type) {
        got.push_back("colour " + std::to_string(type));
        return brush;
    }
    void HScroll(UINT code, UINT position) { got.push_back("scroll " + std::to_string(code) + " " + std::to_string(position)); }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ReflectingButton, CButton)
ON_CONTROL_REFLECT_EX(BN_CLICKED, OnClicked)
ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
ON_WM_CTLCOLOR_REFLECT()
ON_WM_HSCROLL_REFLECT()
END_MESSAGE_MAP()

// The parent: its own entries for the same notifications, to show who answered.
class Parent : public Probe {
public:
    std::vector<std::string> got;

protected:
    void OnButton() { got.push_back("parent clicked"); }
    void OnButtonDouble() { got.push_back("parent double"); }
    // Answers 0x99, a value the control never gives, so a result of 0x99 shows the parent
    // answered.
    void OnNotifyFromButton(NMHDR*, LRESULT* result) {
        got.push_back("parent notify");
        *result = 0x99;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Parent, Probe)
ON_BN_CLICKED(5, OnButton)
ON_CONTROL(kClickedButNotReflected, 5, OnButtonDouble)
ON_NOTIFY(NM_CUSTOMDRAW, 5, OnNotifyFromButton)
ON_NOTIFY(NM_CLICK, 5, OnNotifyFromButton)
END_MESSAGE_MAP()

class ReflectionTest : public FrameworkTest {
protected:
    // The button window is a child with identifier 5 of the parent window. Both are subclassed so
    // the parent's map can offer notifications to the button's object.
    void SetUp() override {
        FrameworkTest::SetUp();
        parentWindow = makeWindow();
        buttonWindow = makeWindow(parentWindow, 5);
        ASSERT_TRUE(parent.SubclassWindow(parentWindow));
        ASSERT_TRUE(button.SubclassWindow(buttonWindow));
    }
    // The child is given back before its parent.
    void TearDown() override {
        button.UnsubclassWindow();
        parent.UnsubclassWindow();
        FrameworkTest::TearDown();
    }
    // Sends WM_NOTIFY to the parent with idFrom 5. hwndFrom is from, and it decides whether the
    // notification counts as coming from the parent's child.
    LRESULT notify(UINT code, HWND from) {
        NMHDR header{from, 5, code};
        return SendMessageW(parentWindow, WM_NOTIFY, 5, reinterpret_cast<LPARAM>(&header));
    }

    HWND parentWindow{nullptr};
    HWND buttonWindow{nullptr};
    Parent parent;
    ReflectingButton button;
};

TEST_F(ReflectionTest, CommandsAndNotificationsGoToTheControlFirst) {
    LPARAM from = reinterpret_cast<LPARAM>(buttonWindow);
    SendMessageW(parentWindow, WM_COMMAND, MAKEWPARAM(5, BN_CLICKED), from);
    EXPECT_EQ(button.got, (std::vector<std::string>{"clicked"}));
    EXPECT_TRUE(parent.got.empty()) << "the control answered";

    button.passClicksOn = true;
    SendMessageW(parentWindow, WM_COMMAND, MAKEWPARAM(5, BN_CLICKED), from);
    EXPECT_EQ(parent.got, (std::vector<std::string>{"parent clicked"})) << "a declining control passes it on";

    SendMessageW(parentWindow, WM_COMMAND, MAKEWPARAM(5, kClickedButNotReflected), from);
    EXPECT_EQ(parent.got.back(), "parent double") << "a notification the control has no entry for";

    // NM_CUSTOMDRAW has a reflected entry, so the control's 0x20 returns and the parent's entry
    // does not run. NM_CLICK has no such entry, so the parent answers 0x99.
    EXPECT_EQ(notify(NM_CUSTOMDRAW, buttonWindow), 0x20);
    EXPECT_EQ(notify(NM_CLICK, buttonWindow), 0x99);
    EXPECT_EQ(button.got.back(), "custom draw");
    EXPECT_EQ(parent.got.back(), "parent notify");
}

TEST_F(ReflectionTest, OwnerDrawColourAndScrollReachTheControl) {
    // Names control 5 and item 3 from the button window. DrawItem records "draw 3" and the parent
    // answers TRUE.
    DRAWITEMSTRUCT draw{ODT_BUTTON, 5, 3, ODA_DRAWENTIRE, 0, buttonWindow, nullptr, {0, 0, 10, 10}, 0};
    EXPECT_EQ(SendMessageW(parentWindow, WM_DRAWITEM, 5, reinterpret_cast<LPARAM>(&draw)), TRUE);

    HBRUSH brush = GetSysColorBrush(COLOR_WINDOW);
    button.brush = brush;
    HDC dc = GetDC(parentWindow);
    LPARAM from = reinterpret_cast<LPARAM>(buttonWindow);
    // The brush the control returns becomes the parent's answer.
    EXPECT_EQ(SendMessageW(parentWindow, WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc), from),
              reinterpret_cast<LRESULT>(brush));
    button.brush = nullptr;
    SendMessageW(parentWindow, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), from);
    EXPECT_EQ(seenOf(parentWindow, WM_CTLCOLORSTATIC).size(), 1u) << "a null brush leaves colouring to the parent";
    ReleaseDC(parentWindow, dc);

    // A scroll message whose lParam is the button reaches HScroll with its code and position. A
    // message with lParam 0 concerns the parent's own bar and is not offered.
    SendMessageW(parentWindow, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 12), from);
    SendMessageW(parentWindow, WM_HSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0); // the parent's own bar
    EXPECT_EQ(button.got, (std::vector<std::string>{"draw 3", "colour " + std::to_string(WM_CTLCOLORBTN - WM_CTLCOLORMSGBOX),
                                                     "colour " + std::to_string(WM_CTLCOLORSTATIC - WM_CTLCOLORMSGBOX),
                                                     "scroll " + std::to_string(SB_THUMBPOSITION) + " 12"}));
}

TEST_F(ReflectionTest, PrivateMessagesAndNotificationsFromOtherWindowsAreNotReflected) {
    // The engine's private message has the number of a reflected WM_USER in the common controls'
    // numbering; it belongs to the window it is sent to, whatever its parameters name.
    LPARAM from = reinterpret_cast<LPARAM>(buttonWindow);
    // The answer is 1 + from: the parent's OnPrivate ran, and the lParam naming the button did not
    // divert it.
    EXPECT_EQ(SendMessageW(parentWindow, kPrivate, 1, from), 1 + from);
    // The posted copy goes through DispatchMessageW, and the loop runs until the queue is empty.
    PostMessageW(parentWindow, kPrivate, 2, 0);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageW(&msg);
    }
    EXPECT_EQ(parent.handled, (std::vector<UINT>{kPrivate, kPrivate}));
    EXPECT_TRUE(button.offered.empty());

    // A notification whose sender is not the parent's child (a sheet telling its page, say) is not
    // offered back to the sender's object.
    HWND stranger = makeWindow();
    ReflectingButton strangerObject;
    ASSERT_TRUE(strangerObject.SubclassWindow(stranger));
    // The parent's own entry answers 0x99, because the stranger is not its child and the
    // stranger's reflected entry is never tried.
    EXPECT_EQ(notify(NM_CUSTOMDRAW, stranger), 0x99);
    SendMessageW(parentWindow, WM_COMMAND, MAKEWPARAM(5, BN_CLICKED), reinterpret_cast<LPARAM>(stranger));
    EXPECT_TRUE(strangerObject.offered.empty());
    EXPECT_EQ(parent.got, (std::vector<std::string>{"parent notify", "parent clicked"}));
    strangerObject.UnsubclassWindow();
}

// A list box measured by its object: WM_MEASUREITEM names the control only by its identifier.
class MeasuredList : public CListBox {
public:
    std::vector<UINT> measured;
    // Sets a fixed height of 21 on each item the parent passes on.
    void MeasureItem(LPMEASUREITEMSTRUCT item) override {
        measured.push_back(item->itemID);
        item->itemHeight = 21;
    }
};

TEST_F(ReflectionTest, MeasuringFindsTheControlByItsIdentifierButNeverForMenus) {
    HWND listWindow = makeWindow(parentWindow, 6);
    MeasuredList list;
    ASSERT_TRUE(list.SubclassWindow(listWindow));

    // The fields are type, control 6, item 4, width 0 and height 13. The list's object is found by
    // CtlID 6 and sets the height to 21.
    MEASUREITEMSTRUCT item{ODT_LISTBOX, 6, 4, 0, 13, 0};
    EXPECT_EQ(SendMessageW(parentWindow, WM_MEASUREITEM, 6, reinterpret_cast<LPARAM>(&item)), TRUE);
    EXPECT_EQ(item.itemHeight, 21u);

    // An ODT_MENU item with the same CtlID 6 must not reach the list, so its height stays 13.
    MEASUREITEMSTRUCT menuItem{ODT_MENU, 6, 9, 0, 13, 0};
    SendMessageW(parentWindow, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&menuItem));
    EXPECT_EQ(menuItem.itemHeight, 13u);
    // No control has identifier 99, so nobody measures this item.
    MEASUREITEMSTRUCT nobody{ODT_LISTBOX, 99, 1, 0, 13, 0};
    SendMessageW(parentWindow, WM_MEASUREITEM, 99, reinterpret_cast<LPARAM>(&nobody));
    EXPECT_EQ(list.measured, (std::vector<UINT>{4}));
    // The menu item and identifier 99 go to the parent's original procedure; the measured list
    // item does not.
    EXPECT_EQ(fwtest::seenOf(parentWindow, WM_MEASUREITEM).size(), 2u) << "the rest reach the parent's own procedure";
    list.UnsubclassWindow();
}

} // namespace
