/*
 * Checks repository bitmap and image-list records before drawing. describedBitsSize turns a header
 * into the byte count of its rows, isDrawable compares that and the palette size against the
 * stored vectors, and imageCount divides a strip's width into whole images.
 */
#include "resources/ResourceSet.h"

namespace tavui {

namespace {

bool isUncompressedDepth(WORD bitCount) {
    return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 ||
           bitCount == 32;
}

} // namespace

std::optional<uint64_t> BitmapData::describedBitsSize() const {
    const bool bitFields =
        header.biCompression == BI_BITFIELDS && (header.biBitCount == 16 || header.biBitCount == 32);
    if (header.biWidth <= 0 || header.biHeight == 0 || header.biPlanes != 1 ||
        !isUncompressedDepth(header.biBitCount) || (header.biCompression != BI_RGB && !bitFields)) {
        return std::nullopt;
    }
    // Negative heights describe top-down images.
    const uint64_t height =
        header.biHeight < 0 ? uint64_t(-int64_t(header.biHeight)) : uint64_t(header.biHeight);
    // Each row is padded to a multiple of 4 bytes: a width of 10 at 24 bits gives (240 + 31) / 32
    // * 4 = 32 bytes per row.
    const uint64_t stride = (uint64_t(header.biWidth) * header.biBitCount + 31) / 32 * 4;
    return stride * height;
}

bool BitmapData::isDrawable() const {
    const auto needed = describedBitsSize();
    if (!needed || bits.size() < *needed) {
        return false;
    }
    uint64_t colours = 0;
    if (header.biCompression == BI_BITFIELDS) {
        colours = 3; // the three channel masks stand where the colour table would
    } else if (header.biBitCount <= 8) {
        // A zero biClrUsed means a full palette of 4-byte entries: 8 bits gives 256 colours and
        // needs 1024 bytes.
        colours = header.biClrUsed != 0 ? header.biClrUsed : uint64_t(1) << header.biBitCount;
    }
    return colorTable.size() >= colours * 4;
}

uint32_t ImageListData::imageCount() const {
    if (imageWidth == 0 || strip.header.biWidth <= 0) {
        return 0;
    }
    // A partial image at the end is dropped: a strip 100 wide with 16-wide images gives 6.
    return uint32_t(strip.header.biWidth) / imageWidth;
}

} // namespace tavui
