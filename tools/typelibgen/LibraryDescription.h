// The type-library description read from its JSON file: the library, its interfaces with their
// functions in vtable order, and its coclasses. Everything the generator's writers need is computed
// here once (member identifiers, vtable slots, [retval] parameters, type references).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace typelibgen {

struct Guid {
    uint32_t data1{0};
    uint16_t data2{0};
    uint16_t data3{0};
    uint8_t data4[8]{};
    std::string text; // as written, upper case
};

struct TypeRef {
    uint16_t vt{0};
    uint16_t indirection{0};
    int32_t userType{-1}; // index into LibraryDescription::types for VT_USERDEFINED
};

struct Param {
    std::string name;
    TypeRef type;
    uint16_t flags{0}; // PARAMFLAG_*
};

struct Function {
    std::string name;
    std::string doc;
    int32_t memberId{0};
    uint16_t invokeKind{1};
    uint16_t funcFlags{0};
    uint16_t vtableIndex{0};
    std::vector<Param> params; // vtable form: a [retval] parameter last
    TypeRef result;            // vtable form: HRESULT unless the function returns something else
};

struct Type {
    enum Kind { Interface, Coclass } kind{Interface};
    std::string name;
    std::string doc;
    Guid guid;
    int32_t base{-1};
    bool external{false}; // referred to, not listed by the library
    bool imported{false}; // listed, but declared by the platform's own headers
    bool dual{false};
    uint16_t typeFlags{0};
    std::vector<Function> functions;
    std::vector<int32_t> implemented; // coclass: interfaces, the first the default
    uint16_t vtableSize{0};           // interface: slots including the inherited ones
};

struct LibraryDescription {
    std::string name;
    std::string doc;
    Guid guid;
    uint16_t major{1};
    uint16_t minor{0};
    uint32_t lcid{0};
    std::vector<Type> types;

    // Reads and checks a description; throws std::runtime_error naming the fault.
    static LibraryDescription parse(const std::string& jsonText);
    int32_t find(const std::string& typeName) const;
};

// The C++ spelling of a type reference (for the generated declarations and stubs).
std::string cppType(const LibraryDescription& library, const TypeRef& type);

} // namespace typelibgen
