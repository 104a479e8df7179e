// The control drawing helpers in the classic grey scheme: edges, frame controls, focus rectangles, the
// images of DrawStateW (the disabled look above all) and system colours.
#include "Canvas.h"

#include <gtest/gtest.h>

using namespace gditest;

namespace {

// The classic scheme's shadow, light and face colours, as GetSysColor reports them in the system
// colour test.
constexpr COLORREF kShadow = RGB(128, 128, 128);
constexpr COLORREF kLight = RGB(223, 223, 223);
constexpr COLORREF kFace = RGB(192, 192, 192);

// White '.', black '#', COLOR_3DSHADOW 's', COLOR_3DLIGHT 'l', COLOR_3DFACE 'f', red (untouched) '?'.
std::string picture(HDC dc, int width, int height) {
    // Canvases start red where it matters, so '?' marks pixels a helper left alone.
    static const std::map<COLORREF, char> legend{
        {kWhite, '.'}, {kBlack, '#'}, {kShadow, 's'}, {kLight, 'l'}, {kFace, 'f'}, {kRed, '?'}};
    return tvp::pixelPicture(dc, RECT{0, 0, width, height}, legend);
}

} // namespace

TEST(ControlDrawing, EdgesInTheClassicColours) {
    // {1, 1, 9, 7} less the two edge pixels on each side.
    const RECT kInside{3, 3, 7, 5};
    Canvas c(10, 8, kRed);
    RECT r{1, 1, 9, 7};
    // Raised: outer top-left light, outer bottom-right black, inner top-left white, inner
    // bottom-right shadow; BF_MIDDLE fills the rest with face.
    ASSERT_TRUE(DrawEdge(c.dc, &r, EDGE_RAISED, BF_RECT | BF_MIDDLE));
    EXPECT_EQ(picture(c.dc, 10, 8), "??????????\n"
                                    "?lllllll#?\n"
                                    "?l.....s#?\n"
                                    "?l.ffffs#?\n"
                                    "?l.ffffs#?\n"
                                    "?lssssss#?\n"
                                    "?########?\n"
                                    "??????????\n");
    EXPECT_EQ(r.left, 1); // no BF_ADJUST: the rectangle stays

    c.clear(kRed);
    r = RECT{1, 1, 9, 7};
    // Sunken reverses this: outer shadow over white, inner black over light; without BF_MIDDLE the
    // inside stays red.
    ASSERT_TRUE(DrawEdge(c.dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST));
    EXPECT_EQ(picture(c.dc, 10, 8), "??????????\n"
                                    "?sssssss.?\n"
                                    "?s#####l.?\n"
                                    "?s#????l.?\n"
                                    "?s#????l.?\n"
                                    "?sllllll.?\n"
                                    "?........?\n"
                                    "??????????\n");
    EXPECT_TRUE(EqualRect(&r, &kInside));

    // The etched line above a sheet's buttons: shadow over highlight, on the top side only.
    c.clear(kRed);
    r = RECT{1, 1, 9, 7};
    // BF_ADJUST moves only the drawn side: top goes from 1 to 3, left stays 1.
    ASSERT_TRUE(DrawEdge(c.dc, &r, EDGE_ETCHED, BF_TOP | BF_ADJUST));
    EXPECT_EQ(picture(c.dc, 10, 4), "??????????\n"
                                    "?ssssssss?\n"
                                    "?........?\n"
                                    "??????????\n");
    EXPECT_EQ(r.top, 3);
    EXPECT_EQ(r.left, 1);

    // Flat and monochrome edges are one frame colour.
    c.clear(kRed);
    r = RECT{1, 1, 5, 5};
    // In this 4 x 4 rectangle BF_MONO gives a black outer ring and a white inner ring.
    ASSERT_TRUE(DrawEdge(c.dc, &r, EDGE_RAISED, BF_RECT | BF_MONO));
    EXPECT_EQ(picture(c.dc, 6, 6), "??????\n"
                                   "?####?\n"
                                   "?#..#?\n"
                                   "?#..#?\n"
                                   "?####?\n"
                                   "??????\n");
    c.clear(kRed);
    r = RECT{1, 1, 5, 5};
    // BF_FLAT draws the outer ring in shadow, and the inside shows face.
    ASSERT_TRUE(DrawEdge(c.dc, &r, EDGE_SUNKEN, BF_RECT | BF_FLAT | BF_MIDDLE));
    EXPECT_EQ(picture(c.dc, 6, 6), "??????\n"
                                   "?ssss?\n"
                                   "?sffs?\n"
                                   "?sffs?\n"
                                   "?ssss?\n"
                                   "??????\n");
}

