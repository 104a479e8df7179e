// The drawing layer beside plain cairo doing the same work in the same run: small filled rectangles,
// a colour-keyed copy of a 256 x 256 image (in cairo, an image whose key pixels are transparent,
// painted over the target), 1,000 short labels (in cairo, cairo_show_text with the same font file
// through FreeType, without anti-aliasing), and one paint of a picture of 50 shapes and 20 labels.
#include <windows.h>
#include <commctrl.h>

#include <benchmark/benchmark.h>
#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Every target bitmap and surface in the rectangle, icon, label and picture runs has this size,
// and each placement helper takes a margin off it so that what it places stays inside.
constexpr int kWidth = 400;
constexpr int kHeight = 300;
constexpr int kRects = 1000;

// Positions step by 37 and 53 modulo the reduced width and height, with widths of 4 to 12 and
// heights of 3 to 9. For example, i = 5 gives x = 185, y = 265 and the rectangle {185, 265, 194,
// 273}. Since x < 388 and y < 290, right stays below 400 and bottom below 300.
RECT smallRect(int i) {
    int x = (i * 37) % (kWidth - 12), y = (i * 53) % (kHeight - 10);
    return RECT{x, y, x + 4 + i % 9, y + 3 + i % 7};
}

// GDI draws into a memory bitmap compatible with the screen, so no window is needed, and the two
// brushes alternate by i & 1, the same order the cairo run uses.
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
        // Marks memory as read and written after each batch, so the drawing is not treated as
        // unused work.
        benchmark::ClobberMemory();
    }
    // One item is one rectangle, so both rectangle runs report the same unit.
    state.SetItemsProcessed(state.iterations() * kRects);
    // The original bitmap goes back into the DC first, because GDI does not delete a bitmap while
    // it is selected into a DC.
    SelectObject(dc, old);
    DeleteObject(brushes[0]);
    DeleteObject(brushes[1]);
    DeleteObject(bmp);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}
BENCHMARK(BM_GdiFillRects);

// Anti-aliasing is off so that rectangle edges fall on whole pixels, as with FillRect. Odd i takes
// the second brush's RGB values, even i the first's, each divided by 255.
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
            // FillRect leaves out the right and bottom edges, so a width of right - left covers
            // the same pixels here.
            cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
            cairo_fill(cr);
        }
        // Flushing finishes any pending cairo work on the surface inside the timed iteration.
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
    // For example, (0,0) is key since 0 % 3 == 0, (1,0) gives 0x070000 and (1,1) gives 0x070005.
    // Every non-key pixel has a zero middle byte, so none can equal the key.
    return (x + y) % 3 == 0 ? 0x00FF00 : uint32_t((x * 7) & 0xFF) << 16 | uint32_t((y * 5) & 0xFF);
}

// The source is a 32-bit DIB section whose memory is written directly, and the target is a
// device-compatible bitmap. Each iteration is one keyed copy of the whole image.
void BM_GdiTransparentBlt(benchmark::State& state) {
    HDC screen = GetDC(nullptr);
    HDC src = CreateCompatibleDC(screen);
    HDC dst = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kImage;
    // A negative height makes the DIB top-down, so row y starts at bits + y * kImage, as the fill
    // loop assumes.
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
        // In a 32-bit DIB the word 0x00FF00 holds blue 0, green 255 and red 0, so the key pixels
        // match RGB(0, 255, 0) and are not copied.
        TransparentBlt(dst, 0, 0, kImage, kImage, src, 0, 0, kImage, kImage, RGB(0, 255, 0));
        benchmark::ClobberMemory();
    }
    // One item is one source pixel, the same unit the cairo run counts.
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

// Key pixels become 0, fully transparent in cairo's premultiplied ARGB32, while the others get
// alpha 0xFF, which leaves their colour bytes unchanged. Painting with the default OVER operator
// then leaves the target untouched under key pixels, as TransparentBlt does. Rows are reached
// through the stride because cairo may pad them.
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
    // Cairo must be told about pixels written through the data pointer before it reads the
    // surface.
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

