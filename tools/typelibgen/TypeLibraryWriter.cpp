// Writes the binary type-library format described in platform/include/tvp/TypeLibraryFormat.h.
#include "TypeLibraryWriter.h"

#include <tvp/TypeLibraryFormat.h>

#include <cstring>

namespace typelibgen {

namespace fmt = tvp::typelib;

namespace {

// The description is ASCII or UTF-8; names and documentation become UTF-16.
std::u16string widen(const std::string& text) {
    // Decodes UTF-8 by its lead byte into a code point, then emits one UTF-16 unit or a surrogate
    // pair. A lead byte whose sequence would run past the end is copied as a single unit.
    std::u16string out;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        uint32_t code = c;
        size_t length = 1;
        if (c >= 0xF0 && i + 3 < text.size() + 0) {
            code = ((c & 0x07u) << 18) | ((text[i + 1] & 0x3Fu) << 12) | ((text[i + 2] & 0x3Fu) << 6) |
                   (text[i + 3] & 0x3Fu);
            length = 4;
        } else if (c >= 0xE0 && i + 2 < text.size()) {
            code = ((c & 0x0Fu) << 12) | ((text[i + 1] & 0x3Fu) << 6) | (text[i + 2] & 0x3Fu);
            length = 3;
        } else if (c >= 0xC0 && i + 1 < text.size()) {
            code = ((c & 0x1Fu) << 6) | (text[i + 1] & 0x3Fu);
            length = 2;
        }
        // Code points above U+FFFF are split into a pair: U+1F600 minus 0x10000 is 0xF600, which
        // gives 0xD83D and 0xDE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            out += char16_t(0xD800 + (code >> 10));
            out += char16_t(0xDC00 + (code & 0x3FF));
        } else {
            out += char16_t(code);
        }
        i += length;
    }
    return out;
}

} // namespace

// Interns strings: equal texts share one index, numbered in order of first request, and an empty
// text is never stored but maps to kNone. plan() requests every string before sizing the file, so
// any new string the writers emit must also be requested there.
uint32_t TypeLibraryWriter::stringIndex(const std::string& text) {
    if (text.empty()) {
        return fmt::kNone;
    }
    auto it = m_stringIndex.find(text);
    if (it != m_stringIndex.end()) {
        return it->second;
    }
    uint32_t index = uint32_t(m_strings.size());
    m_strings.push_back(widen(text));
    m_stringIndex[text] = index;
    return index;
}

// Little-endian, low byte first: 0x1234 is written as 0x34 then 0x12. out must already cover the
// target bytes, because the writes index directly.
void TypeLibraryWriter::put16(std::vector<uint8_t>& out, size_t at, uint16_t value) {
    out[at] = uint8_t(value);
    out[at + 1] = uint8_t(value >> 8);
}

void TypeLibraryWriter::put32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out[at + size_t(i)] = uint8_t(value >> (8 * i));
    }
}

// Writes the usual 16-byte in-memory GUID: three little-endian numbers followed by the eight data4
// bytes as they are.
void TypeLibraryWriter::putGuid(std::vector<uint8_t>& out, size_t at, const Guid& guid) {
    put32(out, at, guid.data1);
    put16(out, at + 4, guid.data2);
    put16(out, at + 6, guid.data3);
    std::memcpy(out.data() + at + 8, guid.data4, 8);
}

// A userType below zero, which marks a type that is not user-defined, is written as kNone.
void TypeLibraryWriter::putTypeRef(std::vector<uint8_t>& out, size_t at, const TypeRef& type) {
    put16(out, at + fmt::typeref::kVarType, type.vt);
    put16(out, at + fmt::typeref::kIndirection, type.indirection);
    put32(out, at + fmt::typeref::kUserType, type.userType < 0 ? fmt::kNone : uint32_t(type.userType));
}

