// Regions: combining, testing, offsetting, and the pixels they fill and frame.
#include "Canvas.h"

#include <gtest/gtest.h>

using namespace gditest;

namespace {

// Rectangles a (0,0)-(4,4) and b (2,2)-(6,6) overlap in (2,2)-(4,4), and each mode is checked by
// its return value, bounding box and one point in and out: XOR keeps (0,0) but drops (3,3) in the
// overlap, DIFF keeps the L-shape where (1,3) lies, OR still leaves out (5,0), and COPY leaves out
// (4,4) because right and bottom edges are exclusive.
TEST(GdiRegions, CombineModes) {
    const struct {
        int mode;
        int complexity;
        RECT box;
        POINT inside, outside;
    } cases[] = {
        {RGN_AND, SIMPLEREGION, {2, 2, 4, 4}, {3, 3}, {1, 1}},
        {RGN_OR, COMPLEXREGION, {0, 0, 6, 6}, {5, 5}, {5, 0}},
        {RGN_XOR, COMPLEXREGION, {0, 0, 6, 6}, {0, 0}, {3, 3}},
        {RGN_DIFF, COMPLEXREGION, {0, 0, 4, 4}, {1, 3}, {3, 3}},
        {RGN_COPY, SIMPLEREGION, {0, 0, 4, 4}, {3, 3}, {4, 4}},
    };
    HRGN a = CreateRectRgn(0, 0, 4, 4);
    HRGN b = CreateRectRgn(2, 2, 6, 6);
    for (const auto& c : cases) {
        // An empty region to receive the result; CombineRgn replaces whatever the destination
        // held.
        HRGN dst = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(CombineRgn(dst, a, b, c.mode), c.complexity) << c.mode;
        RECT box{};
        // GetRgnBox must report the same complexity that CombineRgn returned.
        EXPECT_EQ(GetRgnBox(dst, &box), c.complexity);
        EXPECT_TRUE(EqualRect(&box, &c.box)) << c.mode << ": " << box.left << "," << box.top << "," << box.right
                                             << "," << box.bottom;
        EXPECT_TRUE(PtInRegion(dst, c.inside.x, c.inside.y)) << c.mode;
        EXPECT_FALSE(PtInRegion(dst, c.outside.x, c.outside.y)) << c.mode;
        DeleteObject(dst);
    }
    HRGN far = CreateRectRgn(10, 10, 12, 12);
    HRGN dst = CreateRectRgn(0, 0, 0, 0);
    // far lies wholly apart from a, so their intersection is empty.
    EXPECT_EQ(CombineRgn(dst, a, far, RGN_AND), NULLREGION);
    // A brush handle is not a region, so the combine fails with ERROR instead of producing a
    // result.
    EXPECT_EQ(CombineRgn(dst, a, reinterpret_cast<HRGN>(GetStockObject(WHITE_BRUSH)), RGN_OR), ERROR);
    // A region combined with itself into itself.
    EXPECT_EQ(CombineRgn(a, a, b, RGN_OR), COMPLEXREGION);
    // After a becomes a OR b, (5,5), which only b covered, is inside a; b itself is left
    // unchanged.
    EXPECT_TRUE(PtInRegion(a, 5, 5));
    for (HRGN h : {a, b, far, dst}) {
        DeleteObject(h);
    }
}

// a is 3x2 at the origin and b the same size moved by (5,5), so one offset makes them equal.
TEST(GdiRegions, OffsetEqualAndRectTests) {
    HRGN a = CreateRectRgn(0, 0, 3, 2);
    HRGN b = CreateRectRgn(5, 5, 8, 7);
    EXPECT_FALSE(EqualRgn(a, b));
    EXPECT_EQ(OffsetRgn(a, 5, 5), SIMPLEREGION);
    EXPECT_TRUE(EqualRgn(a, b));
    RECT touching{8, 5, 9, 7};
    RECT overlapping{7, 6, 9, 9};
    // touching starts at x = 8, which is a's exclusive right edge, so it shares no pixel;
    // overlapping shares pixel (7,6).
    EXPECT_FALSE(RectInRegion(a, &touching));
    EXPECT_TRUE(RectInRegion(a, &overlapping));
    // Corners given in any order make the same rectangle.
    HRGN c = CreateRectRgn(8, 7, 5, 5);
    EXPECT_TRUE(EqualRgn(b, c));
    // Moving far and often keeps the region whole at the edge of the coordinate range.
    HRGN far = CreateRectRgn(0, 0, 2, 3);
    // 40 moves of 2,000,000,000 add up to 80,000,000,000, far past the LONG range; the checks
    // after the loop require the 2x3 size to survive and x to stay positive and y negative.
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(OffsetRgn(far, 2000000000, -2000000000), SIMPLEREGION);
    }
    RECT box{};
    GetRgnBox(far, &box);
    EXPECT_EQ(box.right - box.left, 2);
    EXPECT_EQ(box.bottom - box.top, 3);
    EXPECT_GT(box.left, 0);
    EXPECT_LT(box.top, 0);
    for (HRGN h : {a, b, c, far}) {
        DeleteObject(h);
    }
}

