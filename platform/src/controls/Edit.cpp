// The "Edit" class: single-line and multi-line text with a caret and a selection, typing and editing
// keys, a clipboard shared by the edits of the process, a text limit for what the user enters, and
// one level of undo. Every change the user makes reaches the parent as EN_UPDATE then EN_CHANGE.
//
// Undo works as on Windows: consecutive typing (and backspacing over what was just typed) is one
// action, until the caret moves, another kind of change is made or the buffer is emptied. Undoing
// puts the action's inverse in the buffer, so that undoing twice redoes.
#include "Control.h"
#include "EditLook.h"

#include <commctrl.h>

#include <algorithm>
#include <cwctype>
#include <string>
#include <vector>

namespace tvp::controls {

namespace {

// Implements a standard edit control as a window whose text is one UTF-16 string, edited through a
// caret index and an anchor index. Window messages enter through handle, which passes keys,
// characters and mouse input to helpers. Almost every text change goes through replace, which
// keeps the single undo action, the cached widths, the caret, the scroll position and the parent's
// notifications consistent; backspace over fresh typing and undo edit the string themselves and
// finish through changed. A single-line edit measures text through a cache of prefix widths that
// each change must invalidate with widthsChangedFrom before widthTo is next called, while a
// multi-line edit recomputes its line starts on every query. paintOn gathers positions and visible
// text into an EditView and hands it to the current look to draw.
constexpr size_t kDefaultLimit = 32767;
// What EM_LIMITTEXT sets for a zero request, and the cap on any larger one.
constexpr size_t kNoLimit = 0x7FFFFFFE;
// Horizontal inset in pixels that textArea takes off each side of the client area.
constexpr int kMargin = 1;

// The clipboard of the process's edit controls.
std::u16string& clipboard() {
    // Created on first use and never deleted, so it stays valid however late it is reached; it is
    // shared by every Edit in the process and is separate from the system clipboard.
    static auto* text = new std::u16string;
    return *text;
}

// Everything except space, tab, CR and LF counts as part of a word, punctuation included; word
// moves and double-click selection rely on this.
bool isWordChar(char16_t c) {
    return c != u' ' && c != u'\t' && c != u'\r' && c != u'\n';
}

// Holds the inverse of a change: undoing replaces `inserted` characters at pos with deleted.
struct UndoAction {
    size_t pos{0};          // where the action happened
    size_t inserted{0};     // the length of the text it put there
    std::u16string deleted; // the text it removed there
};

class Edit : public Control {
public:
    using Control::Control;

