// Writes resource repository files: the languages in the order they were added, each block with one
// section per kind of entry. Used by the rsrc tool and by code that makes repositories for tests.
#pragma once

#include "resources/ResourceSet.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tavui {

class ResourceWriter {
public:
    // Adds a language block (once per id; later calls find the same block). Every add below adds the
    // language when needed.
    void addLanguage(int32_t languageId);

    // Names and texts hold at most 32767 UTF-16 units, counts and lengths fit 32 bits, a font's point
    // size fits 16 bits; anything larger raises std::length_error naming the entry.
    void addString(int32_t languageId, const std::u16string& name, const std::u16string& text);
    void addBitmap(int32_t languageId, const std::u16string& name, const BitmapData& bitmap);
    void addBlob(int32_t languageId, const std::u16string& name, const BlobData& blob);
    void addIcon(int32_t languageId, const std::u16string& name, const IconData& icon);
    void addImageList(int32_t languageId, const std::u16string& name, const ImageListData& list);
    void addFont(int32_t languageId, const std::u16string& name, const FontSpecification& font);

    // The whole file.
    std::string bytes() const;

    // The 40 bytes of a bitmap header, little-endian, as bitmap entries and icon images store it.
    static std::string infoHeaderBytes(const BITMAPINFOHEADER& header);

private:
    struct Section {
        uint32_t count{0};
        std::string entries;
    };
    struct Block {
        int32_t languageId;
        Section sections[6];
    };

    Section& section(int32_t languageId, uint32_t type);
    // Adds one encoded entry to a section of a language block.
    void append(int32_t languageId, uint32_t type, const std::string& entry);

    std::vector<Block> m_blocks;
};

} // namespace tavui
