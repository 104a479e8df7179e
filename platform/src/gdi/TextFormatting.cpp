// DrawTextW: text laid out in a rectangle, with keyboard-mnemonic prefixes, line and word breaks, tabs,
// ellipses and alignment.
#include "Text.h"

#include <winerror.h>

#include <algorithm>

using namespace tvp::gdi;

namespace {

// Three units, so apply below inserts exactly three unmarked entries into a line's marks for it.
constexpr char16_t kEllipsis[] = u"...";

// One laid-out line: marks and advances run parallel to text, one entry per UTF-16 unit, and width
// is the sum of advances as measure computes it.
struct Line {
    std::u16string text;
    std::vector<bool> marks; // per unit: underlined as a mnemonic
    std::vector<int> advances;
    int width{0};
};

// Measures, wraps and shortens lines for one DrawTextW call with one font; the tab width is fixed
// when the layout is built.
class Layout {
public:
    Layout(RealFont& font, UINT format) : m_font(font), m_format(format) {
        // With DT_TABSTOP, bits 8 to 15 of the format give characters per tab; otherwise 8. Zero
        // is raised to 1 so the division in advanceAt never sees 0: 4 characters at tmAveCharWidth
        // 7 gives 28.
        int tabChars = (format & DT_TABSTOP) ? int((format >> 8) & 0xFF) : 8;
        m_tabWidth = std::max(1, tabChars) * font.metrics().tmAveCharWidth;
    }

    // The advance of unit i of s at pen position pos: tabs go to the next tab stop when expanded.
    int advanceAt(const std::u16string& s, size_t i, int pos, size_t& units) {
        char32_t c = codePointAt(s.data(), s.size(), i, units);
        if (c == u'\t' && (m_format & DT_EXPANDTABS)) {
            // Distance to the next multiple of the tab width, never zero: at pos 30 with width 28
            // the tab takes 26; at exactly 28 it takes a full 28.
            return (pos / m_tabWidth + 1) * m_tabWidth - pos;
        }
        // units comes back as 2 for a surrogate pair, so callers step over both halves.
        return m_font.advance(c);
    }

    // Fills in the advances and width of a line.
    void measure(Line& line) {
        // Zeroed first so a pair's second unit keeps advance 0 when the loop skips it.
        line.advances.assign(line.text.size(), 0);
        int pos = 0;
        for (size_t i = 0; i < line.text.size();) {
            size_t units = 1;
            int a = advanceAt(line.text, i, pos, units);
            line.advances[i] = a;
            pos += a;
            i += units;
        }
        line.width = pos;
    }

    // Breaks one paragraph (no line breaks inside) into lines no wider than width where words allow;
    // a word wider than the whole line is broken between characters.
    void wrap(const std::u16string& text, const std::vector<bool>& marks, int width, std::vector<Line>& out) {
        size_t start = 0, n = text.size();
        auto emit = [&](size_t from, size_t to) {
            // Each line is measured on its own, so tab stops restart at that line's left edge.
            Line line{text.substr(from, to - from), std::vector<bool>(marks.begin() + ptrdiff_t(from), marks.begin() + ptrdiff_t(to)), {}, 0};
            measure(line);
            out.push_back(std::move(line));
        };
        while (true) {
            int pos = 0;
            // breakEnd is where the latest run of spaces on this line starts and breakNext the
            // unit just after it; npos means no space has been seen yet.
            size_t i = start, breakEnd = std::u16string::npos, breakNext = 0;
            bool broke = false;
            while (i < n) {
                size_t units = 1;
                int a = advanceAt(text, i, pos, units);
                // A space is never itself the overflowing unit, so trailing spaces may run past
                // width before the break.
                if (text[i] == u' ') {
                    // A space that does not directly follow the previous one starts a new run.
                    if (breakEnd == std::u16string::npos || breakNext != i) {
                        breakEnd = i;
                    }
                    breakNext = i + 1;
                } else if (pos + a > width && i > start) {
                    if (breakEnd != std::u16string::npos) {
                        // The line ends before the last run of spaces, which no line keeps.
                        emit(start, breakEnd);
                        start = breakNext;
                    } else {
                        // No space on the line: break before the overflowing unit; i always sits
                        // on a pair's first unit, so pairs stay whole.
                        emit(start, i);
                        start = i;
                    }
                    broke = true;
                    break;
                }
                pos += a;
                i += units;
            }
            // The rest fits; an empty paragraph still emits one empty line, so blank lines count
            // towards the height.
            if (!broke) {
                emit(start, n);
                return;
            }
        }
    }

