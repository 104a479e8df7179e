/*
 * Encodes resource entries into a little-endian repository file. Each add call encodes one whole
 * entry at once and appends it to the section of its type in the language block, adding the block
 * on first use. bytes() then writes the tag, the block count, and for each block its id, its
 * payload length and its non-empty sections in type order, each as type, count and entries.
 * Strings carry a 16-bit byte length and then their UTF-16 units; byte arrays carry a 32-bit
 * length and then the bytes.
 */
#include "resources/ResourceWriter.h"

#include "resources/ResourceFile.h"

#include <tvp/text.h>

#include <limits>
#include <stdexcept>

namespace tavui {

namespace {

// 32767 units is the largest count whose byte length, 65534, still fits the 16-bit prefix that
// putStr16 writes.
constexpr size_t kMaxText = 32767;

// Least significant byte first: 0x11223344 is written as 44 33 22 11.
void putU32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(char((value >> (8 * i)) & 0xFF));
    }
}

void putU16(std::string& out, uint16_t value) {
    out.push_back(char(value & 0xFF));
    out.push_back(char(value >> 8));
}

// The prefix counts bytes, not characters: u"abc" gives 06 00 followed by six bytes. `what` only
// names the field in the error, which shows at most the first 40 units of the text.
void putStr16(std::string& out, const std::u16string& text, const char* what) {
    if (text.size() > kMaxText) {
        throw std::length_error(std::string(what) +
                                " longer than 32767 characters: " + tvp::toUtf8(text.substr(0, 40)) + "...");
    }
    putU16(out, uint16_t(text.size() * 2));
    for (char16_t c : text) {
        putU16(out, uint16_t(c));
    }
}

// Guards the 32-bit length prefixes, which matters only where size_t is wider than 32 bits.
uint32_t checkedLength(size_t length, const std::u16string& name) {
    if (length > std::numeric_limits<uint32_t>::max()) {
        throw std::length_error("entry too large for a repository: " + tvp::toUtf8(name));
    }
    return uint32_t(length);
}

void putBytes(std::string& out, const std::vector<uint8_t>& bytes, const std::u16string& name) {
    putU32(out, checkedLength(bytes.size(), name));
    out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The header is followed by the colour table and the bits, each with its own 32-bit length, so an
// absent part is written as length 0.
void putBitmap(std::string& out, const BitmapData& bitmap, const std::u16string& name) {
    out += ResourceWriter::infoHeaderBytes(bitmap.header);
    putBytes(out, bitmap.colorTable, name);
    putBytes(out, bitmap.bits, name);
}

} // namespace

// The fields sum to 40 bytes in BITMAPINFOHEADER order; signed fields are written as their
// two's-complement 32-bit patterns, so a top-down height of -16 becomes F0 FF FF FF.
std::string ResourceWriter::infoHeaderBytes(const BITMAPINFOHEADER& h) {
    std::string out;
    putU32(out, h.biSize);
    putU32(out, uint32_t(h.biWidth));
    putU32(out, uint32_t(h.biHeight));
    putU16(out, h.biPlanes);
    putU16(out, h.biBitCount);
    putU32(out, h.biCompression);
    putU32(out, h.biSizeImage);
    putU32(out, uint32_t(h.biXPelsPerMeter));
    putU32(out, uint32_t(h.biYPelsPerMeter));
    putU32(out, h.biClrUsed);
    putU32(out, h.biClrImportant);
    return out;
}

void ResourceWriter::addLanguage(int32_t languageId) {
    for (const Block& block : m_blocks) {
        if (block.languageId == languageId) {
            return;
        }
    }
    m_blocks.push_back(Block{languageId, {}});
}

// The loop always finds the block because addLanguage has just added it when absent. The count
// check runs before the entry is added, so a full section raises the error instead of wrapping the
// count to 0.
ResourceWriter::Section& ResourceWriter::section(int32_t languageId, uint32_t type) {
    addLanguage(languageId);
    for (Block& block : m_blocks) {
        if (block.languageId == languageId) {
            Section& s = block.sections[type];
            if (s.count == std::numeric_limits<uint32_t>::max()) {
                throw std::length_error("too many entries in one section");
            }
            return s;
        }
    }
    throw std::logic_error("language block missing after it was added");
}

