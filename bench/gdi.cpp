// The drawing layer beside plain cairo doing the same work in the same run: small filled rectangles,
// and a colour-keyed copy of a 256 x 256 image (in cairo, an image whose key pixels are transparent,
// painted over the target).
#include <windows.h>

#include <benchmark/benchmark.h>
#include <cairo.h>

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;
constexpr int kRects = 1000;

RECT smallRect(int i) {
    int x = (i * 37) % (kWidth - 12), y = (i * 53) % (kHeight - 10);
    return RECT{x, y, x + 4 + i % 9, y + 3 + i % 7};
}

void BM_GdiFillRects(benchmark::State& state) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, kWidth, kHeight);
    HGDIOBJ old = SelectObject(dc, bmp);
    HBRUSH brushes[2] = {CreateSolidBrush(RGB(200, 30, 60)), CreateSolidBrush(RGB(20, 130, 220))};
    for (auto _ : state) {
        for (int i = 0; i < kRects; ++i) {
            RECT r = smallRect(i);
            FillRect(dc, &r, brushes[i & 1]);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kRects);
    SelectObject(dc, old);
    DeleteObject(brushes[0]);
    DeleteObject(brushes[1]);
    DeleteObject(bmp);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}
BENCHMARK(BM_GdiFillRects);

void BM_CairoFillRects(benchmark::State& state) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    for (auto _ : state) {
        for (int i = 0; i < kRects; ++i) {
            RECT r = smallRect(i);
            if (i & 1) {
                cairo_set_source_rgb(cr, 20 / 255.0, 130 / 255.0, 220 / 255.0);
            } else {
                cairo_set_source_rgb(cr, 200 / 255.0, 30 / 255.0, 60 / 255.0);
            }
            cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
            cairo_fill(cr);
        }
        cairo_surface_flush(surface);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kRects);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_CairoFillRects);

constexpr int kImage = 256;

// Every third pixel is the key colour green.
uint32_t imagePixel(int x, int y) {
    return (x + y) % 3 == 0 ? 0x00FF00 : uint32_t((x * 7) & 0xFF) << 16 | uint32_t((y * 5) & 0xFF);
}

void BM_GdiTransparentBlt(benchmark::State& state) {
    HDC screen = GetDC(nullptr);
    HDC src = CreateCompatibleDC(screen);
    HDC dst = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kImage;
    info.bmiHeader.biHeight = -kImage;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP image = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    for (int y = 0; y < kImage; ++y) {
        for (int x = 0; x < kImage; ++x) {
            static_cast<uint32_t*>(bits)[y * kImage + x] = imagePixel(x, y);
        }
    }
    HBITMAP target = CreateCompatibleBitmap(screen, kImage, kImage);
    HGDIOBJ oldSrc = SelectObject(src, image);
    HGDIOBJ oldDst = SelectObject(dst, target);
    for (auto _ : state) {
        TransparentBlt(dst, 0, 0, kImage, kImage, src, 0, 0, kImage, kImage, RGB(0, 255, 0));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kImage * kImage);
    SelectObject(src, oldSrc);
    SelectObject(dst, oldDst);
    DeleteObject(image);
    DeleteObject(target);
    DeleteDC(src);
    DeleteDC(dst);
    ReleaseDC(nullptr, screen);
}
BENCHMARK(BM_GdiTransparentBlt);

void BM_CairoKeyedPaint(benchmark::State& state) {
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kImage, kImage);
    unsigned char* data = cairo_image_surface_get_data(image);
    int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < kImage; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < kImage; ++x) {
            uint32_t p = imagePixel(x, y);
            row[x] = p == 0x00FF00 ? 0 : 0xFF000000 | p;
        }
    }
    cairo_surface_mark_dirty(image);
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kImage, kImage);
    cairo_t* cr = cairo_create(target);
    for (auto _ : state) {
        cairo_set_source_surface(cr, image, 0, 0);
        cairo_paint(cr);
        cairo_surface_flush(target);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kImage * kImage);
    cairo_destroy(cr);
    cairo_surface_destroy(target);
    cairo_surface_destroy(image);
}
BENCHMARK(BM_CairoKeyedPaint);

} // namespace
