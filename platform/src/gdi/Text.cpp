// Text: metrics and extents of the selected font, TextOutW and ExtTextOutW, and the line drawing that
// DrawTextW and DrawStateW share.
#include "Text.h"

#include "Raster.h"

#include <winerror.h>

#include <algorithm>
#include <cmath>

namespace tvp::gdi {

// Reads one code point at i and sets units to 1 or 2. A high surrogate followed by a low one is
// combined, so D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A lone surrogate is
// returned as it stands, with units = 1.
char32_t codePointAt(const char16_t* s, size_t n, size_t i, size_t& units) {
    char16_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
        units = 2;
        return 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(s[i + 1]) - 0xDC00);
    }
    units = 1;
    return c;
}

// Gives one advance per UTF-16 unit. The advance of a surrogate pair is stored on its first unit
// and the second unit keeps 0, so the sum is the text width and the vector lines up with per-unit
// dx arrays.
std::vector<int> unitAdvances(RealFont& font, const char16_t* s, size_t n) {
    std::vector<int> out(n, 0);
    for (size_t i = 0; i < n;) {
        size_t units = 1;
        char32_t c = codePointAt(s, n, i, units);
        out[i] = font.advance(c);
        i += units;
    }
    return out;
}

namespace {

// The mapping from text space (x along the baseline, y downward across it, origin at the start of the
// baseline) to surface coordinates.
struct Frame {
    double ox{0};
    double oy{0};
    // c and s are the cosine and sine of the escapement. With escapement 900 (c = 0, s = 1), a
    // step along the baseline lowers py, so the text runs up the surface.
    double c{1};
    double s{0};
    // An exact comparison is enough here because frameOf writes exact 1 and 0 for an unturned
    // line.
    bool upright() const { return c == 1 && s == 0; }
    double px(double x, double y) const { return ox + x * c + y * s; }
    double py(double x, double y) const { return oy - x * s + y * c; }
    POINT at(double x, double y) const { return POINT{LONG(std::lround(px(x, y))), LONG(std::lround(py(x, y)))}; }
};

// Escapement is in tenths of a degree. The quarter turns get exact values so that upright text
// does not pick up cosine rounding; for example, 1800 gives c = -1 and s = 0.
Frame frameOf(int escapement) {
    Frame f;
    if (escapement % 900 == 0) {
        f.c = escapement == 0 ? 1 : escapement == 1800 ? -1 : 0;
        f.s = escapement == 900 ? 1 : escapement == 2700 ? -1 : 0;
    } else {
        // Converts tenths of a degree to radians: 450 gives pi / 4.
        double a = escapement * 3.14159265358979323846 / 1800.0;
        f.c = std::cos(a);
        f.s = std::sin(a);
    }
    return f;
}

// The clip of the drawing: the context's, narrowed to a rectangle (surface coordinates) when there is one.
struct Clip {
    // A reference to the context's region, so a Clip must not outlive the Target it was taken
    // from.
    const Region& region;
    bool hasRect{false};
    RECT rect{};
};

// Fills a rectangle of text space, turned with the text.
void fillTextRect(Target& t, const Frame& f, const Clip& clip, double x0, double y0, double x1, double y1,
                  uint32_t pixel) {
    // An empty or inverted rectangle draws nothing.
    if (x0 >= x1 || y0 >= y1) {
        return;
    }
    Region shape;
    if (f.upright()) {
        POINT a = f.at(x0, y0), b = f.at(x1, y1);
        shape = Region(RECT{a.x, a.y, b.x, b.y});
    } else {
        std::vector<std::vector<POINT>> contour{{f.at(x0, y0), f.at(x1, y0), f.at(x1, y1), f.at(x0, y1)}};
        RECT box = clip.region.box();
        std::vector<Span> spans;
        polygonSpans(contour, ALTERNATE, box.top, box.bottom, spans);
        shape = Region::fromSpans(std::move(spans));
    }
    // The optional clip rectangle narrows the shape before filling.
    if (clip.hasRect) {
        shape = Region::combine(shape, Region(clip.rect), Region::Op::And);
    }
    t.fillRegion(shape, pixel, R2_COPYPEN);
}

void drawGlyph(Target& t, const Glyph& g, int gx, int gy, const Clip& clip, uint32_t pixel) {
    // Nothing is drawn without pixel memory or for a glyph with no rows.
    if (!t.access.pixels.base || g.rows == 0) {
        return;
    }
    // gx, gy: the glyph's pen position on the surface; the image's top-left lies at (left, -top) from it.
    int x0 = gx + g.left, y0 = gy - g.top;
    for (int row = 0; row < g.rows; ++row) {
        int y = y0 + row;
        if (clip.hasRect && (y < clip.rect.top || y >= clip.rect.bottom)) {
            continue;
        }
        // Rows outside the clip rectangle, or with no band in the clip region, are skipped.
        const Region::Band* band = clip.region.bandAt(y);
        if (!band) {
            continue;
        }
        uint32_t* out = t.access.pixels.row(y);
        int col = 0;
        // Finds each run of set bits, cuts it to the clip rectangle and then to every span of the
        // row's band. For example, bits 2 to 4 with x0 = 10 give the run [12, 15); a span [13, 20)
        // then writes x = 13 and 14.
        while (col < g.width) {
            if (!g.bit(col, row)) {
                ++col;
                continue;
            }
            int start = col;
            while (col < g.width && g.bit(col, row)) {
                ++col;
            }
            int a = x0 + start, b = x0 + col;
            if (clip.hasRect) {
                a = std::max<int>(a, clip.rect.left);
                b = std::min<int>(b, clip.rect.right);
            }
            for (const auto& s : band->xs) {
                int from = std::max(a, s.first), to = std::min(b, s.second);
                for (int x = from; x < to; ++x) {
                    out[x] = pixel;
                }
            }
        }
    }
}

// While a path is open, the glyph outlines become closed figures in logical coordinates. Contours
// with fewer than three points are dropped. The pen advances by the sum of the advances over the
// units of each code point.
void addOutlines(DeviceContext* dc, RealFont& font, const TextLine& line, const std::vector<int>& adv,
                 const Frame& logical) {
    double pen = 0;
    for (size_t i = 0; i < line.count;) {
        size_t units = 1;
        char32_t c = codePointAt(line.text, line.count, i, units);
        for (const auto& contour : font.outline(c)) {
            Figure f;
            for (const auto& [x, y] : contour) {
                f.points.push_back(logical.at(pen + x, y));
            }
            if (f.points.size() > 2) {
                f.closed = true;
                dc->path.push_back(std::move(f));
            }
        }
        for (size_t k = 0; k < units; ++k) {
            pen += adv[i + k];
        }
        i += units;
    }
}

} // namespace

