// Objects and contexts: handles, stock objects, selection, saved states, attributes and clipping.
#include "Canvas.h"

#include <gtest/gtest.h>

#include <set>

using namespace gditest;

namespace {

// GetObjectType reports a kind only for live GDI handles. Null, arbitrary integers and a pointer
// to a local struct all give 0.
TEST(GdiObjects, TypesOfLiveObjectsAndZeroForOthers) {
    HDC mem = CreateCompatibleDC(nullptr);
    HDC screen = GetDC(nullptr);
    HPEN pen = CreatePen(PS_SOLID, 1, kRed);
    HBRUSH brush = CreateSolidBrush(kBlue);
    HRGN rgn = CreateRectRgn(0, 0, 4, 4);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 4, 4);
    LOGFONTW lf{};
    lf.lfHeight = -12;
    HFONT font = CreateFontIndirectW(&lf);
    // Each case pairs a handle with the type it must report, and the last four are not GDI
    // objects.
    const struct {
        HGDIOBJ handle;
        DWORD type;
    } cases[] = {
        {mem, OBJ_MEMDC},
        {screen, OBJ_DC},
        {pen, OBJ_PEN},
        {brush, OBJ_BRUSH},
        {rgn, OBJ_REGION},
        {bmp, OBJ_BITMAP},
        {font, OBJ_FONT},
        {GetStockObject(NULL_BRUSH), OBJ_BRUSH},
        {GetStockObject(DEFAULT_GUI_FONT), OBJ_FONT},
        {nullptr, 0},
        {reinterpret_cast<HGDIOBJ>(uintptr_t(0x1234)), 0},
        {reinterpret_cast<HGDIOBJ>(uintptr_t(6)), 0},
        {&lf, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetObjectType(c.handle), c.type) << c.handle;
    }
    // Each object is deleted twice: the first call succeeds and kills the handle, and the second
    // finds nothing to delete.
    for (HGDIOBJ h : std::initializer_list<HGDIOBJ>{pen, brush, rgn, bmp, font}) {
        EXPECT_TRUE(DeleteObject(h));
        EXPECT_EQ(GetObjectType(h), 0u);
        EXPECT_FALSE(DeleteObject(h)) << "a second delete of the same handle";
    }
    EXPECT_TRUE(DeleteDC(mem));
    EXPECT_EQ(GetObjectType(mem), 0u);
    // ReleaseDC returns 1 when the context is released, after which the screen handle is dead as
    // well.
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    EXPECT_EQ(GetObjectType(screen), 0u);
}

TEST(GdiObjects, DeletedHandlesAreNeverGivenAgain) {
    // Many objects made and deleted in turn: no handle value comes back while the old one may be held.
    std::set<HGDIOBJ> seen;
    // 20000 brushes are made and deleted one at a time. An insert that finds the value already in
    // the set means a handle came back.
    for (int i = 0; i < 20000; ++i) {
        // i & 0xFF keeps the red component within 0 to 255.
        HBRUSH b = CreateSolidBrush(RGB(i & 0xFF, 0, 0));
        ASSERT_TRUE(seen.insert(b).second) << "handle reused after " << i << " deletions";
        ASSERT_TRUE(DeleteObject(b));
    }
    // Every handle handed out stays dead after its deletion.
    for (HGDIOBJ h : seen) {
        ASSERT_EQ(GetObjectType(h), 0u);
    }
}

TEST(GdiObjects, StockObjectsSurviveDeletion) {
    for (int i : {WHITE_BRUSH, BLACK_BRUSH, NULL_BRUSH, BLACK_PEN, NULL_PEN, DEFAULT_GUI_FONT}) {
        HGDIOBJ h = GetStockObject(i);
        ASSERT_NE(h, nullptr) << i;
        // Deleting a stock object reports success but leaves it live, and GetStockObject keeps
        // returning the same handle.
        EXPECT_TRUE(DeleteObject(h)) << i;
        EXPECT_NE(GetObjectType(h), 0u) << i;
        EXPECT_EQ(GetStockObject(i), h) << i;
    }
    EXPECT_EQ(GetStockObject(-1), nullptr);
    EXPECT_EQ(GetStockObject(9), nullptr);
}

TEST(GdiObjects, SelectedObjectsCannotBeDeleted) {
    Canvas c(4, 4);
    HPEN pen = CreatePen(PS_SOLID, 2, kRed);
    // A fresh canvas context holds the stock black pen, which SelectObject hands back.
    HGDIOBJ old = SelectObject(c.dc, pen);
    EXPECT_EQ(old, GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetCurrentObject(c.dc, OBJ_PEN), pen);
    // Deletion fails while the pen is selected, and the pen stays live.
    EXPECT_FALSE(DeleteObject(pen));
    EXPECT_EQ(GetObjectType(pen), DWORD(OBJ_PEN));
    // A saved state holds its objects too.
    SaveDC(c.dc);
    SelectObject(c.dc, old);
    // Though deselected from the current state, the pen is still held by the state SaveDC pushed,
    // so deletion still fails.
    EXPECT_FALSE(DeleteObject(pen));
    // Restoring pops that state and reselects the pen.
    RestoreDC(c.dc, -1);
    EXPECT_EQ(GetCurrentObject(c.dc, OBJ_PEN), pen);
    SelectObject(c.dc, old);
    // Once no current or saved state holds the pen, it can be deleted.
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(c.bitmap)) << "the canvas bitmap is selected";
}