TEST(ControlDrawing, CheckBoxesAndRadioButtons) {
    Canvas c(14, 14, kRed);
    RECT r{1, 1, 14, 14};
    // A 13 x 13 box at (1, 1): shadow and white outside, black and light inside, a white interior
    // and a black tick.
    ASSERT_TRUE(DrawFrameControl(c.dc, &r, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED));
    EXPECT_EQ(picture(c.dc, 14, 14), "??????????????\n"
                                     "?ssssssssssss.\n"
                                     "?s##########l.\n"
                                     "?s#.........l.\n"
                                     "?s#.......#.l.\n"
                                     "?s#......##.l.\n"
                                     "?s#.#...###.l.\n"
                                     "?s#.##.###..l.\n"
                                     "?s#.#####...l.\n"
                                     "?s#..###....l.\n"
                                     "?s#...#.....l.\n"
                                     "?s#.........l.\n"
                                     "?slllllllllll.\n"
                                     "?.............\n");

    // Unchecked, inactive and pushed boxes show no tick and a face-coloured inside.
    for (UINT state : {UINT(DFCS_INACTIVE), UINT(DFCS_PUSHED)}) {
        c.clear(kRed);
        r = RECT{1, 1, 14, 14};
        // (7, 7) is on the tick of the checked box above, so face here shows both that no tick is
        // drawn and that the inside is face, not white.
        ASSERT_TRUE(DrawFrameControl(c.dc, &r, DFC_BUTTON, DFCS_BUTTONCHECK | state));
        EXPECT_EQ(GetPixel(c.dc, 7, 7), kFace);
    }
    // An inactive checked box draws its tick in the shadow colour.
    c.clear(kRed);
    r = RECT{1, 1, 14, 14};
    ASSERT_TRUE(DrawFrameControl(c.dc, &r, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_INACTIVE));
    // (7, 8) lies on the tick in the checked picture.
    EXPECT_EQ(GetPixel(c.dc, 7, 8), kShadow);
    // A third state is a dithered inside with a grey tick.
    c.clear(kRed);
    r = RECT{1, 1, 14, 14};
    ASSERT_TRUE(DrawFrameControl(c.dc, &r, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_BUTTON3STATE | DFCS_CHECKED));
    // The dither alternates pixel by pixel: (3, 3) white, (4, 3) face; the tick pixel (7, 8) is
    // shadow.
    EXPECT_EQ(GetPixel(c.dc, 3, 3), kWhite);
    EXPECT_EQ(GetPixel(c.dc, 4, 3), kFace);
    EXPECT_EQ(GetPixel(c.dc, 7, 8), kShadow);

    c.clear(kRed);
    r = RECT{1, 1, 13, 13};
    // A 12 x 12 radio button at (1, 1); DFCS_ADJUSTRECT shrinks the rectangle by 2 on each side to
    // {3, 3, 11, 11}.
    ASSERT_TRUE(DrawFrameControl(c.dc, &r, DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED | DFCS_ADJUSTRECT));
    EXPECT_EQ(picture(c.dc, 14, 14), "??????????????\n"
                                     "?????ssss?????\n"
                                     "???ss####ss???\n"
                                     "??s##....#l.??\n"
                                     "??s#......l.??\n"
                                     "?s#...##...l.?\n"
                                     "?s#..####..l.?\n"
                                     "?s#..####..l.?\n"
                                     "?s#...##...l.?\n"
                                     "??s#......l.??\n"
                                     "??sll....ll.??\n"
                                     "???..llll..???\n"
                                     "?????....?????\n"
                                     "??????????????\n");
    EXPECT_EQ(r.left, 3);
    EXPECT_EQ(r.top, 3);
    EXPECT_EQ(r.right, 11);
    EXPECT_EQ(r.bottom, 11);
}

