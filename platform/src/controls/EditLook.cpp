// The classic look of edit controls: text in the window colours, the selection in the highlight
// colours, and a one-pixel caret.
#include "EditLook.h"

#include <algorithm>

namespace tvp::controls {

namespace {

// Paints an edit control from an EditView in one pass. It fills the background, then draws each
// visible line in the text colour, then overdraws the selected part of that line on a highlight
// band, and finally draws the caret. The control fills in the view and calls paint; editLook hands
// out one shared instance whatever kind is asked for.
class ClassicEditLook : public EditLook {
public:
    void paint(HDC dc, const RECT& client, const EditView& v) const override {
        FillRect(dc, &client, v.background);
        FontScope font(dc, v.font);
        int oldMode = SetBkMode(dc, TRANSPARENT);
        // A disabled control draws in the system grey-text colour; an enabled one keeps whatever
        // text colour the dc already holds.
        COLORREF text = v.enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
        for (const EditView::Line& line : v.lines) {
            // Lines wholly outside the client rectangle are skipped: with lineHeight 16, a line at
            // y = -16 ends at 0 and is not drawn.
            if (line.y >= client.bottom || line.y + v.lineHeight <= client.top) {
                continue;
            }
            SetTextColor(dc, text);
            drawRun(dc, line, 0, line.text.size());
            if (!v.showSelection || v.selStart == v.selEnd) {
                continue;
            }
            // Clamps the whole-text selection to this line: with line.start 10 and five
            // characters, a selection 8..12 gives from 10 and to 12, so characters 0..2 of the
            // line are highlighted.
            size_t from = std::max(v.selStart, line.start);
            size_t to = std::min(v.selEnd, line.start + line.text.size());
            if (from >= to) {
                continue;
            }
            // The band edges come from the measured width of the line's prefix up to each end, so
            // they follow the font's real glyph widths.
            int x0 = line.x + width(dc, line.text.substr(0, from - line.start));
            int x1 = line.x + width(dc, line.text.substr(0, to - line.start));
            RECT band{x0, line.y, x1, line.y + v.lineHeight};
            FillRect(dc, &band, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            EditView::Line part = line;
            part.x = x0;
            drawRun(dc, part, from - line.start, to - from);
        }
        if (v.showCaret) {
            RECT caret{v.caretX, v.caretY, v.caretX + 1, v.caretY + v.lineHeight};
            FillRect(dc, &caret, GetSysColorBrush(COLOR_WINDOWTEXT));
        }
        SetBkMode(dc, oldMode);
        SetTextColor(dc, text);
    }

private:
    // An empty run measures 0 without asking GDI.
    static int width(HDC dc, std::u16string_view s) {
        if (s.empty()) {
            return 0;
        }
        SIZE size{};
        GetTextExtentPoint32W(dc, s.data(), int(s.size()), &size);
        return size.cx;
    }
    static void drawRun(HDC dc, const EditView::Line& line, size_t from, size_t count) {
        if (count == 0) {
            return;
        }
        std::u16string_view run = line.text.substr(from, count);
        TextOutW(dc, line.x, line.y, run.data(), int(run.size()));
    }
};

} // namespace

const EditLook& editLook(LookKind) {
    static const ClassicEditLook classic;
    return classic;
}

} // namespace tvp::controls