// The caller has already encoded the whole entry, so an add that throws while encoding leaves its
// section unchanged.
void ResourceWriter::append(int32_t languageId, uint32_t type, const std::string& entry) {
    Section& s = section(languageId, type);
    s.entries += entry;
    ++s.count;
}

void ResourceWriter::addString(int32_t languageId, const std::u16string& name, const std::u16string& text) {
    std::string entry;
    putStr16(entry, name, "name");
    putStr16(entry, text, "text");
    append(languageId, ResourceFile::kStrings, entry);
}

void ResourceWriter::addBitmap(int32_t languageId, const std::u16string& name, const BitmapData& bitmap) {
    std::string entry;
    putStr16(entry, name, "name");
    putBitmap(entry, bitmap, name);
    append(languageId, ResourceFile::kBitmaps, entry);
}

void ResourceWriter::addBlob(int32_t languageId, const std::u16string& name, const BlobData& blob) {
    std::string entry;
    putStr16(entry, name, "name");
    putU32(entry, blob.first);
    putU32(entry, blob.second);
    putBytes(entry, blob.data, name);
    append(languageId, ResourceFile::kBlobs, entry);
}

void ResourceWriter::addIcon(int32_t languageId, const std::u16string& name, const IconData& icon) {
    std::string entry;
    putStr16(entry, name, "name");
    putBytes(entry, icon.data, name);
    append(languageId, ResourceFile::kIcons, entry);
}

void ResourceWriter::addImageList(int32_t languageId, const std::u16string& name, const ImageListData& list) {
    std::string entry;
    putStr16(entry, name, "name");
    putU32(entry, list.imageWidth);
    putU32(entry, list.imageHeight);
    putBitmap(entry, list.strip, name);
    append(languageId, ResourceFile::kImageLists, entry);
}

// The size is checked before anything is encoded. A negative size is stored as its 16-bit
// two's-complement pattern: -12 becomes F4 FF.
void ResourceWriter::addFont(int32_t languageId, const std::u16string& name, const FontSpecification& font) {
    if (font.pointSize() < std::numeric_limits<int16_t>::min() ||
        font.pointSize() > std::numeric_limits<int16_t>::max()) {
        throw std::length_error("font size does not fit 16 bits: " + tvp::toUtf8(name));
    }
    std::string entry;
    putStr16(entry, name, "name");
    putStr16(entry, font.face(), "face");
    putU16(entry, uint16_t(int16_t(font.pointSize())));
    putU32(entry, font.styleBits());
    putU32(entry, font.styleMask());
    // A font without a colour is stored with the value 0xFF000000 in place of one.
    putU32(entry, font.color() ? *font.color() : 0xFF000000u);
    append(languageId, ResourceFile::kFonts, entry);
}

std::string ResourceWriter::bytes() const {
    // The file begins with its 8-byte tag and then the 32-bit block count, which can count blocks
    // that have no entries.
    std::string out("TVKuRSRC", 8);
    putU32(out, uint32_t(m_blocks.size()));
    for (const Block& block : m_blocks) {
        std::string payload;
        // Sections are written in type order 0 to 5 and empty ones are left out, so a block
        // without entries has an empty payload of length 0.
        for (uint32_t type = 0; type < 6; ++type) {
            const Section& s = block.sections[type];
            if (s.count == 0) {
                continue;
            }
            putU32(payload, type);
            putU32(payload, s.count);
            payload += s.entries;
        }
        if (payload.size() > std::numeric_limits<uint32_t>::max()) {
            throw std::length_error("language block larger than 4 GiB");
        }
        putU32(out, uint32_t(block.languageId));
        putU32(out, uint32_t(payload.size()));
        out += payload;
    }
    return out;
}

} // namespace tavui