// 1,000 draws of 16 x 16 images of a masked image list (in cairo, a 16 x 16 image whose key pixels are
// transparent, painted at the same places).
constexpr int kIcon = 16;
constexpr int kIconDraws = 1000;

// For example, i = 1 gives (37, 53). Since x < 384 and y < 284, every 16 x 16 icon lies inside the
// target.
POINT iconPlace(int i) {
    return POINT{(i * 37) % (kWidth - kIcon), (i * 53) % (kHeight - kIcon)};
}

// A 64 x 16 strip of the pattern is added with green as mask colour, so the list holds four 16 x
// 16 images whose green pixels are masked out.
void BM_GdiImageListDraw(benchmark::State& state) {
    HIMAGELIST list = ImageList_Create(kIcon, kIcon, ILC_MASK | ILC_COLOR24, 4, 1);
    // Rows are kIcon * 4 pixels wide, the width of the whole strip.
    std::vector<uint32_t> stripPixels(size_t(kIcon) * 4 * kIcon);
    for (int y = 0; y < kIcon; ++y) {
        for (int x = 0; x < kIcon * 4; ++x) {
            stripPixels[size_t(y) * kIcon * 4 + size_t(x)] = imagePixel(x, y);
        }
    }
    HBITMAP strip = CreateBitmap(kIcon * 4, kIcon, 1, 32, stripPixels.data());
    ImageList_AddMasked(list, strip, RGB(0, 255, 0));
    DeleteObject(strip);
    HDC screen = GetDC(nullptr);
    HDC dst = CreateCompatibleDC(screen);
    HBITMAP target = CreateCompatibleBitmap(screen, kWidth, kHeight);
    HGDIOBJ old = SelectObject(dst, target);
    for (auto _ : state) {
        for (int i = 0; i < kIconDraws; ++i) {
            const POINT p = iconPlace(i);
            // Draws cycle through the four images, and ILD_TRANSPARENT uses the mask, so masked
            // pixels leave the target as it was.
            ImageList_Draw(list, i % 4, dst, p.x, p.y, ILD_TRANSPARENT);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kIconDraws);
    SelectObject(dst, old);
    DeleteObject(target);
    DeleteDC(dst);
    ReleaseDC(nullptr, screen);
    ImageList_Destroy(list);
}
BENCHMARK(BM_GdiImageListDraw);

// Image i takes columns i * kIcon to i * kIcon + 15 of the pattern, the same slice the image
// list's image i holds.
void BM_CairoMaskedIcons(benchmark::State& state) {
    cairo_surface_t* images[4];
    for (int i = 0; i < 4; ++i) {
        images[i] = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kIcon, kIcon);
        unsigned char* data = cairo_image_surface_get_data(images[i]);
        const int stride = cairo_image_surface_get_stride(images[i]);
        for (int y = 0; y < kIcon; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
            for (int x = 0; x < kIcon; ++x) {
                const uint32_t p = imagePixel(i * kIcon + x, y);
                row[x] = p == 0x00FF00 ? 0 : 0xFF000000 | p;
            }
        }
        cairo_surface_mark_dirty(images[i]);
    }
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(target);
    for (auto _ : state) {
        for (int i = 0; i < kIconDraws; ++i) {
            const POINT p = iconPlace(i);
            // The source is offset to p so the icon's origin lands there, and the 16 x 16
            // rectangle keeps the fill to the icon's area.
            cairo_set_source_surface(cr, images[i % 4], p.x, p.y);
            cairo_rectangle(cr, p.x, p.y, kIcon, kIcon);
            cairo_fill(cr);
        }
        cairo_surface_flush(target);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kIconDraws);
    cairo_destroy(cr);
    cairo_surface_destroy(target);
    for (cairo_surface_t* image : images) {
        cairo_surface_destroy(image);
    }
}
BENCHMARK(BM_CairoMaskedIcons);

