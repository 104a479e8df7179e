// Seeing what the drawing layer drew: pixels of bitmaps and contexts, PNG files, text pictures of pixel
// areas, and a recorder of a context's drawing calls.
#pragma once

#include <tvp/export.h>
#include <windows.h>
#include <wingdi.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tvp {

// The pixels of a bitmap, top row first, as COLORREF values; empty for a handle that is not a bitmap.
TVP_EXPORT std::vector<COLORREF> bitmapPixels(HBITMAP bitmap);

// Writes a bitmap, or the bitmap a memory context draws on, as a 24-bit PNG file. False when the
// handle is not one, or the file cannot be written.
TVP_EXPORT bool writePng(HBITMAP bitmap, const std::string& path);
TVP_EXPORT bool writePng(HDC dc, const std::string& path);

// A picture of the pixels of a context in a rectangle (logical coordinates), one line per row: each
// pixel is the character the legend gives its colour, or '?' for a colour not in the legend.
TVP_EXPORT std::string pixelPicture(HDC dc, const RECT& area, const std::map<COLORREF, char>& legend);

// One drawing call with its integer arguments in order, and its text where it has one.
struct DrawingCall {
    std::string name;
    std::vector<long long> args;
    std::u16string text;
    bool operator==(const DrawingCall&) const = default;
};

// Records the drawing calls made on one context while it lives (one recorder per context at a time).
class TVP_EXPORT DrawingRecorder {
public:
    explicit DrawingRecorder(HDC dc);
    ~DrawingRecorder();
    DrawingRecorder(const DrawingRecorder&) = delete;
    DrawingRecorder& operator=(const DrawingRecorder&) = delete;
    const std::vector<DrawingCall>& calls() const { return m_calls; }
    // The calls as lines "Name(a, b, c)".
    std::string log() const;

private:
    HDC m_dc;
    std::vector<DrawingCall> m_calls;
};

} // namespace tvp
