// Module resource reader: any bytes, read as a module file, are refused or give a resource table whose
// every entry lies within what was read. The same bytes are also read as a note run and as a bare
// table, so that the table checks are reached without the fuzzer having to build an ELF file first.
#include "platform/src/module/ResourceSection.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Reads every byte of every entry, so that an entry pointing outside its table is caught by the
// address sanitizer rather than trusted.
unsigned touch(const std::vector<tvp::modres::ResourceEntry>& entries) {
    unsigned sum = 0;
    for (const auto& entry : entries) {
        for (DWORD i = 0; i < entry.size; ++i) {
            sum += entry.data[i];
        }
        sum += unsigned(entry.type.size() + entry.name.size() + entry.language);
    }
    return sum;
}

void readNotes(const BYTE* bytes, size_t size, size_t alignment) {
    const BYTE* table = nullptr;
    size_t tableSize = 0;
    if (tvp::modres::findTableNote(bytes, size, alignment, table, tableSize) != tvp::modres::SectionState::Found) {
        return;
    }
    // The table is copied to a buffer of its own size, so that a read past its end is a sanitizer report.
    std::vector<BYTE> copy(table, table + tableSize);
    std::vector<tvp::modres::ResourceEntry> entries;
    tvp::modres::parseTable(copy.data(), copy.size(), entries);
    volatile unsigned sink = touch(entries);
    (void)sink;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tvp::modres::MemorySource file(data, size);
    tvp::modres::SectionBytes section;
    if (tvp::modres::readResourceSection(file, section) == tvp::modres::SectionState::Found) {
        readNotes(section.bytes.data(), section.bytes.size(), section.alignment);
    }
    readNotes(data, size, 4);
    readNotes(data, size, 8);
    std::vector<tvp::modres::ResourceEntry> entries;
    tvp::modres::parseTable(data, size, entries);
    volatile unsigned sink = touch(entries);
    (void)sink;
    return 0;
}
