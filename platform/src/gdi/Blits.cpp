// Block transfers: raster operations between contexts, stretching and mirroring, colour keys, alpha
// blending and gradients.
#include "GdiObjects.h"
#include "Raster.h"

#include <winerror.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace tvp::gdi;

namespace {

// Applies a ternary raster operation (its index byte) to pattern, source and destination bits.
inline uint32_t applyRop3(uint32_t rop3, uint32_t p, uint32_t s, uint32_t d) {
    // Common index bytes take a direct expression; every other byte falls through to the general
    // loop below, which gives the same result for these cases. Each result is cut to 24 bits, so
    // the alpha byte comes out zero.
    switch (rop3) {
    case 0xCC:
        return s;
    case 0x88:
        return s & d;
    case 0xEE:
        return s | d;
    case 0x66:
        return s ^ d;
    case 0xF0:
        return p;
    case 0x55:
        return ~d & 0xFFFFFF;
    case 0x5A:
        return p ^ d;
    case 0x33:
        return ~s & 0xFFFFFF;
    case 0x00:
        return 0;
    case 0xFF:
        return 0xFFFFFF;
    default:
        break;
    }
    // Bit (p << 2 | s << 1 | d) of the index byte is the result for those three input bits.
    uint32_t out = 0;
    // Example with index 0xC0: bits 6 and 7 are set, giving (p & s & ~d) | (p & s & d), which is p
    // & s.
    for (int m = 0; m < 8; ++m) {
        if (!(rop3 >> m & 1)) {
            continue;
        }
        // The complemented terms set the top byte too, which the mask on return discards.
        out |= (m & 4 ? p : ~p) & (m & 2 ? s : ~s) & (m & 1 ? d : ~d);
    }
    return out & 0xFFFFFF;
}

// Bits 2, 3, 6 and 7 are the results with s = 1, and bits 0, 1, 4 and 5 those with s = 0. The
// source matters if any such pair differs. Example: 0xF0 gives (0x3C ^ 0xF0) & 0x33 = 0, so no
// source is read; 0xCC gives 0x33.
bool usesSource(uint32_t rop3) {
    return ((rop3 >> 2) ^ rop3) & 0x33;
}

// Same test as usesSource, pairing each p = 1 bit (4 to 7) with its p = 0 bit (0 to 3). Example:
// 0xCC gives (0x0C ^ 0xCC) & 0x0F = 0, so no brush is read.
bool usesPattern(uint32_t rop3) {
    return ((rop3 >> 4) ^ rop3) & 0x0F;
}

// One target and source rectangle pair, with the target side in surface coordinates.
struct Transfer {
    // After makeTransfer every width and height is non-negative; the sign of each extent survives
    // only in the mirror flags that stretch works out from the caller's arguments.
    int left, top, width, height;       // target, surface coordinates
    int srcLeft, srcTop, srcW, srcH;    // source, surface coordinates of the source context
};

// Orders a signed extent: the covered pixels run from start to start + extent - 1, or for a negative
// extent from start + extent to start - 1.
void order(int start, int extent, int& first, int& size) {
    // Example: start 10 with extent -4 gives first 6 and size 4, covering pixels 6 to 9.
    if (extent >= 0) {
        first = start;
        size = extent;
    } else {
        first = start + extent;
        size = -extent;
    }
}

// Context offsets are added in long long before clampCoordinate, so a large origin plus offset
// cannot overflow int. Each axis is ordered on its own.
Transfer makeTransfer(int x, int y, int w, int h, int sx, int sy, int sw, int sh, const Target& dst, int srcDx,
                      int srcDy) {
    Transfer t{};
    order(clampCoordinate((long long)x + dst.dx), clampCoordinate(w), t.left, t.width);
    order(clampCoordinate((long long)y + dst.dy), clampCoordinate(h), t.top, t.height);
    order(clampCoordinate((long long)sx + srcDx), clampCoordinate(sw), t.srcLeft, t.srcW);
    order(clampCoordinate((long long)sy + srcDy), clampCoordinate(sh), t.srcTop, t.srcH);
    return t;
}

// Visits the target pixels of a transfer inside the clip whose source pixels exist: f(target pixel,
// source pixel). Each target pixel takes the source pixel under its centre, mirrored where asked.
template <typename F>
void forEachRun(Transfer& tr, const Target& dst, const Pixels* src, bool mirrorX, bool mirrorY, F f) {
    // With no source, the source extent is taken as the target extent and every visited pixel is
    // passed 0 as its source.
    RECT area{tr.left, tr.top, tr.left + tr.width, tr.top + tr.height};
    int sw = src ? tr.srcW : tr.width, sh = src ? tr.srcH : tr.height;
    if (tr.width <= 0 || tr.height <= 0 || sw <= 0 || sh <= 0) {
        return;
    }
    // Columns and rows are only mapped across the clip box, so that a huge extent costs nothing.
    RECT box = dst.clip.box();
    int c0 = std::max<int>(area.left, box.left), c1 = std::min<int>(area.right, box.right);
    int r0 = std::max<int>(area.top, box.top), r1 = std::min<int>(area.bottom, box.bottom);
    if (c0 >= c1 || r0 >= r1) {
        return;
    }
    std::vector<int> columns(size_t(c1 - c0)), rows(size_t(r1 - r0));
    for (int x = c0; x < c1; ++x) {
        long long i = x - area.left;
        // Example: target width 4 over source width 2 maps columns 0 to 3 to source columns 0, 0,
        // 1 and 1; mirrored, they become 1, 1, 0 and 0.
        long long k = ((2 * i + 1) * sw) / (2LL * tr.width);
        columns[size_t(x - c0)] = (mirrorX ? sw - 1 - int(k) : int(k)) + (src ? tr.srcLeft : 0);
    }
    for (int y = r0; y < r1; ++y) {
        long long i = y - area.top;
        long long k = ((2 * i + 1) * sh) / (2LL * tr.height);
        rows[size_t(y - r0)] = (mirrorY ? sh - 1 - int(k) : int(k)) + (src ? tr.srcTop : 0);
    }
    // The straight path only replaces the column lookup. Rows still come from the rows table, so
    // vertical stretching and mirroring keep working on this path.
    bool unscaled = src && !mirrorX && tr.srcW == tr.width;
    // The break relies on the clip bands being sorted by top, so every band after the first one at
    // or below r1 is skipped as well.
    for (const auto& band : dst.clip.bands()) {
        if (band.bottom <= r0) {
            continue;
        }
        if (band.top >= r1) {
            break;
        }
        for (int y = std::max(band.top, r0); y < std::min(band.bottom, r1); ++y) {
            int sy = rows[size_t(y - r0)];
            // A row mapped outside the source surface is skipped, and its target pixels keep their
            // old values.
            if (src && (sy < 0 || sy >= src->height)) {
                continue;
            }
            uint32_t* out = dst.access.pixels.row(y);
            const uint32_t* in = src ? src->row(sy) : nullptr;
            for (const auto& s : band.xs) {
                // Each run in a band is half-open, from first up to but not including second, and
                // is cut to the clipped column range.
                int x0 = std::max(s.first, c0), x1 = std::min(s.second, c1);
                if (unscaled) {
                    // One source pixel per target pixel, in order: a straight run.
                    int offset = tr.srcLeft - area.left;
                    // These bounds keep x + offset inside 0 to src->width - 1, so the straight run
                    // never reads beyond the source row.
                    x0 = std::max(x0, -offset);
                    x1 = std::min(x1, src->width - offset);
                    for (int x = x0; x < x1; ++x) {
                        f(out[x], in[x + offset]);
                    }
                    continue;
                }
                for (int x = x0; x < x1; ++x) {
                    int sx = columns[size_t(x - c0)];
                    if (src && (sx < 0 || sx >= src->width)) {
                        continue;
                    }
                    f(out[x], in ? in[sx] : 0u);
                }
            }
        }
    }
}

// A copy of the source pixels when source and target are one bitmap, so that an overlapping transfer
// reads what was there before it started.
struct SourcePixels {
    Pixels view;
    std::vector<uint32_t> copy;
    // Only an identical base pointer counts as the same bitmap. The copy is packed with a stride
    // of width * 4, and view points into it, so view is only valid while this object lives,
    // unmoved.
    SourcePixels(const Pixels& src, const Pixels& dst) : view(src) {
        if (src.base != dst.base) {
            return;
        }
        copy.resize(size_t(src.width) * size_t(src.height));
        for (int y = 0; y < src.height; ++y) {
            std::copy(src.row(y), src.row(y) + src.width, copy.data() + size_t(y) * size_t(src.width));
        }
        view.base = reinterpret_cast<uint8_t*>(copy.data());
        view.stride = ptrdiff_t(src.width) * 4;
    }
};

// The conversion of source pixels into the target's format.
struct SourceConversion {
    // A mono source in a colour target turns non-zero pixels into the target's background colour
    // and zero pixels into its text colour. A colour source in a mono target turns pixels equal to
    // the source background into white and all others into black.
    enum Kind { None, MonoToColour, ColourToMono } kind{None};
    uint32_t white{0xFFFFFF}, black{0}, sourceBk{0};
    SourceConversion(const Target& dst, const Target& src) {
        if (src.mono() && !dst.mono()) {
            kind = MonoToColour;
            white = toPixel(dst.dc->state.bk, false);
            black = toPixel(dst.dc->state.text, false);
        } else if (!src.mono() && dst.mono()) {
            kind = ColourToMono;
            sourceBk = toPixel(src.dc->state.bk, false);
        }
    }
    uint32_t operator()(uint32_t p) const {
        switch (kind) {
        case MonoToColour:
            return (p & 0xFFFFFF) ? white : black;
        case ColourToMono:
            return (p & 0xFFFFFF) == sourceBk ? 0xFFFFFF : 0;
        default:
            return p;
        }
    }
};

// Shared by PatBlt, BitBlt and StretchBlt. The target is looked up first. The source context is
// looked up only when the raster operation reads it, so a null source handle is accepted for
// pattern-only operations.
BOOL stretch(HDC hdcDest, int x, int y, int w, int h, HDC hdcSrc, int sx, int sy, int sw, int sh, DWORD rop,
             const char* name) {
    DeviceContext* dst = lookupDc(hdcDest);
    if (!dst) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The index byte sits in bits 16 to 23 of the raster operation; for example 0x00CC0020 gives
    // 0xCC.
    uint32_t rop3 = (rop >> 16) & 0xFF;
    DeviceContext* srcDc = usesSource(rop3) ? lookupDc(hdcSrc) : nullptr;
    if (usesSource(rop3) && !srcDc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    record(dst, name, {x, y, w, h, sx, sy, sw, sh, (long long)rop});
    Target t(dst, true);
    uint32_t pattern = 0;
    if (usesPattern(rop3) && !brushPixel(dst, dst->state.brush, t.mono(), pattern)) {
        return TRUE; // a hollow brush paints nothing
    }
    if (!srcDc) {
        // Without a source, the source rectangle repeats the target extents at offset zero. The
        // pattern and the target's colour bits are combined with a zero source.
        Transfer tr = makeTransfer(x, y, w, h, 0, 0, w, h, t, 0, 0);
        forEachRun(tr, t, nullptr, false, false,
                   [&](uint32_t& d, uint32_t) { d = applyRop3(rop3, pattern, 0, d & 0xFFFFFF); });
        return TRUE;
    }
    Target s(srcDc, false);
    // The snapshot is built before any pixel is written, so a transfer within one bitmap reads
    // only the old contents.
    SourcePixels source(s.access.pixels, t.access.pixels);
    SourceConversion convert(t, s);
    Transfer tr = makeTransfer(x, y, w, h, sx, sy, sw, sh, t, s.dx, s.dy);
    // An axis is mirrored when exactly one of its two extents is negative. Example: w = -10 with
    // sw = 10 mirrors; w = -10 with sw = -10 does not.
    bool mirrorX = (w < 0) != (sw < 0), mirrorY = (h < 0) != (sh < 0);
    if (rop3 == 0xCC && convert.kind == SourceConversion::None) {
        // A plain copy keeps the whole pixel, alpha byte included.
        forEachRun(tr, t, &source.view, mirrorX, mirrorY, [](uint32_t& d, uint32_t p) { d = p; });
        return TRUE;
    }
    // This path masks both inputs to 24 bits and applyRop3 returns 24 bits, so the target's alpha
    // byte ends up zero.
    forEachRun(tr, t, &source.view, mirrorX, mirrorY, [&](uint32_t& d, uint32_t p) {
        d = applyRop3(rop3, pattern, convert(p) & 0xFFFFFF, d & 0xFFFFFF);
    });
    return TRUE;
}

// Example: s = 255 with weight 128, d = 0 with keep 127 gives (32640 + 127) / 255 = 128. The clamp
// caps any weight sum above 255 at 255.
uint32_t blendChannel(uint32_t s, uint32_t d, uint32_t sourceWeight, uint32_t keep) {
    // s * sourceWeight / 255 + d * keep / 255, rounded.
    uint32_t v = (s * sourceWeight + d * keep + 127) / 255;
    return std::min<uint32_t>(v, 255);
}

} // namespace

extern "C" {

// A raster operation that reads a source is rejected before the handle is looked up, and no source
// handle is passed on.
BOOL WINAPI PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
    uint32_t rop3 = (rop >> 16) & 0xFF;
    if (usesSource(rop3)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return stretch(hdc, x, y, w, h, nullptr, 0, 0, w, h, rop, "PatBlt");
}

BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
    // Source extents equal the target extents, so nothing is stretched. Negative extents flip both
    // sides alike and so never mirror.
    return stretch(hdc, x, y, cx, cy, hdcSrc, x1, y1, cx, cy, rop, "BitBlt");
}

BOOL WINAPI StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc,
                       int wSrc, int hSrc, DWORD rop) {
    return stretch(hdcDest, xDest, yDest, wDest, hDest, hdcSrc, xSrc, ySrc, wSrc, hSrc, rop, "StretchBlt");
}

