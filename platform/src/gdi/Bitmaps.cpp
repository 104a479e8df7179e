// Bitmaps: device bitmaps (monochrome and colour), DIB sections, and the conversions between
// device-independent rows and pixels.
#include "GdiObjects.h"

#include <winerror.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace tvp::gdi {

namespace {

// The layout of a device-independent bitmap as a BITMAPINFO describes it.
struct DibFormat {
    int width{0};
    int height{0}; // rows, always positive
    // Set when biHeight is negative, meaning scan 0 is the top row; otherwise scan 0 is the bottom
    // row.
    bool topDown{false};
    int bitCount{0};
    // Bytes per row rounded up to 4: a width of 3 at 24 bits gives (72 + 31) / 32 * 4 = 12.
    size_t stride{0};
    std::vector<uint32_t> palette; // pixels 0x00RRGGBB
    // Red, green and blue in that order. For BI_RGB at 16 and 32 bits, parseFormat fills in the
    // default layouts.
    DWORD masks[3]{0, 0, 0};
    // True when pixels are decoded through the masks. It is false for 32-bit BI_RGB, whose values
    // are copied whole.
    bool bitfields{false};
};

// Counts trailing zero bits: 0x03E0 gives 5, and a zero mask gives 0.
int maskShift(DWORD mask) {
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++s;
    }
    return s;
}

// Length of the run of ones starting at the lowest set bit: 0x03E0 gives 5, 0xF800 gives 5, and 0
// gives 0.
int maskWidth(DWORD mask) {
    mask >>= maskShift(mask);
    int w = 0;
    while (mask & 1) {
        mask >>= 1;
        ++w;
    }
    return w;
}

// A channel of `width` bits widened to 8 by repeating its high bits, so that full scale stays full.
uint32_t widen(uint32_t v, int width) {
    // A zero-width channel always reads as 0.
    if (width <= 0) {
        return 0;
    }
    // Channels of 8 bits or more keep only their top 8 bits: the 10-bit value 0x3FF becomes 0xFF.
    if (width >= 8) {
        return (v >> (width - 8)) & 0xFF;
    }
    // Example at 5 bits: 0x10 becomes 0x210 after one repeat, filled is 10, and shifting right by
    // 2 gives 0x84. Likewise 0x1F gives 0xFF.
    uint32_t out = 0;
    int filled = 0;
    while (filled < 8) {
        out = (out << width) | v;
        filled += width;
    }
    return (out >> (filled - 8)) & 0xFF;
}

// The reverse of widen: it keeps the top bits of the 8-bit value and moves them into place. 0xFF
// under mask 0x7C00 gives 0x1F << 10 = 0x7C00.
uint32_t narrow(uint32_t v8, DWORD mask) {
    int width = maskWidth(mask);
    uint32_t v = width >= 8 ? v8 << (width - 8) : v8 >> (8 - width);
    return (v << maskShift(mask)) & mask;
}

