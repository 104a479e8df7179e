// The handle table, the stock objects, and the functions that make, inspect and delete objects.
#include "GdiObjects.h"

#include <tvp/testing/gdi.h>

#include <winerror.h>

#include <algorithm>
#include <cstring>
#include <deque>

namespace tvp::gdi {

namespace {

// A handle is (generation << kGenerationShift) | ((slot + 1) << 2) | 2. Generations start at 1, so on
// 64-bit builds every handle lies above 4 Gi and never equals a small number another table hands out.
constexpr unsigned kSlotBits = 20;
// On 64-bit builds the generation takes the upper 32 bits; on 32-bit builds it starts just above
// the 20 slot bits and the two tag bits, at bit 22, leaving 10 bits for it. Slot 0 with generation
// 1 on 64-bit gives (1 << 32) | (1 << 2) | 2 = 0x100000006.
constexpr unsigned kGenerationShift = sizeof(uintptr_t) == 8 ? 32 : kSlotBits + 2;
// Generations run from 1 to one below this limit and then wrap back to 1, so they always fit above
// the shift: 1 .. 1023 on 32-bit builds, 1 .. 2^31 - 1 on 64-bit ones.
constexpr uintptr_t kGenerationLimit = sizeof(uintptr_t) == 8 ? uintptr_t(1) << 31 : uintptr_t(1) << 10;
// Slot numbers 0 .. kMaxSlots - 1 are stored as slot + 1 in 20 bits, so the stored value is never
// 0, which decode rejects.
constexpr uint32_t kMaxSlots = (1u << kSlotBits) - 1;

// The generation stays when the object is freed, so lookup can tell a stale handle from the slot's
// current one.
struct Slot {
    std::unique_ptr<Object> object;
    uintptr_t generation{0};
};

// The stock array is indexed by the stock object constants up to DC_PEN, and sysBrushes by COLOR_
// index; entries the constructor does not fill stay null.
struct Table {
    std::vector<Slot> slots;
    std::deque<uint32_t> freeSlots; // oldest first, so that a slot rests as long as possible
    HGDIOBJ stock[DC_PEN + 1]{};
    HBITMAP defaultBitmap{nullptr};
    HBRUSH sysBrushes[COLOR_MENUBAR + 1]{};
    Table();
};

HANDLE makeHandle(uint32_t slot, uintptr_t generation) {
    return reinterpret_cast<HANDLE>((generation << kGenerationShift) | (uintptr_t(slot + 1) << 2) | 2);
}

// Accepts only the layout makeHandle builds: tag bits 10, a nonzero slot field, zero bits between
// the slot field and the generation, and a nonzero generation.
bool decode(HANDLE h, uint32_t& slot, uintptr_t& generation) {
    uintptr_t v = reinterpret_cast<uintptr_t>(h);
    if ((v & 3) != 2) {
        return false;
    }
    uintptr_t slotPart = (v >> 2) & ((uintptr_t(1) << kSlotBits) - 1);
    // Bits 22 .. 31 on 64-bit builds; an empty mask on 32-bit builds, where the generation starts
    // right at bit 22.
    uintptr_t unused = ((uintptr_t(1) << kGenerationShift) - 1) & ~((uintptr_t(1) << (kSlotBits + 2)) - 1);
    if (slotPart == 0 || (v & unused) != 0 || (v >> kGenerationShift) == 0) {
        return false;
    }
    slot = uint32_t(slotPart - 1);
    generation = v >> kGenerationShift;
    return true;
}

Table& table();

// A freed slot waits until many others have been freed after it before it is used again, and then
// comes back with a new generation.
constexpr size_t kRestingSlots = 4096;

// Takes the oldest freed slot only when the table is full or more than kRestingSlots slots are
// waiting, and otherwise grows. With 100 slots used and 10 freed, the next object gets slot 100,
// not a freed one. When the table is full and nothing is free, it fails with
// ERROR_NOT_ENOUGH_MEMORY.
HANDLE add(Table& t, std::unique_ptr<Object> object) {
    uint32_t slot;
    if (!t.freeSlots.empty() && (t.slots.size() >= kMaxSlots || t.freeSlots.size() > kRestingSlots)) {
        slot = t.freeSlots.front();
        t.freeSlots.pop_front();
    } else if (t.slots.size() < kMaxSlots) {
        slot = uint32_t(t.slots.size());
        t.slots.emplace_back();
    } else {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    Slot& s = t.slots[slot];
    // A new slot starts at generation 0, so its first handle has generation 1; the wrap skips 0,
    // which decode would reject.
    s.generation = s.generation + 1 >= kGenerationLimit ? 1 : s.generation + 1;
    s.object = std::move(object);
    return makeHandle(slot, s.generation);
}

// Stock marking makes DeleteObject report success without freeing the object.
template <typename T>
HANDLE addStock(Table& t, std::unique_ptr<T> object) {
    object->stock = true;
    return add(t, std::move(object));
}

std::unique_ptr<Brush> solidBrush(COLORREF c) {
    auto b = std::make_unique<Brush>();
    b->color = c;
    return b;
}

std::unique_ptr<Pen> solidPen(COLORREF c, int style = PS_SOLID) {
    auto p = std::make_unique<Pen>();
    p->color = c;
    p->style = style;
    return p;
}

// The copy leaves out the terminator; the zero-initialised LOGFONTW supplies it, as long as the
// face name is shorter than LF_FACESIZE.
std::unique_ptr<Font> stockFont(int height, int weight, const char16_t* face, BYTE pitch) {
    auto f = std::make_unique<Font>();
    f->logFont.lfHeight = height;
    f->logFont.lfWeight = weight;
    f->logFont.lfCharSet = DEFAULT_CHARSET;
    f->logFont.lfPitchAndFamily = pitch;
    std::char_traits<char16_t>::copy(f->logFont.lfFaceName, face, std::char_traits<char16_t>::length(face));
    return f;
}

// The stock objects take the first slots in this order, each with generation 1. The default bitmap
// is a 1 by 1 monochrome bitmap, and each system colour brush stores only its index, so its colour
// is looked up when it is drawn or queried.
Table::Table() {
    stock[WHITE_BRUSH] = addStock(*this, solidBrush(RGB(255, 255, 255)));
    stock[LTGRAY_BRUSH] = addStock(*this, solidBrush(RGB(192, 192, 192)));
    stock[GRAY_BRUSH] = addStock(*this, solidBrush(RGB(128, 128, 128)));
    stock[DKGRAY_BRUSH] = addStock(*this, solidBrush(RGB(64, 64, 64)));
    stock[BLACK_BRUSH] = addStock(*this, solidBrush(RGB(0, 0, 0)));
    auto hollow = std::make_unique<Brush>();
    hollow->style = BS_NULL;
    stock[NULL_BRUSH] = addStock(*this, std::move(hollow));
    stock[WHITE_PEN] = addStock(*this, solidPen(RGB(255, 255, 255)));
    stock[BLACK_PEN] = addStock(*this, solidPen(RGB(0, 0, 0)));
    stock[NULL_PEN] = addStock(*this, solidPen(RGB(0, 0, 0), PS_NULL));
    stock[OEM_FIXED_FONT] = addStock(*this, stockFont(12, FW_NORMAL, u"Terminal", 1));
    stock[ANSI_FIXED_FONT] = addStock(*this, stockFont(12, FW_NORMAL, u"Courier", 1));
    stock[ANSI_VAR_FONT] = addStock(*this, stockFont(12, FW_NORMAL, u"MS Sans Serif", 2));
    stock[SYSTEM_FONT] = addStock(*this, stockFont(16, FW_BOLD, u"System", 2));
    stock[DEVICE_DEFAULT_FONT] = addStock(*this, stockFont(16, FW_BOLD, u"System", 2));
    stock[SYSTEM_FIXED_FONT] = addStock(*this, stockFont(16, FW_NORMAL, u"Fixedsys", 1));
    stock[DEFAULT_GUI_FONT] = addStock(*this, stockFont(-11, FW_NORMAL, u"MS Shell Dlg", 0));
    auto dcBrush = solidBrush(RGB(255, 255, 255));
    dcBrush->dcBrush = true;
    stock[DC_BRUSH] = addStock(*this, std::move(dcBrush));
    auto dcPen = solidPen(RGB(0, 0, 0));
    dcPen->dcPen = true;
    stock[DC_PEN] = addStock(*this, std::move(dcPen));
    auto bitmap = std::make_unique<Bitmap>();
    bitmap->width = bitmap->height = 1;
    bitmap->bitsPixel = 1;
    bitmap->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    defaultBitmap = static_cast<HBITMAP>(addStock(*this, std::move(bitmap)));
    for (int i = 0; i <= COLOR_MENUBAR; ++i) {
        auto b = std::make_unique<Brush>();
        b->sysColor = i;
        sysBrushes[i] = static_cast<HBRUSH>(addStock(*this, std::move(b)));
    }
}

// The first call builds the table and with it every stock object, so stock handles exist before
// any other object is added.
Table& table() {
    static Table* instance = new Table; // lives to the end of the process
    return *instance;
}

// With no buffer it returns the size needed, with a count of zero or less it returns 0, and
// otherwise it copies and returns at most c bytes, truncating larger data.
int copyOut(const void* data, int size, int c, LPVOID pv) {
    if (!pv) {
        return size;
    }
    if (c <= 0) {
        return 0;
    }
    int n = std::min(size, c);
    std::memcpy(pv, data, size_t(n));
    return n;
}

} // namespace

// Returns null for malformed handles, for slots past the end and for stale generations; a freed
// slot whose generation still matches yields its empty pointer, which is also null.
Object* lookup(HANDLE h) {
    uint32_t slot;
    uintptr_t generation;
    if (!decode(h, slot, generation)) {
        return nullptr;
    }
    Table& t = table();
    if (slot >= t.slots.size() || t.slots[slot].generation != generation) {
        return nullptr;
    }
    return t.slots[slot].object.get();
}

HANDLE addObject(std::unique_ptr<Object> object) {
    return add(table(), std::move(object));
}

// The generation is left as it is here and is only advanced when add takes the slot again.
void removeObject(HANDLE h) {
    uint32_t slot;
    uintptr_t generation;
    if (!decode(h, slot, generation)) {
        return;
    }
    Table& t = table();
    if (slot < t.slots.size() && t.slots[slot].generation == generation) {
        t.slots[slot].object.reset();
        t.freeSlots.push_back(slot);
    }
}

HBITMAP defaultBitmap() {
    return table().defaultBitmap;
}

// Selection counts let DeleteObject refuse objects still held by a context state; handles that do
// not resolve are ignored.
void retain(HGDIOBJ h) {
    if (Object* o = lookup(h)) {
        ++o->selections;
    }
}

void release(HGDIOBJ h) {
    if (Object* o = lookup(h)) {
        --o->selections;
    }
}

void retainState(const DcState& s) {
    retain(s.bitmap);
    retain(s.pen);
    retain(s.brush);
    retain(s.font);
}

// When the last state holding a bitmap lets go, its owner is cleared so that another context may
// select it.
void releaseState(const DcState& s, HDC dc) {
    if (Bitmap* b = lookupBitmap(s.bitmap)) {
        if (--b->selections == 0) {
            b->owner = nullptr;
        }
    }
    release(s.pen);
    release(s.brush);
    release(s.font);
}

// 383 is half of 765 rounded up: RGB(128, 128, 128) sums to 384 and becomes white, while RGB(127,
// 128, 127) sums to 382 and becomes black.
uint32_t toPixel(COLORREF c, bool mono) {
    uint32_t r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    if (mono) {
        // The nearer of black and white.
        return r + g + b >= 383 ? 0xFFFFFF : 0;
    }
    return r << 16 | g << 8 | b;
}

// Works on all 24 colour bits at once. R2_COPYPEN (13) gives code 12, pen & ~dst | pen & dst,
// which is the pen; R2_XORPEN (7) gives code 6, the exclusive or. The final mask drops the top
// byte that ~ sets.
uint32_t applyRop2(int rop2, uint32_t pen, uint32_t dst) {
    // The code (rop2 - 1) lists the result for (pen, destination) bit pairs 00, 01, 10, 11.
    unsigned code = unsigned(rop2 - 1) & 0xF;
    uint32_t out = 0;
    if (code & 1) {
        out |= ~pen & ~dst;
    }
    if (code & 2) {
        out |= ~pen & dst;
    }
    if (code & 4) {
        out |= pen & ~dst;
    }
    if (code & 8) {
        out |= pen & dst;
    }
    return out & 0xFFFFFF;
}

// The product is taken in long long, so int-sized sides cannot overflow it.
bool tooLarge(long long width, long long height) {
    if (width * height > TVP_MAX_BITMAP_PIXELS) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return true;
    }
    return false;
}

// Values 1 .. COLOR_MENUBAR + 1 are read as a system colour index plus one before any lookup. Real
// handles carry a generation of at least 1 above bit 22, so they never fall in that range.
bool brushPixel(DeviceContext* dc, HBRUSH handle, bool mono, uint32_t& pixel) {
    uintptr_t v = reinterpret_cast<uintptr_t>(handle);
    if (v >= 1 && v <= COLOR_MENUBAR + 1) {
        pixel = toPixel(sysColor(int(v) - 1), mono);
        return true;
    }
    Brush* b = lookupAs<Brush>(handle, OBJ_BRUSH);
    if (!b || b->style == BS_NULL) {
        return false;
    }
    // A DC brush takes the context's current brush colour, and a system colour brush takes the
    // system colour at drawing time; only other brushes use their stored colour.
    COLORREF c = b->dcBrush ? dc->state.dcBrush : b->sysColor >= 0 ? sysColor(b->sysColor) : b->color;
    pixel = toPixel(c, mono);
    return true;
}

} // namespace tvp::gdi