TEST(GdiObjects, ABitmapLivesInOneContextAtATime) {
    Canvas c(4, 4);
    HDC other = CreateCompatibleDC(nullptr);
    // c.bitmap is selected into c.dc, so another memory context refuses it and returns null.
    EXPECT_EQ(SelectObject(other, c.bitmap), nullptr);
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(SelectObject(screen, c.bitmap), nullptr) << "only memory contexts take bitmaps";
    ReleaseDC(nullptr, screen);
    DeleteDC(other);
}

TEST(GdiObjects, GetObjectDescribesEachKind) {
    HPEN pen = CreatePen(PS_SOLID, 3, kRed);
    LOGPEN lp{};
    // GetObjectW fills the LOGPEN and returns the bytes written. Called with size 0 and a null
    // buffer, it returns the size a buffer needs.
    EXPECT_EQ(GetObjectW(pen, sizeof lp, &lp), int(sizeof lp));
    EXPECT_EQ(lp.lopnStyle, UINT(PS_SOLID));
    EXPECT_EQ(lp.lopnWidth.x, 3);
    EXPECT_EQ(lp.lopnColor, kRed);
    EXPECT_EQ(GetObjectW(pen, 0, nullptr), int(sizeof(LOGPEN)));

    HBRUSH brush = CreateSolidBrush(kBlue);
    LOGBRUSH lb{};
    EXPECT_EQ(GetObjectW(brush, sizeof lb, &lb), int(sizeof lb));
    EXPECT_EQ(lb.lbStyle, UINT(BS_SOLID));
    EXPECT_EQ(lb.lbColor, kBlue);

    LOGFONTW in{};
    in.lfHeight = -13;
    in.lfWeight = FW_BOLD;
    // Copies the five characters and the terminator.
    std::char_traits<char16_t>::copy(in.lfFaceName, u"Arial", 6);
    HFONT font = CreateFontIndirectW(&in);
    LOGFONTW out{};
    EXPECT_EQ(GetObjectW(font, sizeof out, &out), int(sizeof out));
    EXPECT_EQ(out.lfHeight, -13);
    EXPECT_EQ(out.lfWeight, FW_BOLD);
    EXPECT_EQ(std::u16string(out.lfFaceName), u"Arial");

    HDC screen = GetDC(nullptr);
    HBITMAP colour = CreateCompatibleBitmap(screen, 5, 3);
    BITMAP bm{};
    EXPECT_EQ(GetObjectW(colour, sizeof bm, &bm), int(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 5);
    EXPECT_EQ(bm.bmHeight, 3);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    // 5 pixels at 4 bytes each make 20 bytes a row.
    EXPECT_EQ(bm.bmWidthBytes, 20);
    HBITMAP mono = CreateBitmap(17, 2, 1, 1, nullptr);
    EXPECT_EQ(GetObjectW(mono, sizeof bm, &bm), int(sizeof bm));
    EXPECT_EQ(bm.bmBitsPixel, 1);
    // 17 bits round up to two 16-bit words, which is 4 bytes.
    EXPECT_EQ(bm.bmWidthBytes, 4) << "monochrome rows are padded to 16 bits";
    HRGN rgn = CreateRectRgn(0, 0, 1, 1);
    // A region has no description to give, so the call returns 0.
    EXPECT_EQ(GetObjectW(rgn, sizeof bm, &bm), 0);
    ReleaseDC(nullptr, screen);
    for (HGDIOBJ h : std::initializer_list<HGDIOBJ>{pen, brush, font, colour, mono, rgn}) {
        DeleteObject(h);
    }
}

TEST(GdiContexts, AMemoryContextStartsMonochromeOneByOne) {
    HDC mem = CreateCompatibleDC(nullptr);
    // A new memory context holds a 1 x 1 monochrome bitmap until another is selected.
    HGDIOBJ initial = GetCurrentObject(mem, OBJ_BITMAP);
    BITMAP bm{};
    ASSERT_EQ(GetObjectW(initial, sizeof bm, &bm), int(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 1);
    EXPECT_EQ(bm.bmHeight, 1);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    // A bitmap compatible with it is monochrome too; one compatible with the screen is colour.
    HBITMAP fromMem = CreateCompatibleBitmap(mem, 8, 8);
    GetObjectW(fromMem, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    HDC screen = GetDC(nullptr);
    HBITMAP fromScreen = CreateCompatibleBitmap(screen, 8, 8);
    GetObjectW(fromScreen, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    // The screen reports 96 dots an inch in both directions and 32 bits a pixel.
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
    ReleaseDC(nullptr, screen);
    // A new context starts with a white background, black text, opaque mode and the stock white
    // brush.
    EXPECT_EQ(GetBkColor(mem), kWhite);
    EXPECT_EQ(GetTextColor(mem), kBlack);
    EXPECT_EQ(GetBkMode(mem), OPAQUE);
    EXPECT_EQ(GetCurrentObject(mem, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    DeleteObject(fromMem);
    DeleteObject(fromScreen);
    DeleteDC(mem);
}

TEST(GdiContexts, SaveAndRestoreAttributesAndSelections) {
    Canvas c(4, 4);
    SetTextColor(c.dc, kRed);
    // SaveDC returns the new depth of the saved-state stack: 1 here, then 2.
    int first = SaveDC(c.dc);
    EXPECT_EQ(first, 1);
    SetTextColor(c.dc, kGreen);
    SetBkMode(c.dc, TRANSPARENT);
    SetViewportOrgEx(c.dc, 5, 6, nullptr);
    IntersectClipRect(c.dc, 0, 0, 1, 1);
    EXPECT_EQ(SaveDC(c.dc), 2);
    SetTextColor(c.dc, kBlue);
    // -1 restores the most recent state and drops it.
    EXPECT_TRUE(RestoreDC(c.dc, -1));
    EXPECT_EQ(GetTextColor(c.dc), kGreen);
    // Restoring level 1 also discards anything saved above it, so the text colour, background
    // mode, viewport origin and clip all return to how they were before the first save.
    EXPECT_TRUE(RestoreDC(c.dc, first));
    EXPECT_EQ(GetTextColor(c.dc), kRed);
    EXPECT_EQ(GetBkMode(c.dc), OPAQUE);
    POINT org{};
    GetViewportOrgEx(c.dc, &org);
    EXPECT_EQ(org.x, 0);
    RECT box{};
    EXPECT_EQ(GetClipBox(c.dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 4) << "the clip of the saved state is back";
    // Both saved states are gone, so neither an absolute nor a relative restore finds one.
    EXPECT_FALSE(RestoreDC(c.dc, 1)) << "no saved state is left";
    EXPECT_FALSE(RestoreDC(c.dc, -1));
}

TEST(GdiContexts, ClipRectanglesAndRegionsLimitDrawing) {
    Canvas c(6, 4);
    HBRUSH red = CreateSolidBrush(kRed);
    HRGN rgn = CreateRectRgn(1, 1, 5, 3);
    // A single rectangle makes a SIMPLEREGION.
    EXPECT_EQ(SelectClipRgn(c.dc, rgn), SIMPLEREGION);
    // The context keeps its own copy: changing the region afterwards changes nothing.
    SetRectRgn(rgn, 0, 0, 6, 4);
    // Cutting out column 2 splits the clip into (1,1)-(2,3) and (3,1)-(5,3), which makes it
    // complex.
    EXPECT_EQ(ExcludeClipRect(c.dc, 2, 0, 3, 4), COMPLEXREGION);
    RECT all{0, 0, 6, 4};
    FillRect(c.dc, &all, red);
    EXPECT_EQ(c.picture(), "......\n"
                           ".r.rr.\n"
                           ".r.rr.\n"
                           "......\n");
    RECT box{};
    // The clip box bounds both pieces, so x runs from 1 to 5.
    EXPECT_EQ(GetClipBox(c.dc, &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 1);
    EXPECT_EQ(box.right, 5);
    EXPECT_TRUE(PtVisible(c.dc, 1, 1));
    EXPECT_FALSE(PtVisible(c.dc, 2, 1));
    HRGN got = CreateRectRgn(0, 0, 0, 0);
    // GetClipRgn copies the clip into got and returns 1 when a clip is set, and 0 when none is.
    EXPECT_EQ(GetClipRgn(c.dc, got), 1);
    EXPECT_TRUE(PtInRegion(got, 4, 2));
    EXPECT_FALSE(PtInRegion(got, 2, 2));
    // A null region removes the clip, leaving the whole canvas as one simple region.
    EXPECT_EQ(SelectClipRgn(c.dc, nullptr), SIMPLEREGION);
    EXPECT_EQ(GetClipRgn(c.dc, got), 0);
    DeleteObject(got);
    DeleteObject(rgn);
    DeleteObject(red);
}

TEST(GdiContexts, TheClipIsInDeviceCoordinatesAndDrawingInLogical) {
    Canvas c(6, 3);
    HBRUSH blue = CreateSolidBrush(kBlue);
    SetViewportOrgEx(c.dc, 2, 1, nullptr);
    // IntersectClipRect takes logical coordinates: device (2,1)-(5,3).
    IntersectClipRect(c.dc, 0, 0, 3, 5);
    // The clip stays on the device pixels it was given when the origin moves back.
    SetViewportOrgEx(c.dc, 0, 0, nullptr);
    RECT r{1, 0, 6, 3};
    // Logical and device coordinates now coincide, so only the part of (1, 0)-(6, 3) inside
    // columns 2 to 4 and rows 1 to 2 is painted.
    FillRect(c.dc, &r, blue);
    EXPECT_EQ(c.picture(), "......\n"
                           "..bbb.\n"
                           "..bbb.\n");
    DeleteObject(blue);
}

} // namespace