TEST(ControlDrawing, PushButtonsAndTheirInterior) {
    Canvas c(20, 12, kRed);
    RECT r{0, 0, 20, 12};
    // 20 x 12 at the origin, shrunk by 2 on each side to {2, 2, 18, 10}.
    ASSERT_TRUE(DrawFrameControl(c.dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT));
    EXPECT_EQ(r.left, 2);
    EXPECT_EQ(r.top, 2);
    EXPECT_EQ(r.right, 18);
    EXPECT_EQ(r.bottom, 10);
    EXPECT_EQ(GetPixel(c.dc, 0, 0), kWhite);   // raised: light top-left
    EXPECT_EQ(GetPixel(c.dc, 19, 11), kBlack); // dark bottom-right
    EXPECT_EQ(GetPixel(c.dc, 10, 6), kFace);

    c.clear(kRed);
    r = RECT{0, 0, 20, 12};
    ASSERT_TRUE(DrawFrameControl(c.dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED));
    EXPECT_EQ(GetPixel(c.dc, 0, 0), kShadow); // pushed: sunken
    EXPECT_EQ(GetPixel(c.dc, 19, 11), kWhite);
    EXPECT_EQ(r.left, 0); // without DFCS_ADJUSTRECT the rectangle stays

    // A checked, not pushed button has a dithered inside.
    c.clear(kRed);
    r = RECT{0, 0, 20, 12};
    ASSERT_TRUE(DrawFrameControl(c.dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_CHECKED));
    // Neighbours (4, 4) and (5, 4) differ, which a solid face would not.
    EXPECT_NE(GetPixel(c.dc, 4, 4), GetPixel(c.dc, 5, 4));

    // Kinds this platform does not draw are refused.
    EXPECT_FALSE(DrawFrameControl(c.dc, &r, DFC_CAPTION, 0));
    EXPECT_FALSE(DrawFrameControl(c.dc, &r, DFC_SCROLL, DFCS_SCROLLSIZEGRIP));
    // A null rectangle is refused too.
    EXPECT_FALSE(DrawFrameControl(c.dc, nullptr, DFC_BUTTON, 0));
}

TEST(ControlDrawing, ScrollArrows) {
    Canvas c(18, 18, kRed);
    RECT r{1, 1, 17, 17};
    ASSERT_TRUE(DrawFrameControl(c.dc, &r, DFC_SCROLL, DFCS_SCROLLDOWN));
    std::string p = picture(c.dc, 18, 18);
    // Each picture row is 18 characters plus a newline, 19 in all, so this takes rows 8 to 11: the
    // arrow's lowest rows, 7, 5, 3 and 1 black pixels wide, on face.
    EXPECT_EQ(p.substr(8 * 19, 19 * 4), "?.lfff#######ffs#?\n"
                                        "?.lffff#####fffs#?\n"
                                        "?.lfffff###ffffs#?\n"
                                        "?.lffffff#fffffs#?\n");
    // Inactive arrows are embossed: highlight one pixel right and down under the shadow-coloured arrow.
    c.clear(kRed);
    r = RECT{1, 1, 17, 17};
    ASSERT_TRUE(DrawFrameControl(c.dc, &r, DFC_SCROLL, DFCS_SCROLLUP | DFCS_INACTIVE));
    // Counted over x and y 3 to 14, inside the button's edges.
    int shadows = 0, lights = 0;
    for (int y = 3; y < 15; ++y) {
        for (int x = 3; x < 15; ++x) {
            COLORREF px = GetPixel(c.dc, x, y);
            shadows += px == kShadow;
            lights += px == kWhite;
        }
    }
    EXPECT_EQ(shadows, 16); // 1 + 3 + 5 + 7
    EXPECT_GT(lights, 0);
}