    // Every cached width was measured with the old font, so the whole cache is invalidated.
    void fontChanged() override { widthsChangedFrom(0); }

    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp) override {
        switch (msg) {
        case WM_NCDESTROY:
            return byDefault(msg, wp, lp);
        // lpszName is taken as initial text only when it is a real string and not a resource ID; a
        // password-style edit starts masked with '*'.
        case WM_CREATE: {
            auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
            if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) {
                m_text = cs->lpszName;
                normaliseNewLines();
                widthsChangedFrom(0);
            }
            if (style() & ES_PASSWORD) {
                m_password = u'*';
            }
            return 0;
        }
        case WM_GETDLGCODE: {
            // A multi-line edit also asks for all keys, so Enter and Tab reach it instead of being
            // taken by the dialog.
            LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
            if (multiline()) {
                code |= DLGC_WANTALLKEYS;
            }
            return code;
        }
        // Setting the text resets the caret, both scroll positions, the modify flag and the undo
        // action, because none of them applies to the new text.
        case WM_SETTEXT: {
            auto* text = reinterpret_cast<LPCWSTR>(lp);
            m_text = text ? std::u16string(text) : std::u16string();
            normaliseNewLines();
            widthsChangedFrom(0);
            m_anchor = m_caret = 0;
            m_scrollX = 0;
            m_firstLine = 0;
            m_modified = false;
            emptyUndo();
            redraw();
            // A single-line edit reports the change as a user's change is reported; a multi-line
            // edit does not.
            if (!multiline()) {
                if (notify(EN_UPDATE)) {
                    notify(EN_CHANGE);
                }
            }
            return TRUE;
        }
        case WM_GETTEXT: {
            // wp is the buffer size in characters including the terminator; for example, wp 4 with
            // text "hello" copies "hel", terminates it and returns 3.
            if (wp == 0 || !lp) {
                return 0;
            }
            size_t n = std::min(m_text.size(), size_t(wp) - 1);
            auto* out = reinterpret_cast<LPWSTR>(lp);
            std::copy_n(m_text.data(), n, out);
            out[n] = 0;
            return LRESULT(n);
        }
        case WM_GETTEXTLENGTH:
            return LRESULT(m_text.size());
        case WM_SIZE:
        case WM_ENABLE:
        case WM_STYLECHANGED:
            // Size, enabled state and style can change what is shown (masking, alignment), so
            // every cached width is dropped.
            widthsChangedFrom(0);
            redraw();
            return byDefault(msg, wp, lp);
        case WM_SETFOCUS:
            m_focused = true;
            redraw();
            notify(EN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            m_focused = false;
            m_selecting = false;
            redraw();
            notify(EN_KILLFOCUS);
            return 0;
        case WM_CHAR:
            character(char16_t(wp));
            return 0;
        case WM_KEYDOWN:
            // Keys that keyDown does not consume go on to default handling.
            return keyDown(UINT(wp)) ? 0 : byDefault(msg, wp, lp);
        case WM_LBUTTONDOWN:
            // With Shift held, the anchor stays put and the click extends the selection.
            mouseDown(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}, (wp & MK_SHIFT) != 0);
            return 0;
        case WM_LBUTTONDBLCLK:
            selectWordAt(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
            return 0;
        case WM_MOUSEMOVE:
            // A drag extends the selection only while this window holds the capture that mouseDown
            // took.
            if (m_selecting && GetCapture() == m_hwnd) {
                moveCaret(indexAt(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}), true);
            }
            return 0;
        case WM_LBUTTONUP:
            if (m_selecting) {
                m_selecting = false;
                if (GetCapture() == m_hwnd) {
                    ReleaseCapture();
                }
            }
            return 0;
        case WM_CAPTURECHANGED:
            // Once another window takes the capture the drag ends, so later moves no longer extend
            // the selection.
            m_selecting = false;
            return 0;
        case WM_CUT:
            // Password-style edits refuse to cut or copy, so masked text never reaches the
            // clipboard; a cut can be undone.
            if (!readOnly() && !(style() & ES_PASSWORD) && hasSelection()) {
                clipboard() = selectedText();
                userReplace(u"", true);
            }
            return 0;
        case WM_COPY:
            if (!(style() & ES_PASSWORD) && hasSelection()) {
                clipboard() = selectedText();
            }
            return 0;
        case WM_PASTE:
            if (!readOnly()) {
                std::u16string text = clipboard();
                if (!multiline()) {
                    // A single-line edit takes the clipboard's first line.
                    size_t end = text.find_first_of(u"\r\n");
                    if (end != std::u16string::npos) {
                        text.resize(end);
                    }
                }
                // Pasted text follows the case style and, through replace, the text limit.
                userReplace(convertCase(text), true);
            }
            return 0;
        case WM_CLEAR:
            if (!readOnly() && hasSelection()) {
                userReplace(u"", true);
            }
            return 0;
        case WM_UNDO:
        case EM_UNDO:
            // Both messages answer TRUE only when an action was undone.
            return undo();
        case EM_CANUNDO:
            return m_canUndo;
        case EM_EMPTYUNDOBUFFER:
            emptyUndo();
            return 0;
        case EM_GETSEL: {
            DWORD from = DWORD(selFrom()), to = DWORD(selTo());
            // The pointers receive full indices, while the packed return value clamps each half to
            // 16 bits; for example, a selection 70000..70005 returns MAKELONG(0xFFFF, 0xFFFF).
            if (wp) {
                *reinterpret_cast<DWORD*>(wp) = from;
            }
            if (lp) {
                *reinterpret_cast<DWORD*>(lp) = to;
            }
            return MAKELONG(std::min<DWORD>(from, 0xFFFF), std::min<DWORD>(to, 0xFFFF));
        }
        case EM_SETSEL:
            // A start of -1 removes the selection; any other negative value means the end of the
            // text.
            setSelection(int(wp), int(lp));
            return 0;
        case EM_REPLACESEL: {
            auto* text = reinterpret_cast<LPCWSTR>(lp);
            std::u16string s = text ? std::u16string(text) : std::u16string();
            // wp says whether the replacement can be undone; when it cannot, the old action is
            // dropped first, since it would no longer match the text.
            if (!wp) {
                emptyUndo();
            }
            replace(s, wp != 0, true);
            return 0;
        }
        case EM_GETMODIFY:
            return m_modified;
        case EM_SETMODIFY:
            m_modified = wp != 0;
            return 0;
        case EM_SETREADONLY: {
            DWORD s = style();
            // readOnly reads the style bit, so the change takes effect at once; the redraw picks
            // up the static or edit colours that paintOn asks for.
            SetWindowLongW(m_hwnd, GWL_STYLE, LONG(wp ? s | ES_READONLY : s & ~DWORD(ES_READONLY)));
            redraw();
            return TRUE;
        }
        case EM_LIMITTEXT:
            // Only later insertions are checked against the limit; lowering it leaves longer
            // existing text in place.
            m_limit = wp == 0 ? kNoLimit : std::min<size_t>(size_t(wp), kNoLimit);
            return 0;
        case EM_GETLIMITTEXT:
            return LRESULT(m_limit);
        case EM_SCROLLCARET:
            scrollToCaret();
            redraw();
            return TRUE;
        case EM_SETPASSWORDCHAR:
            // Zero turns masking off (shown checks m_password); the widths are dropped because
            // masked and plain text measure differently.
            m_password = char16_t(wp);
            widthsChangedFrom(0);
            redraw();
            return 0;
        case EM_GETPASSWORDCHAR:
            return m_password;
        case EM_GETLINECOUNT:
            // A single-line edit always counts one line, even when its text holds CR LF.
            return LRESULT(lineStarts().size());
        case EM_LINEINDEX: {
            auto starts = lineStarts();
            // A line of -1 means the caret's line; a line past the end answers -1.
            int line = int(wp) == -1 ? int(lineOf(m_caret)) : int(wp);
            return line >= 0 && size_t(line) < starts.size() ? LRESULT(starts[size_t(line)]) : -1;
        }
        case EM_LINEFROMCHAR: {
            // -1 means the start of the selection; any other index is clamped to 0..size.
            size_t at = int(wp) == -1 ? selFrom() : std::min<size_t>(size_t(int(wp) < 0 ? 0 : wp), m_text.size());
            return LRESULT(lineOf(at));
        }
        case EM_LINELENGTH: {
            size_t at = int(wp) == -1 ? selFrom() : std::min<size_t>(size_t(int(wp) < 0 ? 0 : wp), m_text.size());
            // The length excludes the line's CR LF.
            return LRESULT(lineText(lineOf(at)).size());
        }
        case EM_GETLINE: {
            // The buffer's first WORD holds its size in characters; the line is not terminated.
            if (!lp) {
                return 0;
            }
            auto starts = lineStarts();
            // wp is the line number; a line past the end copies nothing.
            if (wp >= starts.size()) {
                return 0;
            }
            auto* out = reinterpret_cast<LPWSTR>(lp);
            // The size is read before copying, because the copy overwrites that same first WORD.
            size_t room = *reinterpret_cast<WORD*>(lp);
            std::u16string_view line = lineText(size_t(wp));
            size_t n = std::min(room, line.size());
            std::copy_n(line.data(), n, out);
            return LRESULT(n);
        }
        case EM_GETFIRSTVISIBLELINE:
            // A single-line edit answers the index of its first visible character instead.
            return multiline() ? LRESULT(m_firstLine) : LRESULT(firstVisibleChar());
        default:
            return byDefault(msg, wp, lp);
        }
    }

private:
    bool multiline() const { return (style() & ES_MULTILINE) != 0; }
    bool readOnly() const { return (style() & ES_READONLY) != 0; }
    // The anchor is the fixed end of the selection and the caret its moving end; the anchor is
    // after the caret when selecting backwards.
    size_t selFrom() const { return std::min(m_anchor, m_caret); }
    size_t selTo() const { return std::max(m_anchor, m_caret); }
    bool hasSelection() const { return m_anchor != m_caret; }
    std::u16string selectedText() const { return m_text.substr(selFrom(), selTo() - selFrom()); }

