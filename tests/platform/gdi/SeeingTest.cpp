// Seeing what was drawn: the drawing recorder and PNG files.
#include "Canvas.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

using namespace gditest;

namespace {

// The recorder logs calls on c.dc for as long as it lives. MoveToEx makes no entry of its own; the
// LineTo entry carries the current position (1,1) as its start. SRCCOPY appears in the BitBlt
// entry as its decimal value.
TEST(GdiSeeing, TheRecorderLogsCallsWithTheirArguments) {
    Canvas c(8, 8);
    {
        tvp::DrawingRecorder recorder(c.dc);
        Rectangle(c.dc, 1, 2, 5, 6);
        RECT r{0, 0, 3, 3};
        FillRect(c.dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        MoveToEx(c.dc, 1, 1, nullptr);
        LineTo(c.dc, 4, 7);
        BitBlt(c.dc, 0, 0, 2, 2, c.dc, 4, 4, SRCCOPY);
        EXPECT_EQ(recorder.log(), "Rectangle(1, 2, 5, 6)\n"
                                  "FillRect(0, 0, 3, 3)\n"
                                  "LineTo(1, 1, 4, 7)\n"
                                  "BitBlt(0, 0, 2, 2, 4, 4, 2, 2, 13369376)\n");
        // calls() gives the same entries in structured form: name, integer arguments and text,
        // which is empty here.
        EXPECT_EQ(recorder.calls()[0], (tvp::DrawingCall{"Rectangle", {1, 2, 5, 6}, {}}));
    }
    // Once the recorder is gone, drawing goes on unrecorded.
    EXPECT_TRUE(Rectangle(c.dc, 0, 0, 2, 2));
}

// The signature takes 8 bytes and the IHDR chunk 25 (length 4, type 4, data 13, CRC 4), which is
// why more than 33 bytes are required before its fields are read.
TEST(GdiSeeing, PngFilesHoldTheBitmap) {
    Canvas c(5, 3, kBlue);
    std::string path = ::testing::TempDir() + "gdi-seeing.png";
    ASSERT_TRUE(tvp::writePng(c.dc, path));
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 33u);
    const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_TRUE(std::equal(signature, signature + 8, bytes.begin()));
    // The header chunk: width and height, big-endian, then 8 bits of RGB.
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 12, bytes.begin() + 26),
              (std::vector<unsigned char>{'I', 'H', 'D', 'R', 0, 0, 0, 5, 0, 0, 0, 3, 8, 2}));
    std::remove(path.c_str());
    // writePng reports failure as false when the file cannot be created or when the bitmap handle
    // is null.
    EXPECT_FALSE(tvp::writePng(c.dc, "/nonexistent-directory/x.png"));
    EXPECT_FALSE(tvp::writePng(static_cast<HBITMAP>(nullptr), path));
    // bitmapPixels returns all 5x3 = 15 pixels, each still the canvas's blue.
    EXPECT_EQ(tvp::bitmapPixels(c.bitmap), std::vector<COLORREF>(15, kBlue));
}

} // namespace