TEST(ControlDrawing, FocusRectangleIsItsOwnUndo) {
    Canvas c(10, 8);
    RECT r{1, 1, 9, 7};
    // Every other border pixel is inverted: row 1 holds x 1, 3, 5 and 7, and the dots go on around
    // the corners in the same alternation.
    ASSERT_TRUE(DrawFocusRect(c.dc, &r));
    EXPECT_EQ(c.picture(), "..........\n"
                           ".#.#.#.#..\n"
                           "........#.\n"
                           ".#........\n"
                           "........#.\n"
                           ".#........\n"
                           "..#.#.#.#.\n"
                           "..........\n");
    // A second call inverts the same pixels back.
    ASSERT_TRUE(DrawFocusRect(c.dc, &r));
    EXPECT_EQ(c.picture().find('#'), std::string::npos);
    // One pixel wide or high, every pixel is still visited once.
    RECT line{2, 3, 8, 4};
    // The second call over the one-pixel line must restore every pixel the first inverted.
    ASSERT_TRUE(DrawFocusRect(c.dc, &line));
    ASSERT_TRUE(DrawFocusRect(c.dc, &line));
    EXPECT_EQ(c.picture().find('#'), std::string::npos);
}

TEST(ControlDrawing, DisabledStateIsEmbossed) {
    // A bitmap with one black pixel and one red pixel on white.
    Canvas image(4, 3);
    SetPixel(image.dc, 1, 1, kBlack);
    SetPixel(image.dc, 2, 1, kRed);
    // image's own bitmap stays selected into image.dc, so the picture is copied into a separate
    // bitmap, selected nowhere when DrawStateW takes it by handle.
    HBITMAP bitmap = CreateCompatibleBitmap(image.dc, 4, 3);
    {
        HDC copy = CreateCompatibleDC(image.dc);
        HGDIOBJ old = SelectObject(copy, bitmap);
        BitBlt(copy, 0, 0, 4, 3, image.dc, 0, 0, SRCCOPY);
        SelectObject(copy, old);
        DeleteDC(copy);
    }
    Canvas c(6, 5, kFace);
    // Drawn at (1, 1): black (1, 1) and red (2, 1) land at (2, 2) and (3, 2) as shadow, their
    // highlights at (3, 3) and (4, 3) are white, and the image's white leaves face.
    ASSERT_TRUE(DrawStateW(c.dc, nullptr, nullptr, LPARAM(bitmap), 0, 1, 1, 0, 0, DST_BITMAP | DSS_DISABLED));
    // Every pixel that is not white shows in the shadow colour, with the highlight one pixel right and
    // down where the shadow does not cover it; the rest stays as it was.
    EXPECT_EQ(picture(c.dc, 6, 5), "ffffff\n"
                                   "ffffff\n"
                                   "ffssff\n"
                                   "fff..f\n"
                                   "ffffff\n");

    // Drawn normally the bitmap is copied whole.
    Canvas n(6, 5, kFace);
    ASSERT_TRUE(DrawStateW(n.dc, nullptr, nullptr, LPARAM(bitmap), 0, 1, 1, 0, 0, DST_BITMAP));
    EXPECT_EQ(GetPixel(n.dc, 2, 2), kBlack);
    EXPECT_EQ(GetPixel(n.dc, 3, 2), kRed);
    EXPECT_EQ(GetPixel(n.dc, 1, 1), kWhite);

    // DSS_MONO paints the image's pixels in the brush.
    Canvas m(6, 5, kFace);
    HBRUSH blue = CreateSolidBrush(kBlue);
    // Black and red both take the blue brush; the image's white, at (1, 1) of the canvas, leaves
    // face.
    ASSERT_TRUE(DrawStateW(m.dc, blue, nullptr, LPARAM(bitmap), 0, 1, 1, 0, 0, DST_BITMAP | DSS_MONO));
    EXPECT_EQ(GetPixel(m.dc, 2, 2), kBlue);
    EXPECT_EQ(GetPixel(m.dc, 3, 2), kBlue);
    EXPECT_EQ(GetPixel(m.dc, 1, 1), kFace);
    // DSS_UNION dithers the image's pixels with the brush, starting at its top-left pixel.
    Canvas u(6, 5, kFace);
    // Drawn at (0, 0): image (1, 1) is on the dither and takes the brush, (2, 1) is off it and
    // keeps red.
    ASSERT_TRUE(DrawStateW(u.dc, blue, nullptr, LPARAM(bitmap), 0, 0, 0, 0, 0, DST_BITMAP | DSS_UNION));
    EXPECT_EQ(GetPixel(u.dc, 1, 1), kBlue);  // black, on the dither
    EXPECT_EQ(GetPixel(u.dc, 2, 1), kRed);   // red, off the dither
    EXPECT_EQ(GetPixel(u.dc, 0, 0), kWhite); // not the image's ink: as it is
    DeleteObject(blue);
    DeleteObject(bitmap);

    // 0x1234 is not a bitmap handle, so the call fails.
    EXPECT_FALSE(DrawStateW(c.dc, nullptr, nullptr, 0x1234, 0, 0, 0, 0, 0, DST_BITMAP));
}

