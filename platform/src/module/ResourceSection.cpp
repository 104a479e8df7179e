// Reading a module's resource section. Everything here reads outside input: a module file may be
// truncated, hostile or not a module at all, so every offset, size and count is checked (in 64-bit
// arithmetic, so that no sum wraps) before anything is read through it.
#include "ResourceSection.h"

#include <tvp/ModuleResourceFormat.h>
#include <tvp/text.h>

#include <cstring>
#include <elf.h>
#include <link.h>
#include <set>
#include <tuple>

namespace tvp::modres {

namespace {

// Larger pieces are not part of a module this platform builds; refusing them bounds what a bad file
// costs before anything is allocated.
constexpr uint64_t kMaxSectionHeaders = 1u << 18;
constexpr uint64_t kMaxNameTable = 16u << 20;
constexpr uint64_t kMaxResourceSection = 256u << 20;

uint32_t le32(const BYTE* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint64_t alignUp(uint64_t value, uint64_t alignment) {
    return (value + alignment - 1) / alignment * alignment;
}

// True when [offset, offset + length) lies within [0, size).
bool within(uint64_t offset, uint64_t length, uint64_t size) {
    return offset <= size && length <= size - offset;
}

// A key field pair of an entry; false when it breaks the rules of the format.
bool readKey(const BYTE* table, uint64_t tableSize, uint64_t textStart, uint32_t value, uint32_t length,
             std::u16string& key) {
    if (length == 0) {
        if (value == 0 || value > 0xFFFF) {
            return false;
        }
        key = u"#" + toU16(int64_t(value));
        return true;
    }
    if (length > kMaxKeyLength || value < textStart || !within(value, uint64_t(length) * 2, tableSize)) {
        return false;
    }
    std::u16string text(length, u'\0');
    for (uint32_t i = 0; i < length; ++i) {
        text[i] = char16_t(table[value + 2 * i] | table[value + 2 * i + 1] << 8);
        if (text[i] == 0) {
            return false;
        }
    }
    if (text[0] == u'#') {
        return false;
    }
    key = toUpper(text);
    return true;
}

} // namespace

std::u16string lookupKey(LPCWSTR typeOrName) {
    if (IS_INTRESOURCE(typeOrName)) {
        return u"#" + toU16(int64_t(reinterpret_cast<ULONG_PTR>(typeOrName)));
    }
    std::u16string_view text(typeOrName);
    if (text.empty() || text[0] != u'#') {
        return toUpper(text);
    }
    // "#258" names the number 258.
    uint32_t number = 0;
    if (text.size() == 1 || text.size() > 6) {
        return std::u16string();
    }
    for (char16_t c : text.substr(1)) {
        if (c < u'0' || c > u'9') {
            return std::u16string();
        }
        number = number * 10 + uint32_t(c - u'0');
    }
    if (number == 0 || number > 0xFFFF) {
        return std::u16string();
    }
    return u"#" + toU16(int64_t(number));
}

SectionState parseTable(const BYTE* table, size_t size, std::vector<ResourceEntry>& entries) {
    entries.clear();
    if (size < kHeaderSize || std::memcmp(table + header::kMagicAt, kMagic, sizeof kMagic) != 0 ||
        le32(table + header::kVersion) != kFormatVersion) {
        return SectionState::Damaged;
    }
    const uint64_t tableSize = le32(table + header::kTableSize);
    const uint64_t count = le32(table + header::kEntryCount);
    const uint64_t entriesAt = le32(table + header::kEntriesOffset);
    if (tableSize < kHeaderSize || tableSize > size || entriesAt < kHeaderSize ||
        !within(entriesAt, count * kEntrySize, tableSize)) {
        return SectionState::Damaged;
    }
    const uint64_t entriesEnd = entriesAt + count * kEntrySize;
    std::set<std::tuple<std::u16string, std::u16string, WORD>> seen;
    entries.reserve(size_t(count));
    for (uint64_t i = 0; i < count; ++i) {
        const BYTE* record = table + entriesAt + i * kEntrySize;
        ResourceEntry resource;
        const uint32_t language = le32(record + entry::kLanguage);
        const uint32_t dataAt = le32(record + entry::kDataOffset);
        const uint32_t dataSize = le32(record + entry::kDataSize);
        if (!readKey(table, tableSize, entriesEnd, le32(record + entry::kTypeValue),
                     le32(record + entry::kTypeLength), resource.type) ||
            !readKey(table, tableSize, entriesEnd, le32(record + entry::kNameValue),
                     le32(record + entry::kNameLength), resource.name) ||
            language > kMaxLanguage || dataAt < entriesEnd || !within(dataAt, dataSize, tableSize)) {
            entries.clear();
            return SectionState::Damaged;
        }
        resource.language = WORD(language);
        resource.data = table + dataAt;
        resource.size = dataSize;
        if (!seen.emplace(resource.type, resource.name, resource.language).second) {
            entries.clear();
            return SectionState::Damaged;
        }
        entries.push_back(std::move(resource));
    }
    return SectionState::Found;
}

SectionState findTableNote(const BYTE* bytes, size_t size, size_t alignment, const BYTE*& table,
                           size_t& tableSize) {
    uint64_t at = 0;
    while (size - at >= kNoteHeaderSize) {
        const uint32_t nameSize = le32(bytes + at);
        const uint32_t descSize = le32(bytes + at + 4);
        const uint32_t type = le32(bytes + at + 8);
        const uint64_t nameAt = at + kNoteHeaderSize;
        const uint64_t descAt = alignUp(nameAt + nameSize, alignment);
        if (!within(nameAt, nameSize, size) || !within(descAt, descSize, size)) {
            return SectionState::Damaged;
        }
        if (type == kNoteType && nameSize == kNoteNameSize &&
            std::memcmp(bytes + nameAt, kNoteName, kNoteNameSize) == 0) {
            table = bytes + descAt;
            tableSize = descSize;
            return SectionState::Found;
        }
        // The last note of a section need not carry its trailing padding.
        at = std::min<uint64_t>(alignUp(descAt + descSize, alignment), size);
    }
    return SectionState::Absent;
}

bool MemorySource::read(uint64_t offset, void* out, size_t length) const {
    if (!within(offset, length, m_size)) {
        return false;
    }
    if (length == 0) {
        return true; // an empty piece may come with no buffer at all
    }
    std::memcpy(out, m_bytes + offset, length);
    return true;
}

SectionState readResourceSection(const ByteSource& file, SectionBytes& section) {
    // The platform runs little-endian, so the ELF records of a little-endian file read as they are.
    Elf64_Ehdr header;
    if (!file.read(0, &header, sizeof header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB ||
        header.e_ident[EI_VERSION] != EV_CURRENT || (header.e_type != ET_DYN && header.e_type != ET_EXEC) ||
        header.e_ehsize != sizeof(Elf64_Ehdr)) {
        return SectionState::Damaged;
    }
    const uint64_t fileSize = file.size();
    if (header.e_shoff == 0) {
        // No section headers at all: a sound file, but nothing names a resource section in it.
        return header.e_shnum == 0 ? SectionState::Absent : SectionState::Damaged;
    }
    if (header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shoff < sizeof(Elf64_Ehdr)) {
        return SectionState::Damaged;
    }
    // More than 0xFF00 sections keep their count in the first header's size, and a name table index
    // beyond that range in its link field.
    Elf64_Shdr first;
    if (!file.read(header.e_shoff, &first, sizeof first)) {
        return SectionState::Damaged;
    }
    const uint64_t count = header.e_shnum != 0 ? header.e_shnum : first.sh_size;
    const uint64_t namesIndex = header.e_shstrndx != SHN_XINDEX ? header.e_shstrndx : first.sh_link;
    if (count == 0 || count > kMaxSectionHeaders ||
        !within(header.e_shoff, count * sizeof(Elf64_Shdr), fileSize) || namesIndex == SHN_UNDEF ||
        namesIndex >= count) {
        return SectionState::Damaged;
    }
    std::vector<Elf64_Shdr> headers(static_cast<size_t>(count));
    if (!file.read(header.e_shoff, headers.data(), size_t(count) * sizeof(Elf64_Shdr))) {
        return SectionState::Damaged;
    }
    const Elf64_Shdr& namesHeader = headers[size_t(namesIndex)];
    if (namesHeader.sh_type != SHT_STRTAB || namesHeader.sh_size > kMaxNameTable ||
        !within(namesHeader.sh_offset, namesHeader.sh_size, fileSize)) {
        return SectionState::Damaged;
    }
    std::vector<char> names(size_t(namesHeader.sh_size));
    if (!file.read(namesHeader.sh_offset, names.data(), names.size())) {
        return SectionState::Damaged;
    }
    const Elf64_Shdr* found = nullptr;
    for (const Elf64_Shdr& candidate : headers) {
        if (candidate.sh_name >= names.size()) {
            return SectionState::Damaged;
        }
        const char* name = names.data() + candidate.sh_name;
        size_t room = names.size() - candidate.sh_name;
        if (strnlen(name, room) == room) {
            return SectionState::Damaged; // the name runs off the end of the table
        }
        if (std::strcmp(name, kSectionName) != 0) {
            continue;
        }
        if (found) {
            return SectionState::Damaged; // two tables: which one holds would be a guess
        }
        found = &candidate;
    }
    if (!found) {
        return SectionState::Absent;
    }
    // The section must hold file bytes of its own: not past the end, not over the ELF header or the
    // section headers, and not of a size no module of this platform has.
    const uint64_t headersEnd = header.e_shoff + count * sizeof(Elf64_Shdr);
    if (found->sh_type != SHT_NOTE || found->sh_size > kMaxResourceSection ||
        !within(found->sh_offset, found->sh_size, fileSize) || found->sh_offset < sizeof(Elf64_Ehdr) ||
        (found->sh_offset < headersEnd && found->sh_offset + found->sh_size > header.e_shoff)) {
        return SectionState::Damaged;
    }
    section.bytes.resize(size_t(found->sh_size));
    section.alignment = found->sh_addralign == 8 ? 8 : 4;
    if (!file.read(found->sh_offset, section.bytes.data(), section.bytes.size())) {
        return SectionState::Damaged;
    }
    return SectionState::Found;
}

SectionState findLoadedTable(const void* base, const BYTE*& table, size_t& tableSize) {
    struct Search {
        const void* base;
        const BYTE* table{nullptr};
        size_t tableSize{0};
        SectionState state{SectionState::Absent};
    } search{base};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* context) {
            auto* search = static_cast<Search*>(context);
            // A module's handle is where its lowest loadable segment is mapped.
            ElfW(Addr) lowest = ~ElfW(Addr)(0);
            for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
                if (info->dlpi_phdr[i].p_type == PT_LOAD && info->dlpi_phdr[i].p_vaddr < lowest) {
                    lowest = info->dlpi_phdr[i].p_vaddr;
                }
            }
            if (lowest == ~ElfW(Addr)(0) || reinterpret_cast<const void*>(info->dlpi_addr + lowest) != search->base) {
                return 0;
            }
            for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& segment = info->dlpi_phdr[i];
                if (segment.p_type != PT_NOTE) {
                    continue;
                }
                const auto* bytes = reinterpret_cast<const BYTE*>(info->dlpi_addr + segment.p_vaddr);
                SectionState state = findTableNote(bytes, size_t(segment.p_memsz), segment.p_align == 8 ? 8 : 4,
                                                   search->table, search->tableSize);
                if (state != SectionState::Absent) {
                    search->state = state;
                    return 1;
                }
            }
            return 1;
        },
        &search);
    table = search.table;
    tableSize = search.tableSize;
    return search.state;
}

} // namespace tvp::modres
