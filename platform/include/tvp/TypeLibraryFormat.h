// The binary type-library format of this platform. The build's generator (tools/typelibgen) writes it
// and LoadTypeLib reads it; this header is the one description both use.
//
// All numbers are little-endian. A file is a header followed by five tables; every table is an array
// of fixed-size records at the offset the header gives:
//   strings    {u32 offset, u32 length in UTF-16 units}, pointing into the file (UTF-16LE text)
//   types      one per interface, coclass or external interface (the automation base interfaces that
//              the library refers to but does not list)
//   functions  the functions each interface declares itself, in vtable order
//   params     the parameters of each function in declaration order, a [retval] one last
//   impls      the interfaces each coclass implements
// A string index or type index of 0xFFFFFFFF stands for "none". Interfaces describe their functions
// the way the vtable has them (HRESULT result, [out, retval] parameter); the dispatch view of a dual
// interface (all inherited functions, the retval as result) is derived when the library is read.
#pragma once

#include <cstdint>

namespace tvp::typelib {

constexpr char kMagic[8] = {'T', 'V', 'T', 'Y', 'P', 'L', 'I', 'B'};
constexpr uint32_t kFormatVersion = 1;
constexpr uint32_t kNone = 0xFFFFFFFFu;

constexpr uint32_t kHeaderSize = 100;
constexpr uint32_t kStringRecordSize = 8;
constexpr uint32_t kTypeRecordSize = 60;
constexpr uint32_t kFunctionRecordSize = 40;
constexpr uint32_t kParamRecordSize = 16;
constexpr uint32_t kImplRecordSize = 8;

// Header field offsets.
namespace header {
constexpr uint32_t kMagicAt = 0;
constexpr uint32_t kVersion = 8;
constexpr uint32_t kFileSize = 12;
constexpr uint32_t kStringCount = 16;
constexpr uint32_t kStringsOffset = 20;
constexpr uint32_t kTypeCount = 24;
constexpr uint32_t kTypesOffset = 28;
constexpr uint32_t kFunctionCount = 32;
constexpr uint32_t kFunctionsOffset = 36;
constexpr uint32_t kParamCount = 40;
constexpr uint32_t kParamsOffset = 44;
constexpr uint32_t kImplCount = 48;
constexpr uint32_t kImplsOffset = 52;
constexpr uint32_t kLibraryGuid = 56;
constexpr uint32_t kLcid = 72;
constexpr uint32_t kMajor = 76;
constexpr uint32_t kMinor = 78;
constexpr uint32_t kSysKind = 80;
constexpr uint32_t kLibFlags = 82;
constexpr uint32_t kName = 84;
constexpr uint32_t kDoc = 88;
constexpr uint32_t kHelpFile = 92;
constexpr uint32_t kHelpContext = 96;
} // namespace header

// Type record field offsets.
namespace type {
constexpr uint32_t kKind = 0;  // u16 TYPEKIND (TKIND_INTERFACE or TKIND_COCLASS)
constexpr uint32_t kFlags = 2; // u16 TYPEFLAGS
constexpr uint32_t kGuid = 4;
constexpr uint32_t kName = 20;
constexpr uint32_t kDoc = 24;
constexpr uint32_t kHelpContext = 28;
constexpr uint32_t kMajor = 32;
constexpr uint32_t kMinor = 34;
constexpr uint32_t kBase = 36; // type index of the base interface
constexpr uint32_t kFirstFunction = 40;
constexpr uint32_t kFunctionCount = 44;
constexpr uint32_t kFirstImpl = 48;
constexpr uint32_t kImplCount = 52;
constexpr uint32_t kAttributes = 56; // kExternal, kDual
constexpr uint32_t kExternal = 0x1;
constexpr uint32_t kDual = 0x2;
} // namespace type

// Function record field offsets.
namespace function {
constexpr uint32_t kMemberId = 0;
constexpr uint32_t kInvokeKind = 4; // u16 INVOKEKIND
constexpr uint32_t kFuncFlags = 6;  // u16 FUNCFLAGS
constexpr uint32_t kName = 8;
constexpr uint32_t kDoc = 12;
constexpr uint32_t kHelpContext = 16;
constexpr uint32_t kVtableIndex = 20; // u16: slot in the interface's whole vtable
constexpr uint32_t kFirstParam = 24;
constexpr uint32_t kParamCount = 28;
constexpr uint32_t kResult = 32; // type reference
} // namespace function

// Parameter record field offsets.
namespace param {
constexpr uint32_t kName = 0;
constexpr uint32_t kFlags = 4; // u16 PARAMFLAG_*
constexpr uint32_t kType = 8;  // type reference
} // namespace param

// A type reference (8 bytes): u16 VARTYPE, u16 count of pointer levels around it, u32 type index
// (for VT_USERDEFINED, else kNone).
namespace typeref {
constexpr uint32_t kVarType = 0;
constexpr uint32_t kIndirection = 2;
constexpr uint32_t kUserType = 4;
} // namespace typeref

// Impl record field offsets.
namespace impl {
constexpr uint32_t kType = 0;
constexpr uint32_t kFlags = 4; // IMPLTYPEFLAG_*
} // namespace impl

} // namespace tvp::typelib