TEST(ControlDrawing, DisabledTextIsEmbossedText) {
    HFONT font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"MS Shell Dlg");
    Canvas plain(60, 16, kFace);
    Selected f1(plain.dc, font);
    SetBkMode(plain.dc, TRANSPARENT);
    // The reference: the same text in the default black text colour, at the same place, on a
    // transparent background.
    TextOutW(plain.dc, 2, 1, u"Print", 5);
    Canvas c(60, 16, kFace);
    // Each canvas gets its own font, as each Selected deletes the object it holds.
    Selected f2(c.dc, CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"MS Shell Dlg"));
    // wParam 5 is the string's length.
    ASSERT_TRUE(DrawStateW(c.dc, nullptr, nullptr, LPARAM(u"Print"), 5, 2, 1, 0, 0, DST_TEXT | DSS_DISABLED));
    // The text's pixels are shadow-coloured; highlight pixels sit one right and down of text pixels.
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 60; ++x) {
            COLORREF want = GetPixel(plain.dc, x, y);
            COLORREF got = GetPixel(c.dc, x, y);
            if (want == kBlack) {
                EXPECT_EQ(got, kShadow) << x << "," << y;
            } else if (got == kWhite) {
                // White is accepted only as highlight, directly right and down of a black
                // reference pixel.
                EXPECT_EQ(GetPixel(plain.dc, x - 1, y - 1), kBlack) << x << "," << y;
            } else {
                EXPECT_EQ(got, kFace) << x << "," << y;
            }
        }
    }

    // Prefix text underlines its mnemonic; plain text shows the "&".
    Canvas p(60, 16, kFace);
    Selected f3(p.dc, CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"MS Shell Dlg"));
    SetBkMode(p.dc, TRANSPARENT);
    // The length is 0 here and the result must match DrawTextW given -1, so the whole string is
    // drawn.
    ASSERT_TRUE(DrawStateW(p.dc, nullptr, nullptr, LPARAM(u"&Print"), 0, 2, 1, 0, 0, DST_PREFIXTEXT));
    Canvas q(60, 16, kFace);
    Selected f4(q.dc, CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"MS Shell Dlg"));
    SetBkMode(q.dc, TRANSPARENT);
    RECT r{2, 1, 60, 16};
    // Without DT_NOPREFIX, DrawTextW turns '&P' into an underlined P, which is the reference.
    DrawTextW(q.dc, u"&Print", -1, &r, DT_SINGLELINE);
    EXPECT_EQ(picture(p.dc, 60, 16), picture(q.dc, 60, 16));
}

namespace {

// Draws a one-pixel cross through the middle of a cx by cy area, in the colour passed as lParam;
// coordinates start at 0, 0, so DrawStateW must move them to the requested x, y.
BOOL CALLBACK drawCross(HDC dc, LPARAM colour, WPARAM, int cx, int cy) {
    HBRUSH b = CreateSolidBrush(COLORREF(colour));
    // For cx = cy = 7 both lines lie at 7 / 2 = 3.
    RECT h{0, cy / 2, cx, cy / 2 + 1}, v{cx / 2, 0, cx / 2 + 1, cy};
    FillRect(dc, &h, b);
    FillRect(dc, &v, b);
    DeleteObject(b);
    return TRUE;
}

} // namespace

