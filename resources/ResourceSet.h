// One language block of the resource repository in memory: its texts, bitmaps, opaque data items,
// icons, image lists and named fonts, each table ordered by name.
#pragma once

#include "view/FontSpecification.h"

#include <windef.h>
#include <wingdi.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tavui {

// A device-independent bitmap as the repository stores it: the header, the colour table and the pixel
// bits in DIB order. An empty colour table or empty bits mean that part is absent.
struct BitmapData {
    BITMAPINFOHEADER header{};
    std::vector<uint8_t> colorTable;
    std::vector<uint8_t> bits;

    // The number of pixel bytes the header describes, or nothing when the header does not describe
    // an uncompressed image (bad size, planes, depth or compression).
    std::optional<uint64_t> describedBitsSize() const;
    // Whether the record can be drawn as it is: the header describes an image, the bits hold all of
    // it, and an image with a palette brings all the colours its pixels may index.
    bool isDrawable() const;
};

// An opaque data item with two numbers whose meaning belongs to the UI that stores it.
struct BlobData {
    uint32_t first{0};
    uint32_t second{0};
    std::vector<uint8_t> data;
};

// One icon image in the layout of an icon resource.
struct IconData {
    std::vector<uint8_t> data;
};

// The images of a list, side by side in one strip bitmap, each imageWidth by imageHeight pixels.
struct ImageListData {
    uint32_t imageWidth{0};
    uint32_t imageHeight{0};
    BitmapData strip;

    // How many whole images the strip holds; 0 when the image width is 0 or the strip has no width.
    uint32_t imageCount() const;
};

template <typename T> using ResourceTable = std::map<std::u16string, T, std::less<>>;

class ResourceSet {
public:
    explicit ResourceSet(int32_t languageId) : m_languageId(languageId) {}

    int32_t languageId() const { return m_languageId; }

    // Each table exists once a section of its type has been read.
    std::optional<ResourceTable<std::u16string>> strings;
    std::optional<ResourceTable<BitmapData>> bitmaps;
    std::optional<ResourceTable<BlobData>> blobs;
    std::optional<ResourceTable<IconData>> icons;
    std::optional<ResourceTable<ImageListData>> imageLists;
    std::optional<ResourceTable<FontSpecification>> fonts;

private:
    int32_t m_languageId;
};

} // namespace tavui
