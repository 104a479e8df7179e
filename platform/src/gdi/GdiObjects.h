// The drawing layer's objects: the handle table, pens, brushes, fonts, regions, bitmaps and device
// contexts, and the pixel access that the drawing functions share.
#pragma once

#include "Region.h"

#include <windows.h>
#include <wingdi.h>

#include <cairo.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace tvp {
struct DrawingCall;
}

namespace tvp::gdi {

struct Object {
    explicit Object(DWORD t) : type(t) {}
    virtual ~Object() = default;
    DWORD type;
    bool stock{false};
    // How many context states (current and saved) hold the object selected.
    int selections{0};
};

struct Pen : Object {
    Pen() : Object(OBJ_PEN) {}
    int style{PS_SOLID};
    int width{1};
    COLORREF color{0};
    bool dcPen{false}; // the stock DC_PEN, whose colour is the context's
};

struct Brush : Object {
    Brush() : Object(OBJ_BRUSH) {}
    int style{BS_SOLID};
    COLORREF color{0};
    bool dcBrush{false}; // the stock DC_BRUSH
    int sysColor{-1};    // a system colour brush follows its colour
};

struct Font : Object {
    Font() : Object(OBJ_FONT) {}
    LOGFONTW logFont{};
};

struct RegionObject : Object {
    RegionObject() : Object(OBJ_REGION) {}
    Region region;
};

// A view of 32-bit pixels 0x00RRGGBB (the top byte is the alpha of 32-bit DIB sections). The stride may
// be negative: a bottom-up DIB section is drawn in place.
struct Pixels {
    uint8_t* base{nullptr};
    ptrdiff_t stride{0};
    int width{0};
    int height{0};
    bool mono{false};
    uint32_t* row(int y) const { return reinterpret_cast<uint32_t*>(base + stride * y); }
};

struct Bitmap : Object {
    Bitmap() : Object(OBJ_BITMAP) {}
    ~Bitmap() override;
    int width{0};
    int height{0};
    int bitsPixel{32}; // 1 or 32 for device bitmaps; the section's depth for DIB sections
    // Storage of device bitmaps (monochrome ones hold only black and white), and the 32-bit copy that
    // the drawing functions use for DIB sections whose own bits are not 32-bit rows.
    cairo_surface_t* surface{nullptr};
    bool dibSection{false};
    uint8_t* dibBits{nullptr};
    size_t dibSize{0};
    BITMAPINFOHEADER dibHeader{};
    std::vector<RGBQUAD> colours;
    DWORD masks[3]{0, 0, 0};
    HDC owner{nullptr}; // the context whose states hold the bitmap

