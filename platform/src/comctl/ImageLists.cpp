// Image lists: images of one size with their masks, kept as pixels and drawn through two strip bitmaps
// (colours and mask) that are remade whenever the images change.
#include <windows.h>
#include <commctrl.h>
#include <winuser.h>
#include <wingdi.h>
#include <winerror.h>

#include <tvp/testing/icon.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

// Handles are small numbers above this base, so that a stray pointer is never taken for a list, and a
// destroyed list's handle is never given to a later one.
constexpr uintptr_t kHandleBase = 0x1E000;
// Overlay numbers run from 1 to this; slot n-1 of m_overlays holds the image index for overlay n,
// and -1 means the overlay is unset.
constexpr int kMaxOverlay = 15;

// The pixels of one image, top row first, as 0x00RRGGBB; mask 1 where the image is transparent. The
// colour is kept black wherever the mask is set, so that an image is drawn by ANDing the mask and
// ORing the colours.
struct Image {
    // cx*cy values, row y starting at y*cx.
    std::vector<uint32_t> pixels;
    // One byte per pixel, 0 or 1, laid out like the pixels.
    std::vector<uint8_t> mask;
};

// Pixels read out of a bitmap, top row first.
struct PixelRows {
    int width{0};
    int height{0};
    std::vector<uint32_t> pixels;
    // Keeps only the low three bytes, so that a colour compares equal to a 0x00RRGGBB value
    // whatever the top byte holds.
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)] & 0xFFFFFF; }
};