// Returns the line width: the sum of the dx values when they are given, else the font's advances,
// clamped to the coordinate range.
int drawTextLine(DeviceContext* dc, RealFont& font, const TextLine& line) {
    std::vector<int> adv = line.dx ? std::vector<int>(line.dx, line.dx + line.count)
                                   : unitAdvances(font, line.text, line.count);
    long long total = 0;
    for (int a : adv) {
        total += a;
    }
    int width = clampCoordinate(total);
    const TEXTMETRICW& tm = font.metrics();

    // The start of the baseline, in text space from the reference point.
    double startX = 0;
    // For right alignment the baseline starts a full width before the reference point. For centre
    // alignment it starts half a width before, using integer halving, so width 7 gives -3.
    switch (line.align & (TA_LEFT | TA_RIGHT | TA_CENTER)) {
    case TA_RIGHT:
        startX = -width;
        break;
    case TA_CENTER:
        startX = -(width / 2);
        break;
    default:
        break;
    }
    double baseY = 0;
    // For top alignment, the default, the baseline is moved down by the ascent. For bottom
    // alignment it is moved up by the descent.
    switch (line.align & (TA_TOP | TA_BOTTOM | TA_BASELINE)) {
    case TA_BOTTOM:
        baseY = -tm.tmDescent;
        break;
    case TA_BASELINE:
        break;
    default:
        baseY = tm.tmAscent;
        break;
    }
    Frame turn = frameOf(font.escapement());

    if (dc->inPath) {
        Frame logical = turn;
        // The origin is the reference point plus (startX, baseY) turned with the text. For upright
        // text with right and top alignment, width 50 and ascent 12 at (100, 20), the origin is
        // (50, 32).
        logical.ox = line.x + startX * turn.c + baseY * turn.s;
        logical.oy = line.y - startX * turn.s + baseY * turn.c;
        addOutlines(dc, font, line, adv, logical);
        return width;
    }

    Target t(dc, true);
    Frame f = turn;
    // Adds the target offset to move the logical reference point into surface coordinates. The
    // path branch above does not add it.
    double rx = double(line.x) + t.dx, ry = double(line.y) + t.dy;
    f.ox = rx + startX * turn.c + baseY * turn.s;
    f.oy = ry - startX * turn.s + baseY * turn.c;
    Clip clip{t.clip};
    // The ETO_CLIPPED rectangle is moved into surface coordinates and clamped.
    if (line.clip) {
        clip.hasRect = true;
        clip.rect = RECT{clampCoordinate((long long)line.clip->left + t.dx), clampCoordinate((long long)line.clip->top + t.dy),
                         clampCoordinate((long long)line.clip->right + t.dx),
                         clampCoordinate((long long)line.clip->bottom + t.dy)};
    }
    bool mono = t.mono();
    uint32_t bk = toPixel(dc->state.bk, mono);
    uint32_t ink = toPixel(dc->state.text, mono);

    // The ETO_OPAQUE rectangle is filled with the background colour, unturned and unaffected by
    // the clip rectangle.
    if (line.opaque) {
        RECT r = *line.opaque;
        t.fillRect(RECT{clampCoordinate((long long)r.left + t.dx), clampCoordinate((long long)r.top + t.dy),
                        clampCoordinate((long long)r.right + t.dx), clampCoordinate((long long)r.bottom + t.dy)},
                   bk, R2_COPYPEN);
    }
    // In opaque background mode, the line's cell box is filled from the ascent above the baseline
    // to the descent below it, turned with the text.
    if (line.cellBackground && line.glyphs) {
        fillTextRect(t, f, clip, 0, -tm.tmAscent, width, tm.tmDescent, bk);
    }
    double pen = 0;
    for (size_t i = 0; i < line.count;) {
        size_t units = 1;
        char32_t c = codePointAt(line.text, line.count, i, units);
        if (line.glyphs) {
            POINT p = f.at(pen, 0);
            drawGlyph(t, font.glyph(c), p.x, p.y, clip, ink);
        }
        double w = 0;
        for (size_t k = 0; k < units; ++k) {
            w += adv[i + k];
        }
        // Marks are indexed by UTF-16 unit. A marked character gets a one-pixel line at the
        // underline position across its own advance.
        if (line.marks && i < line.marks->size() && (*line.marks)[i]) {
            int y = font.underlinePosition();
            fillTextRect(t, f, clip, pen, y, pen + w, y + 1, ink);
        }
        pen += w;
        i += units;
    }
    if (line.glyphs) {
        if (font.metrics().tmUnderlined) {
            int y = font.underlinePosition();
            fillTextRect(t, f, clip, 0, y, width, y + font.underlineThickness(), ink);
        }
        if (font.metrics().tmStruckOut) {
            // The strikeout position is negated because y in text space grows downward, so a
            // positive position lies above the baseline.
            int y = -font.strikeoutPosition();
            fillTextRect(t, f, clip, 0, y, width, y + font.strikeoutThickness(), ink);
        }
    }
    return width;
}

} // namespace tvp::gdi