    bool mono() const { return !dibSection && bitsPixel == 1; }
    // Whether drawing goes through the 32-bit copy, which load and store keep in step with the bits.
    bool shadowed() const { return dibSection && surface != nullptr; }
    Pixels pixels() const;
    void load();
    void store();
};

// Pixels of a bitmap for the length of one drawing call: a DIB section drawn through its 32-bit copy is
// read before and written back after.
class BitmapAccess {
public:
    BitmapAccess(Bitmap* bitmap, bool write);
    ~BitmapAccess();
    BitmapAccess(const BitmapAccess&) = delete;
    BitmapAccess& operator=(const BitmapAccess&) = delete;
    Pixels pixels;

private:
    Bitmap* m_bitmap;
    bool m_write;
};

struct Figure {
    std::vector<POINT> points; // logical coordinates
    bool closed{false};
};

struct DcState {
    HBITMAP bitmap{nullptr};
    HPEN pen{nullptr};
    HBRUSH brush{nullptr};
    HFONT font{nullptr};
    COLORREF text{RGB(0, 0, 0)};
    COLORREF bk{RGB(255, 255, 255)};
    int bkMode{OPAQUE};
    int rop2{R2_COPYPEN};
    int polyFill{ALTERNATE};
    int stretchMode{BLACKONWHITE};
    int arcDirection{AD_COUNTERCLOCKWISE};
    UINT textAlign{TA_LEFT | TA_TOP | TA_NOUPDATECP};
    COLORREF dcBrush{RGB(255, 255, 255)};
    COLORREF dcPen{RGB(0, 0, 0)};
    POINT viewportOrg{0, 0};
    POINT windowOrg{0, 0};
    POINT current{0, 0};
    bool hasClip{false};
    Region clip; // device coordinates
};

struct DeviceContext : Object {
    DeviceContext() : Object(OBJ_DC) {}
    // A memory context draws on the bitmap selected into it. Any other context draws on a surface
    // bitmap that its maker gives (the screen; a window's top-level surface), at an origin on that
    // surface, limited to a visible region there; how the context was obtained plays no further part.
    bool memory{false};
    HBITMAP surface{nullptr};
    POINT origin{0, 0};
    Region visible; // surface coordinates
    DcState state;
    std::vector<DcState> saved;
    bool inPath{false};
    bool pathDone{false};
    std::vector<Figure> path;
    std::vector<DrawingCall>* recording{nullptr};
    // The clip on the surface (visible part and clip region), remade when either changes.
    bool clipValid{false};
    Region surfaceClip;
};

// The table of live objects. A handle holds a slot number and the slot's generation, and a freed slot
// is reused last, with a new generation: a deleted handle is never given to a later object.
Object* lookup(HANDLE h);
template <typename T>
T* lookupAs(HANDLE h, DWORD type) {
    Object* o = lookup(h);
    return o && o->type == type ? static_cast<T*>(o) : nullptr;
}
inline DeviceContext* lookupDc(HDC h) {
    return lookupAs<DeviceContext>(h, OBJ_DC);
}
inline Bitmap* lookupBitmap(HBITMAP h) {
    return lookupAs<Bitmap>(h, OBJ_BITMAP);
}
HANDLE addObject(std::unique_ptr<Object> object);
void removeObject(HANDLE h);
HBITMAP defaultBitmap();
void retain(HGDIOBJ h);
void release(HGDIOBJ h);
void retainState(const DcState& s);
void releaseState(const DcState& s, HDC dc);

// Makes a context over a surface bitmap: the window system's contexts and the screen's.
HDC createSurfaceContext(HBITMAP surface, POINT origin, const Region& visible);
HBITMAP screenBitmap();

// Colours.
uint32_t toPixel(COLORREF c, bool mono);
inline COLORREF toColorRef(uint32_t p) {
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}
uint32_t applyRop2(int rop2, uint32_t pen, uint32_t dst);
COLORREF sysColor(int index);

// Whether a refusal of a huge bitmap applies; sets the last error when it does.
bool tooLarge(long long width, long long height);

// The pixels of a context for one drawing call, with the clip on its surface and the mapping from
// logical coordinates.
class Target {
public:
    explicit Target(DeviceContext* dc, bool write = true);
    DeviceContext* dc;
    Bitmap* bitmap;
    BitmapAccess access;
    const Region& clip;
    int dx; // logical to surface
    int dy;
    bool mono() const { return access.pixels.mono; }
    // Paints the part of a rectangle or region (surface coordinates) inside the clip.
    void fillRect(RECT r, uint32_t pixel, int rop2);
    void fillRegion(const Region& shape, uint32_t pixel, int rop2);
};

// The brush colour to paint with, or false for a hollow brush. Accepts COLOR_* + 1 as FillRect does.
bool brushPixel(DeviceContext* dc, HBRUSH brush, bool mono, uint32_t& pixel);

void record(DeviceContext* dc, const char* name, std::initializer_list<long long> args,
            const std::u16string& text = {});

// Coordinates beyond this magnitude are clamped, so that sums of coordinates and offsets stay in range.
constexpr int kMaxCoordinate = 1 << 27;
inline int clampCoordinate(long long v) {
    return v < -kMaxCoordinate ? -kMaxCoordinate : v > kMaxCoordinate ? kMaxCoordinate : int(v);
}

} // namespace tvp::gdi
