// A type library read from the platform's binary format and checked: every offset, count, index and
// string lies inside the data, every reference names an existing type, base chains end.
#pragma once

#include <oaidl.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tvp {

class TypeLibraryImage {
public:
    struct TypeRef {
        VARTYPE vt{VT_EMPTY};
        uint16_t indirection{0};
        uint32_t userType{0xFFFFFFFFu};
    };
    struct Param {
        std::u16string name;
        USHORT flags{0};
        TypeRef type;
    };
    struct Function {
        MEMBERID memberId{0};
        WORD invokeKind{INVOKE_FUNC};
        WORD funcFlags{0};
        std::u16string name;
        std::optional<std::u16string> doc;
        DWORD helpContext{0};
        WORD vtableIndex{0};
        std::vector<Param> params; // vtable form, a [retval] parameter last
        TypeRef result;
    };
    struct Impl {
        uint32_t type;
        INT flags;
    };
    struct Type {
        TYPEKIND kind{TKIND_INTERFACE};
        WORD typeFlags{0};
        GUID guid{};
        std::u16string name;
        std::optional<std::u16string> doc;
        DWORD helpContext{0};
        WORD major{0};
        WORD minor{0};
        uint32_t base{0xFFFFFFFFu};
        bool external{false};
        bool dual{false};
        std::vector<Function> functions;
        std::vector<Impl> impls;
        WORD vtableSize{0};
    };

    // S_OK, or TYPE_E_UNSUPFORMAT (not this format or another version) / TYPE_E_INVDATAREAD (truncated
    // or inconsistent data).
    static HRESULT parse(const uint8_t* data, size_t size, std::shared_ptr<const TypeLibraryImage>& image);

    GUID guid{};
    LCID lcid{0};
    WORD major{0};
    WORD minor{0};
    SYSKIND sysKind{SYS_WIN64};
    WORD libFlags{0};
    std::u16string name;
    std::optional<std::u16string> doc;
    std::optional<std::u16string> helpFile;
    DWORD helpContext{0};
    std::vector<Type> types;
    // Indexes into `types` of the types the library lists (all but the external ones), in order.
    std::vector<uint32_t> listed;
};

} // namespace tvp
