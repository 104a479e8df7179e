// A memory context over a small colour bitmap, and pictures of its pixels.
#pragma once

#include <windows.h>
#include <wingdi.h>

#include <tvp/testing/gdi.h>

#include <string>
#include <vector>

namespace gditest {

// These exact values are the keys of legend() and the colours the tests compare against.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// White '.', black '#', red 'r', green 'g', blue 'b'.
inline const std::map<COLORREF, char>& legend() {
    // Built once on first use and shared by picture() and the tests.
    static const std::map<COLORREF, char> l{{kWhite, '.'}, {kBlack, '#'}, {kRed, 'r'}, {kGreen, 'g'}, {kBlue, 'b'}};
    return l;
}

// Canvas owns dc and bitmap and frees both in its destructor, so copying is deleted to keep a
// single owner.
class Canvas {
public:
    Canvas(int width, int height, COLORREF fill = kWhite) : m_width(width), m_height(height) {
        HDC screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        // The bitmap is made compatible with the screen, not with dc: a new memory context holds a
        // monochrome bitmap, and one compatible with it would be monochrome too.
        bitmap = CreateCompatibleBitmap(screen, width, height);
        ReleaseDC(nullptr, screen);
        // m_old is the context's own bitmap, put back in the destructor so bitmap is no longer
        // selected when it is deleted.
        m_old = SelectObject(dc, bitmap);
        clear(fill);
    }
    ~Canvas() {
        SelectObject(dc, m_old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    void clear(COLORREF c) {
        HBRUSH b = CreateSolidBrush(c);
        RECT r{0, 0, m_width, m_height};
        FillRect(dc, &r, b);
        DeleteObject(b);
    }
    // The whole bitmap, whatever the context's origin and clip.
    std::string picture() const {
        // Pixels come from the bitmap itself, row by row from the top, so pixel (x, y) is at y *
        // width + x.
        std::vector<COLORREF> pixels = tvp::bitmapPixels(bitmap);
        std::string out;
        for (int y = 0; y < m_height; ++y) {
            for (int x = 0; x < m_width; ++x) {
                auto it = legend().find(pixels[size_t(y) * size_t(m_width) + size_t(x)]);
                out += it == legend().end() ? '?' : it->second;
            }
            out += '\n';
        }
        return out;
    }

    HDC dc{nullptr};
    HBITMAP bitmap{nullptr};

private:
    int m_width;
    int m_height;
    HGDIOBJ m_old{nullptr};
};

// Selects an object for the length of a scope.
class Selected {
public:
    // Selected takes ownership of object: the destructor puts m_old back first and only then
    // deletes the object, so it is never deleted while selected.
    Selected(HDC dc, HGDIOBJ object) : m_dc(dc), m_object(object), m_old(SelectObject(dc, object)) {}
    ~Selected() {
        SelectObject(m_dc, m_old);
        DeleteObject(m_object);
    }
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_object;
    HGDIOBJ m_old;
};

} // namespace gditest