    // Line breaks are kept as CR LF; a single-line edit keeps its text whole.
    void normaliseNewLines() {
        if (!multiline()) {
            return;
        }
        std::u16string out;
        out.reserve(m_text.size());
        for (size_t i = 0; i < m_text.size(); ++i) {
            char16_t c = m_text[i];
            // A CR LF pair is kept, and each lone CR or LF becomes CR LF; for example, "a\nb\r"
            // becomes "a\r\nb\r\n".
            if (c == u'\r' && i + 1 < m_text.size() && m_text[i + 1] == u'\n') {
                out += u"\r\n";
                ++i;
            } else if (c == u'\n' || c == u'\r') {
                out += u"\r\n";
            } else {
                out += c;
            }
        }
        m_text = std::move(out);
    }

    std::u16string convertCase(std::u16string text) const {
        DWORD s = style();
        for (char16_t& c : text) {
            // Uppercase wins when both case styles are set; each UTF-16 unit is converted on its
            // own.
            if (s & ES_UPPERCASE) {
                c = char16_t(std::towupper(wint_t(c)));
            } else if (s & ES_LOWERCASE) {
                c = char16_t(std::towlower(wint_t(c)));
            }
        }
        return text;
    }

    void emptyUndo() {
        m_undo = UndoAction{};
        m_canUndo = false;
        // Clearing m_typing makes the next typed character start a fresh action.
        m_typing = false;
    }

    // Replaces the selection with text, within the limit. A change the user makes (typing, pasting)
    // is cut to the limit and reports EN_MAXTEXT when it had to be; with undoable the change can be
    // undone. Answers whether the text changed.
    bool replace(std::u16string text, bool undoable, bool notifyChange, bool typing = false) {
        size_t from = selFrom(), to = selTo();
        // kept is the length left once the selection is removed; for example, limit 10, text 8 and
        // a selection of 2 give kept 6, so inserting "abcdef" is cut to "abcd".
        size_t kept = m_text.size() - (to - from);
        size_t wanted = text.size();
        bool cut = false;
        if (kept + text.size() > m_limit) {
            size_t room = m_limit > kept ? m_limit - kept : 0;
            // A surrogate pair is never split.
            if (room > 0 && room < text.size() && (text[room - 1] & 0xFC00) == 0xD800) {
                --room;
            }
            text.resize(room);
            cut = true;
        }
        // What does not fit at all changes nothing: typing over a selection in a full edit must not
        // delete the selection and insert nothing.
        if (cut && text.empty() && (from == to || typing || wanted > 0)) {
            if (notifyChange) {
                notify(EN_MAXTEXT);
            }
            return false;
        }
        std::u16string removed = m_text.substr(from, to - from);
        if (undoable) {
            // Typing extends the current action only when it removes nothing and continues right
            // where that action ended; for example, "a" typed at 5 records {5,1,""} and "b" at 6
            // makes it {5,2,""}.
            if (typing && m_typing && m_canUndo && removed.empty() && from == m_undo.pos + m_undo.inserted) {
                m_undo.inserted += text.size();
            } else {
                // Any other change starts a new action that records the removed selection.
                m_undo = UndoAction{from, text.size(), removed};
                m_canUndo = true;
            }
            // The action can be extended only if the change that set it was typing.
            m_typing = typing;
        }
        m_text.replace(from, to - from, text);
        // Widths up to `from` still hold; everything after it was measured on old text.
        widthsChangedFrom(from);
        m_anchor = m_caret = from + text.size();
        m_modified = true;
        scrollToCaret();
        redraw();
        if (notifyChange) {
            // When notify answers false for EN_MAXTEXT, EN_UPDATE and EN_CHANGE are not sent,
            // although the text has already changed.
            if (cut && !notify(EN_MAXTEXT)) {
                return true;
            }
            if (notify(EN_UPDATE)) {
                notify(EN_CHANGE);
            }
        }
        return true;
    }

