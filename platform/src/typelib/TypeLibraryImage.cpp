// Reading and checking the binary type-library format (TypeLibraryFormat.h).
#include "TypeLibraryImage.h"

#include <tvp/TypeLibraryFormat.h>

#include <cstring>

namespace tvp {

namespace {

namespace fmt = typelib;

// Reads little-endian values at absolute offsets with bounds checks. A read that would run past
// the end returns 0 (or an empty GUID) and clears the ok flag. Because that flag never goes back
// to true, parse can read many fields in a row and check ok() once at the end.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    uint16_t u16(uint64_t at) const {
        if (at + 2 > m_size) {
            m_ok = false;
            return 0;
        }
        return uint16_t(m_data[at] | (m_data[at + 1] << 8));
    }
    uint32_t u32(uint64_t at) const {
        if (at + 4 > m_size) {
            m_ok = false;
            return 0;
        }
        return uint32_t(m_data[at]) | (uint32_t(m_data[at + 1]) << 8) | (uint32_t(m_data[at + 2]) << 16) |
               (uint32_t(m_data[at + 3]) << 24);
    }
    // Data1, Data2 and Data3 are read little-endian. The 8 bytes of Data4 are copied as they lie.
    // The 16-byte check comes first, so the inner u32/u16 reads cannot fail.
    GUID guid(uint64_t at) const {
        GUID g{};
        if (at + 16 > m_size) {
            m_ok = false;
            return g;
        }
        g.Data1 = u32(at);
        g.Data2 = u16(at + 4);
        g.Data3 = u16(at + 6);
        std::memcpy(g.Data4, m_data + at + 8, 8);
        return g;
    }
    // A table of `count` records of `recordSize` bytes at `offset` must lie inside the data.
    bool table(uint32_t offset, uint32_t count, uint32_t recordSize) const {
        // The 64-bit product and sum keep a large count from wrapping around. For example, offset
        // 0xFFFFFFF0 with count 2 of 16-byte records gives 0x100000010, which is over any size and
        // is refused. A table may not start inside the header. A zero count passes whenever the
        // offset lies between the header end and the data end.
        return uint64_t(offset) + uint64_t(count) * recordSize <= m_size && offset >= fmt::kHeaderSize;
    }
    bool ok() const { return m_ok; }
    const uint8_t* data() const { return m_data; }
    size_t size() const { return m_size; }

private:
    const uint8_t* m_data;
    size_t m_size;
    // Mutable so the const readers can record a failure.
    mutable bool m_ok{true};
};

// Only these plain type codes may appear in a TypeRef. Any value with extra flag bits set falls to
// the default and is refused.
bool knownVarType(VARTYPE vt) {
    switch (vt) {
    case VT_EMPTY:
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_ERROR:
    case VT_BOOL:
    case VT_VARIANT:
    case VT_UNKNOWN:
    case VT_DECIMAL:
    case VT_I1:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_I8:
    case VT_UI8:
    case VT_INT:
    case VT_UINT:
    case VT_VOID:
    case VT_HRESULT:
    case VT_USERDEFINED:
    case VT_LPSTR:
    case VT_LPWSTR:
        return true;
    default:
        return false;
    }
}

} // namespace

