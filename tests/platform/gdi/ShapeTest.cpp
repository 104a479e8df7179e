// Which pixels the shapes cover: rectangles, frames, lines, ellipses, arcs, polygons and paths.
#include "Canvas.h"

#include <gtest/gtest.h>

using namespace gditest;

namespace {

// The red brush lives for the whole test and outlives every Canvas made in the test body; the
// fixture deletes it last.
struct ShapeFixture : ::testing::Test {
    HBRUSH red = CreateSolidBrush(kRed);
    ~ShapeFixture() override { DeleteObject(red); }
};

// FillRect covers columns left to right-1 and rows top to bottom-1, so {1,1,4,3} fills columns 1-3
// of rows 1-2. An inverted rectangle is not reordered and fills nothing. {-3,-3,2,9} is clipped to
// columns 0-1 of all four rows. The return value is 1 even when nothing is filled.
TEST_F(ShapeFixture, FillRectLeavesOutTheRightAndBottomEdges) {
    const struct {
        RECT rect;
        const char* picture;
    } cases[] = {
        {{1, 1, 4, 3}, ".....\n.rrr.\n.rrr.\n.....\n"},
        {{0, 0, 1, 1}, "r....\n.....\n.....\n.....\n"},
        {{2, 2, 2, 4}, ".....\n.....\n.....\n.....\n"}, // empty
        {{4, 3, 1, 1}, ".....\n.....\n.....\n.....\n"}, // inverted: nothing
        {{-3, -3, 2, 9}, "rr...\nrr...\nrr...\nrr...\n"}, // partly outside the bitmap
    };
    for (const auto& c : cases) {
        Canvas canvas(5, 4);
        EXPECT_EQ(FillRect(canvas.dc, &c.rect, red), 1);
        EXPECT_EQ(canvas.picture(), c.picture) << c.rect.left << "," << c.rect.top;
    }
}

// A system colour index plus one, cast to HBRUSH, serves as a brush for that colour.
TEST_F(ShapeFixture, FillRectTakesSystemColourIndexesAsBrushes) {
    Canvas canvas(2, 1);
    RECT r{0, 0, 2, 1};
    FillRect(canvas.dc, &r, reinterpret_cast<HBRUSH>(COLOR_WINDOWTEXT + 1));
    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), GetSysColor(COLOR_WINDOWTEXT));
    FillRect(canvas.dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    EXPECT_EQ(GetPixel(canvas.dc, 1, 0), GetSysColor(COLOR_BTNFACE));
}

// The one-pixel border runs along columns 0 and 4 and rows 0 and 3, inside the exclusive right and
// bottom edges, so column 5 and row 4 stay white.
TEST_F(ShapeFixture, FrameRectDrawsOnePixelInsideTheRectangle) {
    Canvas canvas(6, 5);
    RECT r{0, 0, 5, 4};
    FrameRect(canvas.dc, &r, red);
    EXPECT_EQ(canvas.picture(), "rrrrr.\n"
                                "r...r.\n"
                                "r...r.\n"
                                "rrrrr.\n"
                                "......\n");
}

// With a one-pixel pen on {1,1,5,4} the outline takes columns 1 and 4 and rows 1 and 3, leaving
// red only at columns 2-3 of row 2. With PS_NULL the fill alone spans columns 1-3 and rows 1-2,
// one pixel short on the right and bottom. The 3-pixel pen reaches one pixel beyond {2,2,5,5} on
// every side and covers the interior. The inside-frame pen leaves a 2-pixel border within
// {0,0,6,5}.
TEST_F(ShapeFixture, RectangleOutlineInteriorAndPens) {
    const struct {
        int penStyle;
        int width;
        RECT rect;
        const char* picture;
    } cases[] = {
        {PS_SOLID, 1, {1, 1, 5, 4}, "......\n.####.\n.#rr#.\n.####.\n......\n"},
        {PS_NULL, 1, {1, 1, 5, 4}, "......\n.rrr..\n.rrr..\n......\n......\n"},
        // Given right to left and bottom to top, the same rectangle.
        {PS_SOLID, 1, {5, 4, 1, 1}, "......\n.####.\n.#rr#.\n.####.\n......\n"},
        // A wide pen is centred on the outline; an inside-frame pen stays within the rectangle.
        {PS_SOLID, 3, {2, 2, 5, 5}, "......\n.#####\n.#####\n.#####\n.#####\n"},
        {PS_INSIDEFRAME, 2, {0, 0, 6, 5}, "######\n######\n##rr##\n######\n######\n"},
    };
    for (const auto& c : cases) {
        Canvas canvas(6, 5);
        HPEN pen = CreatePen(c.penStyle, c.width, kBlack);
        HGDIOBJ oldPen = SelectObject(canvas.dc, pen);
        HGDIOBJ oldBrush = SelectObject(canvas.dc, red);
        EXPECT_TRUE(Rectangle(canvas.dc, c.rect.left, c.rect.top, c.rect.right, c.rect.bottom));
        EXPECT_EQ(canvas.picture(), c.picture) << c.penStyle << "/" << c.width;
        // The old pen and brush are selected back before DeleteObject, so the pen is no longer
        // selected when it is deleted.
        SelectObject(canvas.dc, oldPen);
        SelectObject(canvas.dc, oldBrush);
        DeleteObject(pen);
    }
}