    void userReplace(const std::u16string& text, bool undoable) { replace(text, undoable, true); }

    void character(char16_t c) {
        if (!enabled()) {
            return;
        }
        switch (c) {
        // Ctrl shortcuts arrive as control characters and are handled before the read-only check,
        // so select-all and copy work in a read-only edit; cut and paste check read-only
        // themselves.
        case 0x01: // Ctrl+A
            setSelection(0, -1);
            return;
        case 0x03: // Ctrl+C
            handle(WM_COPY, 0, 0);
            return;
        case 0x16: // Ctrl+V
            handle(WM_PASTE, 0, 0);
            return;
        case 0x18: // Ctrl+X
            handle(WM_CUT, 0, 0);
            return;
        case 0x1A: // Ctrl+Z
            undo();
            return;
        case u'\b':
            if (!readOnly()) {
                backspace();
            }
            return;
        default:
            break;
        }
        if (readOnly()) {
            return;
        }
        std::u16string text;
        // Enter inserts CR LF in a multi-line edit and is ignored in a single-line one.
        if (c == u'\r' || c == u'\n') {
            if (!multiline()) {
                return;
            }
            text = u"\r\n";
        } else if (c == u'\t') {
            if (!multiline()) {
                return;
            }
            text = u"\t";
        } else if (c < 0x20 || c == 0x7F) {
            return;
        } else {
            // ES_NUMBER accepts only the ASCII digits.
            if ((style() & ES_NUMBER) && !(c >= u'0' && c <= u'9')) {
                return;
            }
            text = convertCase(std::u16string(1, c));
        }
        // The test measures the whole text as it would be after the character replaces the
        // selection.
        if (!multiline() && !(style() & ES_AUTOHSCROLL) && !fitsWithout(text)) {
            // Without ES_AUTOHSCROLL a single line holds only what the control shows.
            notify(EN_MAXTEXT);
            return;
        }
        // The last argument marks the change as typing, so it can merge into the current action.
        replace(text, true, true, true);
    }

    void backspace() {
        if (hasSelection()) {
            userReplace(u"", true);
            return;
        }
        if (m_caret == 0) {
            return;
        }
        size_t from = m_caret - 1;
        // CR LF and a surrogate pair are removed as one unit.
        if (from > 0 && m_text[from] == u'\n' && m_text[from - 1] == u'\r') {
            --from;
        } else if (from > 0 && (m_text[from] & 0xFC00) == 0xDC00 && (m_text[from - 1] & 0xFC00) == 0xD800) {
            --from;
        }
        size_t count = m_caret - from;
        // Backspacing over what was just typed shortens the typing action.
        if (m_typing && m_canUndo && m_caret == m_undo.pos + m_undo.inserted && m_undo.inserted >= count) {
            m_undo.inserted -= count;
            // This path edits m_text itself instead of calling replace, so m_typing stays set and
            // further typing or backspacing keeps extending the same action; for example, after
            // typing "abc" at 0 the action {0,3,""} becomes {0,2,""}.
            m_anchor = from;
            m_text.erase(from, count);
            widthsChangedFrom(from);
            m_caret = from;
            changed();
            return;
        }
        // Otherwise the anchor makes a one-unit selection, which replace deletes as a new undoable
        // action.
        m_anchor = from;
        replace(u"", true, true, false);
    }

    void deleteForward() {
        if (hasSelection()) {
            userReplace(u"", true);
            return;
        }
        if (m_caret >= m_text.size()) {
            return;
        }
        size_t count = 1;
        // CR LF and a surrogate pair are deleted as one unit.
        if (m_text[m_caret] == u'\r' && m_caret + 1 < m_text.size() && m_text[m_caret + 1] == u'\n') {
            count = 2;
        } else if ((m_text[m_caret] & 0xFC00) == 0xD800 && m_caret + 1 < m_text.size()) {
            count = 2;
        }
        // Putting the anchor ahead of the caret selects the unit, and replace leaves the caret
        // where it was.
        m_anchor = m_caret + count;
        replace(u"", true, true, false);
        m_anchor = m_caret;
    }

    // This is the shared ending for edits that change m_text without going through replace.
    void changed() {
        m_modified = true;
        scrollToCaret();
        redraw();
        if (notify(EN_UPDATE)) {
            notify(EN_CHANGE);
        }
    }