// A negative height asks GDI for top-down rows, so row 0 of the buffer is the top row, one uint32
// per pixel.
BITMAPINFO topDownInfo(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// Fails for anything that is not a bitmap, for an empty bitmap, or when GetDIBits converts fewer
// rows than the height; on failure `out` may already hold the new size.
bool readPixels(HDC dc, HBITMAP bitmap, PixelRows& out) {
    BITMAP bm{};
    if (GetObjectType(bitmap) != OBJ_BITMAP || !GetObjectW(bitmap, sizeof bm, &bm) || bm.bmWidth <= 0 ||
        bm.bmHeight <= 0) {
        return false;
    }
    out.width = bm.bmWidth;
    out.height = bm.bmHeight;
    // GetDIBits writes width*height 32-bit values into this buffer, so it is sized first.
    out.pixels.assign(size_t(out.width) * size_t(out.height), 0);
    BITMAPINFO info = topDownInfo(out.width, out.height);
    return GetDIBits(dc, bitmap, 0, UINT(out.height), out.pixels.data(), &info, DIB_RGB_COLORS) == out.height;
}

// pixels must hold width*height values; true only when every row was set.
bool writePixels(HDC dc, HBITMAP bitmap, int width, int height, const std::vector<uint32_t>& pixels) {
    BITMAPINFO info = topDownInfo(width, height);
    return SetDIBits(dc, bitmap, 0, UINT(height), pixels.data(), &info, DIB_RGB_COLORS) == height;
}

// The highlight colour mixed into blended images: weight parts in 256 of the colour.
uint32_t blend(uint32_t pixel, COLORREF colour, uint32_t weight) {
    // Example with weight 64: a red channel of 200 mixed with a colour whose red is 0 gives
    // (200*192 + 0*64) >> 8 = 150.
    const uint32_t c[3] = {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
    const uint32_t p[3] = {(pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF};
    uint32_t out = 0;
    for (int i = 0; i < 3; ++i) {
        // The weights sum to 256, so each channel stays within 0..255 and never carries into the
        // next; shifting R first rebuilds 0x00RRGGBB.
        out = out << 8 | ((p[i] * (256 - weight) + c[i] * weight) >> 8);
    }
    return out;
}

class ImageList {
public:
    // Only the ILC_MASK bit of flags is read. Every overlay slot starts unset, and the two memory
    // contexts hold the colour strip and the mask strip.
    ImageList(int cx, int cy, UINT flags) : m_cx(cx), m_cy(cy), m_masked(flags & ILC_MASK) {
        m_overlays.fill(-1);
        m_imageDc = CreateCompatibleDC(nullptr);
        m_maskDc = CreateCompatibleDC(nullptr);
    }
    // The strips are deselected and deleted before the contexts that hold them.
    ~ImageList() {
        dropStrips();
        DeleteDC(m_imageDc);
        DeleteDC(m_maskDc);
    }
    ImageList(const ImageList&) = delete;
    ImageList& operator=(const ImageList&) = delete;

    bool valid() const { return m_imageDc && m_maskDc; }
    int cx() const { return m_cx; }
    int cy() const { return m_cy; }
    bool masked() const { return m_masked; }
    int count() const { return int(m_images.size()); }
    // CLR_NONE draws through the mask; draw resolves CLR_DEFAULT to this value.
    COLORREF background{CLR_NONE};

    bool setOverlay(int image, int overlay) {
        // An image of -1 clears the slot; an overlay number outside 1..15 or an image past the end
        // is refused.
        if (overlay < 1 || overlay > kMaxOverlay || image < -1 || image >= count()) {
            return false;
        }
        m_overlays[size_t(overlay - 1)] = image;
        return true;
    }
    int overlay(int number) const {
        // Number 0, meaning no overlay bits in the style, gives -1.
        return number >= 1 && number <= kMaxOverlay ? m_overlays[size_t(number - 1)] : -1;
    }

    // Whether the list may grow by this many images without passing the drawing layer's pixel budget.
    bool roomFor(size_t more) const {
        // Example: 100 images of 16x16 need 25600 pixels against TVP_MAX_BITMAP_PIXELS; the second
        // test keeps the strip width m_cx*count, computed as an int in remake, within half of
        // INT32_MAX.
        const uint64_t images = uint64_t(m_images.size()) + more;
        return images * uint64_t(m_cx) * uint64_t(m_cy) <= uint64_t(TVP_MAX_BITMAP_PIXELS) &&
               images * uint64_t(m_cx) <= uint64_t(INT32_MAX / 2);
    }

    // Cuts a bitmap's pixels into images; the mask pixels (if any) say where they are transparent.
    std::vector<Image> cut(const PixelRows& colours, const PixelRows* mask, const COLORREF* key) const {
        std::vector<Image> out;
        // Only whole images are cut: a 40-pixel-wide bitmap with cx 16 gives 2 images, and its
        // last 8 columns are dropped.
        const int pieces = colours.width / m_cx;
        for (int i = 0; i < pieces; ++i) {
            Image image;
            image.pixels.assign(size_t(m_cx) * size_t(m_cy), 0);
            image.mask.assign(size_t(m_cx) * size_t(m_cy), 0);
            // Rows below a bitmap shorter than cy stay black and opaque.
            for (int y = 0; y < std::min(m_cy, colours.height); ++y) {
                for (int x = 0; x < m_cx; ++x) {
                    const int sx = i * m_cx + x;
                    const size_t at = size_t(y) * size_t(m_cx) + size_t(x);
                    const uint32_t pixel = colours.at(sx, y);
                    bool transparent = false;
                    // A colour key takes precedence over a mask. COLORREF keeps red in its low
                    // byte, so the key is rebuilt as 0x00RRGGBB before comparing: RGB(255,0,255)
                    // becomes 0xFF00FF.
                    if (m_masked && key) {
                        transparent = pixel == (uint32_t(GetRValue(*key)) << 16 | uint32_t(GetGValue(*key)) << 8 |
                                                GetBValue(*key));
                    } else if (m_masked && mask && sx < mask->width && y < mask->height) {
                        transparent = mask->at(sx, y) != 0;
                    }
                    image.mask[at] = transparent;
                    // Transparent pixels are cleared to black, which keeps the rule Image relies
                    // on.
                    image.pixels[at] = transparent ? 0 : pixel;
                }
            }
            out.push_back(std::move(image));
        }
        return out;
    }

    // Returns the index of the first new image: a list of 3 given 2 more returns 3, and the new
    // images are 3 and 4.
    int append(std::vector<Image> images) {
        const int first = count();
        for (Image& image : images) {
            m_images.push_back(std::move(image));
        }
        m_dirty = true;
        return first;
    }
    // The caller has checked that i is in range.
    void replace(int i, Image image) {
        m_images[size_t(i)] = std::move(image);
        m_dirty = true;
    }
    // i of -1 removes every image.
    void remove(int i) {
        if (i < 0) {
            m_images.clear();
        } else {
            m_images.erase(m_images.begin() + i);
        }
        // Overlays name images by index; one that named a removed image names nothing now.
        for (int& o : m_overlays) {
            // Example: removing image 2 clears an overlay that named 2 and turns one that named 5
            // into 4.
            if (i < 0 || o == i) {
                o = -1;
            } else if (o > i) {
                --o;
            }
        }
        m_dirty = true;
    }
    // The stored pixels are the old size, so every image and overlay is dropped.
    void resize(int cx, int cy) {
        m_cx = cx;
        m_cy = cy;
        remove(-1);
    }
    // All transparent in a masked list, black and opaque otherwise.
    Image blank() const {
        Image image;
        image.pixels.assign(size_t(m_cx) * size_t(m_cy), 0);
        image.mask.assign(size_t(m_cx) * size_t(m_cy), m_masked ? 1 : 0);
        return image;
    }

    // The context GetDIBits reads through; it is the same one that holds the colour strip.
    HDC ioDc() const { return m_imageDc; }

    // The strips with every image, remade after a change. False when they cannot be made.
    bool strips(HBITMAP& image, HBITMAP& mask) {
        // The handles belong to the list. The next call after a change deletes them and makes new
        // ones, so handles handed out earlier stop being valid then.
        if (m_dirty || !m_image) {
            if (!remake()) {
                return false;
            }
        }
        image = m_image;
        mask = m_mask;
        return true;
    }
    HDC imageDc() const { return m_imageDc; }
    HDC maskDc() const { return m_maskDc; }
    // No bounds check; callers keep i in range.
    const Image& image(int i) const { return m_images[size_t(i)]; }

private:
    // The previous objects are selected back first, because GDI does not delete a bitmap that is
    // still selected into a context.
    void dropStrips() {
        if (m_oldImage) {
            SelectObject(m_imageDc, m_oldImage);
            SelectObject(m_maskDc, m_oldMask);
            m_oldImage = m_oldMask = nullptr;
        }
        if (m_image) {
            DeleteObject(m_image);
            DeleteObject(m_mask);
            m_image = m_mask = nullptr;
        }
    }

    bool remake() {
        dropStrips();
        // Always at least one image wide, so an empty list still gets a non-empty bitmap: 3 images
        // of width 16 give 48, none gives 16.
        const int width = m_cx * std::max(count(), 1);
        m_image = CreateBitmap(width, m_cy, 1, 32, nullptr);
        // The mask strip is monochrome, one bit per pixel.
        m_mask = CreateBitmap(width, m_cy, 1, 1, nullptr);
        if (!m_image || !m_mask) {
            if (m_image) {
                DeleteObject(m_image);
            }
            if (m_mask) {
                DeleteObject(m_mask);
            }
            m_image = m_mask = nullptr;
            return false;
        }
        // The mask is built as 32-bit black and white, and SetDIBits turns white into set bits of
        // the 1-bit strip.
        std::vector<uint32_t> colours(size_t(width) * size_t(m_cy), 0);
        std::vector<uint32_t> mask(size_t(width) * size_t(m_cy), 0);
        for (size_t i = 0; i < m_images.size(); ++i) {
            for (int y = 0; y < m_cy; ++y) {
                for (int x = 0; x < m_cx; ++x) {
                    const size_t from = size_t(y) * size_t(m_cx) + size_t(x);
                    // Image i fills columns i*cx to i*cx+cx-1: with cx 16, pixel (3, y) of image 2
                    // goes to column 35.
                    const size_t to = size_t(y) * size_t(width) + i * size_t(m_cx) + size_t(x);
                    colours[to] = m_images[i].pixels[from];
                    // White where transparent: under SRCAND white keeps the destination and black
                    // clears it.
                    mask[to] = m_images[i].mask[from] ? 0xFFFFFF : 0;
                }
            }
        }
        // Both strips are written before being selected into the contexts; the results are not
        // checked.
        writePixels(m_imageDc, m_image, width, m_cy, colours);
        writePixels(m_imageDc, m_mask, width, m_cy, mask);
        // The objects they replace are kept so that dropStrips can select them back.
        m_oldImage = SelectObject(m_imageDc, m_image);
        m_oldMask = SelectObject(m_maskDc, m_mask);
        m_dirty = false;
        return true;
    }

    int m_cx;
    int m_cy;
    bool m_masked;
    std::vector<Image> m_images;
    std::array<int, kMaxOverlay> m_overlays{};
    HDC m_imageDc{nullptr};
    HDC m_maskDc{nullptr};
    HBITMAP m_image{nullptr};
    HBITMAP m_mask{nullptr};
    HGDIOBJ m_oldImage{nullptr};
    HGDIOBJ m_oldMask{nullptr};
    // Starts dirty, so the first call to strips builds them.
    bool m_dirty{true};
};

// next counts the handles given out.
struct ListTable {
    std::unordered_map<uintptr_t, std::unique_ptr<ImageList>> lists;
    uintptr_t next{0};
};

ListTable& table() {
    static ListTable* instance = new ListTable; // lives to the end of the process
    return *instance;
}

// An unknown handle sets ERROR_INVALID_HANDLE; callers then return their failure value without
// setting another error.
ImageList* lookup(HIMAGELIST himl) {
    ListTable& t = table();
    auto it = t.lists.find(reinterpret_cast<uintptr_t>(himl));
    if (it == t.lists.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return it->second.get();
}

// Draws the pixels of one image (the list's strips at column `left`) onto a context.
struct DrawRequest {
    // Column of the image in the strips.
    int left;
    int x;
    int y;
    // Already clipped by draw to the list's image size.
    int width;
    int height;
    COLORREF background; // CLR_NONE: through the mask
    COLORREF blendColour;
    uint32_t blendWeight; // in 256ths; 0 = no blending
    UINT style;
};

// Text colour black and background white are set because BitBlt from a monochrome source maps 0
// bits to the text colour and 1 bits to the background colour; both are restored at the end.
BOOL drawImage(ImageList& list, int index, HDC dst, const DrawRequest& r) {
    HBITMAP image = nullptr, mask = nullptr;
    if (!list.strips(image, mask)) {
        return FALSE;
    }
    const COLORREF oldText = SetTextColor(dst, RGB(0, 0, 0));
    const COLORREF oldBk = SetBkColor(dst, RGB(255, 255, 255));
    BOOL ok = TRUE;
    if (r.style & ILD_MASK) {
        // The mask alone: black where the image is, white where it is transparent.
        ok = list.masked() ? BitBlt(dst, r.x, r.y, r.width, r.height, list.maskDc(), r.left, 0, SRCCOPY)
                           : PatBlt(dst, r.x, r.y, r.width, r.height, BLACKNESS);
    } else {
        HDC source = list.imageDc();
        int sourceLeft = r.left;
        HDC blended = nullptr;
        HBITMAP blendedBitmap = nullptr;
        HGDIOBJ oldBlended = nullptr;
        if (r.blendWeight) {
            // A copy of the image mixed with the colour; pixels under the mask stay black.
            const Image& source = list.image(index);
            // The blended copy is built from the stored pixels rather than from the strip.
            std::vector<uint32_t> pixels(size_t(r.width) * size_t(r.height), 0);
            for (int y = 0; y < r.height; ++y) {
                for (int x = 0; x < r.width; ++x) {
                    // The stored image has a row stride of cx while the copy's stride is r.width;
                    // r.width and r.height never exceed cx and cy.
                    const size_t at = size_t(y) * size_t(list.cx()) + size_t(x);
                    pixels[size_t(y) * size_t(r.width) + size_t(x)] =
                        source.mask[at] ? 0 : blend(source.pixels[at], r.blendColour, r.blendWeight);
                }
            }
            blendedBitmap = CreateBitmap(r.width, r.height, 1, 32, nullptr);
            blended = CreateCompatibleDC(nullptr);
            // On failure nothing is drawn; the clean-up below frees whatever was made.
            if (!blendedBitmap || !blended || !writePixels(blended, blendedBitmap, r.width, r.height, pixels)) {
                ok = FALSE;
            } else {
                oldBlended = SelectObject(blended, blendedBitmap);
            }
        }
        if (ok) {
            if (blended) {
                source = blended;
                sourceLeft = 0;
            }
            // With ILD_IMAGE, or in an unmasked list, the rectangle is copied as it is, black
            // transparent pixels included.
            const bool throughMask = list.masked() && !(r.style & ILD_IMAGE);
            if (!throughMask) {
                ok = BitBlt(dst, r.x, r.y, r.width, r.height, source, sourceLeft, 0, SRCCOPY);
            } else {
                // Filling first makes transparent pixels show the background; CLR_NONE leaves the
                // destination as it was.
                if (r.background != CLR_NONE) {
                    HBRUSH brush = CreateSolidBrush(r.background);
                    RECT area{r.x, r.y, r.x + r.width, r.y + r.height};
                    FillRect(dst, &area, brush);
                    DeleteObject(brush);
                }
                // Example: over a destination of 0x808080, a transparent pixel is ANDed with white
                // and ORed with 0 and stays 0x808080; an opaque pixel 0x123456 is ANDed with black
                // and ORed to 0x123456.
                ok = BitBlt(dst, r.x, r.y, r.width, r.height, list.maskDc(), r.left, 0, SRCAND) &&
                     BitBlt(dst, r.x, r.y, r.width, r.height, source, sourceLeft, 0, SRCPAINT);
            }
        }
        // The bitmap is deselected before its context is deleted and the bitmap itself freed.
        if (blended) {
            if (oldBlended) {
                SelectObject(blended, oldBlended);
            }
            DeleteDC(blended);
        }
        if (blendedBitmap) {
            DeleteObject(blendedBitmap);
        }
    }
    SetTextColor(dst, oldText);
    SetBkColor(dst, oldBk);
    return ok;
}

BOOL draw(HIMAGELIST himl, int i, HDC dst, int x, int y, int dx, int dy, COLORREF rgbBk, COLORREF rgbFg,
          UINT style) {
    ImageList* list = lookup(himl);
    if (!list) {
        return FALSE;
    }
    // GetObjectType returns 0 for a handle that is not a GDI object.
    if (i < 0 || i >= list->count() || dx < 0 || dy < 0 || GetObjectType(dst) == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DrawRequest r;
    r.left = i * list->cx();
    r.x = x;
    r.y = y;
    // 0 means the whole image; larger sizes are clipped: with cx 16, dx 20 gives 16 and dx 5 gives
    // 5.
    r.width = dx == 0 ? list->cx() : std::min(dx, list->cx());
    r.height = dy == 0 ? list->cy() : std::min(dy, list->cy());
    // CLR_DEFAULT takes the list's background, and ILD_TRANSPARENT forces drawing through the mask
    // whatever colour was given.
    r.background = rgbBk == CLR_DEFAULT ? list->background : rgbBk;
    if (style & ILD_TRANSPARENT) {
        r.background = CLR_NONE;
    }
    // CLR_DEFAULT blends with the system highlight colour; CLR_NONE turns blending off below.
    r.blendColour = rgbFg == CLR_DEFAULT ? GetSysColor(COLOR_HIGHLIGHT) : rgbFg;
    r.blendWeight = 0;
    if (rgbFg != CLR_NONE && (style & (ILD_BLEND25 | ILD_BLEND50))) {
        // With both bits set, ILD_BLEND50 wins: 128/256 is half, 64/256 a quarter.
        r.blendWeight = style & ILD_BLEND50 ? 128 : 64;
    }
    r.style = style;
    if (!drawImage(*list, i, dst, r)) {
        return FALSE;
    }
    // The overlay goes over the image through its own mask, unblended.
    const int overlay = list->overlay(int((style & ILD_OVERLAYMASK) >> 8));
    // No overlay when only the mask is drawn; the stored index is checked against the count again.
    if (overlay >= 0 && overlay < list->count() && !(style & ILD_MASK)) {
        DrawRequest o = r;
        o.left = overlay * list->cx();
        o.background = CLR_NONE;
        o.blendWeight = 0;
        // Drawn through its own mask over whatever the image left, even when the image was drawn
        // on a background.
        o.style = ILD_TRANSPARENT;
        return drawImage(*list, overlay, dst, o);
    }
    return TRUE;
}

} // namespace

extern "C" {

HIMAGELIST WINAPI ImageList_Create(int cx, int cy, UINT flags, int cInitial, int cGrow) {
    (void)cInitial; // the images are kept as they come, so no room is set aside for them
    (void)cGrow;
    // One image alone must fit the pixel budget.
    if (cx <= 0 || cy <= 0 || uint64_t(cx) * uint64_t(cy) > uint64_t(TVP_MAX_BITMAP_PIXELS)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto list = std::make_unique<ImageList>(cx, cy, flags);
    if (!list->valid()) {
        return nullptr;
    }
    ListTable& t = table();
    // The first list gets the base plus 4, the next the base plus 8.
    const uintptr_t handle = kHandleBase + 4 * ++t.next;
    t.lists.emplace(handle, std::move(list));
    return reinterpret_cast<HIMAGELIST>(handle);
}

BOOL WINAPI ImageList_Destroy(HIMAGELIST himl) {
    if (!lookup(himl)) {
        return FALSE;
    }
    // Erasing deletes the ImageList with its strips and contexts, so bitmaps handed out by
    // ImageList_GetImageInfo go with it.
    table().lists.erase(reinterpret_cast<uintptr_t>(himl));
    return TRUE;
}

// Returns the index of the first image added, or -1.
int WINAPI ImageList_Add(HIMAGELIST himl, HBITMAP hbmImage, HBITMAP hbmMask) {
    ImageList* list = lookup(himl);
    if (!list) {
        return -1;
    }
    PixelRows colours, mask;
    // A bitmap narrower than one image is refused, as is a mask that cannot be read.
    if (!readPixels(list->ioDc(), hbmImage, colours) || colours.width < list->cx() ||
        (hbmMask && !readPixels(list->ioDc(), hbmMask, mask))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    // The room check comes before cutting, so an add that is too large changes nothing.
    if (!list->roomFor(size_t(colours.width / list->cx()))) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return -1;
    }
    // The mask is only used when the list is masked.
    return list->append(list->cut(colours, hbmMask ? &mask : nullptr, nullptr));
}

// In a masked list, pixels of crMask become transparent; the bitmap passed in is only read.
int WINAPI ImageList_AddMasked(HIMAGELIST himl, HBITMAP hbmImage, COLORREF crMask) {
    ImageList* list = lookup(himl);
    if (!list) {
        return -1;
    }
    PixelRows colours;
    if (!readPixels(list->ioDc(), hbmImage, colours) || colours.width < list->cx()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    if (!list->roomFor(size_t(colours.width / list->cx()))) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return -1;
    }
    return list->append(list->cut(colours, nullptr, &crMask));
}

// Only the first image cut from the bitmap is used; the count does not change, so no room check is
// needed.
BOOL WINAPI ImageList_Replace(HIMAGELIST himl, int i, HBITMAP hbmImage, HBITMAP hbmMask) {
    ImageList* list = lookup(himl);
    if (!list) {
        return FALSE;
    }
    PixelRows colours, mask;
    if (i < 0 || i >= list->count() || !readPixels(list->ioDc(), hbmImage, colours) ||
        colours.width < list->cx() || (hbmMask && !readPixels(list->ioDc(), hbmMask, mask))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<Image> images = list->cut(colours, hbmMask ? &mask : nullptr, nullptr);
    list->replace(i, std::move(images.front()));
    return TRUE;
}

// i of -1 appends the icon; the result is the index of the image written.
int WINAPI ImageList_ReplaceIcon(HIMAGELIST himl, int i, HICON hicon) {
    ImageList* list = lookup(himl);
    if (!list) {
        return -1;
    }
    const tvp::IconImage* icon = tvp::iconImage(hicon);
    if (!icon || icon->width <= 0 || icon->height <= 0 || i < -1 || i >= list->count()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    if (i == -1 && !list->roomFor(1)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return -1;
    }
    // An image with an alpha channel (alpha bytes neither all opaque nor all clear, as DrawIconEx
    // takes it) is transparent where its alpha is 0; others where the mask says.
    bool opaque = false, clear = false, partial = false;
    for (uint32_t p : icon->pixels) {
        opaque |= (p >> 24) == 0xFF;
        clear |= (p >> 24) == 0;
        partial |= (p >> 24) != 0 && (p >> 24) != 0xFF;
    }
    const bool alpha = partial || (opaque && clear);
    Image image = list->blank();
    for (int y = 0; y < list->cy(); ++y) {
        // Nearest-pixel scaling: a 32-pixel icon in a 16-pixel list reads source row 2y; the
        // 64-bit product keeps the multiply from overflowing.
        const int sy = int(int64_t(y) * icon->height / list->cy());
        for (int x = 0; x < list->cx(); ++x) {
            const int sx = int(int64_t(x) * icon->width / list->cx());
            const size_t from = size_t(sy) * size_t(icon->width) + size_t(sx);
            const size_t to = size_t(y) * size_t(list->cx()) + size_t(x);
            const uint32_t p = icon->pixels[from];
            // An unmasked list makes every pixel opaque.
            const bool transparent = list->masked() && (alpha ? (p >> 24) == 0 : icon->mask[from] != 0);
            image.mask[to] = transparent;
            image.pixels[to] = transparent ? 0 : p & 0xFFFFFF;
        }
    }
    if (i == -1) {
        std::vector<Image> one;
        one.push_back(std::move(image));
        return list->append(std::move(one));
    }
    list->replace(i, std::move(image));
    return i;
}

BOOL WINAPI ImageList_Remove(HIMAGELIST himl, int i) {
    ImageList* list = lookup(himl);
    if (!list) {
        return FALSE;
    }
    // i of -1 removes every image and clears every overlay.
    if (i < -1 || i >= list->count()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    list->remove(i);
    return TRUE;
}

int WINAPI ImageList_GetImageCount(HIMAGELIST himl) {
    ImageList* list = lookup(himl);
    // An unknown handle counts as 0 images.
    return list ? list->count() : 0;
}

BOOL WINAPI ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy) {
    ImageList* list = lookup(himl);
    // Null output pointers fail without setting an error.
    if (!list || !cx || !cy) {
        return FALSE;
    }
    *cx = list->cx();
    *cy = list->cy();
    return TRUE;
}

// Changing the size empties the list.
BOOL WINAPI ImageList_SetIconSize(HIMAGELIST himl, int cx, int cy) {
    ImageList* list = lookup(himl);
    if (!list) {
        return FALSE;
    }
    if (cx <= 0 || cy <= 0 || uint64_t(cx) * uint64_t(cy) > uint64_t(TVP_MAX_BITMAP_PIXELS)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    list->resize(cx, cy);
    return TRUE;
}

BOOL WINAPI ImageList_GetImageInfo(HIMAGELIST himl, int i, IMAGEINFO* pImageInfo) {
    ImageList* list = lookup(himl);
    if (!list) {
        return FALSE;
    }
    HBITMAP image = nullptr, mask = nullptr;
    // The strips are made here when needed; if they cannot be made, the call fails.
    if (!pImageInfo || i < 0 || i >= list->count() || !list->strips(image, mask)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    pImageInfo->hbmImage = image;
    pImageInfo->hbmMask = list->masked() ? mask : nullptr;
    pImageInfo->Unused1 = 0;
    pImageInfo->Unused2 = 0;
    // The image's column in the strip: i 2 with cx 16 gives left 32, right 48.
    pImageInfo->rcImage = RECT{i * list->cx(), 0, (i + 1) * list->cx(), list->cy()};
    return TRUE;
}

COLORREF WINAPI ImageList_SetBkColor(HIMAGELIST himl, COLORREF clrBk) {
    ImageList* list = lookup(himl);
    if (!list) {
        return CLR_NONE;
    }
    const COLORREF old = list->background;
    // CLR_DEFAULT is stored as CLR_NONE; the old colour is returned, and CLR_NONE for an unknown
    // handle.
    list->background = clrBk == CLR_DEFAULT ? CLR_NONE : clrBk;
    return old;
}

COLORREF WINAPI ImageList_GetBkColor(HIMAGELIST himl) {
    ImageList* list = lookup(himl);
    return list ? list->background : CLR_NONE;
}

BOOL WINAPI ImageList_SetOverlayImage(HIMAGELIST himl, int iImage, int iOverlay) {
    ImageList* list = lookup(himl);
    if (!list) {
        return FALSE;
    }
    // Out-of-range numbers set ERROR_INVALID_PARAMETER.
    if (!list->setOverlay(iImage, iOverlay)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI ImageList_Draw(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, UINT fStyle) {
    // The whole image, on the list's background, blended with the highlight colour when a blend
    // style is given.
    return draw(himl, i, hdcDst, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, fStyle);
}

BOOL WINAPI ImageList_DrawEx(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, int dx, int dy, COLORREF rgbBk,
                             COLORREF rgbFg, UINT fStyle) {
    // dx and dy of 0 mean the whole image.
    return draw(himl, i, hdcDst, x, y, dx, dy, rgbBk, rgbFg, fStyle);
}

} // extern "C"
