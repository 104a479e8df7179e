// Reading a module's resource section (tvp/ModuleResourceFormat.h): the table inside it, the section in
// a module file read as bytes, and the section of a module the process has loaded.
#pragma once

#include <windef.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tvp::modres {

// One resource of a table. Type and name are lookup keys ("#n" for numbers, texts in upper case); the
// data points into the bytes the table was read from.
struct ResourceEntry {
    std::u16string type;
    std::u16string name;
    WORD language;
    const BYTE* data;
    DWORD size;
};

// The lookup key of a resource type or name given to FindResource: "#n" for MAKEINTRESOURCE numbers and
// for texts "#digits" that spell one, the text in upper case otherwise. Empty for a text that cannot
// name any resource ("#" with no number or one out of range).
std::u16string lookupKey(LPCWSTR typeOrName);

enum class SectionState {
    Found,   // a table was found and every part of it checked
    Absent,  // the input is sound but holds no resource table
    Damaged, // the input is not what it claims to be: a bound, count or field is out of range
};

// Checks a whole table and lists its resources; Damaged when any offset, size, count or key is out of
// range, or a type, name and language appear twice.
SectionState parseTable(const BYTE* table, size_t size, std::vector<ResourceEntry>& entries);

// Walks the ELF notes in `bytes` (notes padded to `alignment`, 4 or 8) for the resource table's note.
SectionState findTableNote(const BYTE* bytes, size_t size, size_t alignment, const BYTE*& table,
                           size_t& tableSize);

// Bytes that can be read at offsets: a file or a buffer.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual uint64_t size() const = 0;
    // Copies `length` bytes from `offset`; false when they are not all there.
    virtual bool read(uint64_t offset, void* out, size_t length) const = 0;
};

class MemorySource final : public ByteSource {
public:
    MemorySource(const void* bytes, size_t size) : m_bytes(static_cast<const BYTE*>(bytes)), m_size(size) {}
    uint64_t size() const override { return m_size; }
    bool read(uint64_t offset, void* out, size_t length) const override;

private:
    const BYTE* m_bytes;
    size_t m_size;
};

// The resource section of a module file: its bytes and the alignment its notes are padded to.
struct SectionBytes {
    std::vector<BYTE> bytes;
    size_t alignment{4};
};

// Reads the resource section of an ELF64 little-endian executable or shared object by its section
// headers, checking every offset, size and count against the size of the input. Absent when the file
// is a sound module without the section; Damaged when it is not such a module at all.
SectionState readResourceSection(const ByteSource& file, SectionBytes& section);

// The resource table of a module mapped into this process, found through its PT_NOTE program headers.
// Absent when `base` is no loaded module or the module has no resources.
SectionState findLoadedTable(const void* base, const BYTE*& table, size_t& tableSize);

} // namespace tvp::modres