    LRESULT undo() {
        if (!m_canUndo || readOnly()) {
            // Read-only edits do not undo, though the action stays available.
            return m_canUndo ? FALSE : FALSE;
        }
        UndoAction a = m_undo;
        // pos and len are clamped to the current text so that the swap stays within bounds.
        size_t pos = std::min(a.pos, m_text.size());
        size_t len = std::min(a.inserted, m_text.size() - pos);
        std::u16string current = m_text.substr(pos, len);
        m_text.replace(pos, len, a.deleted);
        widthsChangedFrom(pos);
        // The action becomes its own inverse; for example, {5,3,"xy"} over "abc" puts "xy" back
        // and stores {5,2,"abc"}, so undoing again restores "abc".
        m_undo = UndoAction{pos, a.deleted.size(), current};
        m_typing = false;
        // The caret ends after the restored text, with no selection.
        m_anchor = m_caret = pos + a.deleted.size();
        changed();
        return TRUE;
    }

    void setSelection(int start, int end) {
        size_t n = m_text.size();
        // Any selection change ends the typing run, so the next character starts a new undo
        // action.
        m_typing = false;
        if (start == -1) {
            // Removes the selection; the caret stays.
            m_anchor = m_caret;
        } else {
            size_t s = start < 0 ? n : std::min<size_t>(size_t(start), n);
            size_t e = end < 0 ? n : std::min<size_t>(size_t(end), n);
            m_anchor = s;
            m_caret = e;
        }
        scrollToCaret();
        redraw();
    }

    void moveCaret(size_t to, bool extend) {
        to = std::min(to, m_text.size());
        // With extend, an unchanged caret changes nothing; without it, nothing changes only when
        // there is no selection to collapse.
        if (to == m_caret && (extend || m_anchor == m_caret)) {
            return;
        }
        m_typing = false;
        m_caret = to;
        if (!extend) {
            m_anchor = to;
        }
        scrollToCaret();
        redraw();
    }

    size_t previousIndex(size_t i) const {
        if (i == 0) {
            return 0;
        }
        --i;
        // Steps back over CR LF or a surrogate pair as one position.
        if (i > 0 && ((m_text[i] == u'\n' && m_text[i - 1] == u'\r') ||
                      ((m_text[i] & 0xFC00) == 0xDC00 && (m_text[i - 1] & 0xFC00) == 0xD800))) {
            --i;
        }
        return i;
    }
    size_t nextIndex(size_t i) const {
        if (i >= m_text.size()) {
            return m_text.size();
        }
        // Steps over CR LF or a high surrogate with the unit that follows as one position.
        if (i + 1 < m_text.size() && ((m_text[i] == u'\r' && m_text[i + 1] == u'\n') || (m_text[i] & 0xFC00) == 0xD800)) {
            return i + 2;
        }
        return i + 1;
    }
    // Skips separators and then the word before them, landing at that word's start.
    size_t previousWord(size_t i) const {
        while (i > 0 && !isWordChar(m_text[i - 1])) {
            --i;
        }
        while (i > 0 && isWordChar(m_text[i - 1])) {
            --i;
        }
        return i;
    }
    // Skips the rest of the current word and then the separators, landing at the next word's
    // start; for example, in "ab  cd" it goes from 0 to 4.
    size_t nextWord(size_t i) const {
        while (i < m_text.size() && isWordChar(m_text[i])) {
            ++i;
        }
        while (i < m_text.size() && !isWordChar(m_text[i])) {
            ++i;
        }
        return i;
    }

    bool keyDown(UINT vk) {
        // A negative GetKeyState means the key was down when this message was generated.
        bool shift = GetKeyState(VK_SHIFT) < 0;
        bool ctrl = GetKeyState(VK_CONTROL) < 0;
        auto starts = [&] { return lineStarts(); };
        switch (vk) {
        case VK_LEFT:
            // Without Shift, Left or Right first collapses a selection to its near end.
            if (hasSelection() && !shift) {
                moveCaret(selFrom(), false);
            } else {
                moveCaret(ctrl ? previousWord(m_caret) : previousIndex(m_caret), shift);
            }
            return true;
        case VK_RIGHT:
            if (hasSelection() && !shift) {
                moveCaret(selTo(), false);
            } else {
                moveCaret(ctrl ? nextWord(m_caret) : nextIndex(m_caret), shift);
            }
            return true;
        case VK_HOME:
            moveCaret(ctrl || !multiline() ? 0 : starts()[lineOf(m_caret)], shift);
            return true;
        case VK_END:
            if (ctrl || !multiline()) {
                moveCaret(m_text.size(), shift);
            } else {
                size_t line = lineOf(m_caret);
                moveCaret(starts()[line] + lineText(line).size(), shift);
            }
            return true;
        case VK_UP:
        case VK_DOWN: {
            if (!multiline()) {
                // A single-line edit moves Up and Down like Left and Right.
                moveCaret(vk == VK_UP ? previousIndex(m_caret) : nextIndex(m_caret), shift);
                return true;
            }
            auto s = starts();
            size_t line = lineOf(m_caret);
            // The column is counted in characters, not pixels, and is clamped to the target line;
            // for example, column 7 moving onto a line of 3 characters lands at its end.
            size_t column = m_caret - s[line];
            if (vk == VK_UP && line == 0) {
                return true;
            }
            if (vk == VK_DOWN && line + 1 >= s.size()) {
                return true;
            }
            size_t target = vk == VK_UP ? line - 1 : line + 1;
            moveCaret(s[target] + std::min(column, lineText(target).size()), shift);
            return true;
        }
        case VK_DELETE:
            if (readOnly() || !enabled()) {
                return true;
            }
            // Shift+Delete cuts, Ctrl+Insert copies and Shift+Insert pastes.
            if (shift) {
                handle(WM_CUT, 0, 0);
            } else {
                deleteForward();
            }
            return true;
        case VK_INSERT:
            if (ctrl) {
                handle(WM_COPY, 0, 0);
            } else if (shift) {
                handle(WM_PASTE, 0, 0);
            }
            return true;
        default:
            // Other keys go to default handling.
            return false;
        }
    }