constexpr int kLabels = 1000;

// Short labels as a property page shows them.
const char* const kLabelTexts[] = {"Paper size", "Orientation", "Copies", "Duplex", "Colour", "Quality",
                                   "Staple",     "Watermark",   "Tray 2", "Letter", "Landscape", "Booklet"};

// Each char becomes one char16_t, which gives the right text only for ASCII, as every entry of
// kLabelTexts is.
std::u16string wide(const char* s) {
    return std::u16string(s, s + std::char_traits<char>::length(s));
}

// A context over a 32-bit bitmap of the picture's size.
struct GdiCanvas {
    // The screen DC is only needed to make compatible objects, so it is released at once. A height
    // of -11 asks for an 11-pixel character height, the size the cairo canvas uses. A transparent
    // background mode stops DrawTextW filling behind the glyphs, as cairo_show_text does not
    // either.
    GdiCanvas() {
        HDC screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        bitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
        ReleaseDC(nullptr, screen);
        old = SelectObject(dc, bitmap);
        font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_TT_ONLY_PRECIS, 0, 0, 0,
                           u"MS Shell Dlg");
        oldFont = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
    }
    // The original font and bitmap go back into the DC before their replacements are deleted.
    ~GdiCanvas() {
        SelectObject(dc, oldFont);
        SelectObject(dc, old);
        DeleteObject(font);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    HDC dc;
    HBITMAP bitmap;
    HFONT font;
    HGDIOBJ old;
    HGDIOBJ oldFont;
};

// The same font file at the same size in cairo: monochrome, fully hinted.
struct CairoCanvas {
    // FreeType opens the font file, and its face is wrapped as a cairo font face set on the
    // context. The destructor destroys the context first, which releases its hold on the font
    // face, then the font face, the FreeType face and the library.
    CairoCanvas() {
        surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
        cr = cairo_create(surface);
        FT_Init_FreeType(&library);
        FT_New_Face(library, "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", 0, &face);
        fontFace = cairo_ft_font_face_create_for_ft_face(face, 0);
        cairo_set_font_face(cr, fontFace);
        cairo_set_font_size(cr, 11);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_FULL);
        cairo_set_font_options(cr, options);
        cairo_font_options_destroy(options);
        // This setting governs shapes, while the font options govern glyphs, so both are turned
        // off.
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    }
    ~CairoCanvas() {
        cairo_destroy(cr);
        cairo_font_face_destroy(fontFace);
        FT_Done_Face(face);
        FT_Done_FreeType(library);
        cairo_surface_destroy(surface);
    }
    cairo_surface_t* surface;
    cairo_t* cr;
    FT_Library library{};
    FT_Face face{};
    cairo_font_face_t* fontFace;
};

// For example, i = 1 gives (41, 17). Since x < 320 and y < 286, an 80 x 14 label box stays inside
// the target.
POINT labelAt(int i) {
    return POINT{(i * 41) % (kWidth - 80), (i * 17) % (kHeight - 14)};
}