// Reads the header and colour table; false for a layout this platform does not draw.
bool parseFormat(const BITMAPINFO* bmi, UINT usage, DibFormat& f) {
    // Only DIB_RGB_COLORS is accepted; a colour table of palette indexes is refused.
    if (!bmi || usage != DIB_RGB_COLORS) {
        return false;
    }
    const BITMAPINFOHEADER& h = bmi->bmiHeader;
    // The width must be positive, the height non-zero with either sign, and the plane count 1.
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight == 0 || h.biPlanes != 1) {
        return false;
    }
    switch (h.biBitCount) {
    case 1:
    case 4:
    case 8:
    case 24:
        if (h.biCompression != BI_RGB) {
            return false;
        }
        break;
    case 16:
    case 32:
        if (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS) {
            return false;
        }
        break;
    default:
        return false;
    }
    // Negating in long long means the most negative biHeight cannot overflow.
    long long rows = h.biHeight < 0 ? -(long long)h.biHeight : h.biHeight;
    if (tooLarge(h.biWidth, rows)) {
        return false;
    }
    f.width = h.biWidth;
    f.height = int(rows);
    f.topDown = h.biHeight < 0;
    f.bitCount = h.biBitCount;
    // Example: a width of 10 at 1 bit gives (10 + 31) / 32 * 4 = 4 bytes per row.
    f.stride = ((size_t(f.width) * f.bitCount + 31) / 32) * 4;
    // The colour table normally starts right after the header, at the size biSize gives.
    const BYTE* after = reinterpret_cast<const BYTE*>(bmi) + h.biSize;
    if (h.biCompression == BI_BITFIELDS) {
        // The three masks follow a 40-byte header, and sit at the same place inside the longer ones.
        std::memcpy(f.masks, reinterpret_cast<const BYTE*>(bmi) + sizeof(BITMAPINFOHEADER), sizeof f.masks);
        // Only a bare 40-byte header has the masks in front of the colour table, so only then does
        // the table start 12 bytes later.
        if (h.biSize == sizeof(BITMAPINFOHEADER)) {
            after += sizeof f.masks;
        }
        f.bitfields = true;
    } else if (f.bitCount == 16) {
        // 16-bit BI_RGB is 5-5-5, with the top bit unused.
        f.masks[0] = 0x7C00;
        f.masks[1] = 0x03E0;
        f.masks[2] = 0x001F;
        f.bitfields = true;
    } else if (f.bitCount == 32) {
        // bitfields stays false here, so these masks are not used to decode pixels. They let a
        // plain 32-bit layout match the direct check in CreateDIBSection.
        f.masks[0] = 0xFF0000;
        f.masks[1] = 0x00FF00;
        f.masks[2] = 0x0000FF;
    }
    if (f.bitCount <= 8) {
        // biClrUsed can shorten the table but not lengthen it. At 8 bits, biClrUsed 16 gives 16
        // entries, while 0 or 300 gives 256.
        uint32_t count = 1u << f.bitCount;
        if (h.biClrUsed != 0 && h.biClrUsed < count) {
            count = h.biClrUsed;
        }
        const auto* q = reinterpret_cast<const RGBQUAD*>(after);
        f.palette.resize(count);
        for (uint32_t i = 0; i < count; ++i) {
            // RGBQUAD stores blue first; each entry is repacked as 0x00RRGGBB.
            f.palette[i] = uint32_t(q[i].rgbRed) << 16 | uint32_t(q[i].rgbGreen) << 8 | q[i].rgbBlue;
        }
    }
    return true;
}

// Turns count pixels of one DIB row into 0x00RRGGBB values, or into the whole 32-bit value for
// plain 32-bit rows.
void decodeRow(const DibFormat& f, const BYTE* row, uint32_t* out, int count) {
    // An index past a short colour table reads as black instead of reading past the vector.
    auto fromPalette = [&](uint32_t index) { return index < f.palette.size() ? f.palette[index] : 0u; };
    for (int x = 0; x < count; ++x) {
        switch (f.bitCount) {
        case 1:
            // The leftmost pixel is the most significant bit: x = 9 reads bit 6 of byte 1.
            out[x] = fromPalette((row[x / 8] >> (7 - x % 8)) & 1);
            break;
        case 4:
            // Even x uses the high nibble and odd x the low nibble.
            out[x] = fromPalette((row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF);
            break;
        case 8:
            out[x] = fromPalette(row[x]);
            break;
        case 16:
        case 32: {
            uint32_t v = 0;
            std::memcpy(&v, row + size_t(x) * (f.bitCount / 8), size_t(f.bitCount / 8));
            if (f.bitCount == 32 && !f.bitfields) {
                out[x] = v; // keeps the alpha byte
                break;
            }
            uint32_t p = 0;
            for (int c = 0; c < 3; ++c) {
                // Each channel is masked, shifted down and widened, with red ending in bits 16 to
                // 23. The 5-5-5 pixel 0x7FFF gives 0xFFFFFF.
                p = p << 8 | widen((v & f.masks[c]) >> maskShift(f.masks[c]), maskWidth(f.masks[c]));
            }
            out[x] = p;
            break;
        }
        case 24:
            // 24-bit rows hold blue, green and red in that order.
            out[x] = uint32_t(row[x * 3 + 2]) << 16 | uint32_t(row[x * 3 + 1]) << 8 | row[x * 3];
            break;
        }
    }
}

// Squared RGB distance, at most 3 * 255 * 255 = 195075, which stays below the starting
// bestDistance in nearestIndex.
int distance(uint32_t a, uint32_t b) {
    int dr = int((a >> 16) & 0xFF) - int((b >> 16) & 0xFF);
    int dg = int((a >> 8) & 0xFF) - int((b >> 8) & 0xFF);
    int db = int(a & 0xFF) - int(b & 0xFF);
    return dr * dr + dg * dg + db * db;
}

// Returns the first closest entry, ignoring the top byte of p, and stops early on an exact match.
// An empty palette gives 0.
uint32_t nearestIndex(const std::vector<uint32_t>& palette, uint32_t p) {
    uint32_t best = 0;
    int bestDistance = 1 << 30;
    for (uint32_t i = 0; i < palette.size(); ++i) {
        int d = distance(palette[i], p & 0xFFFFFF);
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
            if (d == 0) {
                break;
            }
        }
    }
    return best;
}