    // Geometry. Lines are the CR LF runs of a multi-line edit (it does not wrap); a single-line edit
    // scrolls sideways by m_scrollX pixels.
    std::vector<size_t> lineStarts() const {
        // Each entry after 0 is the index just past a CR LF; for example, "a\r\nb" gives {0,3}.
        std::vector<size_t> starts{0};
        if (!multiline()) {
            return starts;
        }
        for (size_t i = 0; i + 1 < m_text.size(); ++i) {
            if (m_text[i] == u'\r' && m_text[i + 1] == u'\n') {
                starts.push_back(i + 2);
            }
        }
        return starts;
    }
    size_t lineOf(size_t index) const {
        auto s = lineStarts();
        return size_t(std::upper_bound(s.begin(), s.end(), index) - s.begin()) - 1;
    }
    std::u16string_view lineText(size_t line) const {
        auto s = lineStarts();
        if (line >= s.size()) {
            return {};
        }
        size_t from = s[line];
        // The line excludes its ending CR LF; a line past the end is empty.
        size_t to = line + 1 < s.size() ? s[line + 1] - 2 : m_text.size();
        return std::u16string_view(m_text).substr(from, to - from);
    }
    std::u16string shown(std::u16string_view text) const {
        // Only a single-line password edit with a nonzero mask is masked, and every UTF-16 unit
        // becomes one mask character, so a surrogate pair shows two.
        if (m_password && (style() & ES_PASSWORD) && !multiline()) {
            return std::u16string(text.size(), m_password);
        }
        return std::u16string(text);
    }

    // Widths measured with the control's font on a screen context.
    class Measure {
    public:
        // The screen DC is held for the object's lifetime; m_dc is declared before m_font, so it
        // is obtained first.
        Measure(HWND hwnd, HFONT font) : m_hwnd(hwnd), m_dc(GetDC(hwnd)), m_font(m_dc, font) {}
        ~Measure() { ReleaseDC(m_hwnd, m_dc); }
        int width(std::u16string_view s) const {
            if (s.empty()) {
                return 0;
            }
            SIZE size{};
            GetTextExtentPoint32W(m_dc, s.data(), int(s.size()), &size);
            return size.cx;
        }
        // The width of each prefix of s; false when the text could not be measured.
        bool extents(std::u16string_view s, INT* dx) const {
            if (s.empty()) {
                return true;
            }
            int fit = 0;
            SIZE size{};
            // The huge maximum extent makes fit irrelevant; dx receives the cumulative width of
            // each prefix.
            return GetTextExtentExPointW(m_dc, s.data(), int(s.size()), 0x7FFFFFFF, &fit, dx, &size) != FALSE;
        }
        int height() const {
            TEXTMETRICW tm{};
            GetTextMetricsW(m_dc, &tm);
            return tm.tmHeight;
        }
        // The character boundary nearest to x in s.
        size_t indexAt(std::u16string_view s, int x) const {
            if (x <= 0 || s.empty()) {
                return 0;
            }
            std::vector<INT> dx(s.size());
            int fit = 0;
            SIZE size{};
            GetTextExtentExPointW(m_dc, s.data(), int(s.size()), 0x7FFFFFFF, &fit, dx.data(), &size);
            int previous = 0;
            for (size_t i = 0; i < s.size(); ++i) {
                if (x < dx[i]) {
                    // The nearer of the two boundaries wins; for example, with dx {5,12}, x 9
                    // gives 2 and x 7 gives 1.
                    return x - previous < dx[i] - x ? i : i + 1;
                }
                previous = dx[i];
            }
            return s.size();
        }

    private:
        HWND m_hwnd;
        HDC m_dc;
        FontScope m_font;
    };

    RECT textArea() const {
        RECT r;
        GetClientRect(m_hwnd, &r);
        // Only the left and right sides are inset.
        InflateRect(&r, -kMargin, 0);
        return r;
    }

    // Entry index measures the characters before index, which a change at index leaves alone; for
    // example, a change at 4 keeps entries 0..4.
    void widthsChangedFrom(size_t index) { m_widthsValid = std::min(m_widthsValid, index + 1); }