TEST(ControlDrawing, ComplexImagesComeFromTheCallback) {
    Canvas c(12, 12, kFace);
    // At (2, 2) with 7 x 7 the cross lines fall at x 5 and y 5, so (5, 2) and (2, 5) are on them.
    ASSERT_TRUE(DrawStateW(c.dc, nullptr, drawCross, LPARAM(kBlue), 0, 2, 2, 7, 7, DST_COMPLEX));
    EXPECT_EQ(GetPixel(c.dc, 5, 2), kBlue);
    EXPECT_EQ(GetPixel(c.dc, 2, 5), kBlue);
    EXPECT_EQ(GetPixel(c.dc, 3, 3), kFace); // what the callback leaves alone stays
    POINT origin{};
    // The origin moved for the callback is put back afterwards.
    GetViewportOrgEx(c.dc, &origin);
    EXPECT_EQ(origin.x, 0);

    Canvas d(12, 12, kFace);
    ASSERT_TRUE(DrawStateW(d.dc, nullptr, drawCross, LPARAM(kBlue), 0, 2, 2, 7, 7, DST_COMPLEX | DSS_DISABLED));
    EXPECT_EQ(GetPixel(d.dc, 5, 2), kShadow);
    EXPECT_EQ(GetPixel(d.dc, 3, 3), kFace);
    // DST_COMPLEX with no callback fails.
    EXPECT_FALSE(DrawStateW(d.dc, nullptr, nullptr, 0, 0, 0, 0, 7, 7, DST_COMPLEX));
}

namespace {

// A 2 x 2 icon: black at the top left, red at the top right, the bottom row transparent.
HICON smallIcon() {
    // Icon resource header: the height 4 is twice the icon's 2, as colour rows and mask rows are
    // stacked.
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = 2;
    h.biHeight = 4;
    h.biPlanes = 1;
    h.biBitCount = 32;
    std::vector<BYTE> record(reinterpret_cast<BYTE*>(&h), reinterpret_cast<BYTE*>(&h) + sizeof h);
    // Colour rows bottom-up (B, G, R, A), then the mask rows bottom-up, padded to 32 bits.
    record.insert(record.end(), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0});
    // Mask rows, one byte each padded to four: the bottom row 0xC0 sets both pixels' bits, making
    // them transparent; the top row 0 keeps both opaque.
    record.insert(record.end(), {0xC0, 0, 0, 0, 0x00, 0, 0, 0});
    // TRUE asks for an icon rather than a cursor; sizes of 0 take the resource's own.
    return CreateIconFromResourceEx(record.data(), DWORD(record.size()), TRUE, 0x00030000, 0, 0, LR_DEFAULTCOLOR);
}

} // namespace

TEST(ControlDrawing, IconsDrawnInAState) {
    HICON icon = smallIcon();
    ASSERT_NE(icon, nullptr);
    Canvas c(4, 4, kFace);
    // Drawn at (1, 1): top row black then red; the bottom row is transparent, so face stays.
    ASSERT_TRUE(DrawStateW(c.dc, nullptr, nullptr, LPARAM(icon), 0, 1, 1, 0, 0, DST_ICON));
    EXPECT_EQ(GetPixel(c.dc, 1, 1), kBlack);
    EXPECT_EQ(GetPixel(c.dc, 2, 1), kRed);
    EXPECT_EQ(GetPixel(c.dc, 1, 2), kFace); // transparent

    Canvas d(4, 4, kFace);
    // Both top pixels are not white, so shadow at (1, 1) and (2, 1), with highlights one right and
    // down at (2, 2) and (3, 2).
    ASSERT_TRUE(DrawStateW(d.dc, nullptr, nullptr, LPARAM(icon), 0, 1, 1, 0, 0, DST_ICON | DSS_DISABLED));
    EXPECT_EQ(picture(d.dc, 4, 4), "ffff\n"
                                   "fssf\n"
                                   "ff..\n"
                                   "ffff\n");
    DestroyIcon(icon);
    // A destroyed icon can no longer be drawn.
    EXPECT_FALSE(DrawStateW(d.dc, nullptr, nullptr, LPARAM(icon), 0, 1, 1, 0, 0, DST_ICON));
}