BOOL WINAPI TransparentBlt(HDC hdcDest, int xoriginDest, int yoriginDest, int wDest, int hDest, HDC hdcSrc,
                           int xoriginSrc, int yoriginSrc, int wSrc, int hSrc, UINT crTransparent) {
    DeviceContext* dst = lookupDc(hdcDest);
    DeviceContext* srcDc = lookupDc(hdcSrc);
    if (!dst || !srcDc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Negative extents are refused here, so this transfer never mirrors.
    if (wDest < 0 || hDest < 0 || wSrc < 0 || hSrc < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    record(dst, "TransparentBlt",
           {xoriginDest, yoriginDest, wDest, hDest, xoriginSrc, yoriginSrc, wSrc, hSrc, (long long)crTransparent});
    Target t(dst, true);
    Target s(srcDc, false);
    SourcePixels source(s.access.pixels, t.access.pixels);
    SourceConversion convert(t, s);
    // The key is matched against the raw low 24 bits of the source pixel, before any format
    // conversion. It is built with the source's mono flag for that reason.
    uint32_t key = toPixel(crTransparent, s.mono());
    Transfer tr = makeTransfer(xoriginDest, yoriginDest, wDest, hDest, xoriginSrc, yoriginSrc, wSrc, hSrc, t, s.dx, s.dy);
    if (convert.kind == SourceConversion::None) {
        // Kept pixels are written as 24-bit colour, so their alpha byte becomes zero; pixels
        // matching the key leave the target whole.
        forEachRun(tr, t, &source.view, false, false, [key](uint32_t& d, uint32_t p) {
            uint32_t colour = p & 0xFFFFFF;
            d = colour != key ? colour : d;
        });
        return TRUE;
    }
    forEachRun(tr, t, &source.view, false, false, [&](uint32_t& d, uint32_t p) {
        if ((p & 0xFFFFFF) != key) {
            d = convert(p) & 0xFFFFFF;
        }
    });
    return TRUE;
}

BOOL WINAPI AlphaBlend(HDC hdcDest, int xoriginDest, int yoriginDest, int wDest, int hDest, HDC hdcSrc,
                       int xoriginSrc, int yoriginSrc, int wSrc, int hSrc, BLENDFUNCTION ftn) {
    DeviceContext* dst = lookupDc(hdcDest);
    DeviceContext* srcDc = lookupDc(hdcSrc);
    if (!dst || !srcDc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Only source-over blending is handled.
    if (ftn.BlendOp != AC_SRC_OVER || wDest < 0 || hDest < 0 || wSrc < 0 || hSrc < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    record(dst, "AlphaBlend", {xoriginDest, yoriginDest, wDest, hDest, xoriginSrc, yoriginSrc, wSrc, hSrc,
                               ftn.SourceConstantAlpha, ftn.AlphaFormat});
    Target t(dst, true);
    Target s(srcDc, false);
    // The source rectangle must lie inside the source surface.
    long long sl = (long long)xoriginSrc + s.dx, st = (long long)yoriginSrc + s.dy;
    // Unlike stretch, which skips source pixels outside the surface, a source rectangle that
    // extends past the surface fails the whole call.
    if (sl < 0 || st < 0 || sl + wSrc > s.access.pixels.width || st + hSrc > s.access.pixels.height) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    SourcePixels source(s.access.pixels, t.access.pixels);
    uint32_t constant = ftn.SourceConstantAlpha;
    bool perPixel = (ftn.AlphaFormat & AC_SRC_ALPHA) != 0;
    bool mono = t.mono();
    Transfer tr = makeTransfer(xoriginDest, yoriginDest, wDest, hDest, xoriginSrc, yoriginSrc, wSrc, hSrc, t, s.dx, s.dy);
    forEachRun(tr, t, &source.view, false, false, [&](uint32_t& d, uint32_t p) {
        // Without per-pixel alpha the source counts as fully opaque, so only the constant alpha
        // weighs it.
        uint32_t sa = perPixel ? (p >> 24) : 255;
        // A premultiplied source: every channel, alpha included, scales by the constant alpha; the
        // target keeps what the scaled source alpha leaves.
        uint32_t keep = 255 - (sa * constant + 127) / 255;
        uint32_t out = 0;
        // All four bytes, alpha included, blend the same way. The source is weighted by the
        // constant alone, since its colour is treated as already multiplied by its alpha.
        for (int shift = 0; shift <= 24; shift += 8) {
            uint32_t sc = shift == 24 ? sa : (p >> shift) & 0xFF;
            uint32_t dc = (d >> shift) & 0xFF;
            uint32_t sourceWeight = constant;
            if (!perPixel && shift == 24) {
                sc = 255;
            }
            out |= blendChannel(sc, dc, sourceWeight, keep) << shift;
        }
        // A mono target stores the blended colour in its own format, converted through a colour
        // reference.
        d = mono ? toPixel(toColorRef(out), true) : out;
    });
    return TRUE;
}

BOOL WINAPI GradientFill(HDC hdc, PTRIVERTEX pVertex, ULONG nVertex, PVOID pMesh, ULONG nMesh, ULONG ulMode) {
    DeviceContext* dc = lookupDc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Modes above GRADIENT_FILL_TRIANGLE are refused.
    if (!pVertex || !pMesh || ulMode > GRADIENT_FILL_TRIANGLE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    record(dc, "GradientFill", {(long long)nVertex, (long long)nMesh, (long long)ulMode});
    Target t(dc, true);
    bool mono = t.mono();
    auto pixelOf = [mono](double r, double g, double b) {
        // TRIVERTEX channels are 16-bit. Each one is clamped to 0 to 65535, rounded and reduced to
        // its top byte; for example 65280 gives 255 and 32768 gives 128.
        auto c8 = [](double v) { return uint32_t(std::clamp(v, 0.0, 65535.0) + 0.5) >> 8; };
        uint32_t p = c8(r) << 16 | c8(g) << 8 | c8(b);
        return mono ? toPixel(toColorRef(p), true) : p;
    };
    // Vertex indices are checked one mesh element at a time, so elements before a bad index are
    // already painted when FALSE is returned.
    for (ULONG m = 0; m < nMesh; ++m) {
        if (ulMode == GRADIENT_FILL_TRIANGLE) {
            const auto& tri = static_cast<const GRADIENT_TRIANGLE*>(pMesh)[m];
            // Any index at or past nVertex fails the call.
            if (tri.Vertex1 >= nVertex || tri.Vertex2 >= nVertex || tri.Vertex3 >= nVertex) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return FALSE;
            }
            const TRIVERTEX* v[3] = {&pVertex[tri.Vertex1], &pVertex[tri.Vertex2], &pVertex[tri.Vertex3]};
            std::vector<POINT> c;
            for (const TRIVERTEX* p : v) {
                c.push_back(POINT{clampCoordinate((long long)p->x + t.dx), clampCoordinate((long long)p->y + t.dy)});
            }
            RECT box = t.clip.box();
            std::vector<Span> spans;
            // Spans are built only for the rows of the clip box, then intersected with the clip,
            // so only visible pixels are shaded.
            polygonSpans({c}, ALTERNATE, box.top, box.bottom, spans);
            Region shape = Region::combine(Region::fromSpans(std::move(spans)), t.clip, Region::Op::And);
            double x0 = c[0].x, y0 = c[0].y, x1 = c[1].x, y1 = c[1].y, x2 = c[2].x, y2 = c[2].y;
            // area is twice the signed triangle area. A zero value means the three points are
            // collinear; the triangle is skipped, which also avoids dividing by zero below.
            double area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
            if (area == 0) {
                continue;
            }
            for (const auto& band : shape.bands()) {
                for (int y = band.top; y < band.bottom; ++y) {
                    uint32_t* row = t.access.pixels.row(y);
                    for (const auto& [a, b] : band.xs) {
                        for (int x = a; x < b; ++x) {
                            double px = x + 0.5, py = y + 0.5;
                            // The weights are barycentric coordinates of the pixel centre: w1 is 1
                            // at vertex 1 and 0 at vertices 0 and 2, and w2 likewise for vertex 2.
                            double w1 = ((px - x0) * (y2 - y0) - (x2 - x0) * (py - y0)) / area;
                            double w2 = ((x1 - x0) * (py - y0) - (px - x0) * (y1 - y0)) / area;
                            double w0 = 1 - w1 - w2;
                            row[x] = pixelOf(w0 * v[0]->Red + w1 * v[1]->Red + w2 * v[2]->Red,
                                             w0 * v[0]->Green + w1 * v[1]->Green + w2 * v[2]->Green,
                                             w0 * v[0]->Blue + w1 * v[1]->Blue + w2 * v[2]->Blue);
                        }
                    }
                }
            }
            continue;
        }
        const auto& gr = static_cast<const GRADIENT_RECT*>(pMesh)[m];
        if (gr.UpperLeft >= nVertex || gr.LowerRight >= nVertex) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        const TRIVERTEX* a = &pVertex[gr.UpperLeft];
        const TRIVERTEX* b = &pVertex[gr.LowerRight];
        // Any mode other than horizontal reaching here is treated as vertical.
        bool horizontal = ulMode == GRADIENT_FILL_RECT_H;
        // The colour runs from the vertex on the smaller side to the other.
        if (horizontal ? a->x > b->x : a->y > b->y) {
            std::swap(a, b);
        }
        // The rectangle uses the smaller and larger coordinate on each axis, in surface
        // coordinates, so the two vertices may be any pair of opposite corners.
        RECT r{clampCoordinate((long long)std::min(a->x, b->x) + t.dx), clampCoordinate((long long)std::min(a->y, b->y) + t.dy),
               clampCoordinate((long long)std::max(a->x, b->x) + t.dx), clampCoordinate((long long)std::max(a->y, b->y) + t.dy)};
        Region shape = Region::combine(Region(r), t.clip, Region::Op::And);
        long long span = horizontal ? (long long)r.right - r.left : (long long)r.bottom - r.top;
        for (const auto& band : shape.bands()) {
            for (int y = band.top; y < band.bottom; ++y) {
                uint32_t* row = t.access.pixels.row(y);
                for (const auto& [x0, x1] : band.xs) {
                    for (int x = x0; x < x1; ++x) {
                        // f starts at 0 on the first column or row and never reaches 1; with span
                        // 4 it takes 0, 0.25, 0.5 and 0.75, so b's exact colour never appears.
                        double f = double(horizontal ? x - r.left : y - r.top) / double(span);
                        row[x] = pixelOf(a->Red + (b->Red - a->Red) * f, a->Green + (b->Green - a->Green) * f,
                                         a->Blue + (b->Blue - a->Blue) * f);
                    }
                }
            }
        }
    }
    return TRUE;
}

} // extern "C"