void encodeRow(const DibFormat& f, const uint32_t* in, BYTE* row, int count) {
    // The row is cleared first because 1- and 4-bit pixels are ORed in, and this also leaves the
    // padding bytes at zero.
    std::memset(row, 0, f.stride);
    for (int x = 0; x < count; ++x) {
        uint32_t p = in[x];
        switch (f.bitCount) {
        case 1:
            row[x / 8] |= BYTE((nearestIndex(f.palette, p) & 1) << (7 - x % 8));
            break;
        case 4:
            row[x / 2] |= BYTE((nearestIndex(f.palette, p) & 0xF) << (x % 2 ? 0 : 4));
            break;
        case 8:
            row[x] = BYTE(nearestIndex(f.palette, p));
            break;
        case 16:
        case 32: {
            uint32_t v;
            if (f.bitCount == 32 && !f.bitfields) {
                v = p;
            } else {
                // Each 8-bit channel is narrowed into its own mask, and the three results are ORed
                // together.
                v = narrow((p >> 16) & 0xFF, f.masks[0]) | narrow((p >> 8) & 0xFF, f.masks[1]) |
                    narrow(p & 0xFF, f.masks[2]);
            }
            std::memcpy(row + size_t(x) * (f.bitCount / 8), &v, size_t(f.bitCount / 8));
            break;
        }
        case 24:
            // Written blue first, to match the layout decodeRow reads.
            row[x * 3] = BYTE(p);
            row[x * 3 + 1] = BYTE(p >> 8);
            row[x * 3 + 2] = BYTE(p >> 16);
            break;
        }
    }
}

