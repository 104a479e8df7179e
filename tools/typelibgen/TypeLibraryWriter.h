// Writes a library description in the platform's binary type-library format.
#pragma once

#include "LibraryDescription.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace typelibgen {

class TypeLibraryWriter {
public:
    explicit TypeLibraryWriter(const LibraryDescription& library) : m_library(library) {}
    std::vector<uint8_t> write();

private:
    // Where each table of the file starts, and how many records it has.
    struct Layout {
        uint32_t typeCount{0};
        uint32_t functionCount{0};
        uint32_t paramCount{0};
        uint32_t implCount{0};
        uint32_t stringsOffset{0};
        uint32_t typesOffset{0};
        uint32_t functionsOffset{0};
        uint32_t paramsOffset{0};
        uint32_t implsOffset{0};
        uint32_t textOffset{0};
        uint32_t fileSize{0};
    };
    // The next free record of each table while the types are written.
    struct Cursor {
        uint32_t function{0};
        uint32_t param{0};
        uint32_t impl{0};
    };

    // The steps of write: number the strings and count the records, then fill each table.
    Layout plan();
    void writeHeader(std::vector<uint8_t>& out, const Layout& layout);
    void writeStrings(std::vector<uint8_t>& out, const Layout& layout) const;
    void writeType(std::vector<uint8_t>& out, const Layout& layout, size_t index, Cursor& cursor);
    void writeFunction(std::vector<uint8_t>& out, const Layout& layout, const Function& function, Cursor& cursor);

    uint32_t stringIndex(const std::string& text);
    static void put16(std::vector<uint8_t>& out, size_t at, uint16_t value);
    static void put32(std::vector<uint8_t>& out, size_t at, uint32_t value);
    static void putGuid(std::vector<uint8_t>& out, size_t at, const Guid& guid);
    static void putTypeRef(std::vector<uint8_t>& out, size_t at, const TypeRef& type);

    const LibraryDescription& m_library;
    std::vector<std::u16string> m_strings;
    std::map<std::string, uint32_t> m_stringIndex;
};

} // namespace typelibgen
