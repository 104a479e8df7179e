// Arbitrary bitmap and image-list records with image specifications, through the image cache as the
// view uses it: every specification that resolves is drawn normal and disabled into a memory context.
//
// Input: a bitmap record as the repository stores it (40-byte header, u32 P, P bytes of colour table,
// u32 D, D bytes of pixels), then u32 image width, u32 image height and the strip's bitmap record of an
// image list; a short count stands for what the input lacks. The rest is specifications, one a line.
// The bitmap is named "b" and the list "l".
#include "resources/ImageCache.h"
#include "resources/ResourceWriter.h"
#include "resources/TavImage.h"

#include "harness/TempDir.h"
#include "tavui/host.h"

#include <windows.h>
#include <wingdi.h>

#include <tvp/text.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace tavui;

namespace {

constexpr int kCanvasSide = 48;
constexpr size_t kMaxSpecifications = 8;

const harness::TempDir& directory() {
    static harness::TempDir dir;
    return dir;
}

class Input {
public:
    Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    uint32_t u32() {
        uint8_t b[4] = {0, 0, 0, 0};
        take(b, 4);
        return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    }
    std::vector<uint8_t> bytes(uint32_t count) {
        std::vector<uint8_t> out(std::min<size_t>(count, m_size - m_at));
        take(out.data(), out.size());
        return out;
    }
    BitmapData bitmap() {
        BitmapData b;
        uint8_t header[sizeof(BITMAPINFOHEADER)] = {};
        take(header, sizeof header);
        std::memcpy(&b.header, header, sizeof header);
        b.colorTable = bytes(u32());
        b.bits = bytes(u32());
        return b;
    }
    std::string rest() { return std::string(reinterpret_cast<const char*>(m_data + m_at), m_size - m_at); }

private:
    void take(uint8_t* out, size_t count) {
        const size_t n = std::min(count, m_size - m_at);
        std::memcpy(out, m_data + m_at, n);
        m_at += n;
    }
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at{0};
};

void drawAll(TavImage& image, HDC dc) {
    const int width = std::clamp(image.width(), -4, kCanvasSide), height = std::clamp(image.height(), -4, kCanvasSide);
    const RECT rect{2, 2, 2 + width, 2 + height};
    for (int32_t overlay : {0, 1, 4, 9}) {
        image.draw(dc, rect, overlay);
        image.drawDisabled(dc, rect, overlay);
    }
    image.selectImage(image.imageIndex() + 1);
    image.setOverlay(0, 2);
    image.draw(dc, rect, 2);
    image.drawDisabled(dc, RECT{0, 0, 1, 1}, 2);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in(data, size);
    ResourceWriter writer;
    writer.addBitmap(0, u"b", in.bitmap());
    ImageListData list;
    list.imageWidth = in.u32();
    list.imageHeight = in.u32();
    list.strip = in.bitmap();
    writer.addImageList(0, u"l", list);
    std::vector<std::u16string> specifications{u"1,b", u"4,l,0,1,2,3,4", u"4,l,2", u"4,b,1", u"2,b"};
    const std::string rest = in.rest();
    size_t start = 0;
    while (start <= rest.size() && specifications.size() < kMaxSpecifications + 5) {
        const size_t end = std::min(rest.find('\n', start), rest.size());
        specifications.push_back(tvp::fromUtf8(rest.substr(start, end - start)));
        start = end + 1;
    }
    const std::string path = directory().write("images.rsrc", writer.bytes());

    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP canvas = CreateCompatibleBitmap(screen, kCanvasSide, kCanvasSide);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, canvas);
    try {
        ResourceChain chain(path);
        chain.addLanguage(0);
        ImageCache cache(chain);
        for (const std::u16string& specification : specifications) {
            std::unique_ptr<TavImage> image;
            if (cache.resolve(specification, image)) {
                drawAll(*image, dc);
            }
        }
    } catch (const TavTextException&) {
        // The writer's file is always readable; a damaged record is the cache's to take.
        __builtin_trap();
    }
    SelectObject(dc, old);
    DeleteObject(canvas);
    DeleteDC(dc);
    return 0;
}
