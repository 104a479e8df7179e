// Reading and checking the type-library description.
#include "LibraryDescription.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace typelibgen {

namespace {

// VARTYPE and flag values of the automation documentation (the generator does not include the
// platform headers, so that it builds on its own).
constexpr uint16_t kVtVoid = 24, kVtHresult = 25, kVtBstr = 8, kVtI4 = 3, kVtUi4 = 19, kVtUint = 23,
                   kVtUi2 = 18, kVtI1 = 16, kVtVariant = 12, kVtDispatch = 9, kVtUnknown = 13,
                   kVtUserDefined = 29, kVtBool = 11, kVtR8 = 5, kVtR4 = 4, kVtI2 = 2;
// These are the PARAMFLAG_* bits stored in Param::flags. A declared parameter gets in or out,
// never both, and may add optional. The parameter made from "result" gets out plus retval.
constexpr uint16_t kParamIn = 0x1, kParamOut = 0x2, kParamRetval = 0x8, kParamOptional = 0x10;
// These are the FUNCFLAG_* bits that parseFunctionFlags picks by name from a member's "flags"
// list.
constexpr uint16_t kFuncRestricted = 0x1, kFuncSource = 0x2, kFuncHidden = 0x40, kFuncDefaultCollElem = 0x100;
// These are the TYPEFLAG_* bits. A dual interface gets dual, OLE automation and dispatchable
// together, a coclass gets only can-create, and any other interface gets none.
constexpr uint16_t kTypeFlagCanCreate = 0x2, kTypeFlagDual = 0x40, kTypeFlagOleAutomation = 0x100,
                   kTypeFlagDispatchable = 0x1000;

// One spelling that parseType recognizes without looking in the library, and the VARTYPE it
// becomes.
struct BuiltIn {
    const char* name;
    uint16_t vt;
    // parseType requires at least one star after such a name and drops that star from the
    // indirection, so "IDispatch**" becomes VT_DISPATCH with indirection 1.
    bool pointer; // the type stands for a pointer (an interface), so one "*" is part of its name
};

// Names are compared exactly after trailing stars and spaces are stripped, so "long *" matches
// "long", while "unsigned long" matches nothing and falls through to the library's own interfaces.
const BuiltIn kBuiltIns[] = {
    {"void", kVtVoid, false},
    {"HRESULT", kVtHresult, false},
    {"BSTR", kVtBstr, false},
    {"long", kVtI4, false},
    {"ULONG", kVtUi4, false},
    {"UINT", kVtUint, false},
    {"USHORT", kVtUi2, false},
    {"short", kVtI2, false},
    {"char", kVtI1, false},
    {"VARIANT", kVtVariant, false},
    {"VARIANT_BOOL", kVtBool, false},
    {"double", kVtR8, false},
    {"float", kVtR4, false},
    {"IDispatch", kVtDispatch, true},
    {"IUnknown", kVtUnknown, true},
    // Records of the automation interfaces that the library does not describe: they are carried as
    // untyped pointers.
    {"GUID", kVtVoid, false},
    {"DISPPARAMS", kVtVoid, false},
    {"EXCEPINFO", kVtVoid, false},
};

// Every check in this file reports through this exception, and its message starts with the owning
// item so the faulty entry can be found.
[[noreturn]] void fail(const std::string& message) {
    throw std::runtime_error(message);
}

// Accepts only the 36-character 8-4-4-4-12 form, without braces, with hex digits in either case.
// The first three groups become data1 to data3 as numbers, and the last two groups fill data4 byte
// by byte.
Guid parseGuid(const std::string& text, const std::string& owner) {
    Guid guid;
    // Reads the given number of hex digits starting at pos as a big-endian number. A position past
    // the end reads as NUL, which fails the hex check instead of indexing out of range.
    auto hexAt = [&](size_t pos, size_t digits) {
        uint64_t value = 0;
        for (size_t i = 0; i < digits; ++i) {
            char c = pos + i < text.size() ? text[pos + i] : '\0';
            if (!std::isxdigit(static_cast<unsigned char>(c))) {
                fail(owner + ": malformed uuid \"" + text + "\"");
            }
            // Letters are upper-cased first, so 'a' and 'A' both give 10.
            value =
                value * 16 +
                uint64_t(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::toupper(c) - 'A' + 10);
        }
        return value;
    };
    // The dashes at 8, 13, 18 and 23 separate the groups, so the digit reads below start at 0, 9,
    // 14, 19 and 24.
    if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') {
        fail(owner + ": malformed uuid \"" + text + "\"");
    }
    guid.data1 = uint32_t(hexAt(0, 8));
    guid.data2 = uint16_t(hexAt(9, 4));
    guid.data3 = uint16_t(hexAt(14, 4));
    guid.data4[0] = uint8_t(hexAt(19, 2));
    guid.data4[1] = uint8_t(hexAt(21, 2));
    // The last group starts at 24, and its six bytes are read two digits at a time, at 24, 26 and
    // so on up to 34.
    for (int i = 0; i < 6; ++i) {
        guid.data4[2 + i] = uint8_t(hexAt(24 + size_t(i) * 2, 2));
    }
    // The kept text is upper-cased too, so a uuid written as "a1b2…" is stored as "A1B2…" whatever
    // case the description used.
    guid.text = text;
    std::transform(guid.text.begin(), guid.text.end(), guid.text.begin(),
                   [](char c) { return char(std::toupper(c)); });
    return guid;
}