// The colour tables GetDIBits gives: black and white; the sixteen standard colours; those followed by
// a 6 x 6 x 6 colour cube and a grey ramp.
std::vector<uint32_t> standardPalette(int bitCount) {
    static const uint32_t kSixteen[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                          0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                          0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    // Any bit count other than 1 or 4 gets the full 256-entry table.
    if (bitCount == 1) {
        return {0x000000, 0xFFFFFF};
    }
    std::vector<uint32_t> out(kSixteen, kSixteen + 16);
    if (bitCount == 4) {
        return out;
    }
    for (uint32_t r = 0; r < 6; ++r) {
        for (uint32_t g = 0; g < 6; ++g) {
            for (uint32_t b = 0; b < 6; ++b) {
                // The cube steps by 51, so each channel takes 0, 51, 102, 153, 204 or 255, giving
                // 216 entries.
                out.push_back((r * 51) << 16 | (g * 51) << 8 | (b * 51));
            }
        }
    }
    for (uint32_t i = 1; i <= 24; ++i) {
        // The greys for i from 1 to 24 run 10, 20, ... 244. Black and white are left out because
        // they are already present, which brings the total to 16 + 216 + 24 = 256.
        uint32_t v = i * 255 / 25;
        out.push_back(v << 16 | v << 8 | v);
    }
    return out;
}

uint32_t quantise(uint32_t p, bool mono) {
    // Colour targets keep the pixel unchanged; monochrome targets pass it through the ColorRef
    // round trip with the mono flag set.
    return mono ? toPixel(toColorRef(p), true) : p;
}

// Writes DIB rows into a bitmap's pixels: DIB scan lines start .. start + lines - 1 (scan 0 is the
// bottom row of a bottom-up DIB) land on the rows they occupy when the DIB's top-left corner lies on
// the bitmap's.
int writeRows(const DibFormat& f, const BYTE* bits, UINT start, UINT lines, const Pixels& px) {
    if (start >= UINT(f.height)) {
        return 0;
    }
    // Clips to the DIB: with a height of 10, start 8 and 5 lines, only 2 scans are used.
    lines = std::min<UINT>(lines, UINT(f.height) - start);
    // Only columns present in both are written; the rest of a wider bitmap keeps its pixels.
    int columns = std::min(f.width, px.width);
    std::vector<uint32_t> row(size_t(f.width));
    int done = 0;
    for (UINT i = 0; i < lines; ++i) {
        UINT scan = start + i;
        // Bottom-up example with a height of 10: scan 0 lands on y 9, and scan 9 on y 0.
        int y = f.topDown ? int(scan) : f.height - 1 - int(scan);
        // Scans that fall outside the bitmap are skipped and not counted, but i still advances, so
        // the source row stays bits + i * stride.
        if (y < 0 || y >= px.height) {
            continue;
        }
        decodeRow(f, bits + size_t(i) * f.stride, row.data(), f.width);
        uint32_t* out = px.row(y);
        for (int x = 0; x < columns; ++x) {
            out[x] = quantise(row[size_t(x)], px.mono);
        }
        ++done;
    }
    return done;
}

// Every requested scan is written into bits, but only scans that came from the bitmap are counted.
int readRows(const DibFormat& f, BYTE* bits, UINT start, UINT lines, const Pixels& px) {
    if (start >= UINT(f.height)) {
        return 0;
    }
    lines = std::min<UINT>(lines, UINT(f.height) - start);
    std::vector<uint32_t> row(size_t(f.width));
    int done = 0;
    for (UINT i = 0; i < lines; ++i) {
        UINT scan = start + i;
        int y = f.topDown ? int(scan) : f.height - 1 - int(scan);
        // Pixels outside the bitmap become 0 before encoding, so they read as black or as the
        // nearest palette entry to black.
        std::fill(row.begin(), row.end(), 0);
        if (y >= 0 && y < px.height) {
            const uint32_t* in = px.row(y);
            std::copy(in, in + std::min(f.width, px.width), row.begin());
            ++done;
        }
        encodeRow(f, row.data(), bits + size_t(i) * f.stride, f.width);
    }
    return done;
}

// A monochrome bitmap still gets a 32-bit RGB24 surface; only bitsPixel records the depth of 1.
HBITMAP newDeviceBitmap(int width, int height, bool mono) {
    if (tooLarge(width, height)) {
        return nullptr;
    }
    auto b = std::make_unique<Bitmap>();
    b->width = width;
    b->height = height;
    b->bitsPixel = mono ? 1 : 32;
    b->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    // On failure the unique_ptr deletes the Bitmap, and its destructor releases the surface.
    if (cairo_surface_status(b->surface) != CAIRO_STATUS_SUCCESS) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return static_cast<HBITMAP>(addObject(std::move(b)));
}

// Whether bitmaps made for this context are monochrome: those of a memory context that has a
// monochrome bitmap selected.
bool monoContext(HDC hdc) {
    DeviceContext* dc = lookupDc(hdc);
    if (!dc || !dc->memory) {
        return false;
    }
    Bitmap* b = lookupBitmap(dc->state.bitmap);
    return b && b->mono();
}

// Describes a DIB section's own bits, taking the colour table and masks from the Bitmap instead of
// a BITMAPINFO.
DibFormat formatOf(const Bitmap& b) {
    DibFormat f;
    f.width = b.width;
    f.height = b.height;
    f.topDown = b.dibHeader.biHeight < 0;
    f.bitCount = b.bitsPixel;
    f.stride = ((size_t(f.width) * f.bitCount + 31) / 32) * 4;
    for (const RGBQUAD& q : b.colours) {
        f.palette.push_back(uint32_t(q.rgbRed) << 16 | uint32_t(q.rgbGreen) << 8 | q.rgbBlue);
    }
    std::memcpy(f.masks, b.masks, sizeof f.masks);
    // 16-bit sections always decode through masks, which CreateDIBSection copied from
    // parseFormat's defaults when the header had none.
    f.bitfields = b.dibHeader.biCompression == BI_BITFIELDS || b.bitsPixel == 16;
    return f;
}

} // namespace