    // The width of the first `index` characters of a single-line edit's text, as shown.
    int widthTo(size_t index) const {
        index = std::min(index, m_text.size());
        if (index >= m_widthsValid) {
            // Measuring restarts at the last known entry and adds the shown suffix's widths to it.
            size_t from = m_widthsValid - 1;
            m_widths.resize(m_text.size() + 1);
            std::u16string part = shown(std::u16string_view(m_text).substr(from));
            std::vector<INT> dx(part.size());
            Measure m(m_hwnd, m_font);
            if (!m.extents(part, dx.data())) {
                // If measuring fails, the suffix counts as zero width instead of leaving entries
                // unset.
                std::fill(dx.begin(), dx.end(), 0);
            }
            for (size_t i = 0; i < part.size(); ++i) {
                m_widths[from + 1 + i] = m_widths[from] + dx[i];
            }
            m_widthsValid = m_text.size() + 1;
        }
        return m_widths[index];
    }

    // The character boundary of a single-line edit nearest to x pixels into its text.
    size_t indexAtWidth(int x) const {
        if (x <= 0 || m_text.empty()) {
            return 0;
        }
        widthTo(m_text.size());
        auto end = m_widths.begin() + std::ptrdiff_t(m_text.size() + 1);
        // m_widths only grows along the text, so a binary search finds the first boundary past x.
        auto after = std::upper_bound(m_widths.begin(), end, x);
        if (after == end) {
            return m_text.size();
        }
        size_t i = size_t(after - m_widths.begin());
        return x - m_widths[i - 1] < m_widths[i] - x ? i - 1 : i;
    }

    // The last character boundary of a single-line edit at or before x pixels into its text.
    size_t indexBelowWidth(int x) const {
        if (x <= 0 || m_text.empty()) {
            return 0;
        }
        widthTo(m_text.size());
        auto end = m_widths.begin() + std::ptrdiff_t(m_text.size() + 1);
        // The boundary before the first one past x is the last one at or before x.
        return size_t(std::upper_bound(m_widths.begin(), end, x) - m_widths.begin()) - 1;
    }

    int lineX(const Measure& m, std::u16string_view line) const {
        RECT area = textArea();
        // A single line uses its cached width; a multi-line edit measures each line.
        int w = multiline() ? m.width(shown(line)) : widthTo(m_text.size());
        DWORD align = style() & (ES_CENTER | ES_RIGHT);
        int x = area.left;
        if (align == ES_RIGHT) {
            x = area.right - w;
        } else if (align == ES_CENTER) {
            x = (area.left + area.right - w) / 2;
        }
        // Scrolling applies only to a left-aligned single line; for example, an area 1..101 and a
        // width of 40 put the text at 61 when right-aligned and at 31 when centred.
        return multiline() || align ? x : x - m_scrollX;
    }

    bool fitsWithout(const std::u16string& insert) const {
        Measure m(m_hwnd, m_font);
        // The whole resulting text is measured in its shown form.
        std::u16string after = m_text.substr(0, selFrom()) + insert + m_text.substr(selTo());
        RECT area = textArea();
        return m.width(shown(after)) <= area.right - area.left;
    }

    void scrollToCaret() {
        RECT area = textArea();
        Measure m(m_hwnd, m_font);
        if (multiline()) {
            int lh = std::max(1, m.height());
            int visible = std::max(1, int((area.bottom - area.top) / lh));
            size_t line = lineOf(m_caret);
            if (line < m_firstLine) {
                m_firstLine = line;
            } else if (line >= m_firstLine + size_t(visible)) {
                m_firstLine = line - size_t(visible) + 1;
            }
            return;
        }
        if (style() & (ES_CENTER | ES_RIGHT)) {
            // An aligned single line never scrolls.
            m_scrollX = 0;
            return;
        }
        int width = area.right - area.left;
        int caret = widthTo(m_caret);
        if (caret - m_scrollX > width) {
            // Scrolls a quarter of the width further than needed, so that typing does not scroll at
            // every character.
            m_scrollX = caret - width + width / 4;
        } else if (caret < m_scrollX) {
            m_scrollX = std::max(0, caret - width / 4);
        }
        m_scrollX = std::max(0, m_scrollX);
    }

    size_t firstVisibleChar() const { return indexAtWidth(m_scrollX); }

    size_t indexAt(POINT p) const {
        Measure m(m_hwnd, m_font);
        auto s = lineStarts();
        size_t line = 0;
        if (multiline()) {
            int lh = std::max(1, m.height());
            // A negative y points one row above the first line shown; the result is clamped to the
            // lines that exist.
            int row = p.y < 0 ? -1 : p.y / lh;
            long long l = (long long)m_firstLine + row;
            line = size_t(std::clamp<long long>(l, 0, (long long)s.size() - 1));
        }
        std::u16string_view text = lineText(line);
        if (!multiline()) {
            return indexAtWidth(p.x - lineX(m, text));
        }
        return s[line] + m.indexAt(shown(text), p.x - lineX(m, text));
    }

    void mouseDown(POINT p, bool shift) {
        // SetFocus sends focus messages at once, and the window may be gone by the time it
        // returns, so it is checked before use.
        if (!focused()) {
            SetFocus(m_hwnd);
            if (!alive()) {
                return;
            }
        }
        moveCaret(indexAt(p), shift);
        m_selecting = true;
        // The capture keeps the drag selecting while the mouse is outside the window.
        SetCapture(m_hwnd);
    }