// A missing optional key yields an empty string, which callers treat as absent. A key that is
// present but not a string fails even when it is optional.
std::string text(const nlohmann::json& object, const char* key, const std::string& owner,
                 bool required = true) {
    auto it = object.find(key);
    if (it == object.end()) {
        if (required) {
            fail(owner + ": \"" + key + "\" is missing");
        }
        return std::string();
    }
    if (!it->is_string()) {
        fail(owner + ": \"" + key + "\" must be a text");
    }
    return it->get<std::string>();
}

// Lenient: a missing key and a non-boolean value both read as false instead of failing.
bool flag(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

} // namespace

// Linear search by exact, case-sensitive name over the types appended so far. Returns the
// position, or -1 when the name is not there.
int32_t LibraryDescription::find(const std::string& typeName) const {
    for (size_t i = 0; i < types.size(); ++i) {
        if (types[i].name == typeName) {
            return int32_t(i);
        }
    }
    return -1;
}

// Counts trailing stars as indirection, then tries the built-ins before the library's interfaces.
// For example, "IFoo **" gives base "IFoo" and two stars, so it becomes VT_USERDEFINED with
// indirection 2 and userType set to IFoo's index.
static TypeRef parseType(const LibraryDescription& library, const std::string& spelling,
                         const std::string& owner) {
    std::string base = spelling;
    uint16_t stars = 0;
    while (!base.empty() && (base.back() == '*' || base.back() == ' ')) {
        if (base.back() == '*') {
            ++stars;
        }
        base.pop_back();
    }
    TypeRef ref;
    for (const auto& builtIn : kBuiltIns) {
        if (base == builtIn.name) {
            // An interface must be referred to through a pointer: "IDispatch" alone fails, while
            // "IDispatch*" becomes VT_DISPATCH with indirection 0.
            if (builtIn.pointer && stars == 0) {
                fail(owner + ": interface type \"" + spelling + "\" must be a pointer");
            }
            ref.vt = builtIn.vt;
            ref.indirection = uint16_t(builtIn.pointer ? stars - 1 : stars);
            return ref;
        }
    }
    int32_t index = library.find(base);
    // Only interfaces may be named here; a coclass name fails just like an unknown one. All types
    // are declared before any member is parsed, so referring to a later interface works.
    if (index < 0 || library.types[size_t(index)].kind != Type::Interface) {
        fail(owner + ": unknown type \"" + spelling + "\"");
    }
    // The same pointer rule applies as for built-in interfaces, but here every star counts:
    // "IFoo*" is stored with indirection 1, whereas "IDispatch*" has 0.
    if (stars == 0) {
        fail(owner + ": interface type \"" + spelling + "\" must be a pointer");
    }
    ref.vt = kVtUserDefined;
    ref.indirection = stars;
    ref.userType = index;
    return ref;
}