Bitmap::~Bitmap() {
    if (surface) {
        cairo_surface_destroy(surface);
    }
    // dibBits comes from calloc or is null, and std::free on null does nothing.
    std::free(dibBits);
}

// Uses the cairo surface when there is one. Otherwise it points straight at the 32-bit DIB bits;
// for bottom-up bits it starts at the last row with a negative stride, so row(0) is always the top
// row.
Pixels Bitmap::pixels() const {
    Pixels px;
    px.width = width;
    px.height = height;
    px.mono = mono();
    if (surface) {
        px.base = cairo_image_surface_get_data(surface);
        px.stride = cairo_image_surface_get_stride(surface);
        return px;
    }
    // Direct DIB rows are width * 4 bytes, which matches the DIB stride at 32 bits.
    size_t stride = size_t(width) * 4;
    if (dibHeader.biHeight < 0) {
        px.base = dibBits;
        px.stride = ptrdiff_t(stride);
    } else {
        px.base = dibBits + stride * size_t(height - 1);
        px.stride = -ptrdiff_t(stride);
    }
    return px;
}

// Decodes every DIB scan into the 32-bit surface. mono is forced off so colours arrive exactly as
// decoded.
void Bitmap::load() {
    DibFormat f = formatOf(*this);
    Pixels px = pixels();
    px.mono = false;
    writeRows(f, dibBits + (f.topDown ? 0 : 0), 0, UINT(height), px);
}

// Encodes the whole surface back into the DIB bits in the section's own format.
void Bitmap::store() {
    DibFormat f = formatOf(*this);
    Pixels px = pixels();
    readRows(f, dibBits, 0, UINT(height), px);
}

// Brackets direct pixel access. Construction brings the pixels up to date, and destroying a write
// access pushes changes back. A null bitmap leaves pixels empty.
BitmapAccess::BitmapAccess(Bitmap* bitmap, bool write) : m_bitmap(bitmap), m_write(write) {
    if (!bitmap) {
        return;
    }
    // For a shadowed bitmap, load decodes dibBits again, so changes made through the section
    // pointer show up. A plain surface only needs cairo's pending drawing flushed.
    if (bitmap->shadowed()) {
        bitmap->load();
    } else if (bitmap->surface) {
        cairo_surface_flush(bitmap->surface);
    }
    pixels = bitmap->pixels();
}

BitmapAccess::~BitmapAccess() {
    // Read-only accesses skip the write-back.
    if (!m_bitmap || !m_write) {
        return;
    }
    // A shadowed bitmap re-encodes its pixels into dibBits; a plain surface is marked dirty so
    // cairo rereads its memory.
    if (m_bitmap->shadowed()) {
        m_bitmap->store();
    } else if (m_bitmap->surface) {
        cairo_surface_mark_dirty(m_bitmap->surface);
    }
}

} // namespace tvp::gdi

using namespace tvp::gdi;

