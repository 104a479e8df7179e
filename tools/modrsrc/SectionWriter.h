// Builds the bytes of a module's resource section (tvp/ModuleResourceFormat.h). The generator writes
// them into the source it emits; tests build sections of their own with it, sound ones and, by editing
// the bytes afterwards, damaged ones.
#pragma once

#include <tvp/ModuleResourceFormat.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace modrsrc {

// A resource type or name: a number (1..0xFFFF) when `text` is empty.
struct Key {
    // Used only when `text` is empty; checkKey then requires 1..0xFFFF, and buildSection writes it
    // unchanged into the entry's value field with a length field of 0.
    uint32_t number{0};
    // A non-empty text makes the key a name: its UTF-16 units are copied low byte first into the
    // table's text area, and the entry records their offset and unit count.
    std::u16string text;
};

// One table entry; type, name and language together must be unique, with the texts compared after
// folding ASCII letters to upper case.
struct Resource {
    Key type;
    Key name;
    uint16_t language{0};
    std::vector<uint8_t> data;
};

namespace detail {

// Overwrites four bytes little-endian at byte offset `at` rather than appending, so `out` must
// already be large enough; 0x01020304 becomes 04 03 02 01.
inline void put32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out[at + i] = uint8_t(value >> (8 * i));
    }
}

// Throws std::invalid_argument before any byte is laid out, so a bad key never yields a partial
// section.
inline void checkKey(const Key& key) {
    if (key.text.empty()) {
        if (key.number == 0 || key.number > 0xFFFF) {
            throw std::invalid_argument("a resource number must lie in 1..65535");
        }
        return;
    }
    // A text longer than the format's kMaxKeyLength, one starting with '#', or one holding a NUL
    // unit is refused.
    if (key.text.size() > tvp::modres::kMaxKeyLength || key.text[0] == u'#' ||
        key.text.find(u'\0') != std::u16string::npos) {
        throw std::invalid_argument("a resource name must not start with '#', hold NUL or exceed 65535 units");
    }
}

// Folds only a..z, so "icon" and "ICON" count as the same name in the duplicate check while every
// other unit compares as it is.
inline std::u16string upper(const std::u16string& text) {
    std::u16string result = text;
    for (auto& c : result) {
        c = c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c;
    }
    return result;
}

} // namespace detail

// The section: one note holding the table. Throws std::invalid_argument for a key the format cannot
// hold, a type, name and language given twice, or a section beyond 4 GiB.
inline std::vector<uint8_t> buildSection(const std::vector<Resource>& resources) {
    namespace f = tvp::modres;
    // One tuple per resource: type number and upper-cased text, name number and upper-cased text,
    // and language; a second emplace of an equal tuple reports the duplicate.
    std::set<std::tuple<uint32_t, std::u16string, uint32_t, std::u16string, uint16_t>> seen;
    for (const auto& resource : resources) {
        detail::checkKey(resource.type);
        detail::checkKey(resource.name);
        if (!seen.emplace(resource.type.number, detail::upper(resource.type.text), resource.name.number,
                          detail::upper(resource.name.text), resource.language)
                 .second) {
            throw std::invalid_argument("a resource type, name and language given twice");
        }
    }
    // Rounds up to a multiple of 8: 13 becomes 16, 16 stays 16.
    auto align8 = [](uint64_t n) { return (n + 7) / 8 * 8; };
    // Table layout: header, entries, then every text, then every data block 8-aligned.
    const uint64_t entriesEnd = f::kHeaderSize + uint64_t(resources.size()) * f::kEntrySize;
    // Offsets from here on are relative to the start of the table (the note's descriptor), not the
    // section; `t` is added only when bytes are written.
    uint64_t at = entriesEnd;
    std::vector<uint64_t> typeAt, nameAt, dataAt;
    for (const auto& resource : resources) {
        typeAt.push_back(at);
        // Two bytes per unit with no terminator or padding; a numbered key adds nothing, so its
        // recorded offset equals the next text's.
        at += resource.type.text.size() * 2;
        nameAt.push_back(at);
        at += resource.name.text.size() * 2;
    }
    for (const auto& resource : resources) {
        // Each data block starts 8-aligned; an empty block gets an aligned offset but takes no
        // bytes, so the following block may start at the same offset.
        at = align8(at);
        dataAt.push_back(at);
        at += resource.data.size();
    }
    // The table size is padded to 8 as well, so any zero bytes after the last block count as part
    // of the table.
    const uint64_t tableSize = align8(at);
    // The whole section, note header included, must fit the 32-bit size fields; this is checked in
    // 64-bit arithmetic before the narrowing casts below.
    if (f::kNoteDescAt + tableSize > 0xFFFFFFFFu) {
        throw std::invalid_argument("the resources exceed 4 GiB");
    }
    // Zero-filled, so padding and the length fields of numbered keys stay 0 without being written.
    std::vector<uint8_t> out(f::kNoteDescAt + tableSize, 0);
    // Note header in order: name size, descriptor size (the padded table size), type; the name
    // bytes follow at kNoteHeaderSize.
    detail::put32(out, 0, f::kNoteNameSize);
    detail::put32(out, 4, uint32_t(tableSize));
    detail::put32(out, 8, f::kNoteType);
    std::memcpy(out.data() + f::kNoteHeaderSize, f::kNoteName, f::kNoteNameSize);
    // Section offset where the table begins; each header and entry field below is written at `t`
    // plus its table offset.
    const size_t t = f::kNoteDescAt;
    std::memcpy(out.data() + t + f::header::kMagicAt, f::kMagic, sizeof f::kMagic);
    detail::put32(out, t + f::header::kVersion, f::kFormatVersion);
    detail::put32(out, t + f::header::kTableSize, uint32_t(tableSize));
    detail::put32(out, t + f::header::kEntryCount, uint32_t(resources.size()));
    detail::put32(out, t + f::header::kEntriesOffset, f::kHeaderSize);
    // A number goes only into the value field; a text puts its table offset in the value field and
    // its unit count in the length field, then copies the units low byte first.
    auto putKey = [&](size_t record, uint32_t valueField, uint32_t lengthField, const Key& key, uint64_t textAt) {
        if (key.text.empty()) {
            detail::put32(out, record + valueField, key.number);
            return;
        }
        detail::put32(out, record + valueField, uint32_t(textAt));
        detail::put32(out, record + lengthField, uint32_t(key.text.size()));
        for (size_t i = 0; i < key.text.size(); ++i) {
            out[t + textAt + 2 * i] = uint8_t(key.text[i]);
            out[t + textAt + 2 * i + 1] = uint8_t(key.text[i] >> 8);
        }
    };
    for (size_t i = 0; i < resources.size(); ++i) {
        // Entries follow the header back to back, in input order, each kEntrySize bytes.
        const size_t record = t + f::kHeaderSize + i * f::kEntrySize;
        putKey(record, f::entry::kTypeValue, f::entry::kTypeLength, resources[i].type, typeAt[i]);
        putKey(record, f::entry::kNameValue, f::entry::kNameLength, resources[i].name, nameAt[i]);
        detail::put32(out, record + f::entry::kLanguage, resources[i].language);
        detail::put32(out, record + f::entry::kDataOffset, uint32_t(dataAt[i]));
        detail::put32(out, record + f::entry::kDataSize, uint32_t(resources[i].data.size()));
        // Skipped for empty data, whose data() pointer may be null.
        if (!resources[i].data.empty()) {
            std::memcpy(out.data() + t + dataAt[i], resources[i].data.data(), resources[i].data.size());
        }
    }
    return out;
}

} // namespace modrsrc