// A line covers its start and not its end. (0,0) to (5,2) sets (0,0), (1,0), (2,1), (3,1) and
// (4,2), while the reverse starts at (5,2) and stops short of (0,0), so the two pictures differ. A
// zero-length line draws nothing. Either way the current position ends at the end point.
TEST_F(ShapeFixture, LinesCoverTheirStartAndNotTheirEnd) {
    const struct {
        POINT from, to;
        const char* picture;
    } cases[] = {
        {{0, 0}, {5, 2}, "##.....\n..##...\n....#..\n.......\n"},
        {{5, 2}, {0, 0}, ".#.....\n..##...\n....##.\n.......\n"},
        {{1, 1}, {5, 1}, ".......\n.####..\n.......\n.......\n"},
        {{1, 0}, {1, 3}, ".#.....\n.#.....\n.#.....\n.......\n"},
        {{6, 3}, {3, 0}, ".......\n....#..\n.....#.\n......#\n"},
        {{2, 2}, {2, 2}, ".......\n.......\n.......\n.......\n"},
    };
    for (const auto& c : cases) {
        Canvas canvas(7, 4);
        MoveToEx(canvas.dc, c.from.x, c.from.y, nullptr);
        EXPECT_TRUE(LineTo(canvas.dc, c.to.x, c.to.y));
        EXPECT_EQ(canvas.picture(), c.picture) << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y;
        POINT now{};
        GetCurrentPositionEx(canvas.dc, &now);
        EXPECT_EQ(now.x, c.to.x);
        EXPECT_EQ(now.y, c.to.y);
    }
}

// Each of the four segments leaves out its end point, which the next segment starts on. The last
// point equals the first, so (0,0) is drawn only once, by the first segment.
TEST_F(ShapeFixture, APolylineDrawsEachJointOnce) {
    // With an inverting pen a pixel drawn twice would vanish again.
    Canvas canvas(5, 4);
    SetROP2(canvas.dc, R2_NOT);
    POINT pts[] = {{0, 0}, {4, 0}, {4, 3}, {0, 3}, {0, 0}};
    Polyline(canvas.dc, pts, 5);
    EXPECT_EQ(canvas.picture(), "#####\n"
                                "#...#\n"
                                "#...#\n"
                                "#####\n");
}

// The 3-pixel pen covers rows 1 to 3, and the thickened line spans columns 0 to 5.
TEST_F(ShapeFixture, WidePenLines) {
    Canvas canvas(7, 5);
    HPEN pen = CreatePen(PS_SOLID, 3, kBlack);
    Selected s(canvas.dc, pen);
    MoveToEx(canvas.dc, 1, 2, nullptr);
    LineTo(canvas.dc, 5, 2);
    EXPECT_EQ(canvas.picture(), ".......\n"
                                "######.\n"
                                "######.\n"
                                "######.\n"
                                ".......\n");
}

// The default black pen draws the outline with red inside. With NULL_PEN the fill alone is 6x4
// instead of 7x5. Each block selects a stock brush back so the fixture's brush is not left
// selected.
TEST_F(ShapeFixture, EllipseCoversThePixelsWhoseCentresLieInside) {
    {
        Canvas canvas(7, 5);
        SelectObject(canvas.dc, red);
        Ellipse(canvas.dc, 0, 0, 7, 5);
        EXPECT_EQ(canvas.picture(), ".#####.\n"
                                    "##rrr##\n"
                                    "#rrrrr#\n"
                                    "##rrr##\n"
                                    ".#####.\n");
        SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));
    }
    {
        Canvas canvas(7, 5);
        SelectObject(canvas.dc, red);
        SelectObject(canvas.dc, GetStockObject(NULL_PEN));
        Ellipse(canvas.dc, 0, 0, 7, 5);
        EXPECT_EQ(canvas.picture(), ".rrrr..\n"
                                    "rrrrrr.\n"
                                    "rrrrrr.\n"
                                    ".rrrr..\n"
                                    ".......\n");
        SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));
    }
}