extern "C" {

HBITMAP WINAPI CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits) {
    // Only 1, 24 and 32 bits per pixel are accepted.
    if (nWidth < 0 || nHeight < 0 || nPlanes != 1 || (nBitCount != 1 && nBitCount != 24 && nBitCount != 32)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (nWidth == 0 || nHeight == 0) {
        // A zero width or height gives the shared default bitmap instead of a new one.
        return defaultBitmap();
    }
    HBITMAP h = newDeviceBitmap(nWidth, nHeight, nBitCount == 1);
    if (!h || !lpBits) {
        return h;
    }
    // Rows of the given bits are padded to 16 bits; monochrome rows hold the most significant bit first.
    Bitmap* b = lookupBitmap(h);
    BitmapAccess access(b, true);
    // Rows are padded to 2 bytes: a width of 10 at 1 bit gives 2 bytes, and a width of 3 at 24
    // bits gives (72 + 15) / 16 * 2 = 10.
    size_t stride = ((size_t(nWidth) * nBitCount + 15) / 16) * 2;
    const BYTE* bits = static_cast<const BYTE*>(lpBits);
    for (int y = 0; y < nHeight; ++y) {
        const BYTE* row = bits + stride * size_t(y);
        uint32_t* out = access.pixels.row(y);
        for (int x = 0; x < nWidth; ++x) {
            if (nBitCount == 1) {
                // A set bit becomes white and a clear bit black.
                out[x] = (row[x / 8] >> (7 - x % 8)) & 1 ? 0xFFFFFF : 0;
            } else {
                const BYTE* q = row + size_t(x) * (nBitCount / 8);
                // Blue comes first. In 32-bit input the fourth byte is skipped.
                out[x] = uint32_t(q[2]) << 16 | uint32_t(q[1]) << 8 | q[0];
            }
        }
    }
    return h;
}

HBITMAP WINAPI CreateBitmapIndirect(const BITMAP* pbm) {
    if (!pbm) {
        return nullptr;
    }
    return CreateBitmap(pbm->bmWidth, pbm->bmHeight, pbm->bmPlanes, pbm->bmBitsPixel, pbm->bmBits);
}

HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int cx, int cy) {
    if (!lookupDc(hdc)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (cx < 0 || cy < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (cx == 0 || cy == 0) {
        return defaultBitmap();
    }
    // The result is monochrome only when hdc is a memory context holding a monochrome bitmap.
    return newDeviceBitmap(cx, cy, monoContext(hdc));
}

HBITMAP WINAPI CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* pbmih, DWORD flInit, const void* pjBits,
                              const BITMAPINFO* pbmi, UINT iUsage) {
    if (!pbmih || pbmih->biWidth < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (hdc && !lookupDc(hdc)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    long long rows = pbmih->biHeight < 0 ? -(long long)pbmih->biHeight : pbmih->biHeight;
    if (pbmih->biWidth == 0 || rows == 0) {
        return defaultBitmap();
    }
    DibFormat f;
    // Without both CBM_INIT and bits, pbmi is not read at all, and the bitmap's size comes from
    // pbmih alone.
    bool init = (flInit & CBM_INIT) && pjBits;
    if (init && !parseFormat(pbmi, iUsage, f)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Negating the most negative biHeight gives 2147483648, which does not fit in an int and is
    // refused.
    if (rows > INT32_MAX) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    HBITMAP h = newDeviceBitmap(pbmih->biWidth, int(rows), monoContext(hdc));
    if (h && init) {
        Bitmap* b = lookupBitmap(h);
        BitmapAccess access(b, true);
        // Pixels are decoded with pbmi's format, and rows of pbmi that fall outside the size pbmih
        // gave are skipped by writeRows.
        writeRows(f, static_cast<const BYTE*>(pjBits), 0, UINT(f.height), access.pixels);
    }
    return h;
}

HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits, HANDLE hSection,
                                DWORD offset) {
    if (ppvBits) {
        *ppvBits = nullptr;
    }
    DibFormat f;
    // A section handle is refused, and offset is not used.
    if (hSection || !parseFormat(pbmi, usage, f)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto b = std::make_unique<Bitmap>();
    b->dibSection = true;
    b->width = f.width;
    b->height = f.height;
    b->bitsPixel = f.bitCount;
    b->dibHeader = pbmi->bmiHeader;
    // The stored header is normalised to 40 bytes, with biSizeImage matching the buffer.
    b->dibHeader.biSize = sizeof(BITMAPINFOHEADER);
    b->dibHeader.biSizeImage = DWORD(f.stride * size_t(f.height));
    std::memcpy(b->masks, f.masks, sizeof f.masks);
    for (uint32_t p : f.palette) {
        // The colour table is stored back as RGBQUAD in blue, green, red, reserved order.
        b->colours.push_back(RGBQUAD{BYTE(p), BYTE(p >> 8), BYTE(p >> 16), 0});
    }
    b->dibSize = f.stride * size_t(f.height);
    // calloc zeroes the bits, so a new section reads as black.
    b->dibBits = static_cast<uint8_t*>(std::calloc(b->dibSize, 1));
    if (!b->dibBits) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // 32-bit rows in the standard layout are drawn in place; any other layout through a 32-bit copy.
    bool direct = f.bitCount == 32 && f.masks[0] == 0xFF0000 && f.masks[1] == 0x00FF00 && f.masks[2] == 0x0000FF;
    // Any other layout also gets a 32-bit surface, which BitmapAccess keeps in step with dibBits.
    if (!direct) {
        b->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, f.width, f.height);
        if (cairo_surface_status(b->surface) != CAIRO_STATUS_SUCCESS) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
    }
    // The pointer is taken before the move, because b is empty afterwards.
    void* bits = b->dibBits;
    HBITMAP h = static_cast<HBITMAP>(addObject(std::move(b)));
    if (h && ppvBits) {
        *ppvBits = bits;
    }
    return h;
}

int WINAPI GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, LPVOID lpvBits, LPBITMAPINFO lpbmi, UINT usage) {
    Bitmap* b = lookupBitmap(hbm);
    if (!b || !lookupDc(hdc) || !lpbmi || lpbmi->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    BITMAPINFOHEADER& h = lpbmi->bmiHeader;
    // Null bits with biBitCount 0 asks only for a description: the header gets the bitmap's own
    // size and depth, and the height is returned.
    if (!lpvBits && h.biBitCount == 0) {
        // Describe the bitmap.
        h.biWidth = b->width;
        h.biHeight = b->height;
        h.biPlanes = 1;
        h.biBitCount = WORD(b->bitsPixel);
        h.biCompression = BI_RGB;
        // Example: width 10 and height 4 at 32 bits gives 40 * 4 = 160 bytes.
        h.biSizeImage = DWORD(((size_t(b->width) * b->bitsPixel + 31) / 32) * 4 * size_t(b->height));
        h.biClrUsed = 0;
        h.biClrImportant = 0;
        return b->height;
    }
    if (h.biCompression == BI_RGB && h.biBitCount <= 8) {
        // Fill in the colour table first so that the format (which reads it) sees the standard one.
        std::vector<uint32_t> palette = standardPalette(h.biBitCount);
        // A DIB section read at its own depth reports its own colour table instead of the standard
        // one.
        if (b->dibSection && b->bitsPixel == h.biBitCount && !b->colours.empty()) {
            palette.clear();
            for (const RGBQUAD& q : b->colours) {
                palette.push_back(uint32_t(q.rgbRed) << 16 | uint32_t(q.rgbGreen) << 8 | q.rgbBlue);
            }
        }
        if (usage != DIB_RGB_COLORS) {
            return 0;
        }
        for (size_t i = 0; i < palette.size(); ++i) {
            lpbmi->bmiColors[i] = RGBQUAD{BYTE(palette[i]), BYTE(palette[i] >> 8), BYTE(palette[i] >> 16), 0};
        }
        // A full table is recorded as 0: the 256-entry 8-bit table gives biClrUsed 0, while a
        // 16-entry section table at 8 bits gives 16.
        h.biClrUsed = palette.size() == (size_t(1) << h.biBitCount) ? 0 : DWORD(palette.size());
    }
    DibFormat f;
    if (!parseFormat(lpbmi, usage, f)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The image size is recomputed for the requested format, not the bitmap's own.
    h.biSizeImage = DWORD(f.stride * size_t(f.height));
    // Null bits with a format given still fill in the header and the table, then return the scan
    // count.
    if (!lpvBits) {
        return f.height;
    }
    BitmapAccess access(b, false);
    // Returns how many scans came from the bitmap.
    return readRows(f, static_cast<BYTE*>(lpvBits), start, cLines, access.pixels);
}

int WINAPI SetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, const void* lpBits, const BITMAPINFO* lpbmi,
                     UINT ColorUse) {
    Bitmap* b = lookupBitmap(hbm);
    DibFormat f;
    if (!b || !lpBits || !parseFormat(lpbmi, ColorUse, f)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // hdc is not used. Scans are written through the same clipping rules as CreateDIBitmap.
    BitmapAccess access(b, true);
    return writeRows(f, static_cast<const BYTE*>(lpBits), start, cLines, access.pixels);
}

int WINAPI SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc, UINT StartScan,
                             UINT cLines, const void* lpvBits, const BITMAPINFO* lpbmi, UINT ColorUse) {
    DibFormat f;
    if (!lookupDc(hdc) || !lpvBits || !parseFormat(lpbmi, ColorUse, f)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Through a colour bitmap of the DIB's size, copied as BitBlt copies.
    HBITMAP temp = newDeviceBitmap(f.width, f.height, false);
    if (!temp) {
        return 0;
    }
    int lines;
    {
        BitmapAccess access(lookupBitmap(temp), true);
        lines = writeRows(f, static_cast<const BYTE*>(lpvBits), StartScan, cLines, access.pixels);
    }
    HDC src = CreateCompatibleDC(hdc);
    HGDIOBJ old = SelectObject(src, temp);
    // The DWORD width and height are clamped to INT32_MAX before the conversion to int.
    BitBlt(hdc, xDest, yDest, int(std::min<DWORD>(w, INT32_MAX)), int(std::min<DWORD>(h, INT32_MAX)), src, xSrc,
           ySrc, SRCCOPY);
    SelectObject(src, old);
    DeleteDC(src);
    // The temporary bitmap is deleted only after it has been selected out of the source context.
    DeleteObject(temp);
    return lines;
}

LONG WINAPI GetBitmapBits(HBITMAP hbit, LONG cb, LPVOID lpvBits) {
    Bitmap* b = lookupBitmap(hbit);
    if (!b || cb < 0) {
        return 0;
    }
    // Rows are padded to 2 bytes. A monochrome row packs each non-black pixel as a set bit, and a
    // colour row copies each 32-bit pixel as it is.
    size_t stride = ((size_t(b->width) * (b->mono() ? 1 : 32) + 15) / 16) * 2;
    size_t total = stride * size_t(b->height);
    if (!lpvBits) {
        return LONG(total);
    }
    BitmapAccess access(b, false);
    std::vector<BYTE> out(total, 0);
    for (int y = 0; y < b->height; ++y) {
        const uint32_t* in = access.pixels.row(y);
        BYTE* row = out.data() + stride * size_t(y);
        for (int x = 0; x < b->width; ++x) {
            if (b->mono()) {
                if (in[x] & 0xFFFFFF) {
                    row[x / 8] |= BYTE(0x80 >> (x % 8));
                }
            } else {
                std::memcpy(row + size_t(x) * 4, &in[x], 4);
            }
        }
    }
    // At most cb bytes are copied, and the count copied is returned, so a cb of 0 returns 0.
    size_t n = std::min(total, size_t(cb));
    std::memcpy(lpvBits, out.data(), n);
    return LONG(n);
}

BOOL WINAPI GdiFlush(void) {
    return TRUE;
}

COLORREF WINAPI GetPixel(HDC hdc, int x, int y) {
    DeviceContext* dc = lookupDc(hdc);
    if (!dc) {
        return CLR_INVALID;
    }
    Target t(dc, false);
    // The logical point is moved by the target's offsets; points outside the clip, or with no
    // pixel memory, give CLR_INVALID.
    int sx = x + t.dx, sy = y + t.dy;
    if (!t.access.pixels.base || !t.clip.contains(sx, sy)) {
        return CLR_INVALID;
    }
    return toColorRef(t.access.pixels.row(sy)[sx]);
}

COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color) {
    DeviceContext* dc = lookupDc(hdc);
    if (!dc) {
        return COLORREF(-1);
    }
    // The call is recorded before the clip test, so clipped calls appear in the record too.
    record(dc, "SetPixel", {x, y, (long long)color});
    Target t(dc, true);
    int sx = x + t.dx, sy = y + t.dy;
    if (!t.access.pixels.base || !t.clip.contains(sx, sy)) {
        return COLORREF(-1);
    }
    uint32_t p = toPixel(color, t.mono());
    t.access.pixels.row(sy)[sx] = p;
    // Returns the colour actually stored, which on a monochrome target can differ from the one
    // asked for.
    return toColorRef(p);
}

BOOL WINAPI SetPixelV(HDC hdc, int x, int y, COLORREF color) {
    // Succeeds exactly when SetPixel did not return -1.
    return SetPixel(hdc, x, y, color) != COLORREF(-1);
}

} // extern "C"