// Turns a TypeRef back into C++ text using the platform's typedef names, so a "long" from the
// description is spelled LONG. IDispatch and IUnknown carry their own star in the base, so
// VT_DISPATCH with indirection 1 gives "IDispatch**".
std::string cppType(const LibraryDescription& library, const TypeRef& type) {
    std::string base;
    switch (type.vt) {
    // GUID, DISPPARAMS and EXCEPINFO were also mapped to VT_VOID, so they come back as void with
    // their stars: "GUID*" is spelled "void*".
    case kVtVoid:
        base = "void";
        break;
    case kVtHresult:
        base = "HRESULT";
        break;
    case kVtBstr:
        base = "BSTR";
        break;
    case kVtI4:
        base = "LONG";
        break;
    case kVtUi4:
        base = "ULONG";
        break;
    case kVtUint:
        base = "UINT";
        break;
    case kVtUi2:
        base = "USHORT";
        break;
    case kVtI2:
        base = "SHORT";
        break;
    case kVtI1:
        base = "CHAR";
        break;
    case kVtVariant:
        base = "VARIANT";
        break;
    case kVtBool:
        base = "VARIANT_BOOL";
        break;
    case kVtR8:
        base = "DOUBLE";
        break;
    case kVtR4:
        base = "FLOAT";
        break;
    case kVtDispatch:
        base = "IDispatch*";
        break;
    case kVtUnknown:
        base = "IUnknown*";
        break;
    case kVtUserDefined:
        // at() throws std::out_of_range when userType is not a valid index into types.
        base = library.types.at(size_t(type.userType)).name;
        break;
    default:
        fail("type without a C++ spelling");
    }
    // User-defined types get all their stars here, matching how parseType counted them.
    return base + std::string(type.indirection, '*');
}

