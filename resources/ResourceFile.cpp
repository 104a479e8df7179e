#include "resources/ResourceFile.h"

#include "tavui/host.h"

#include <tvp/RegularFile.h>

#include <cstring>

namespace tavui {

namespace {

constexpr char kMagic[8] = {'T', 'V', 'K', 'u', 'R', 'S', 'R', 'C'};
constexpr uint64_t kFileHeadSize = 12; // magic and block count
constexpr uint64_t kBlockHeadSize = 8; // language id and payload size
constexpr uint32_t kLastSectionType = ResourceFile::kFonts;

[[noreturn]] void invalidFormat() {
    throw TavTextException("Invalid resource format");
}

uint32_t u32At(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The smallest serialised entry of each section type, its name (an empty str16) included. A section's
// count is checked against the bytes left before any entry is read, so a corrupt count cannot run a
// long loop.
constexpr uint64_t kMinimumEntrySize[] = {
    2 + 2,      // strings: name, text
    2 + 48,     // bitmaps: name, bitmap record
    2 + 12,     // blobs: name, two numbers, length
    2 + 4,      // icons: name, length
    2 + 56,     // image lists: name, image size, bitmap record
    2 + 2 + 14, // fonts: name, face, size, bits, mask, colour
};

// Reads little-endian fields from a block payload; every read past the end of the block is the
// "Invalid resource format" error.
class BlockCursor {
public:
    BlockCursor(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    size_t remaining() const { return m_size - m_at; }
    bool atEnd() const { return m_at == m_size; }

    const uint8_t* take(uint64_t count) {
        if (count > remaining()) {
            invalidFormat();
        }
        const uint8_t* p = m_data + m_at;
        m_at += size_t(count);
        return p;
    }
    uint32_t u32() { return u32At(take(4)); }
    uint16_t u16() {
        const uint8_t* p = take(2);
        return uint16_t(p[0] | p[1] << 8);
    }
    // A u16 byte length and that many bytes of UTF-16LE; an odd last byte is read and dropped.
    std::u16string str16() {
        const uint16_t length = u16();
        const uint8_t* p = take(length);
        std::u16string text(length / 2, u'\0');
        for (size_t i = 0; i < text.size(); ++i) {
            text[i] = char16_t(p[2 * i] | p[2 * i + 1] << 8);
        }
        return text;
    }
    std::vector<uint8_t> bytes(uint32_t count) {
        const uint8_t* p = take(count);
        return std::vector<uint8_t>(p, p + count);
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at{0};
};

BITMAPINFOHEADER readInfoHeader(BlockCursor& in) {
    const uint8_t* p = in.take(sizeof(BITMAPINFOHEADER));
    BITMAPINFOHEADER h;
    h.biSize = u32At(p);
    h.biWidth = int32_t(u32At(p + 4));
    h.biHeight = int32_t(u32At(p + 8));
    h.biPlanes = uint16_t(p[12] | p[13] << 8);
    h.biBitCount = uint16_t(p[14] | p[15] << 8);
    h.biCompression = u32At(p + 16);
    h.biSizeImage = u32At(p + 20);
    h.biXPelsPerMeter = int32_t(u32At(p + 24));
    h.biYPelsPerMeter = int32_t(u32At(p + 28));
    h.biClrUsed = u32At(p + 32);
    h.biClrImportant = u32At(p + 36);
    return h;
}

BitmapData readBitmap(BlockCursor& in) {
    BitmapData bitmap;
    bitmap.header = readInfoHeader(in);
    bitmap.colorTable = in.bytes(in.u32());
    bitmap.bits = in.bytes(in.u32());
    return bitmap;
}

FontSpecification readFont(BlockCursor& in) {
    FontSpecification font;
    font.setFace(in.str16());
    font.setPointSize(int16_t(in.u16()));
    const uint32_t bits = in.u32();
    const uint32_t mask = in.u32();
    font.setStyle(bits, mask);
    const uint32_t colour = in.u32();
    // The value 0xFF000000 stands for "no colour"; every other value is a COLORREF.
    if (colour != 0xFF000000u) {
        font.setColor(colour);
    }
    return font;
}

template <typename T, typename ReadEntry>
void readSection(BlockCursor& in, std::optional<ResourceTable<T>>& table, uint64_t minimumEntry,
                 ReadEntry readEntry) {
    const uint32_t count = in.u32();
    if (uint64_t(count) * minimumEntry > in.remaining()) {
        invalidFormat();
    }
    if (!table) {
        table.emplace();
    }
    for (uint32_t i = 0; i < count; ++i) {
        std::u16string name = in.str16();
        T entry = readEntry(in);
        // The first entry of a name counts; later ones are read past and dropped.
        table->try_emplace(std::move(name), std::move(entry));
    }
}

// Opens the repository for a directory or block read. A file that cannot be opened gives false; one
// that is there but is no file to read a repository from (a directory, pipe or device) or is larger
// than any repository may be raises "Repository not good". Either way the reason is kept in error.
bool openRepository(tvp::RegularFile& in, const std::string& path, std::string& error) {
    if (in.open(path, ResourceFile::kMaxFileBytes)) {
        error.clear();
        return true;
    }
    error = in.error();
    if (in.failure() == tvp::RegularFile::Failure::kCannotOpen) {
        return false;
    }
    throw TavTextException("Repository not good");
}

} // namespace

bool ResourceFile::open(const std::string& path) {
    tvp::RegularFile in;
    if (!openRepository(in, path, m_openError)) {
        return false;
    }
    const uint64_t fileSize = in.size();
    uint8_t head[kFileHeadSize];
    if (fileSize < kFileHeadSize || !in.readAt(0, head, kFileHeadSize) ||
        std::memcmp(head, kMagic, sizeof kMagic) != 0) {
        invalidFormat();
    }
    const uint32_t count = u32At(head + 8);
    // Every block has at least its head, so a count that the file cannot hold is corrupt.
    if (uint64_t(count) * kBlockHeadSize > fileSize - kFileHeadSize) {
        invalidFormat();
    }
    std::map<int32_t, DirectoryEntry> directory;
    uint64_t position = kFileHeadSize;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t blockHead[kBlockHeadSize];
        if (position + kBlockHeadSize > fileSize || !in.readAt(position, blockHead, kBlockHeadSize)) {
            invalidFormat();
        }
        DirectoryEntry entry;
        entry.languageId = int32_t(u32At(blockHead));
        entry.size = u32At(blockHead + 4);
        entry.offset = position + kBlockHeadSize;
        if (entry.offset + entry.size > fileSize) {
            invalidFormat();
        }
        // The first block of a language counts; a later one is skipped.
        directory.try_emplace(entry.languageId, entry);
        position = entry.offset + entry.size;
    }
    m_directory = std::move(directory);
    m_path = path;
    return true;
}

ResourceSet* ResourceFile::read(int32_t languageId) {
    if (auto loaded = m_loaded.find(languageId); loaded != m_loaded.end()) {
        return loaded->second.get();
    }
    auto found = m_directory.find(languageId);
    if (found == m_directory.end()) {
        return nullptr;
    }
    tvp::RegularFile in;
    if (!openRepository(in, m_path, m_openError)) {
        return nullptr;
    }
    const DirectoryEntry& entry = found->second;
    // The file may have changed since its directory was read: the block must still fit.
    if (entry.offset + entry.size > in.size()) {
        invalidFormat();
    }
    std::vector<uint8_t> payload(entry.size);
    if (!in.readAt(entry.offset, payload.data(), payload.size())) {
        invalidFormat();
    }
    auto set = parseBlock(languageId, payload.data(), payload.size());
    ResourceSet* result = set.get();
    m_loaded.emplace(languageId, std::move(set));
    return result;
}

std::vector<int32_t> ResourceFile::ids() const {
    std::vector<int32_t> list;
    list.reserve(m_directory.size());
    for (const auto& [id, entry] : m_directory) {
        list.push_back(id);
    }
    return list;
}

std::unique_ptr<ResourceSet> ResourceFile::parseBlock(int32_t languageId, const uint8_t* payload,
                                                      size_t size) {
    auto set = std::make_unique<ResourceSet>(languageId);
    BlockCursor in(payload, size);
    while (!in.atEnd()) {
        const uint32_t type = in.u32();
        if (type > kLastSectionType) {
            throw TavTextException("Unknown resource type id");
        }
        const uint64_t minimum = kMinimumEntrySize[type];
        switch (SectionType(type)) {
        case kStrings:
            readSection(in, set->strings, minimum, [](BlockCursor& c) { return c.str16(); });
            break;
        case kBitmaps:
            readSection(in, set->bitmaps, minimum, [](BlockCursor& c) { return readBitmap(c); });
            break;
        case kBlobs:
            readSection(in, set->blobs, minimum, [](BlockCursor& c) {
                BlobData blob;
                blob.first = c.u32();
                blob.second = c.u32();
                blob.data = c.bytes(c.u32());
                return blob;
            });
            break;
        case kIcons:
            readSection(in, set->icons, minimum, [](BlockCursor& c) { return IconData{c.bytes(c.u32())}; });
            break;
        case kImageLists:
            readSection(in, set->imageLists, minimum, [](BlockCursor& c) {
                ImageListData list;
                list.imageWidth = c.u32();
                list.imageHeight = c.u32();
                list.strip = readBitmap(c);
                return list;
            });
            break;
        case kFonts:
            readSection(in, set->fonts, minimum, [](BlockCursor& c) { return readFont(c); });
            break;
        }
    }
    return set;
}

} // namespace tavui