// Sizes the whole file in one pass. The string table's size depends on how many strings were
// interned, so all strings are interned first. The sections then follow in this order: header,
// string records, type, function, parameter and implementation records, and finally the UTF-16
// text.
TypeLibraryWriter::Layout TypeLibraryWriter::plan() {
    // Strings are numbered as they are met: the library's first, then each type's, function's and
    // parameter's in order.
    stringIndex(m_library.name);
    stringIndex(m_library.doc);
    Layout layout;
    for (const auto& type : m_library.types) {
        stringIndex(type.name);
        stringIndex(type.doc);
        layout.functionCount += uint32_t(type.functions.size());
        layout.implCount += uint32_t(type.implemented.size());
        for (const auto& function : type.functions) {
            stringIndex(function.name);
            stringIndex(function.doc);
            layout.paramCount += uint32_t(function.params.size());
            for (const auto& param : function.params) {
                stringIndex(param.name);
            }
        }
    }
    layout.typeCount = uint32_t(m_library.types.size());
    layout.stringsOffset = fmt::kHeaderSize;
    // With 10 strings, for example, the type records start 10 string records after the header.
    layout.typesOffset = layout.stringsOffset + uint32_t(m_strings.size()) * fmt::kStringRecordSize;
    layout.functionsOffset = layout.typesOffset + layout.typeCount * fmt::kTypeRecordSize;
    layout.paramsOffset = layout.functionsOffset + layout.functionCount * fmt::kFunctionRecordSize;
    layout.implsOffset = layout.paramsOffset + layout.paramCount * fmt::kParamRecordSize;
    layout.textOffset = layout.implsOffset + layout.implCount * fmt::kImplRecordSize;
    uint32_t textSize = 0;
    for (const auto& text : m_strings) {
        // Each UTF-16 unit takes two bytes. No terminator is stored, because the length lives in
        // the string record.
        textSize += uint32_t(text.size()) * 2;
    }
    layout.fileSize = layout.textOffset + textSize;
    return layout;
}

// The name and doc indexes here were already handed out in plan, so stringIndex adds nothing new.
void TypeLibraryWriter::writeHeader(std::vector<uint8_t>& out, const Layout& layout) {
    std::memcpy(out.data(), fmt::kMagic, sizeof fmt::kMagic);
    put32(out, fmt::header::kVersion, fmt::kFormatVersion);
    put32(out, fmt::header::kFileSize, layout.fileSize);
    put32(out, fmt::header::kStringCount, uint32_t(m_strings.size()));
    put32(out, fmt::header::kStringsOffset, layout.stringsOffset);
    put32(out, fmt::header::kTypeCount, layout.typeCount);
    put32(out, fmt::header::kTypesOffset, layout.typesOffset);
    put32(out, fmt::header::kFunctionCount, layout.functionCount);
    put32(out, fmt::header::kFunctionsOffset, layout.functionsOffset);
    put32(out, fmt::header::kParamCount, layout.paramCount);
    put32(out, fmt::header::kParamsOffset, layout.paramsOffset);
    put32(out, fmt::header::kImplCount, layout.implCount);
    put32(out, fmt::header::kImplsOffset, layout.implsOffset);
    putGuid(out, fmt::header::kLibraryGuid, m_library.guid);
    put32(out, fmt::header::kLcid, m_library.lcid);
    put16(out, fmt::header::kMajor, m_library.major);
    put16(out, fmt::header::kMinor, m_library.minor);
    put16(out, fmt::header::kSysKind, 3);    // SYS_WIN64: the library describes 64-bit interfaces
    put16(out, fmt::header::kLibFlags, 0x8); // LIBFLAG_FHASDISKIMAGE
    put32(out, fmt::header::kName, stringIndex(m_library.name));
    put32(out, fmt::header::kDoc, stringIndex(m_library.doc));
    put32(out, fmt::header::kHelpFile, fmt::kNone);
    put32(out, fmt::header::kHelpContext, 0);
}

// Each string record holds its text's byte offset and its length in UTF-16 units rather than
// bytes. The texts are packed in index order from textOffset.
void TypeLibraryWriter::writeStrings(std::vector<uint8_t>& out, const Layout& layout) const {
    uint32_t text = layout.textOffset;
    for (size_t i = 0; i < m_strings.size(); ++i) {
        size_t at = layout.stringsOffset + i * fmt::kStringRecordSize;
        put32(out, at, text);
        put32(out, at + 4, uint32_t(m_strings[i].size()));
        for (char16_t c : m_strings[i]) {
            put16(out, text, uint16_t(c));
            text += 2;
        }
    }
}