// The out value is reset first, so every failing return leaves it empty.
HRESULT TypeLibraryImage::parse(const uint8_t* data, size_t size,
                                std::shared_ptr<const TypeLibraryImage>& out) {
    out.reset();
    // The magic is compared before the header size is checked. Data of another format that is at
    // least as long as the magic therefore gets TYPE_E_UNSUPFORMAT rather than TYPE_E_INVDATAREAD.
    if (!data || size < sizeof fmt::kMagic) {
        return TYPE_E_INVDATAREAD;
    }
    if (std::memcmp(data, fmt::kMagic, sizeof fmt::kMagic) != 0) {
        return TYPE_E_UNSUPFORMAT;
    }
    if (size < fmt::kHeaderSize) {
        return TYPE_E_INVDATAREAD;
    }
    Reader r(data, size);
    if (r.u32(fmt::header::kVersion) != fmt::kFormatVersion) {
        return TYPE_E_UNSUPFORMAT;
    }
    // The recorded file size must equal the given size exactly, so trailing bytes are refused too.
    if (r.u32(fmt::header::kFileSize) != size) {
        return TYPE_E_INVDATAREAD;
    }
    uint32_t stringCount = r.u32(fmt::header::kStringCount);
    uint32_t stringsOffset = r.u32(fmt::header::kStringsOffset);
    uint32_t typeCount = r.u32(fmt::header::kTypeCount);
    uint32_t typesOffset = r.u32(fmt::header::kTypesOffset);
    uint32_t functionCount = r.u32(fmt::header::kFunctionCount);
    uint32_t functionsOffset = r.u32(fmt::header::kFunctionsOffset);
    uint32_t paramCount = r.u32(fmt::header::kParamCount);
    uint32_t paramsOffset = r.u32(fmt::header::kParamsOffset);
    uint32_t implCount = r.u32(fmt::header::kImplCount);
    uint32_t implsOffset = r.u32(fmt::header::kImplsOffset);
    // All five tables are checked before any record is read. The record reads below still go
    // through the Reader's own bounds checks.
    if (!r.table(stringsOffset, stringCount, fmt::kStringRecordSize) ||
        !r.table(typesOffset, typeCount, fmt::kTypeRecordSize) ||
        !r.table(functionsOffset, functionCount, fmt::kFunctionRecordSize) ||
        !r.table(paramsOffset, paramCount, fmt::kParamRecordSize) ||
        !r.table(implsOffset, implCount, fmt::kImplRecordSize)) {
        return TYPE_E_INVDATAREAD;
    }

    // Strings: each must lie inside the data.
    std::vector<std::u16string> strings(stringCount);
    for (uint32_t i = 0; i < stringCount; ++i) {
        // A string record holds an offset and a length in UTF-16 code units. Only the end of the
        // string data, offset plus length times 2, is checked against the data size.
        uint64_t at = uint64_t(stringsOffset) + uint64_t(i) * fmt::kStringRecordSize;
        uint32_t offset = r.u32(at);
        uint32_t length = r.u32(at + 4);
        if (uint64_t(offset) + uint64_t(length) * 2 > size) {
            return TYPE_E_INVDATAREAD;
        }
        strings[i].resize(length);
        for (uint32_t k = 0; k < length; ++k) {
            strings[i][k] = char16_t(r.u16(uint64_t(offset) + uint64_t(k) * 2));
        }
    }
    // The lambdas below flag errors here instead of returning. The type loop stops once bad is
    // set, and the check after that loop turns it into TYPE_E_INVDATAREAD.
    bool bad = false;
    // kNone means the string is absent. Any other index at or past stringCount marks the data bad.
    auto optionalString = [&](uint32_t index) -> std::optional<std::u16string> {
        if (index == fmt::kNone) {
            return std::nullopt;
        }
        if (index >= stringCount) {
            bad = true;
            return std::nullopt;
        }
        return strings[index];
    };
    // An absent string (kNone) is an error here as well.
    auto requiredString = [&](uint32_t index) -> std::u16string {
        std::optional<std::u16string> s = optionalString(index);
        if (!s) {
            bad = true;
            return std::u16string();
        }
        return *s;
    };
    // The type code must be known and the indirection at most 8. A user type index must be a valid
    // type exactly when vt is VT_USERDEFINED, and must be kNone otherwise. For example, VT_I4 with
    // userType 0 is bad.
    auto typeRef = [&](uint64_t at) {
        TypeRef ref;
        ref.vt = r.u16(at + fmt::typeref::kVarType);
        ref.indirection = r.u16(at + fmt::typeref::kIndirection);
        ref.userType = r.u32(at + fmt::typeref::kUserType);
        if (!knownVarType(ref.vt) || ref.indirection > 8 ||
            (ref.vt == VT_USERDEFINED && (ref.userType >= typeCount)) ||
            (ref.vt != VT_USERDEFINED && ref.userType != fmt::kNone)) {
            bad = true;
        }
        return ref;
    };

    auto image = std::make_shared<TypeLibraryImage>();
    image->guid = r.guid(fmt::header::kLibraryGuid);
    image->lcid = r.u32(fmt::header::kLcid);
    image->major = r.u16(fmt::header::kMajor);
    image->minor = r.u16(fmt::header::kMinor);
    uint16_t sysKind = r.u16(fmt::header::kSysKind);
    if (sysKind > SYS_WIN64) {
        return TYPE_E_INVDATAREAD;
    }
    image->sysKind = SYSKIND(sysKind);
    image->libFlags = r.u16(fmt::header::kLibFlags);
    image->name = requiredString(r.u32(fmt::header::kName));
    image->doc = optionalString(r.u32(fmt::header::kDoc));
    image->helpFile = optionalString(r.u32(fmt::header::kHelpFile));
    image->helpContext = r.u32(fmt::header::kHelpContext);

    image->types.resize(typeCount);
    // Structural errors return at once. String and TypeRef errors only set bad and end the loop
    // here.
    for (uint32_t t = 0; t < typeCount && !bad; ++t) {
        uint64_t at = uint64_t(typesOffset) + uint64_t(t) * fmt::kTypeRecordSize;
        Type& type = image->types[t];
        uint16_t kind = r.u16(at + fmt::type::kKind);
        if (kind != TKIND_INTERFACE && kind != TKIND_COCLASS) {
            return TYPE_E_INVDATAREAD;
        }
        type.kind = TYPEKIND(kind);
        type.typeFlags = r.u16(at + fmt::type::kFlags);
        type.guid = r.guid(at + fmt::type::kGuid);
        type.name = requiredString(r.u32(at + fmt::type::kName));
        type.doc = optionalString(r.u32(at + fmt::type::kDoc));
        type.helpContext = r.u32(at + fmt::type::kHelpContext);
        type.major = r.u16(at + fmt::type::kMajor);
        type.minor = r.u16(at + fmt::type::kMinor);
        type.base = r.u32(at + fmt::type::kBase);
        uint32_t attributes = r.u32(at + fmt::type::kAttributes);
        type.external = attributes & fmt::type::kExternal;
        type.dual = attributes & fmt::type::kDual;
        // Only interfaces may have a base, and it must be an existing index. A type that names
        // itself, or a loop of bases, passes here and is caught by the chain walk below.
        if (type.base != fmt::kNone && (type.base >= typeCount || type.kind != TKIND_INTERFACE)) {
            return TYPE_E_INVDATAREAD;
        }
        uint32_t firstFunction = r.u32(at + fmt::type::kFirstFunction);
        uint32_t ownFunctions = r.u32(at + fmt::type::kFunctionCount);
        // A type's functions are the contiguous slice from firstFunction of length ownFunctions.
        // With functionCount 8, first 5 and count 3 fit, but first 6 with count 3 is refused. The
        // check uses 64 bits, so the 32-bit loop bound below cannot wrap.
        if (uint64_t(firstFunction) + ownFunctions > functionCount ||
            (type.kind == TKIND_COCLASS && ownFunctions)) {
            return TYPE_E_INVDATAREAD;
        }
        for (uint32_t f = firstFunction; f < firstFunction + ownFunctions && !bad; ++f) {
            uint64_t fa = uint64_t(functionsOffset) + uint64_t(f) * fmt::kFunctionRecordSize;
            Function function;
            function.memberId = MEMBERID(r.u32(fa + fmt::function::kMemberId));
            function.invokeKind = r.u16(fa + fmt::function::kInvokeKind);
            if (function.invokeKind != INVOKE_FUNC && function.invokeKind != INVOKE_PROPERTYGET &&
                function.invokeKind != INVOKE_PROPERTYPUT && function.invokeKind != INVOKE_PROPERTYPUTREF) {
                return TYPE_E_INVDATAREAD;
            }
            function.funcFlags = r.u16(fa + fmt::function::kFuncFlags);
            function.name = requiredString(r.u32(fa + fmt::function::kName));
            function.doc = optionalString(r.u32(fa + fmt::function::kDoc));
            function.helpContext = r.u32(fa + fmt::function::kHelpContext);
            function.vtableIndex = r.u16(fa + fmt::function::kVtableIndex);
            function.result = typeRef(fa + fmt::function::kResult);
            uint32_t firstParam = r.u32(fa + fmt::function::kFirstParam);
            uint32_t params = r.u32(fa + fmt::function::kParamCount);
            // The same slice rule as for functions, with the parameter count also capped at
            // 0x7FFF.
            if (uint64_t(firstParam) + params > paramCount || params > 0x7FFF) {
                return TYPE_E_INVDATAREAD;
            }
            for (uint32_t p = firstParam; p < firstParam + params; ++p) {
                uint64_t pa = uint64_t(paramsOffset) + uint64_t(p) * fmt::kParamRecordSize;
                Param param;
                param.name = requiredString(r.u32(pa + fmt::param::kName));
                param.flags = r.u16(pa + fmt::param::kFlags);
                param.type = typeRef(pa + fmt::param::kType);
                // Only the last parameter can be the [retval] one, and it must be a pointer.
                if ((param.flags & PARAMFLAG_FRETVAL) &&
                    (p + 1 != firstParam + params || param.type.indirection == 0)) {
                    bad = true;
                }
                function.params.push_back(std::move(param));
            }
            type.functions.push_back(std::move(function));
        }
        uint32_t firstImpl = r.u32(at + fmt::type::kFirstImpl);
        uint32_t impls = r.u32(at + fmt::type::kImplCount);
        // Only coclasses may list implemented types.
        if (uint64_t(firstImpl) + impls > implCount || (type.kind != TKIND_COCLASS && impls)) {
            return TYPE_E_INVDATAREAD;
        }
        for (uint32_t i = firstImpl; i < firstImpl + impls; ++i) {
            uint64_t ia = uint64_t(implsOffset) + uint64_t(i) * fmt::kImplRecordSize;
            Impl impl{r.u32(ia + fmt::impl::kType), INT(r.u32(ia + fmt::impl::kFlags))};
            // Only the index range is checked here. Whether the target is an interface is checked
            // after the loop, because the target type may not have been read yet.
            if (impl.type >= typeCount) {
                return TYPE_E_INVDATAREAD;
            }
            type.impls.push_back(impl);
        }
        // External types are kept in types but left out of listed. listed stays in ascending index
        // order.
        if (!type.external) {
            image->listed.push_back(t);
        }
    }
    // One check covers both the string and TypeRef errors and any out-of-bounds read in the loop.
    if (bad || !r.ok()) {
        return TYPE_E_INVDATAREAD;
    }
    // Every base chain must end (no cycles), every referenced type of an implementation must be an
    // interface, and a type's vtable size follows from its chain.
    for (uint32_t t = 0; t < typeCount; ++t) {
        Type& type = image->types[t];
        // A chain longer than typeCount must visit some type twice, so it is a cycle. For example,
        // type 0 based on 1 and type 1 based on 0, with typeCount 2, reaches step 3 and is
        // refused.
        uint32_t steps = 0;
        size_t inherited = 0;
        for (uint32_t b = type.base; b != fmt::kNone; b = image->types[b].base) {
            if (++steps > typeCount) {
                return TYPE_E_INVDATAREAD;
            }
            // Only the ancestors' own functions are summed, so each one is counted once along the
            // chain.
            inherited += image->types[b].functions.size();
        }
        if (inherited + type.functions.size() > 0xFFFF) {
            return TYPE_E_INVDATAREAD;
        }
        // For example, 4 functions in the grandparent, 3 in the parent and 2 of its own give a
        // vtable size of 9.
        type.vtableSize = WORD(inherited + type.functions.size());
        for (const auto& impl : type.impls) {
            if (image->types[impl.type].kind != TKIND_INTERFACE) {
                return TYPE_E_INVDATAREAD;
            }
        }
        for (const auto& function : type.functions) {
            // A function's slot may fall in the inherited part but must lie below the type's full
            // vtable size.
            if (function.vtableIndex >= type.vtableSize) {
                return TYPE_E_INVDATAREAD;
            }
        }
    }
    // The image is handed out only after every check has passed.
    out = std::move(image);
    return S_OK;
}

} // namespace tvp