// Both radials point just above the centre row. Counterclockwise from (7,2) to (0,2) draws only
// the top half; clockwise draws the bottom half together with the centre row's end pixels.
TEST_F(ShapeFixture, ArcsRunCounterclockwiseUnlessToldOtherwise) {
    const struct {
        int direction;
        POINT start, end;
        const char* picture;
    } cases[] = {
        // The radials through (7, 2) and (0, 2) run just above the centre row.
        {AD_COUNTERCLOCKWISE, {7, 2}, {0, 2}, ".#####.\n##...##\n.......\n.......\n.......\n"},
        {AD_CLOCKWISE, {7, 2}, {0, 2}, ".......\n.......\n#.....#\n##...##\n.#####.\n"},
        // Start and end on one radial: the whole outline.
        {AD_COUNTERCLOCKWISE, {7, 2}, {7, 2}, ".#####.\n##...##\n#.....#\n##...##\n.#####.\n"},
    };
    for (const auto& c : cases) {
        Canvas canvas(7, 5);
        SetArcDirection(canvas.dc, c.direction);
        Arc(canvas.dc, 0, 0, 7, 5, c.start.x, c.start.y, c.end.x, c.end.y);
        EXPECT_EQ(canvas.picture(), c.picture) << c.direction;
    }
}

// Pixels count when their centres lie inside the triangle, which needs x + y < 5 on the hypotenuse
// x + y = 6. Row 0 therefore gets 5 pixels, row 4 one and row 5 none.
TEST_F(ShapeFixture, PolygonFillsPixelCentresInsideAndLeavesOutRightEdges) {
    Canvas canvas(7, 7);
    SelectObject(canvas.dc, red);
    SelectObject(canvas.dc, GetStockObject(NULL_PEN));
    POINT tri[] = {{0, 0}, {6, 0}, {0, 6}};
    Polygon(canvas.dc, tri, 3);
    EXPECT_EQ(canvas.picture(), "rrrrr..\n"
                                "rrrr...\n"
                                "rrr....\n"
                                "rr.....\n"
                                "r......\n"
                                ".......\n"
                                ".......\n");
    SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));
    SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
}

TEST_F(ShapeFixture, PolygonFillModes) {
    // Two squares in one outline, the second inside the first and run the same way: the alternate rule
    // leaves the inner one empty, the winding rule fills it.
    POINT pts[] = {{0, 0}, {6, 0}, {6, 6}, {0, 6}, {0, 0}, {2, 2}, {4, 2}, {4, 4}, {2, 4}, {2, 2}};
    for (int mode : {ALTERNATE, WINDING}) {
        Canvas canvas(6, 6);
        SelectObject(canvas.dc, red);
        SelectObject(canvas.dc, GetStockObject(NULL_PEN));
        SetPolyFillMode(canvas.dc, mode);
        Polygon(canvas.dc, pts, 10);
        // (3,3) lies in the inner square, where both squares count: the winding count is 2, so
        // WINDING fills it, while ALTERNATE finds two crossings and leaves it white. (1,1) lies
        // only in the outer square and is red under both modes.
        EXPECT_EQ(GetPixel(canvas.dc, 3, 3), mode == WINDING ? kRed : kWhite) << mode;
        EXPECT_EQ(GetPixel(canvas.dc, 1, 1), kRed) << mode;
        SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));
        SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
    }
}

TEST_F(ShapeFixture, PathsAreFilledAndStroked) {
    // Records a closed rectangle path from (1,1) to (5,4); while the path is open nothing reaches
    // the bitmap.
    auto figure = [](HDC dc) {
        BeginPath(dc);
        MoveToEx(dc, 1, 1, nullptr);
        LineTo(dc, 5, 1);
        LineTo(dc, 5, 4);
        LineTo(dc, 1, 4);
        CloseFigure(dc);
        EndPath(dc);
    };
    {
        Canvas canvas(6, 5);
        SelectObject(canvas.dc, red);
        figure(canvas.dc);
        EXPECT_EQ(canvas.picture(), "......\n......\n......\n......\n......\n")
            << "nothing is drawn while a path is recorded";
        // FillPath fills columns 1-4 and rows 1-3, without the right and bottom edges, and
        // consumes the path, so a second FillPath fails.
        EXPECT_TRUE(FillPath(canvas.dc));
        EXPECT_EQ(canvas.picture(), "......\n"
                                    ".rrrr.\n"
                                    ".rrrr.\n"
                                    ".rrrr.\n"
                                    "......\n");
        EXPECT_FALSE(FillPath(canvas.dc)) << "the path is used up";
        SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));
    }
    {
        Canvas canvas(6, 5);
        figure(canvas.dc);
        // StrokePath with the default pen also draws the right column 5 and the bottom row 4,
        // which the fill left out.
        EXPECT_TRUE(StrokePath(canvas.dc));
        EXPECT_EQ(canvas.picture(), "......\n"
                                    ".#####\n"
                                    ".#...#\n"
                                    ".#...#\n"
                                    ".#####\n");
    }
    {
        Canvas canvas(3, 3);
        BeginPath(canvas.dc);
        // BeginPath without EndPath leaves the path open, so stroking fails; AbortPath then
        // discards it.
        EXPECT_FALSE(StrokePath(canvas.dc)) << "a path still open is not stroked";
        AbortPath(canvas.dc);
    }
}