// Records go at the cursor's positions, and the cursor then advances, so the functions of all
// types lie contiguously in type order. firstParam points at this function's own run of
// parameters.
void TypeLibraryWriter::writeFunction(std::vector<uint8_t>& out, const Layout& layout, const Function& function,
                                      Cursor& cursor) {
    size_t f = layout.functionsOffset + size_t(cursor.function++) * fmt::kFunctionRecordSize;
    put32(out, f + fmt::function::kMemberId, uint32_t(function.memberId));
    put16(out, f + fmt::function::kInvokeKind, function.invokeKind);
    put16(out, f + fmt::function::kFuncFlags, function.funcFlags);
    put32(out, f + fmt::function::kName, stringIndex(function.name));
    put32(out, f + fmt::function::kDoc, stringIndex(function.doc));
    put32(out, f + fmt::function::kHelpContext, 0);
    put16(out, f + fmt::function::kVtableIndex, function.vtableIndex);
    put32(out, f + fmt::function::kFirstParam, cursor.param);
    put32(out, f + fmt::function::kParamCount, uint32_t(function.params.size()));
    putTypeRef(out, f + fmt::function::kResult, function.result);
    for (const auto& param : function.params) {
        size_t p = layout.paramsOffset + size_t(cursor.param++) * fmt::kParamRecordSize;
        put32(out, p + fmt::param::kName, stringIndex(param.name));
        put16(out, p + fmt::param::kFlags, param.flags);
        putTypeRef(out, p + fmt::param::kType, param.type);
    }
}

// The first-function and first-implementation fields take the cursor before the loops below
// advance it, which is why the header fields are written first.
void TypeLibraryWriter::writeType(std::vector<uint8_t>& out, const Layout& layout, size_t index, Cursor& cursor) {
    const Type& type = m_library.types[index];
    size_t at = layout.typesOffset + index * fmt::kTypeRecordSize;
    // 3 and 5 are TKIND_INTERFACE and TKIND_COCLASS.
    put16(out, at + fmt::type::kKind, type.kind == Type::Interface ? 3 : 5); // TKIND_INTERFACE, TKIND_COCLASS
    put16(out, at + fmt::type::kFlags, type.typeFlags);
    putGuid(out, at + fmt::type::kGuid, type.guid);
    put32(out, at + fmt::type::kName, stringIndex(type.name));
    put32(out, at + fmt::type::kDoc, stringIndex(type.doc));
    put32(out, at + fmt::type::kHelpContext, 0);
    put16(out, at + fmt::type::kMajor, 0);
    put16(out, at + fmt::type::kMinor, 0);
    put32(out, at + fmt::type::kBase, type.base < 0 ? fmt::kNone : uint32_t(type.base));
    put32(out, at + fmt::type::kFirstFunction, cursor.function);
    put32(out, at + fmt::type::kFunctionCount, uint32_t(type.functions.size()));
    put32(out, at + fmt::type::kFirstImpl, cursor.impl);
    put32(out, at + fmt::type::kImplCount, uint32_t(type.implemented.size()));
    put32(out, at + fmt::type::kAttributes,
          (type.external ? fmt::type::kExternal : 0) | (type.dual ? fmt::type::kDual : 0));
    for (const auto& function : type.functions) {
        writeFunction(out, layout, function, cursor);
    }
    // The first implemented interface is flagged as the default one; interfaces have an empty list
    // and write nothing here.
    for (size_t k = 0; k < type.implemented.size(); ++k) {
        size_t im = layout.implsOffset + size_t(cursor.impl++) * fmt::kImplRecordSize;
        put32(out, im + fmt::impl::kType, uint32_t(type.implemented[k]));
        put32(out, im + fmt::impl::kFlags, k == 0 ? 0x1u : 0u); // IMPLTYPEFLAG_FDEFAULT
    }
}

// The buffer is zero-filled to the planned size, so any field not written reads as zero. Types are
// written in index order, which the cursor-based record positions require.
std::vector<uint8_t> TypeLibraryWriter::write() {
    const Layout layout = plan();
    std::vector<uint8_t> out(layout.fileSize, 0);
    writeHeader(out, layout);
    writeStrings(out, layout);
    Cursor cursor;
    for (size_t t = 0; t < m_library.types.size(); ++t) {
        writeType(out, layout, t, cursor);
    }
    return out;
}

} // namespace typelibgen