// Labels are widened once before the loop, so conversion is not timed.
void BM_GdiDrawTextLabels(benchmark::State& state) {
    GdiCanvas canvas;
    std::u16string texts[std::size(kLabelTexts)];
    for (size_t i = 0; i < std::size(kLabelTexts); ++i) {
        texts[i] = wide(kLabelTexts[i]);
    }
    for (auto _ : state) {
        for (int i = 0; i < kLabels; ++i) {
            POINT p = labelAt(i);
            RECT r{p.x, p.y, p.x + 80, p.y + 14};
            const std::u16string& t = texts[size_t(i) % std::size(texts)];
            // Without DT_NOCLIP the text is clipped to r, which the cairo run matches with its
            // clip. DT_NOPREFIX keeps '&' from being read as a mnemonic.
            DrawTextW(canvas.dc, t.data(), int(t.size()), &r, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kLabels);
}
BENCHMARK(BM_GdiDrawTextLabels);

// Font extents are read once. Each baseline sits at p.y + ceil(ascent), so the text's top lands
// near the box's top, as with DrawText's top alignment.
void BM_CairoShowTextLabels(benchmark::State& state) {
    CairoCanvas canvas;
    cairo_font_extents_t extents;
    cairo_font_extents(canvas.cr, &extents);
    for (auto _ : state) {
        for (int i = 0; i < kLabels; ++i) {
            POINT p = labelAt(i);
            // Save and restore wrap each clip, so the 80 x 14 boxes do not narrow one another.
            cairo_save(canvas.cr);
            cairo_rectangle(canvas.cr, p.x, p.y, 80, 14);
            cairo_clip(canvas.cr);
            cairo_move_to(canvas.cr, p.x, p.y + std::ceil(extents.ascent));
            cairo_show_text(canvas.cr, kLabelTexts[size_t(i) % std::size(kLabelTexts)]);
            cairo_restore(canvas.cr);
        }
        cairo_surface_flush(canvas.surface);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kLabels);
}
BENCHMARK(BM_CairoShowTextLabels);

// One paint of a page-sized picture: a background, 50 shapes (rectangles, ellipses, frames and lines in
// turn) and 20 labels.
constexpr int kShapes = 50;
constexpr int kPictureLabels = 20;

// For example, i = 1 gives {73, 37, 94, 48}. With x < 340 plus at most 59, and y < 260 plus at
// most 39, each shape stays inside the picture.
RECT shapeRect(int i) {
    int x = (i * 73) % (kWidth - 60), y = (i * 37) % (kHeight - 40);
    return RECT{x, y, x + 20 + i % 40, y + 10 + i % 30};
}

// The black one-pixel pen stays selected for the whole run. fills[2] paints the background, and
// fills[0] and fills[1] alternate over the shapes.
void BM_GdiPaintPicture(benchmark::State& state) {
    GdiCanvas canvas;
    HBRUSH fills[3] = {CreateSolidBrush(RGB(200, 30, 60)), CreateSolidBrush(RGB(20, 130, 220)),
                       CreateSolidBrush(RGB(240, 240, 240))};
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HGDIOBJ oldPen = SelectObject(canvas.dc, pen);
    std::u16string texts[std::size(kLabelTexts)];
    for (size_t i = 0; i < std::size(kLabelTexts); ++i) {
        texts[i] = wide(kLabelTexts[i]);
    }
    for (auto _ : state) {
        RECT all{0, 0, kWidth, kHeight};
        FillRect(canvas.dc, &all, fills[2]);
        for (int i = 0; i < kShapes; ++i) {
            RECT r = shapeRect(i);
            // Rectangle and Ellipse fill with the selected brush and outline with the pen,
            // FrameRect draws its border with the brush it is given, and the line uses only the
            // pen.
            HGDIOBJ oldBrush = SelectObject(canvas.dc, fills[i & 1]);
            switch (i % 4) {
            case 0:
                Rectangle(canvas.dc, r.left, r.top, r.right, r.bottom);
                break;
            case 1:
                Ellipse(canvas.dc, r.left, r.top, r.right, r.bottom);
                break;
            case 2:
                FrameRect(canvas.dc, &r, fills[i & 1]);
                break;
            default:
                MoveToEx(canvas.dc, r.left, r.top, nullptr);
                LineTo(canvas.dc, r.right, r.bottom);
                break;
            }
            SelectObject(canvas.dc, oldBrush);
        }
        for (int i = 0; i < kPictureLabels; ++i) {
            // Stepping by 7 spreads the 20 labels over the picture.
            POINT p = labelAt(i * 7);
            RECT r{p.x, p.y, p.x + 80, p.y + 14};
            const std::u16string& t = texts[size_t(i) % std::size(texts)];
            DrawTextW(canvas.dc, t.data(), int(t.size()), &r, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
        benchmark::ClobberMemory();
    }
    SelectObject(canvas.dc, oldPen);
    DeleteObject(pen);
    for (HBRUSH b : fills) {
        DeleteObject(b);
    }
}
BENCHMARK(BM_GdiPaintPicture);

void BM_CairoPaintPicture(benchmark::State& state) {
    CairoCanvas canvas;
    cairo_t* cr = canvas.cr;
    cairo_set_line_width(cr, 1);
    cairo_font_extents_t extents;
    cairo_font_extents(cr, &extents);
    // Picks the same colour as fills[i & 1] on the GDI side.
    auto colour = [cr](int i) {
        if (i & 1) {
            cairo_set_source_rgb(cr, 20 / 255.0, 130 / 255.0, 220 / 255.0);
        } else {
            cairo_set_source_rgb(cr, 200 / 255.0, 30 / 255.0, 60 / 255.0);
        }
    };
    for (auto _ : state) {
        cairo_set_source_rgb(cr, 240 / 255.0, 240 / 255.0, 240 / 255.0);
        cairo_paint(cr);
        for (int i = 0; i < kShapes; ++i) {
            RECT r = shapeRect(i);
            double w = r.right - r.left, h = r.bottom - r.top;
            switch (i % 4) {
            case 0:
                colour(i);
                cairo_rectangle(cr, r.left, r.top, w, h);
                // The path is kept so that the black stroke outlines the filled shape, like
                // Rectangle's pen.
                cairo_fill_preserve(cr);
                cairo_set_source_rgb(cr, 0, 0, 0);
                cairo_stroke(cr);
                break;
            case 1:
                colour(i);
                cairo_save(cr);
                cairo_translate(cr, r.left + w / 2, r.top + h / 2);
                cairo_scale(cr, w / 2, h / 2);
                cairo_arc(cr, 0, 0, 1, 0, 2 * 3.14159265358979);
                // The path was built under the scaled matrix, but restoring before fill and stroke
                // gives a one-pixel line rather than one scaled by w / 2 and h / 2.
                cairo_restore(cr);
                cairo_fill_preserve(cr);
                cairo_set_source_rgb(cr, 0, 0, 0);
                cairo_stroke(cr);
                break;
            case 2:
                colour(i);
                // Half-pixel offsets put the one-pixel stroke on pixel centres, and w - 1 and h -
                // 1 keep it inside r, as FrameRect's border is.
                cairo_rectangle(cr, r.left + 0.5, r.top + 0.5, w - 1, h - 1);
                cairo_stroke(cr);
                break;
            default:
                cairo_set_source_rgb(cr, 0, 0, 0);
                cairo_move_to(cr, r.left + 0.5, r.top + 0.5);
                cairo_line_to(cr, r.right + 0.5, r.bottom + 0.5);
                cairo_stroke(cr);
                break;
            }
        }
        cairo_set_source_rgb(cr, 0, 0, 0);
        for (int i = 0; i < kPictureLabels; ++i) {
            POINT p = labelAt(i * 7);
            const char* t = kLabelTexts[size_t(i) % std::size(kLabelTexts)];
            cairo_text_extents_t te;
            // The advance centres the text in the 80-pixel box, matching DT_CENTER.
            cairo_text_extents(cr, t, &te);
            cairo_save(cr);
            cairo_rectangle(cr, p.x, p.y, 80, 14);
            cairo_clip(cr);
            cairo_move_to(cr, p.x + (80 - te.x_advance) / 2, p.y + std::ceil(extents.ascent));
            cairo_show_text(cr, t);
            cairo_restore(cr);
        }
        cairo_surface_flush(canvas.surface);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CairoPaintPicture);

} // namespace
