// The test seams of the drawing layer: pixels, PNG files, pixel pictures and the drawing recorder.
#include "GdiObjects.h"

#include <tvp/testing/gdi.h>

#include <png.h>

#include <cstdio>
#include <sstream>

using namespace tvp::gdi;

namespace tvp {

// Pixels come out top row first, left to right, one COLORREF each, so pixel (x, y) is at index y *
// width + x. An unknown handle gives an empty vector, the same as a bitmap with no pixels.
std::vector<COLORREF> bitmapPixels(HBITMAP bitmap) {
    Bitmap* b = lookupBitmap(bitmap);
    if (!b) {
        return {};
    }
    BitmapAccess access(b, false);
    std::vector<COLORREF> out;
    // The product is taken in size_t so that large dimensions cannot overflow int before the
    // reserve.
    out.reserve(size_t(b->width) * size_t(b->height));
    for (int y = 0; y < b->height; ++y) {
        const uint32_t* row = access.pixels.row(y);
        for (int x = 0; x < b->width; ++x) {
            out.push_back(toColorRef(row[x]));
        }
    }
    return out;
}

// Writes 8-bit RGB with no alpha channel. Bits 16 to 23 of each stored pixel go to red, 8 to 15 to
// green and 0 to 7 to blue.
bool writePng(HBITMAP bitmap, const std::string& path) {
    Bitmap* b = lookupBitmap(bitmap);
    if (!b) {
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    std::vector<png_byte> row(size_t(b->width) * 3);
    BitmapAccess access(b, false);
    // libpng jumps back here on any error during writing. The structures are freed and the file is
    // closed, but the partly written file stays on disk.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(b->width), png_uint_32(b->height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < b->height; ++y) {
        const uint32_t* in = access.pixels.row(y);
        for (int x = 0; x < b->width; ++x) {
            row[size_t(x) * 3] = png_byte(in[x] >> 16);
            row[size_t(x) * 3 + 1] = png_byte(in[x] >> 8);
            row[size_t(x) * 3 + 2] = png_byte(in[x]);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // A failure to flush on close also reports false.
    return std::fclose(file) == 0;
}

// Writes the bitmap currently selected into dc. A handle that lookupBitmap does not resolve gives
// false through the overload above.
bool writePng(HDC dc, const std::string& path) {
    return writePng(static_cast<HBITMAP>(GetCurrentObject(dc, OBJ_BITMAP)), path);
}

// Gives one character per pixel and one line per row, each line ending in a newline. Colours
// missing from the legend show as '?'. A 3 x 2 area gives 8 characters, and an area with right <=
// left gives only newlines.
std::string pixelPicture(HDC dc, const RECT& area, const std::map<COLORREF, char>& legend) {
    std::string out;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            auto it = legend.find(GetPixel(dc, x, y));
            out += it == legend.end() ? '?' : it->second;
        }
        out += '\n';
    }
    return out;
}

// Points the context's recording hook at this recorder's call list so that later drawing calls
// append to it. A second recorder on the same context takes the hook over, and an unknown handle
// records nothing.
DrawingRecorder::DrawingRecorder(HDC dc) : m_dc(dc) {
    if (DeviceContext* d = lookupDc(dc)) {
        d->recording = &m_calls;
    }
}

// Unhooks only if the hook is still its own, so destroying an older recorder after a newer one
// took over leaves the newer one attached.
DrawingRecorder::~DrawingRecorder() {
    DeviceContext* d = lookupDc(m_dc);
    if (d && d->recording == &m_calls) {
        d->recording = nullptr;
    }
}

// Writes one line per recorded call in the form name(arg, arg), in the order the calls were made.
std::string DrawingRecorder::log() const {
    std::ostringstream out;
    for (const DrawingCall& c : m_calls) {
        out << c.name << '(';
        for (size_t i = 0; i < c.args.size(); ++i) {
            out << (i ? ", " : "") << c.args[i];
        }
        out << ")\n";
    }
    return out.str();
}

} // namespace tvp
