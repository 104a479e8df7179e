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
