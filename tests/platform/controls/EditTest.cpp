/*
 * Drives single- and multi-line edit controls under the fixture's parent window and checks their
 * text, selection, undo buffer, typing limit, styles and painting. Each test creates its edits as
 * children of that parent, acts on them through the harness's keyboard, mouse and clipboard
 * helpers or through direct messages, and then compares the text, the EM_GETSEL offsets and the
 * WM_COMMAND codes that commands() reads back from the parent's notes. Where a check depends on a
 * clean log, notes() is cleared just before the step under test. parentHook() lets a test act
 * inside the parent's handling, as when a handler destroys the edit in the middle of a
 * notification.
 */
#include "ControlsFixture.h"

#include "harness/GuiControls1.h"
#include "harness/GuiDriver.h"
#include "harness/TempDir.h"

using namespace controlstest;

namespace {

using Edits = ControlsFixture;

// Reads the control's whole text through the harness as a UTF-16 string, so the tests compare it
// directly with u"" literals.
std::u16string text(HWND e) {
    return harness::controlText(e);
}

// EM_GETSEL writes the start and end character offsets into the two DWORDs. A caret after three
// characters with nothing selected gives (3, 3).
std::pair<DWORD, DWORD> sel(HWND e) {
    DWORD a = 0, b = 0;
    SendMessageW(e, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    return {a, b};
}

TEST_F(Edits, TypingInsertsAtTheCaretAndReportsEachChange) {
    // Identifier 5 is what each WM_COMMAND note from this edit carries in its value field.
    HWND e = control(WC_EDITW, WS_BORDER | ES_AUTOHSCROLL, RECT{10, 10, 200, 32}, 5);
    harness::typeInto(e, u"abc");
    EXPECT_EQ(text(e), u"abc");
    EXPECT_EQ(sel(e), std::make_pair(DWORD(3), DWORD(3)));
    // Focus comes first, then one EN_UPDATE and EN_CHANGE pair for each character typed, so three
    // characters give six codes after EN_SETFOCUS.
    EXPECT_EQ(commands(), (std::vector<WORD>{EN_SETFOCUS, EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE, EN_UPDATE,
                                             EN_CHANGE}));
    EXPECT_TRUE(harness::editState(e).modified);
    // Home, Shift+Right selects the first two characters; typing replaces them.
    harness::pressKey(VK_HOME);
    harness::pressKey(VK_RIGHT, harness::Shift);
    harness::pressKey(VK_RIGHT, harness::Shift);
    EXPECT_EQ(sel(e), std::make_pair(DWORD(0), DWORD(2)));
    // The "ab" selected in "abc" is replaced by the X, which leaves "Xc" with the caret at offset
    // 1.
    harness::typeText(u"X");
    EXPECT_EQ(text(e), u"Xc");
    // Backspace and Delete.
    harness::pressKey(VK_BACK);
    EXPECT_EQ(text(e), u"c");
    harness::pressKey(VK_DELETE);
    EXPECT_EQ(text(e), u"");
    harness::pressKey(VK_END);
    harness::typeText(u"12");
    // Left puts the caret between "1" and "2", so Delete removes the "2".
    harness::pressKey(VK_LEFT);
    harness::pressKey(VK_DELETE);
    EXPECT_EQ(text(e), u"1");
}

// Only the single-line edit may notify here: the parent must receive exactly two notes from
// identifier 1 and none from the multi-line edit (identifier 2).
TEST_F(Edits, SetTextNotifiesASingleLineEditOnlyAndEmptiesTheUndoBuffer) {
    HWND single = control(WC_EDITW, ES_AUTOHSCROLL, RECT{10, 10, 200, 32}, 1);
    HWND multi = control(WC_EDITW, ES_MULTILINE, RECT{10, 40, 200, 100}, 2);
    harness::typeInto(single, u"ab");
    EXPECT_TRUE(harness::editState(single).canUndo);
    // Clearing here keeps the focus and typing notes produced by typeInto out of the count below.
    notes().clear();
    SetWindowTextW(single, u"hello");
    SetWindowTextW(multi, u"one\ntwo");
    // ASSERT rather than EXPECT, so the test stops before it indexes past the end when the count
    // is wrong.
    ASSERT_EQ(notes().size(), 2u);
    EXPECT_EQ(notes()[0], (Note{WM_COMMAND, EN_UPDATE, 1, single}));
    EXPECT_EQ(notes()[1], (Note{WM_COMMAND, EN_CHANGE, 1, single}));
    harness::EditState s = harness::editState(single);
    EXPECT_EQ(s.text, u"hello");
    EXPECT_FALSE(s.canUndo);
    EXPECT_FALSE(s.modified);
    // A multi-line edit keeps its lines with CR LF.
    EXPECT_EQ(text(multi), u"one\r\ntwo");
    EXPECT_EQ(SendMessageW(multi, EM_GETLINECOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageW(multi, EM_LINEINDEX, 1, 0), 5);
    EXPECT_EQ(SendMessageW(multi, EM_LINELENGTH, 5, 0), 3);
    EXPECT_EQ(SendMessageW(multi, EM_LINEINDEX, 7, 0), -1);
}

TEST_F(Edits, UndoTakesBackTheRunOfTypingAndUndoingTwiceRedoes) {
    HWND e = control(WC_EDITW, ES_AUTOHSCROLL, RECT{10, 10, 200, 32}, 1);
    SetWindowTextW(e, u"start ");
    harness::typeInto(e, u"abc");
    // The first EM_UNDO takes back all of "abc" as one action and returns to the text set by
    // SetWindowTextW. The undo can itself be undone, so a second EM_UNDO brings "abc" back.
    EXPECT_TRUE(SendMessageW(e, EM_UNDO, 0, 0));
    EXPECT_EQ(text(e), u"start ");
    EXPECT_TRUE(SendMessageW(e, EM_CANUNDO, 0, 0));
    EXPECT_TRUE(SendMessageW(e, EM_UNDO, 0, 0));
    EXPECT_EQ(text(e), u"start abc");
    // A caret move ends the run: only what was typed after it is undone.
    harness::pressKey(VK_LEFT);
    harness::pressKey(VK_RIGHT);
    harness::typeText(u"de");
    SendMessageW(e, EM_UNDO, 0, 0);
    EXPECT_EQ(text(e), u"start abc");
    // Emptying the buffer after each keystroke makes each undo take back one character, as a caller
    // that refuses characters one at a time relies on.
    SendMessageW(e, EM_EMPTYUNDOBUFFER, 0, 0);
    EXPECT_FALSE(SendMessageW(e, EM_CANUNDO, 0, 0));
    harness::typeText(u"1");
    SendMessageW(e, EM_EMPTYUNDOBUFFER, 0, 0);
    harness::typeText(u"2");
    SendMessageW(e, EM_UNDO, 0, 0);
    EXPECT_EQ(text(e), u"start abc1");
    EXPECT_EQ(sel(e), std::make_pair(DWORD(10), DWORD(10)));
    // Backspacing over fresh typing shortens the same action.
    SendMessageW(e, EM_EMPTYUNDOBUFFER, 0, 0);
    harness::typeText(u"xyz");
    harness::pressKey(VK_BACK);
    SendMessageW(e, EM_UNDO, 0, 0);
    EXPECT_EQ(text(e), u"start abc1");
}

TEST_F(Edits, TheLimitAppliesToTypingAndPastingButNotToSetText) {
    HWND e = control(WC_EDITW, ES_AUTOHSCROLL, RECT{10, 10, 200, 32}, 1);
    // With a limit of 3, the fourth typed character is refused, and the refusal is the last code
    // the parent hears (EN_MAXTEXT).
    SendMessageW(e, EM_LIMITTEXT, 3, 0);
    EXPECT_EQ(harness::editState(e).limit, 3u);
    harness::typeInto(e, u"1000");
    EXPECT_EQ(text(e), u"100");
    std::vector<WORD> c = commands();
    EXPECT_EQ(c.back(), EN_MAXTEXT);
    // SetWindowTextW ignores the limit: the 17 characters are kept in full.
    SetWindowTextW(e, u"longer than three");
    EXPECT_EQ(text(e), u"longer than three");
    // Pasting is cut to what fits.
    SetWindowTextW(e, u"a");
    SendMessageW(e, EM_SETSEL, 0, -1);
    SendMessageW(e, WM_COPY, 0, 0);
    SendMessageW(e, EM_SETSEL, 1, 1);
    SendMessageW(e, WM_PASTE, 0, 0);
    SendMessageW(e, WM_PASTE, 0, 0);
    SendMessageW(e, WM_PASTE, 0, 0);
    EXPECT_EQ(text(e), u"aaa");
    // Zero lifts the limit.
    SendMessageW(e, EM_LIMITTEXT, 0, 0);
    EXPECT_GT(harness::editState(e).limit, 1000000u);
}

TEST_F(Edits, ClipboardMessagesAndReplaceSel) {
    HWND a = control(WC_EDITW, ES_AUTOHSCROLL, RECT{10, 10, 200, 32}, 1, u"copy me");
    HWND b = control(WC_EDITW, ES_AUTOHSCROLL, RECT{10, 40, 200, 62}, 2);
    // Cutting offsets 0 to 4 of "copy me" leaves " me" and puts "copy" on the clipboard, which the
    // empty edit b then receives by pasting.
    SendMessageW(a, EM_SETSEL, 0, 4);
    SendMessageW(a, WM_CUT, 0, 0);
    EXPECT_EQ(text(a), u" me");
    SendMessageW(b, WM_PASTE, 0, 0);
    EXPECT_EQ(text(b), u"copy");
    // WM_CLEAR deletes the selected "op" without touching the clipboard, and leaves the caret at
    // offset 1.
    SendMessageW(b, EM_SETSEL, 1, 3);
    SendMessageW(b, WM_CLEAR, 0, 0);
    EXPECT_EQ(text(b), u"cy");
    // TRUE in wParam makes the replacement undoable. "op" goes in at the caret, offset 1, giving
    // "copy", and one EM_UNDO removes it again.
    SendMessageW(b, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"op"));
    EXPECT_EQ(text(b), u"copy");
    SendMessageW(b, EM_UNDO, 0, 0);
    EXPECT_EQ(text(b), u"cy");
    // A replacement that cannot be undone empties the buffer.
    SendMessageW(b, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(u"!"));
    EXPECT_FALSE(SendMessageW(b, EM_CANUNDO, 0, 0));
    // A password edit gives nothing to the clipboard, and shows its mask.
    HWND p = control(WC_EDITW, ES_PASSWORD | ES_AUTOHSCROLL, RECT{10, 70, 200, 92}, 3, u"secret");
    EXPECT_EQ(SendMessageW(p, EM_GETPASSWORDCHAR, 0, 0), u'*');
    SendMessageW(p, EM_SETSEL, 0, -1);
    SendMessageW(p, WM_COPY, 0, 0);
    // The clipboard still holds "copy" from the earlier cut, so pasting over all of b yields
    // "copy" only if the password edit's WM_COPY put nothing there.
    SendMessageW(b, EM_SETSEL, 0, -1);
    SendMessageW(b, WM_PASTE, 0, 0);
    EXPECT_EQ(text(b), u"copy");
}

TEST_F(Edits, StylesFilterWhatIsTyped) {
    // Each case pairs a style with the characters typed and the text that must remain.
    struct Case {
        DWORD style;
        std::u16string typed;
        std::u16string result;
    } cases[] = {
        {ES_NUMBER, u"a1b2", u"12"},
        {ES_UPPERCASE, u"aBc", u"ABC"},
        {ES_LOWERCASE, u"aBc", u"abc"},
        {ES_READONLY, u"abc", u""},
        {0, u"a\tb", u"ab"}, // a single line takes no tabs
    };
    // A fresh edit is made for each case and destroyed afterwards, so that every case starts empty
    // with the same identifier and rectangle.
    for (const Case& c : cases) {
        HWND e = control(WC_EDITW, ES_AUTOHSCROLL | c.style, RECT{10, 10, 200, 32}, 1);
        harness::typeInto(e, c.typed);
        EXPECT_EQ(text(e), c.result) << "style " << c.style;
        DestroyWindow(e);
    }
    HWND e = control(WC_EDITW, ES_AUTOHSCROLL, RECT{10, 10, 200, 32}, 1);
    // EM_SETREADONLY works by setting the ES_READONLY style bit, which GWL_STYLE then shows, and
    // the edit refuses typing just as when created with that style.
    SendMessageW(e, EM_SETREADONLY, TRUE, 0);
    EXPECT_TRUE(GetWindowLongW(e, GWL_STYLE) & ES_READONLY);
    harness::typeInto(e, u"x");
    EXPECT_EQ(text(e), u"");
    // Without ES_AUTOHSCROLL a single line holds only what it shows.
    HWND narrow = control(WC_EDITW, 0, RECT{10, 40, 40, 62}, 2);
    harness::typeInto(narrow, u"wwwwwwwwwwwwwwwwwwww");
    std::u16string t = text(narrow);
    EXPECT_GT(t.size(), 0u);
    EXPECT_LT(t.size(), 20u);
    EXPECT_EQ(commands().back(), EN_MAXTEXT);
}

TEST_F(Edits, SetSelClampsAndMultiLineKeysMoveByLine) {
    // ES_WANTRETURN makes a typed CR insert a line break, stored as CR LF. "ab", CR LF and "cdef"
    // occupy offsets 0 to 7, so the text is 8 characters long.
    HWND e = control(WC_EDITW, ES_MULTILINE | ES_WANTRETURN, RECT{10, 10, 200, 100}, 1);
    harness::typeInto(e, u"ab\rcdef");
    EXPECT_EQ(text(e), u"ab\r\ncdef");
    harness::pressKey(VK_UP);
    EXPECT_EQ(sel(e), std::make_pair(DWORD(2), DWORD(2)));
    harness::pressKey(VK_HOME);
    harness::pressKey(VK_DOWN, harness::Shift);
    EXPECT_EQ(sel(e), std::make_pair(DWORD(0), DWORD(4)));
    // Offsets past the end are clamped to the length, 8. A reversed pair (5, 2) is reported in
    // order as (2, 5).
    SendMessageW(e, EM_SETSEL, 100, 200);
    EXPECT_EQ(sel(e), std::make_pair(DWORD(8), DWORD(8)));
    SendMessageW(e, EM_SETSEL, 5, 2);
    EXPECT_EQ(sel(e), std::make_pair(DWORD(2), DWORD(5)));
    SendMessageW(e, EM_SETSEL, 0, -1);
    EXPECT_EQ(sel(e), std::make_pair(DWORD(0), DWORD(8)));
    SendMessageW(e, EM_SETSEL, -1, 0);
    auto [from, to] = sel(e);
    EXPECT_EQ(from, to);
    EXPECT_EQ(SendMessageW(e, EM_LINEFROMCHAR, 6, 0), 1);
    // A click puts the caret at the nearest character boundary, a drag selects.
    harness::drag(e, POINT{1, 3}, POINT{150, 3});
    EXPECT_EQ(sel(e), std::make_pair(DWORD(0), DWORD(2)));
}

TEST_F(Edits, AMegabyteOfTextAndAHandlerThatDestroysTheEdit) {
    HWND e = control(WC_EDITW, ES_AUTOHSCROLL, RECT{10, 10, 200, 32}, 1);
    // 1 << 20 is 1,048,576 characters, which is more than the edit's typing limit.
    std::u16string big(1 << 20, u'x');
    EXPECT_TRUE(SetWindowTextW(e, big.c_str()));
    EXPECT_EQ(GetWindowTextLengthW(e), 1 << 20);
    SendMessageW(e, EM_SETSEL, 0, -1);
    EXPECT_EQ(sel(e).second, DWORD(1 << 20));
    // A text set beyond the typing limit stays whole; typing, even over a selection, is refused
    // without losing the selected text.
    SetFocus(e);
    // Typing "y" at the end is refused, so the length stays at exactly 1 << 20.
    harness::pressKey(VK_END);
    harness::typeText(u"y");
    EXPECT_EQ(GetWindowTextLengthW(e), 1 << 20);
    SendMessageW(e, EM_SETSEL, 0, 1);
    // Clearing first makes EN_MAXTEXT the only code the refused "z" produces.
    notes().clear();
    harness::typeText(u"z");
    EXPECT_EQ(text(e).substr(0, 2), u"xx");
    EXPECT_EQ(commands(), std::vector<WORD>{EN_MAXTEXT});
    // Once the limit is lifted, the same "z" replaces the selected first character.
    SendMessageW(e, EM_LIMITTEXT, 0, 0);
    harness::typeText(u"z");
    EXPECT_EQ(text(e).substr(0, 2), u"zx");
    // Pending messages are handled so they do not reach the hook installed next.
    harness::pumpUntilIdle();
    // EN_UPDATE's handler destroys the edit: no EN_CHANGE follows and nothing touches the freed record.
    // Losing the focus as it goes is still reported.
    parentHook() = [&](HWND, UINT msg, WPARAM wp, LPARAM lp, LRESULT&) {
        if (msg == WM_COMMAND && HIWORD(wp) == EN_UPDATE) {
            DestroyWindow(reinterpret_cast<HWND>(lp));
        }
        return false;
    };
    // The typed "q" triggers EN_UPDATE, whose handler destroys the edit.
    notes().clear();
    harness::typeText(u"q");
    EXPECT_FALSE(IsWindow(e));
    EXPECT_EQ(commands(), (std::vector<WORD>{EN_UPDATE, EN_KILLFOCUS}));
    // Null and empty buffers.
    HWND f = control(WC_EDITW, ES_AUTOHSCROLL, RECT{10, 10, 200, 32}, 2, u"abc");
    // A zero size with a null buffer copies nothing and returns 0.
    EXPECT_EQ(SendMessageW(f, WM_GETTEXT, 0, 0), 0);
    WCHAR two[2];
    // A two-character buffer takes one character and the terminator, and the call returns 1, the
    // count without the terminator.
    EXPECT_EQ(SendMessageW(f, WM_GETTEXT, 2, reinterpret_cast<LPARAM>(two)), 1);
    EXPECT_EQ(two[1], 0);
    // A null replacement string and null output pointers are sent. No result is checked; each call
    // must simply return.
    SendMessageW(f, EM_REPLACESEL, TRUE, 0);
    SendMessageW(f, EM_GETSEL, 0, 0);
}

TEST_F(Edits, LooksShowTextSelectionAndDisabledColours) {
    HWND e = control(WC_EDITW, WS_BORDER | ES_AUTOHSCROLL, RECT{10, 10, 150, 34}, 1, u"Hello");
    // Pending messages are handled before the first picture, so the edit has its initial state.
    harness::pumpUntilIdle();
    harness::TempDir dir;
    {
        Picture p(e);
        EXPECT_EQ(p.at(0, 0), GetSysColor(COLOR_WINDOWFRAME));
        EXPECT_EQ(p.at(120, 10), GetSysColor(COLOR_WINDOW));
        EXPECT_TRUE(p.has(RECT{1, 1, 50, 23}, GetSysColor(COLOR_WINDOWTEXT)));
        EXPECT_TRUE(harness::renderToPng(parent, dir.file("edit-normal.png")));
    }
    // The edit is focused and all of its text selected, so the text must now appear in the
    // highlight colours.
    SetFocus(e);
    SendMessageW(e, EM_SETSEL, 0, -1);
    harness::pumpUntilIdle();
    {
        Picture p(e);
        EXPECT_TRUE(p.has(RECT{1, 1, 50, 23}, GetSysColor(COLOR_HIGHLIGHT)));
        EXPECT_TRUE(p.has(RECT{1, 1, 50, 23}, GetSysColor(COLOR_HIGHLIGHTTEXT)));
        EXPECT_TRUE(harness::renderToPng(parent, dir.file("edit-focused.png")));
    }
    // When the edit is disabled, the selection must stop showing in the highlight colour.
    EnableWindow(e, FALSE);
    harness::pumpUntilIdle();
    {
        Picture p(e);
        // A disabled edit asks as a static: the 3-D face behind grey text.
        EXPECT_EQ(p.at(120, 10), GetSysColor(COLOR_3DFACE));
        EXPECT_TRUE(p.has(RECT{1, 1, 50, 23}, GetSysColor(COLOR_GRAYTEXT)));
        EXPECT_FALSE(p.has(RECT{1, 1, 50, 23}, GetSysColor(COLOR_HIGHLIGHT)));
        EXPECT_TRUE(harness::renderToPng(parent, dir.file("edit-disabled.png")));
    }
}

} // namespace