TEST(GdiRegions, EllipticAndPolygonRegionsFill) {
    HBRUSH red = CreateSolidBrush(kRed);
    {
        Canvas canvas(7, 5);
        // In a 7x5 box the elliptic region leaves out only the four corner pixels.
        HRGN e = CreateEllipticRgn(0, 0, 7, 5);
        // GetObjectType returns a DWORD, so OBJ_REGION is cast to match it.
        EXPECT_EQ(GetObjectType(e), DWORD(OBJ_REGION));
        FillRgn(canvas.dc, e, red);
        EXPECT_EQ(canvas.picture(), ".rrrrr.\n"
                                    "rrrrrrr\n"
                                    "rrrrrrr\n"
                                    "rrrrrrr\n"
                                    ".rrrrr.\n");
        DeleteObject(e);
    }
    {
        Canvas canvas(5, 5);
        POINT diamond[] = {{2, 0}, {4, 2}, {2, 4}, {0, 2}};
        HRGN p = CreatePolygonRgn(diamond, 4, ALTERNATE);
        // The region is given in logical coordinates, so the viewport origin of (0, 1) moves the
        // fill one row down and row 0 stays empty.
        SetViewportOrgEx(canvas.dc, 0, 1, nullptr);
        FillRgn(canvas.dc, p, red);
        EXPECT_EQ(canvas.picture(), ".....\n"
                                    ".r...\n"
                                    "rrr..\n"
                                    "rrr..\n"
                                    ".r...\n");
        DeleteObject(p);
    }
    DeleteObject(red);
}

// The region covers columns 1 to 6 and rows 1 to 4; w and h are the widths of the side and top
// strips drawn inside it. With 3x2 the strips meet and the frame is solid, since three columns
// from each side cover all six and two rows from each end cover all four.
TEST(GdiRegions, FrameRgnDrawsInsideTheEdgeWithTheGivenThickness) {
    const struct {
        int w, h;
        const char* picture;
    } cases[] = {
        {1, 1, "........\n.######.\n.#....#.\n.#....#.\n.######.\n........\n"},
        {2, 1, "........\n.######.\n.##..##.\n.##..##.\n.######.\n........\n"},
        {3, 2, "........\n.######.\n.######.\n.######.\n.######.\n........\n"},
    };
    HRGN r = CreateRectRgn(1, 1, 7, 5);
    for (const auto& c : cases) {
        Canvas canvas(8, 6);
        EXPECT_TRUE(FrameRgn(canvas.dc, r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), c.w, c.h));
        EXPECT_EQ(canvas.picture(), c.picture) << c.w << "x" << c.h;
    }
    DeleteObject(r);
}

// InvertRgn blackens the white columns 1 and 2; XOR-painting white over that black gives white
// again, so the canvas returns to blank.
TEST(GdiRegions, InvertRgnAndPaintRgn) {
    Canvas canvas(4, 2);
    HRGN r = CreateRectRgn(1, 0, 3, 2);
    InvertRgn(canvas.dc, r);
    EXPECT_EQ(canvas.picture(), ".##.\n.##.\n");
    SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));
    SetROP2(canvas.dc, R2_XORPEN);
    PaintRgn(canvas.dc, r);
    EXPECT_EQ(canvas.picture(), "....\n....\n");
    DeleteObject(r);
}

TEST(GdiRegions, BadPolygonsFailCleanly) {
    POINT one{1, 1};
    // A null point array, a zero count and an unrecognised fill mode are each refused with a null
    // handle.
    EXPECT_EQ(CreatePolygonRgn(nullptr, 3, ALTERNATE), nullptr);
    EXPECT_EQ(CreatePolygonRgn(&one, 0, ALTERNATE), nullptr);
    EXPECT_EQ(CreatePolygonRgn(&one, 1, 7), nullptr);
    // One or two points enclose nothing: an empty region.
    HRGN empty = CreatePolygonRgn(&one, 1, ALTERNATE);
    RECT box{};
    EXPECT_EQ(GetRgnBox(empty, &box), NULLREGION);
    DeleteObject(empty);
    // Too tall to rasterise, instead of minutes of work.
    POINT tall[] = {{0, 0}, {5, 100000000}, {0, 100000000}};
    EXPECT_EQ(CreatePolygonRgn(tall, 3, WINDING), nullptr);
    // An ellipse of the same height is refused just like the polygon.
    EXPECT_EQ(CreateEllipticRgn(0, 0, 10, 100000000), nullptr);
}

} // namespace