    // Shortens a line wider than width with an ellipsis at its end, in its middle before the last path
    // part, or after its last whole word.
    void ellipsize(Line& line, int width) {
        if (line.width <= width) {
            return;
        }
        // Width of the three ellipsis units in this font.
        long long dots = 0;
        for (char16_t c : std::u16string(kEllipsis)) {
            dots += m_font.advance(c);
        }
        // The width of the first h units, for every h: the kept head of a line keeps its positions.
        const size_t n = line.text.size();
        // prefix[h] sums the first h advances as measured from the line start, so a kept head
        // keeps the tab widths it already had.
        std::vector<long long> prefix(n + 1, 0);
        for (size_t i = 0; i < n; ++i) {
            prefix[i + 1] = prefix[i] + line.advances[i];
        }
        // Never between the halves of a surrogate pair.
        auto splitsPair = [&](size_t h) {
            return h > 0 && h < n && line.text[h] >= 0xDC00 && line.text[h] <= 0xDFFF && line.text[h - 1] >= 0xD800 &&
                   line.text[h - 1] <= 0xDBFF;
        };
        // Keeps units [0, head), inserts the ellipsis, keeps [tailFrom, end), rebuilds marks in
        // step with the text and re-measures.
        auto apply = [&](size_t head, size_t tailFrom) {
            std::vector<bool> m(line.marks.begin(), line.marks.begin() + ptrdiff_t(head));
            m.insert(m.end(), 3, false);
            m.insert(m.end(), line.marks.begin() + ptrdiff_t(tailFrom), line.marks.end());
            line.marks = std::move(m);
            line.text = line.text.substr(0, head) + kEllipsis + line.text.substr(tailFrom);
            measure(line);
        };
        if (m_format & DT_PATH_ELLIPSIS) {
            // Last backslash or slash; sep > 0 leaves something to shorten, and the kept tail
            // starts with the separator itself.
            size_t sep = line.text.find_last_of(u"\\/");
            if (sep != std::u16string::npos && sep > 0) {
                Line tail{line.text.substr(sep), {}, {}, 0};
                measure(tail);
                // Longest head first, down to head 0 ("..." plus the tail); if even that is too
                // wide, the word and end ellipses below are tried.
                for (size_t head = sep;; --head) {
                    if (!splitsPair(head) && prefix[head] + dots + tail.width <= width) {
                        apply(head, sep);
                        return;
                    }
                    if (head == 0) {
                        break;
                    }
                }
            }
        }
        if (m_format & DT_WORD_ELLIPSIS) {
            // Walks back one space at a time; the head ends before a space, so that space gives
            // way to the dots.
            for (size_t head = n; head > 0;) {
                size_t space = line.text.find_last_of(u' ', head - 1);
                if (space == std::u16string::npos) {
                    break;
                }
                // A head that no space boundary makes narrow enough falls through to the end
                // ellipsis.
                if (prefix[space] + dots <= width) {
                    apply(space, n);
                    return;
                }
                head = space;
            }
        }
        // Last resort: the longest head that fits with the dots; head 0 leaves "..." alone even
        // when that is wider than width.
        size_t head = n;
        while (head > 0 && (splitsPair(head) || prefix[head] + dots > width)) {
            --head;
        }
        apply(head, n);
    }

private:
    RealFont& m_font;
    UINT m_format;
    int m_tabWidth{8};
};

// The text without its prefix characters, and which units the prefixes mark: "&x" marks x, "&&" is
// one "&", a "&" at the end is dropped.
void stripPrefixes(const std::u16string& in, UINT format, std::u16string& out, std::vector<bool>& marks) {
    // DT_HIDEPREFIX still removes the prefixes but underlines nothing. Marks grows by one entry
    // for every unit appended, so it stays parallel to out: "&File" gives "File" with marks
    // 1,0,0,0, and "A&&B" gives "A&B" with none.
    bool prefixes = !(format & DT_NOPREFIX);
    bool show = !(format & DT_HIDEPREFIX);
    for (size_t i = 0; i < in.size(); ++i) {
        if (prefixes && in[i] == u'&') {
            if (i + 1 >= in.size()) {
                break;
            }
            if (in[i + 1] == u'&') {
                out += u'&';
                marks.push_back(false);
                ++i;
                continue;
            }
            out += in[i + 1];
            marks.push_back(show);
            ++i;
            continue;
        }
        out += in[i];
        marks.push_back(false);
    }
}

} // namespace