using namespace tvp::gdi;

namespace {

// Runs f with the context and its realised font, or fails with the last error set.
template <typename F>
BOOL withFont(HDC hdc, F f) {
    // Checks in this order: a bad handle fails with ERROR_INVALID_HANDLE, then a missing realised
    // font fails with ERROR_FILE_NOT_FOUND. Otherwise the callback's result is returned.
    DeviceContext* dc = lookupDc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    RealFont* font = realFontOf(dc);
    if (!font) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    return f(dc, *font);
}

BOOL textOut(HDC hdc, const char* name, int x, int y, UINT options, const RECT* rect, LPCWSTR s, size_t n,
             const INT* dx) {
    return withFont(hdc, [&](DeviceContext* dc, RealFont& font) -> BOOL {
        if (n > 0 && !s) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        // Copying into a string lets a null pointer with n = 0 pass as empty text.
        std::u16string text(s ? s : u"", n);
        // The call is recorded before anything is drawn, with the rectangle's edges added when one
        // is given.
        if (rect) {
            record(dc, name, {x, y, options, rect->left, rect->top, rect->right, rect->bottom}, text);
        } else {
            record(dc, name, {x, y, options}, text);
        }
        UINT align = dc->state.textAlign;
        bool updateCp = (align & TA_UPDATECP) != 0;
        // With TA_UPDATECP the given x and y are ignored and drawing starts at the current
        // position.
        if (updateCp) {
            x = dc->state.current.x;
            y = dc->state.current.y;
        }
        TextLine line;
        line.x = x;
        line.y = y;
        line.align = align;
        line.text = text.data();
        line.count = n;
        line.dx = dx;
        if (rect && (options & ETO_CLIPPED)) {
            line.clip = rect;
        }
        if (rect && (options & ETO_OPAQUE)) {
            line.opaque = rect;
        }
        line.cellBackground = dc->state.bkMode == OPAQUE;
        int width = drawTextLine(dc, font, line);
        if (updateCp) {
            // The current position moves along the text by its width, towards where the text runs.
            int sign = (align & (TA_LEFT | TA_RIGHT | TA_CENTER)) == TA_RIGHT    ? -1
                       : (align & (TA_LEFT | TA_RIGHT | TA_CENTER)) == TA_CENTER ? 0
                                                                                   : 1;
            // For example, width 40 at escapement 0 with left alignment from x = 10 moves the
            // current position to 50. Subtracting the sine term moves y up for positive
            // escapement, because y grows downward.
            double a = font.escapement() * 3.14159265358979323846 / 1800.0;
            dc->state.current.x = clampCoordinate((long long)x + std::lround(sign * width * std::cos(a)));
            dc->state.current.y = clampCoordinate((long long)y - std::lround(sign * width * std::sin(a)));
        }
        return TRUE;
    });
}

} // namespace