    void selectWordAt(POINT p) {
        size_t i = indexAt(p);
        size_t from = i, to = i;
        // Both ends grow over word characters, so clicking a separator right after a word still
        // selects that word.
        while (from > 0 && isWordChar(m_text[from - 1])) {
            --from;
        }
        while (to < m_text.size() && isWordChar(m_text[to])) {
            ++to;
        }
        m_typing = false;
        m_anchor = from;
        m_caret = to;
        // The caret ends at the word's end, and nothing is scrolled.
        redraw();
    }

    void paintOn(HDC dc) override {
        RECT client;
        GetClientRect(m_hwnd, &client);
        EditView v;
        // A read-only or disabled edit asks as a static does.
        UINT ask = readOnly() || !enabled() ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
        v.background = controlBrush(m_hwnd, dc, ask);
        // The parent answers the colour request, and the window is checked to still exist
        // afterwards.
        if (!alive()) {
            return;
        }
        Measure m(m_hwnd, m_font);
        v.font = m_font;
        v.enabled = enabled();
        v.lineHeight = m.height();
        v.selStart = selFrom();
        v.selEnd = selTo();
        // The selection is drawn while focused, or always with ES_NOHIDESEL.
        v.showSelection = m_focused || (style() & ES_NOHIDESEL);
        v.showCaret = m_focused && enabled();
        auto starts = lineStarts();
        RECT area = textArea();
        std::vector<std::u16string> texts;
        texts.reserve(starts.size());
        size_t first = multiline() ? m_firstLine : 0;
        int lh = std::max(1, v.lineHeight);
        // A single line is centred vertically, but never starts above the text area.
        int top = multiline() ? area.top : (area.top + area.bottom - lh) / 2;
        if (!multiline() && top < area.top) {
            top = area.top;
        }
        if (!multiline()) {
            // Only the characters in view are drawn: a long line costs what it shows.
            int x0 = lineX(m, m_text);
            // The slice runs from the boundary at the left edge to one past the right edge, and is
            // moved back off a low surrogate so that no pair is split.
            size_t from = indexBelowWidth(area.left - x0);
            size_t to = indexBelowWidth(area.right - x0) + 1;
            if (from > 0 && from < m_text.size() && (m_text[from] & 0xFC00) == 0xDC00) {
                --from;
            }
            to = std::min(to + 1, m_text.size());
            texts.push_back(shown(std::u16string_view(m_text).substr(from, to - from)));
            EditView::Line l;
            l.text = texts.back();
            // The slice is placed at its prefix width so that it lines up with where the full line
            // would be.
            l.x = x0 + widthTo(from);
            l.y = top;
            l.start = from;
            v.lines.push_back(l);
            v.caretX = x0 + widthTo(m_caret);
            v.caretY = top;
            editLook(currentLook()).paint(dc, client, v);
            return;
        }
        // Lines are gathered from the first visible one until a line would start below the client
        // area.
        for (size_t line = first; line < starts.size(); ++line) {
            int y = top + int(line - first) * lh;
            if (y >= client.bottom) {
                break;
            }
            texts.push_back(shown(lineText(line)));
        }
        // Every shown text is stored before any line refers to it, and texts lives until painting
        // ends.
        for (size_t i = 0; i < texts.size(); ++i) {
            size_t line = first + i;
            EditView::Line l;
            l.text = texts[i];
            l.x = lineX(m, lineText(line));
            l.y = top + int(i) * lh;
            l.start = starts[line];
            v.lines.push_back(l);
        }
        size_t caretLine = lineOf(m_caret);
        std::u16string_view caretText = lineText(caretLine);
        // The caret's x is its line's x plus the width of that line's shown text before the caret.
        v.caretX = lineX(m, caretText) + m.width(shown(caretText.substr(0, m_caret - starts[caretLine])));
        v.caretY = top + (int(caretLine) - int(first)) * lh;
        editLook(currentLook()).paint(dc, client, v);
    }

    std::u16string m_text;
    size_t m_anchor{0};
    // The anchor and the caret are UTF-16 indices into m_text, each within 0..size.
    size_t m_caret{0};
    // Checked by replace against the length the text would have after a change.
    size_t m_limit{kDefaultLimit};
    bool m_modified{false};
    UndoAction m_undo;
    bool m_canUndo{false};
    bool m_typing{false}; // the undo action is typing that the next character may extend
    bool m_focused{false};
    bool m_selecting{false};
    // Single-line: m_widths[i] is the width of the first i characters as shown; the first
    // m_widthsValid entries are known. Typing measures only what it adds.
    mutable std::vector<int> m_widths{0};
    mutable size_t m_widthsValid{1};
    // Zero means the text is shown unmasked.
    char16_t m_password{0};
    // Pixels of a left-aligned single line scrolled out past the left edge; never negative.
    int m_scrollX{0};
    // The first line shown in a multi-line edit.
    size_t m_firstLine{0};
};

} // namespace

const ControlClass& editClass() {
    // CS_DBLCLKS lets the window receive the WM_LBUTTONDBLCLK that selectWordAt handles.
    static const ControlClass c{WC_EDITW, &controlProc<Edit>, CS_DBLCLKS, nullptr};
    return c;
}

} // namespace tvp::controls