// The pen is RGB(0xFF, 0, 0) over the destination RGB(0x0F, 0xF0, 0x33). XOR gives 0xFF^0x0F =
// 0xF0 in red and keeps the rest, MASK (AND) keeps only 0x0F of red, and MERGE (OR) sets red to
// 0xFF. NOT inverts the destination and NOTCOPYPEN inverts the pen.
TEST_F(ShapeFixture, BinaryRasterOperationsMixThePen) {
    const struct {
        int rop2;
        COLORREF expected; // pen red over destination RGB(0x0F, 0xF0, 0x33)
    } cases[] = {
        {R2_COPYPEN, kRed},
        {R2_XORPEN, RGB(0xF0, 0xF0, 0x33)},
        {R2_MASKPEN, RGB(0x0F, 0x00, 0x00)},
        {R2_MERGEPEN, RGB(0xFF, 0xF0, 0x33)},
        {R2_NOT, RGB(0xF0, 0x0F, 0xCC)},
        {R2_NOP, RGB(0x0F, 0xF0, 0x33)},
        {R2_BLACK, kBlack},
        {R2_WHITE, kWhite},
        {R2_NOTCOPYPEN, RGB(0x00, 0xFF, 0xFF)},
    };
    for (const auto& c : cases) {
        Canvas canvas(3, 1, RGB(0x0F, 0xF0, 0x33));
        HPEN pen = CreatePen(PS_SOLID, 1, kRed);
        Selected s(canvas.dc, pen);
        SetROP2(canvas.dc, c.rop2);
        MoveToEx(canvas.dc, 0, 0, nullptr);
        // The line covers pixels 0 and 1; pixel 2 is its end and must keep the destination colour.
        LineTo(canvas.dc, 2, 0);
        EXPECT_EQ(GetPixel(canvas.dc, 1, 0), c.expected) << c.rop2;
        EXPECT_EQ(GetPixel(canvas.dc, 2, 0), RGB(0x0F, 0xF0, 0x33)) << c.rop2;
    }
}

TEST_F(ShapeFixture, ViewportOriginMovesDrawing) {
    Canvas canvas(5, 3);
    // Device coordinates are logical ones plus (2, 1). The rectangle lands on columns 2-3 of row
    // 1, logical (-2,-1) lands on device (0,0), GetPixel(0,0) reads device (2,1), and logical
    // (5,5) falls outside the 5x3 bitmap, giving CLR_INVALID.
    SetViewportOrgEx(canvas.dc, 2, 1, nullptr);
    RECT r{0, 0, 2, 1};
    FillRect(canvas.dc, &r, red);
    SetPixel(canvas.dc, -2, -1, kBlue);
    EXPECT_EQ(canvas.picture(), "b....\n"
                                "..rr.\n"
                                ".....\n");
    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), kRed);
    EXPECT_EQ(GetPixel(canvas.dc, 5, 5), COLORREF(CLR_INVALID));
}

TEST_F(ShapeFixture, HugeShapesThroughASmallBitmapStayCheap) {
    // Coordinates far outside are clamped and only the visible rows are rasterised.
    Canvas canvas(4, 3);
    SelectObject(canvas.dc, red);
    // The ellipse's interior covers every pixel of the 4x3 bitmap, so the picture is all red; the
    // line across y = 1 then turns that row black.
    EXPECT_TRUE(Ellipse(canvas.dc, -2000000000, -2000000000, 2000000000, 2000000000));
    EXPECT_EQ(canvas.picture(), "rrrr\nrrrr\nrrrr\n");
    MoveToEx(canvas.dc, -2000000000, 1, nullptr);
    EXPECT_TRUE(LineTo(canvas.dc, 2000000000, 1));
    EXPECT_EQ(canvas.picture(), "rrrr\n####\nrrrr\n");
    SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));
}

} // namespace