extern "C" {

BOOL WINAPI GetTextMetricsW(HDC hdc, LPTEXTMETRICW lptm) {
    return withFont(hdc, [&](DeviceContext*, RealFont& font) -> BOOL {
        if (!lptm) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        *lptm = font.metrics();
        return TRUE;
    });
}

// cx is the sum of the advances. cy is always the font height, even for an empty string.
BOOL WINAPI GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, int c, LPSIZE psizl) {
    return withFont(hdc, [&](DeviceContext*, RealFont& font) -> BOOL {
        if (!psizl || c < 0 || (c > 0 && !lpString)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        long long w = 0;
        for (int a : unitAdvances(font, lpString, size_t(c))) {
            w += a;
        }
        psizl->cx = clampCoordinate(w);
        psizl->cy = font.metrics().tmHeight;
        return TRUE;
    });
}

// lpnDx receives running sums per unit. fit counts the leading units whose running sum stays
// within nMaxExtent: advances 5, 5, 5 with a maximum of 12 give sums 5, 10, 15 and fit 2. A
// negative maximum counts every unit.
BOOL WINAPI GetTextExtentExPointW(HDC hdc, LPCWSTR lpszString, int cchString, int nMaxExtent, LPINT lpnFit,
                                  LPINT lpnDx, LPSIZE lpSize) {
    return withFont(hdc, [&](DeviceContext*, RealFont& font) -> BOOL {
        if (!lpSize || cchString < 0 || (cchString > 0 && !lpszString)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        std::vector<int> adv = unitAdvances(font, lpszString, size_t(cchString));
        long long w = 0;
        int fit = 0;
        for (int i = 0; i < cchString; ++i) {
            w += adv[size_t(i)];
            if (lpnFit && w <= nMaxExtent) {
                fit = i + 1;
            }
            if (lpnDx) {
                lpnDx[i] = clampCoordinate(w);
            }
        }
        if (lpnFit) {
            *lpnFit = nMaxExtent < 0 ? cchString : fit;
        }
        lpSize->cx = clampCoordinate(w);
        lpSize->cy = font.metrics().tmHeight;
        return TRUE;
    });
}

// Writes iLast - iFirst + 1 entries, so the buffer must hold that many.
BOOL WINAPI GetCharWidth32W(HDC hdc, UINT iFirst, UINT iLast, LPINT lpBuffer) {
    return withFont(hdc, [&](DeviceContext*, RealFont& font) -> BOOL {
        if (!lpBuffer || iFirst > iLast || iLast > 0x10FFFF) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        for (UINT c = iFirst; c <= iLast; ++c) {
            lpBuffer[c - iFirst] = font.advance(char32_t(c));
        }
        return TRUE;
    });
}

// With no buffer, returns the name length plus one for the terminator. Otherwise copies at most c
// - 1 units, terminates them and returns the count plus one: a 5-unit name with c = 4 gives 3
// units and returns 4. Any failure returns 0.
int WINAPI GetTextFaceW(HDC hdc, int c, LPWSTR lpName) {
    int result = 0;
    BOOL ok = withFont(hdc, [&](DeviceContext* dc, RealFont&) -> BOOL {
        const std::u16string name = faceNameOf(dc);
        if (!lpName) {
            result = int(name.size()) + 1;
            return TRUE;
        }
        if (c <= 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        size_t n = std::min(name.size(), size_t(c - 1));
        std::char_traits<char16_t>::copy(lpName, name.data(), n);
        lpName[n] = 0;
        result = int(n) + 1;
        return TRUE;
    });
    return ok ? result : 0;
}

// TextOutW passes no options, rectangle or dx array.
BOOL WINAPI TextOutW(HDC hdc, int x, int y, LPCWSTR lpString, int c) {
    if (c < 0 || (c > 0 && !lpString)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return textOut(hdc, "TextOutW", x, y, 0, nullptr, lpString, size_t(c), nullptr);
}

BOOL WINAPI ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCWSTR lpString, UINT c,
                        const INT* lpDx) {
    // Counts above INT_MAX are rejected before the count is passed on as a size.
    if (c > 0x7FFFFFFF || (c > 0 && !lpString)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return textOut(hdc, "ExtTextOutW", x, y, options, lprect, lpString, c, lpDx);
}

} // extern "C"