TEST(ControlDrawing, SystemColoursCanBeChangedAndBrushesFollow) {
    // The defaults of the classic scheme, which the shadow, light and face constants above match.
    EXPECT_EQ(GetSysColor(COLOR_3DFACE), RGB(192, 192, 192));
    EXPECT_EQ(GetSysColor(COLOR_3DSHADOW), RGB(128, 128, 128));
    EXPECT_EQ(GetSysColor(COLOR_3DHILIGHT), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_3DDKSHADOW), RGB(0, 0, 0));
    EXPECT_EQ(GetSysColor(COLOR_3DLIGHT), RGB(223, 223, 223));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(0, 0, 128));
    EXPECT_EQ(GetSysColor(COLOR_GRAYTEXT), RGB(128, 128, 128));

    const INT which[] = {COLOR_3DFACE};
    const COLORREF green[] = {kGreen};
    const COLORREF grey[] = {RGB(192, 192, 192)};
    // System colours are shared state: face is put back to grey at the end, as the other drawing
    // tests expect grey faces.
    ASSERT_TRUE(SetSysColors(1, which, green));
    Canvas c(6, 6, kRed);
    RECT r{0, 0, 6, 6};
    // GetSysColorBrush follows the new colour, and so does the COLOR_3DFACE + 1 value passed as a
    // brush handle below.
    FillRect(c.dc, &r, GetSysColorBrush(COLOR_3DFACE));
    EXPECT_EQ(GetPixel(c.dc, 1, 1), kGreen);
    FillRect(c.dc, &r, reinterpret_cast<HBRUSH>(COLOR_3DFACE + 1));
    EXPECT_EQ(GetPixel(c.dc, 2, 2), kGreen);
    // BF_MIDDLE fills with the changed face, so (2, 2) inside the edge stays green.
    DrawEdge(c.dc, &r, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    EXPECT_EQ(GetPixel(c.dc, 2, 2), kGreen);
    ASSERT_TRUE(SetSysColors(1, which, grey));
    EXPECT_EQ(GetSysColor(COLOR_3DFACE), RGB(192, 192, 192));
    // A null index array is refused.
    EXPECT_FALSE(SetSysColors(1, nullptr, grey));
}

TEST(ControlDrawing, TheRecorderLogsTheHelpersAlone) {
    Canvas c(20, 20);
    // recorder logs calls on c.dc; only the four helpers appear, not the lines and fills they draw
    // with.
    tvp::DrawingRecorder recorder(c.dc);
    RECT r{1, 2, 15, 16};
    DrawFrameControl(c.dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED);
    DrawEdge(c.dc, &r, EDGE_ETCHED, BF_TOP);
    DrawFocusRect(c.dc, &r);
    DrawStateW(c.dc, nullptr, nullptr, LPARAM(u"Hi"), 2, 3, 4, 0, 0, DST_TEXT | DSS_DISABLED);
    // Each line holds the rectangle, or the position and size, then the flags as numbers: 4 and
    // 528 are DFC_BUTTON and DFCS_BUTTONPUSH | DFCS_PUSHED (16 + 512), 6 and 2 are EDGE_ETCHED and
    // BF_TOP, and 33 is DST_TEXT | DSS_DISABLED (1 + 32).
    EXPECT_EQ(recorder.log(), "DrawFrameControl(1, 2, 15, 16, 4, 528)\n"
                              "DrawEdge(1, 2, 15, 16, 6, 2)\n"
                              "DrawFocusRect(1, 2, 15, 16)\n"
                              "DrawStateW(3, 4, 0, 0, 33)\n");
}