namespace {

// Reads the library object's name, optional doc, uuid, "major.minor" version and lcid.
void parseHeader(const nlohmann::json& lib, LibraryDescription& library) {
    library.name = text(lib, "name", "library");
    library.doc = text(lib, "doc", "library", false);
    library.guid = parseGuid(text(lib, "uuid", "library"), "library");
    std::string version = text(lib, "version", "library");
    size_t dot = version.find('.');
    if (dot == std::string::npos) {
        fail("library: version must be \"major.minor\"");
    }
    // stoul reads up to the first non-digit, so "2.10" gives major 2 and minor 10.
    library.major = uint16_t(std::stoul(version.substr(0, dot)));
    library.minor = uint16_t(std::stoul(version.substr(dot + 1)));
    // lcid must be a number; nlohmann's at() throws its own exception when the key is absent.
    library.lcid = lib.at("lcid").get<uint32_t>();
}

// The first pass: every type by name, so that functions may refer to any interface of the library.
void declareTypes(const nlohmann::json& interfaces, const nlohmann::json& coclasses, LibraryDescription& library) {
    // Interfaces are appended first, so entry i of the JSON interfaces array is entry i of
    // library.types. Coclasses follow from interfaces.size() on, and defineInterface and
    // linkCoclasses rely on both facts.
    for (const auto& item : interfaces) {
        Type type;
        type.name = text(item, "name", "interface");
        // Duplicates are rejected across interfaces and coclasses alike, because find searches
        // everything appended so far.
        if (library.find(type.name) >= 0) {
            fail(type.name + ": declared twice");
        }
        type.kind = Type::Interface;
        type.guid = parseGuid(text(item, "uuid", type.name), type.name);
        type.doc = text(item, "doc", type.name, false);
        type.external = flag(item, "external");
        type.imported = flag(item, "imported");
        type.dual = flag(item, "dual");
        type.typeFlags =
            type.dual ? uint16_t(kTypeFlagDual | kTypeFlagOleAutomation | kTypeFlagDispatchable) : 0;
        library.types.push_back(type);
    }
    // A coclass's implemented list is filled later by linkCoclasses, once every interface is
    // defined.
    for (const auto& item : coclasses) {
        Type type;
        type.kind = Type::Coclass;
        type.name = text(item, "name", "coclass");
        if (library.find(type.name) >= 0) {
            fail(type.name + ": declared twice");
        }
        type.guid = parseGuid(text(item, "uuid", type.name), type.name);
        type.doc = text(item, "doc", type.name, false);
        type.typeFlags = kTypeFlagCanCreate;
        library.types.push_back(type);
    }
}

// Where the interface at position i sits in its inheritance chain: its base (declared before it),
// the slots it inherits, and how many bases it has.
struct Ancestry {
    // The base's slot count, which is also the first vtable slot of this interface's own members.
    uint16_t inherited{0};
    // The number of interfaces above this one: 0 for IUnknown, 2 for IFoo deriving from IDispatch,
    // which derives from IUnknown.
    int level{0};
};

// The base must appear earlier in the list. Interfaces are defined in list order, so the base's
// vtableSize is already final when it is read here; a base IDispatch with 7 slots gives inherited
// 7.
Ancestry resolveBase(const nlohmann::json& item, size_t i, LibraryDescription& library) {
    Type& type = library.types[i];
    Ancestry ancestry;
    std::string baseName = text(item, "base", type.name, false);
    if (!baseName.empty()) {
        type.base = library.find(baseName);
        // Since coclasses sit after every interface, this bound also rejects a coclass as base, as
        // well as the interface naming itself.
        if (type.base < 0 || size_t(type.base) >= i) {
            fail(type.name + ": base \"" + baseName + "\" must be an interface declared before it");
        }
        ancestry.inherited = library.types[size_t(type.base)].vtableSize;
        // Each base index is lower than its user's, so this walk always reaches -1.
        for (int32_t b = type.base; b >= 0; b = library.types[size_t(b)].base) {
            ++ancestry.level;
        }
    } else if (type.name != "IUnknown") {
        // Only an interface named exactly IUnknown may lack a base.
        fail(type.name + ": only IUnknown has no base");
    }
    // Only dual interfaces that are neither imported nor external are checked. The walk covers the
    // whole chain, so deriving from IDispatch indirectly also passes.
    if (type.dual && !type.imported && !type.external) {
        bool fromDispatch = false;
        for (int32_t b = type.base; b >= 0; b = library.types[size_t(b)].base) {
            fromDispatch = fromDispatch || library.types[size_t(b)].name == "IDispatch";
        }
        if (!fromDispatch) {
            fail(type.name + ": a dual interface must derive from IDispatch");
        }
    }
    return ancestry;
}

// A missing "flags" key means no flags. Each entry must be a string naming one of four flags, and
// a repeated name just sets the same bit again.
uint16_t parseFunctionFlags(const nlohmann::json& member, const std::string& owner) {
    uint16_t flags = 0;
    if (!member.contains("flags")) {
        return flags;
    }
    for (const auto& f : member.at("flags")) {
        std::string name = f.get<std::string>();
        // The comma expression lets fail sit inside the conditional; fail never returns, and the 0
        // only gives that branch an integer type.
        flags |= name == "restricted"        ? kFuncRestricted
                 : name == "hidden"          ? kFuncHidden
                 : name == "source"          ? kFuncSource
                 : name == "defaultcollelem" ? kFuncDefaultCollElem
                                             : (fail(owner + ": unknown flag " + name), 0);
    }
    return flags;
}

// The parameters as declared, then the [retval] one when the member has a result.
void parseParams(const nlohmann::json& member, const std::string& owner, const LibraryDescription& library,
                 Function& function) {
    if (member.contains("params")) {
        for (const auto& p : member.at("params")) {
            Param param;
            param.name = text(p, "name", owner + " parameter");
            param.type = parseType(library, text(p, "type", owner + "(" + param.name + ")"), owner);
            param.flags = flag(p, "out") ? kParamOut : kParamIn;
            if (flag(p, "optional")) {
                param.flags |= kParamOptional;
            }
            function.params.push_back(param);
        }
    }
    // The result becomes a final out/retval parameter named pVal, one pointer level deeper than
    // written, so "long" gives a LONG* parameter and "IFoo*" gives IFoo**.
    std::string resultType = text(member, "result", owner, false);
    if (!resultType.empty()) {
        Param retval;
        retval.name = "pVal";
        retval.type = parseType(library, resultType, owner);
        ++retval.type.indirection;
        retval.flags = kParamOut | kParamRetval;
        function.params.push_back(retval);
    }
}

// The identifiers and kinds of one interface's members so far.
using SeenMembers = std::set<std::pair<int32_t, uint16_t>>;

// The member at position index of an interface at the given level of its chain.
Function parseFunction(const nlohmann::json& member, const Type& type, const Ancestry& ancestry, uint16_t index,
                       const LibraryDescription& library, SeenMembers& seen) {
    // For example, an interface at level 2 gets 0x60020003 as the automatic identifier of its
    // fourth member.
    Function function;
    function.name = text(member, "name", type.name + " member");
    std::string owner = type.name + "::" + function.name;
    function.doc = text(member, "doc", owner, false);
    std::string kind = text(member, "kind", owner);
    // These are INVOKEKIND values: method 1, propget 2, propput 4. Any other kind maps to 0 and is
    // rejected.
    function.invokeKind = kind == "method" ? 1 : kind == "propget" ? 2 : kind == "propput" ? 4 : 0;
    if (!function.invokeKind) {
        fail(owner + ": kind must be method, propget or propput");
    }
    // Members without an identifier get the automatic ones: 0x60000000, then the level of the
    // interface in its inheritance chain, then the position.
    function.memberId = member.contains("id")
                            ? member.at("id").get<int32_t>()
                            : int32_t(0x60000000u + (uint32_t(ancestry.level) << 16) + index);
    // The key is the identifier and kind together, so a propget and a propput may share an
    // identifier, but two methods may not. The set holds this interface's members only, not
    // inherited ones.
    if (!seen.insert({function.memberId, function.invokeKind}).second) {
        fail(owner + ": the identifier is used twice for the same kind of member");
    }
    function.funcFlags = parseFunctionFlags(member, owner);
    parseParams(member, owner, library, function);
    std::string returns = text(member, "returns", owner, false);
    // Without "returns" the vtable result is HRESULT; the "result" key instead produced the retval
    // parameter above.
    function.result = parseType(library, returns.empty() ? "HRESULT" : returns, owner);
    // Own members follow the inherited slots in member order, so with 7 inherited slots the first
    // member takes slot 7.
    function.vtableIndex = uint16_t(ancestry.inherited + index);
    return function;
}

// The second pass over one interface: its base, functions and vtable slots.
void defineInterface(const nlohmann::json& item, size_t i, LibraryDescription& library) {
    // resolveBase must run first: it sets type.base and reads the base's final vtableSize.
    const Ancestry ancestry = resolveBase(item, i, library);
    // Only type.functions grows below and library.types never does, so this reference stays valid
    // through the loop.
    Type& type = library.types[i];
    SeenMembers seen;
    uint16_t index = 0;
    // "members" is required; an interface with an empty list ends with vtableSize equal to
    // inherited.
    for (const auto& member : item.at("members")) {
        type.functions.push_back(parseFunction(member, type, ancestry, index, library, seen));
        ++index;
    }
    // Later interfaces that derive from this one read this value as their inherited count.
    type.vtableSize = uint16_t(ancestry.inherited + index);
}

// first is the index of the first coclass in types. The coclasses are walked in the order
// declareTypes appended them, and each names one interface, which becomes its default.
void linkCoclasses(const nlohmann::json& coclasses, size_t first, LibraryDescription& library) {
    size_t coclass = first;
    for (const auto& item : coclasses) {
        Type& type = library.types[coclass++];
        std::string implemented = text(item, "implements", type.name);
        int32_t index = library.find(implemented);
        if (index < 0 || library.types[size_t(index)].kind != Type::Interface) {
            fail(type.name + ": implements an unknown interface \"" + implemented + "\"");
        }
        type.implemented.push_back(index);
    }
}

} // namespace

// The order matters: header, then every type name, then interfaces in list order, then the coclass
// links.
LibraryDescription LibraryDescription::parse(const std::string& jsonText) {
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(jsonText);
    } catch (const nlohmann::json::exception& e) {
        // Only JSON syntax errors are turned into this message; nlohmann's at() exceptions for
        // absent keys pass through unchanged.
        fail(std::string("the description is not valid JSON: ") + e.what());
    }
    LibraryDescription library;
    parseHeader(root.at("library"), library);
    const auto& interfaces = root.at("interfaces");
    const auto& coclasses = root.at("coclasses");
    declareTypes(interfaces, coclasses, library);
    // Bases are declared before their users, so one pass in order defines every interface.
    for (size_t i = 0; i < interfaces.size(); ++i) {
        defineInterface(interfaces[i], i, library);
    }
    // The interface count is where the coclasses start in types.
    linkCoclasses(coclasses, interfaces.size(), library);
    return library;
}

} // namespace typelibgen