using namespace tvp::gdi;

extern "C" {

// In-range indices that the table does not fill return null.
HGDIOBJ WINAPI GetStockObject(int i) {
    if (i < 0 || i > DC_PEN) {
        return nullptr;
    }
    return table().stock[i];
}

// Memory contexts are stored as OBJ_DC and reported as OBJ_MEMDC here.
DWORD WINAPI GetObjectType(HGDIOBJ h) {
    Object* o = lookup(h);
    if (!o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (o->type == OBJ_DC) {
        return static_cast<DeviceContext*>(o)->memory ? OBJ_MEMDC : OBJ_DC;
    }
    return o->type;
}

// Contexts are refused here, stock objects succeed without being freed, and objects still selected
// into a context state are refused.
BOOL WINAPI DeleteObject(HGDIOBJ h) {
    Object* o = lookup(h);
    if (!o || o->type == OBJ_DC) {
        return FALSE;
    }
    if (o->stock) {
        return TRUE;
    }
    if (o->selections > 0) {
        return FALSE;
    }
    removeObject(h);
    return TRUE;
}

// Types without a case, contexts and regions among them, return 0 without setting the last error.
int WINAPI GetObjectW(HANDLE h, int c, LPVOID pv) {
    Object* o = lookup(h);
    if (!o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    switch (o->type) {
    case OBJ_PEN: {
        auto* p = static_cast<Pen*>(o);
        LOGPEN lp{UINT(p->style), POINT{p->width, 0}, p->color};
        return copyOut(&lp, sizeof lp, c, pv);
    }
    case OBJ_BRUSH: {
        auto* b = static_cast<Brush*>(o);
        LOGBRUSH lb{UINT(b->style), b->sysColor >= 0 ? sysColor(b->sysColor) : b->color, 0};
        return copyOut(&lb, sizeof lb, c, pv);
    }
    case OBJ_FONT:
        return copyOut(&static_cast<Font*>(o)->logFont, sizeof(LOGFONTW), c, pv);
    case OBJ_BITMAP: {
        auto* b = static_cast<Bitmap*>(o);
        DIBSECTION ds{};
        ds.dsBm.bmWidth = b->width;
        ds.dsBm.bmHeight = b->height;
        ds.dsBm.bmPlanes = 1;
        ds.dsBm.bmBitsPixel = WORD(b->bitsPixel);
        if (b->dibSection) {
            // A DIB section's rows are padded to 32 bits, and its bits are the caller's to read.
            ds.dsBm.bmWidthBytes = ((b->width * b->bitsPixel + 31) / 32) * 4;
            ds.dsBm.bmBits = b->dibBits;
            ds.dsBmih = b->dibHeader;
            std::memcpy(ds.dsBitfields, b->masks, sizeof b->masks);
            // The whole DIBSECTION is copied only into a buffer large enough for it; otherwise,
            // and when only the size is asked for, just the BITMAP part is returned.
            if (pv && c >= int(sizeof(DIBSECTION))) {
                return copyOut(&ds, sizeof ds, c, pv);
            }
        } else {
            // A device bitmap's rows are padded to 16 bits.
            ds.dsBm.bmWidthBytes = ((b->width * b->bitsPixel + 15) / 16) * 2;
        }
        return copyOut(&ds.dsBm, sizeof(BITMAP), c, pv);
    }
    default:
        return 0;
    }
}

// PS_NULL hands back the stock null pen, so deleting it later does nothing; a zero or negative
// width becomes 1.
HPEN WINAPI CreatePen(int iStyle, int cWidth, COLORREF color) {
    if (iStyle < PS_SOLID || iStyle > PS_INSIDEFRAME) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (iStyle == PS_NULL) {
        return static_cast<HPEN>(GetStockObject(NULL_PEN));
    }
    auto p = std::make_unique<Pen>();
    p->style = iStyle;
    // Width 0 draws one pixel wide; the widths a picture uses are small, and a huge one would only
    // make every line a slow fill of the whole surface.
    p->width = std::clamp(cWidth, 1, 1024);
    // The top byte is dropped so that only the red, green and blue bytes are kept.
    p->color = color & 0xFFFFFF;
    return static_cast<HPEN>(addObject(std::move(p)));
}

HPEN WINAPI CreatePenIndirect(const LOGPEN* plpen) {
    if (!plpen) {
        return nullptr;
    }
    // Only the x member of lopnWidth carries the width.
    return CreatePen(int(plpen->lopnStyle), plpen->lopnWidth.x, plpen->lopnColor);
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color) {
    auto b = std::make_unique<Brush>();
    b->color = color & 0xFFFFFF;
    return static_cast<HBRUSH>(addObject(std::move(b)));
}

HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* plbrush) {
    if (!plbrush) {
        return nullptr;
    }
    switch (plbrush->lbStyle) {
    case BS_SOLID:
        return CreateSolidBrush(plbrush->lbColor);
    case BS_NULL:
        return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    default:
        // Hatched and pattern brushes are not drawn by this platform.
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
}

// The last character of the face name is forced to zero, so a name that fills the array loses its
// final character.
HFONT WINAPI CreateFontIndirectW(const LOGFONTW* lplf) {
    if (!lplf) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto f = std::make_unique<Font>();
    f->logFont = *lplf;
    f->logFont.lfFaceName[LF_FACESIZE - 1] = 0;
    return static_cast<HFONT>(addObject(std::move(f)));
}

// The face name is copied up to LF_FACESIZE - 1 characters into the zeroed LOGFONTW, so it is
// always terminated.
HFONT WINAPI CreateFontW(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight, DWORD bItalic,
                         DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision,
                         DWORD iClipPrecision, DWORD iQuality, DWORD iPitchAndFamily, LPCWSTR pszFaceName) {
    LOGFONTW lf{};
    lf.lfHeight = cHeight;
    lf.lfWidth = cWidth;
    lf.lfEscapement = cEscapement;
    lf.lfOrientation = cOrientation;
    lf.lfWeight = cWeight;
    lf.lfItalic = BYTE(bItalic != 0);
    lf.lfUnderline = BYTE(bUnderline != 0);
    lf.lfStrikeOut = BYTE(bStrikeOut != 0);
    lf.lfCharSet = BYTE(iCharSet);
    lf.lfOutPrecision = BYTE(iOutPrecision);
    lf.lfClipPrecision = BYTE(iClipPrecision);
    lf.lfQuality = BYTE(iQuality);
    lf.lfPitchAndFamily = BYTE(iPitchAndFamily);
    if (pszFaceName) {
        size_t n = 0;
        while (n < LF_FACESIZE - 1 && pszFaceName[n]) {
            lf.lfFaceName[n] = pszFaceName[n];
            ++n;
        }
    }
    return CreateFontIndirectW(&lf);
}

// These are stock brushes that take the system colour at drawing time, and deleting them does
// nothing.
HBRUSH WINAPI GetSysColorBrush(int nIndex) {
    if (nIndex < 0 || nIndex > COLOR_MENUBAR) {
        return nullptr;
    }
    return table().sysBrushes[nIndex];
}

} // extern "C"