extern "C" {

int WINAPI DrawTextW(HDC hdc, LPCWSTR lpchText, int cchText, LPRECT lprc, UINT format) {
    DeviceContext* dc = lookupDc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // A null text is accepted only with a count of 0, as empty text.
    if (!lprc || (!lpchText && cchText != 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    RealFont* realFont = realFontOf(dc);
    if (!realFont) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    RealFont& font = *realFont;
    // A negative count means the text ends at its first NUL.
    std::u16string source = lpchText ? std::u16string(lpchText, cchText < 0 ? std::char_traits<char16_t>::length(lpchText) : size_t(cchText))
                                     : std::u16string();
    record(dc, "DrawTextW", {lprc->left, lprc->top, lprc->right, lprc->bottom, format}, source);

    const TEXTMETRICW& tm = font.metrics();
    int lineHeight = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
    bool single = (format & DT_SINGLELINE) != 0;
    RECT rect = *lprc;
    int width = clampCoordinate((long long)rect.right - rect.left);

    // Empty text: DT_CALCRECT gives the rectangle zero width, and only a single line has height;
    // the return value matches that height.
    if (source.empty()) {
        if (format & DT_CALCRECT) {
            lprc->right = lprc->left;
            lprc->bottom = lprc->top + (single ? lineHeight : 0);
        }
        return single ? lineHeight : 0;
    }

    std::u16string visible;
    std::vector<bool> marks;
    stripPrefixes(source, format, visible, marks);

    Layout layout(font, format);
    std::vector<Line> lines;
    // Slices visible text and marks together; DT_WORDBREAK applies only to multi-line text.
    auto addParagraph = [&](size_t from, size_t to) {
        std::u16string part = visible.substr(from, to - from);
        std::vector<bool> partMarks(marks.begin() + ptrdiff_t(from), marks.begin() + ptrdiff_t(to));
        if ((format & DT_WORDBREAK) && !single) {
            layout.wrap(part, partMarks, width, lines);
            return;
        }
        Line line{std::move(part), std::move(partMarks), {}, 0};
        layout.measure(line);
        lines.push_back(std::move(line));
    };
    if (single) {
        addParagraph(0, visible.size());
    } else {
        size_t start = 0;
        for (size_t i = 0; i < visible.size(); ++i) {
            // CR, LF and CRLF each end a paragraph, CRLF counting once: "a\r\n\r\nb" gives "a",
            // "", "b". A final break adds no empty line, since start then equals the size.
            if (visible[i] == u'\r' || visible[i] == u'\n') {
                addParagraph(start, i);
                if (visible[i] == u'\r' && i + 1 < visible.size() && visible[i + 1] == u'\n') {
                    ++i;
                }
                start = i + 1;
            }
        }
        if (start < visible.size()) {
            addParagraph(start, visible.size());
        }
    }
    // Each line, after wrapping, is shortened against the full rectangle width.
    if (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)) {
        for (Line& line : lines) {
            layout.ellipsize(line, width);
        }
    }

    int maxWidth = 0;
    for (const Line& line : lines) {
        maxWidth = std::max(maxWidth, line.width);
    }
    long long total = (long long)lines.size() * lineHeight;
    int height = clampCoordinate(total);
    long long top = rect.top;
    // Vertical alignment applies only to single-line text; multiple lines always start at the top.
    if (single) {
        if (format & DT_VCENTER) {
            // Top 0, bottom 100 and line height 16 give a top of 42.
            top = rect.top + ((long long)rect.bottom - rect.top - lineHeight) / 2;
        } else if (format & DT_BOTTOM) {
            top = (long long)rect.bottom - lineHeight;
        }
    }
    // For a single centred or bottom-aligned line, the result runs from the rectangle's top to the
    // text's bottom: 42 + 16 − 0 = 58 above. Otherwise it is the text height.
    int result = (format & (DT_VCENTER | DT_BOTTOM)) && single ? clampCoordinate(top + height - rect.top) : height;

    if (format & DT_CALCRECT) {
        // The rectangle keeps its top-left corner; its right and bottom sides move to bound the text.
        lprc->right = clampCoordinate((long long)lprc->left + maxWidth);
        lprc->bottom = clampCoordinate((long long)lprc->top + height);
        return result;
    }

    bool clip = !(format & DT_NOCLIP);
    long long y = top;
    for (const Line& line : lines) {
        // Stops at the first line that would cross the bottom, but always draws the line at the
        // top.
        if ((format & DT_EDITCONTROL) && !single && y + lineHeight > rect.bottom && y != rect.top) {
            break; // an edit control shows no partial last line
        }
        long long x = rect.left;
        if (format & DT_CENTER) {
            // A line wider than the rectangle gets a negative offset and starts left of it.
            x = rect.left + ((long long)width - line.width) / 2;
        } else if (format & DT_RIGHT) {
            x = (long long)rect.right - line.width;
        }
        std::u16string text = line.text;
        // Tabs are drawn as spaces, while dx still carries each tab's tab-stop width, so the gap
        // stays as measured.
        if (format & DT_EXPANDTABS) {
            std::replace(text.begin(), text.end(), u'\t', u' ');
        }
        TextLine draw;
        draw.x = clampCoordinate(x);
        draw.y = clampCoordinate(y);
        draw.align = TA_LEFT | TA_TOP;
        draw.text = text.data();
        draw.count = text.size();
        // Drawing uses the layout's advances, so glyph positions match the measured widths,
        // ellipsis included.
        draw.dx = line.advances.data();
        draw.clip = clip ? &rect : nullptr;
        draw.cellBackground = dc->state.bkMode == OPAQUE;
        draw.marks = &line.marks;
        // DT_PREFIXONLY draws only the mnemonic underlines.
        draw.glyphs = !(format & DT_PREFIXONLY);
        drawTextLine(dc, font, draw);
        y += lineHeight;
    }
    return result;
}

} // extern "C"
