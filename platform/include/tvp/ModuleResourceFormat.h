// The resource format of this platform's modules. The build's resource generator (tools/modrsrc)
// writes it and FindResource, LoadTypeLib and LoadLibraryEx with LOAD_LIBRARY_AS_DATAFILE read it; this
// header is the one description they share.
//
// A module carries its resources as plain data in one ELF section, kSectionName, of type SHT_NOTE and
// flags SHF_ALLOC. Being allocated, the section is mapped with the module, and the linker gives it a
// PT_NOTE program header, so a loaded module's own resources are found in memory through its program
// headers; a module file that is only read, never loaded, is found through its section headers by
// name. Nothing in the section is a pointer: every position is an offset within the table, so reading
// needs neither relocation nor running any of the module's code.
//
// The section holds one ELF note (all numbers little-endian):
//   u32 namesz = kNoteNameSize, u32 descsz, u32 type = kNoteType,
//   the owner name kNoteName with its terminating NUL, padded to kNoteDescAt,
//   the table (descsz bytes, a multiple of 8).
// The table:
//   header   kHeaderSize bytes: magic kMagic, u32 version, u32 table size (the bytes of the table,
//            never more than descsz), u32 entry count, u32 offset of the first entry.
//   entries  entry count records of kEntrySize bytes, back to back:
//              type key, name key (each u32 value, u32 length; see below),
//              u32 language (a LANGID, at most 0xFFFF), u32 data offset, u32 data size.
//   text and data, anywhere after the last entry and within the table size.
// A key of length 0 is a number (value 1..0xFFFF, what MAKEINTRESOURCE makes); a key of length n > 0
// is a text of n UTF-16LE units, without NUL, at table offset value; such names never start with '#',
// which would read as a number. Texts compare without regard to case. A type, name and language
// appear together at most once. No text or data range may reach into the header or the entries.
#pragma once

#include <cstdint>

namespace tvp::modres {

constexpr char kSectionName[] = ".note.tavui.resources";
constexpr char kNoteName[] = "TAVUI.RSRC";
constexpr uint32_t kNoteNameSize = sizeof kNoteName; // 11, with the NUL
constexpr uint32_t kNoteType = 1;
constexpr uint32_t kNoteHeaderSize = 12;
// The table starts 8-aligned within the note whether a reader pads notes to 4 or to 8 bytes.
constexpr uint32_t kNoteDescAt = 24;

constexpr char kMagic[8] = {'T', 'V', 'M', 'O', 'D', 'R', 'E', 'S'};
constexpr uint32_t kFormatVersion = 1;
constexpr uint32_t kHeaderSize = 24;
constexpr uint32_t kEntrySize = 28;
constexpr uint32_t kMaxKeyLength = 0xFFFF;
constexpr uint32_t kMaxLanguage = 0xFFFF;

// Header field offsets.
namespace header {
constexpr uint32_t kMagicAt = 0;
constexpr uint32_t kVersion = 8;
constexpr uint32_t kTableSize = 12;
constexpr uint32_t kEntryCount = 16;
constexpr uint32_t kEntriesOffset = 20;
} // namespace header

// Entry field offsets.
namespace entry {
constexpr uint32_t kTypeValue = 0;
constexpr uint32_t kTypeLength = 4;
constexpr uint32_t kNameValue = 8;
constexpr uint32_t kNameLength = 12;
constexpr uint32_t kLanguage = 16;
constexpr uint32_t kDataOffset = 20;
constexpr uint32_t kDataSize = 24;
} // namespace entry

} // namespace tvp::modres
