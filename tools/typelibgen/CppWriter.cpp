// Writes the C++ declarations and invoke stubs of a type library.
#include "CppWriter.h"

#include <cstdio>
#include <sstream>
#include <stdexcept>

namespace typelibgen {

namespace {

constexpr uint16_t kVtBstr = 8, kVtI4 = 3, kVtVariant = 12, kVtDispatch = 9, kVtUnknown = 13,
                   kVtUserDefined = 29, kVtBool = 11, kVtR8 = 5;
constexpr uint16_t kParamRetval = 0x8;

std::string guidInitialiser(const Guid& guid) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer,
                  "0x%08X, 0x%04X, 0x%04X, 0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X",
                  unsigned(guid.data1), unsigned(guid.data2), unsigned(guid.data3), guid.data4[0],
                  guid.data4[1], guid.data4[2], guid.data4[3], guid.data4[4], guid.data4[5], guid.data4[6],
                  guid.data4[7]);
    return buffer;
}

// The variant member an argument of this type is read from, once ITypeInfo::Invoke has converted it.
std::string argumentExpression(const LibraryDescription& library, const TypeRef& type, size_t index) {
    std::string slot = "args[" + std::to_string(index) + "]";
    if (type.indirection == 0) {
        switch (type.vt) {
        case kVtBstr:
            return slot + ".bstrVal";
        case kVtI4:
            return slot + ".lVal";
        case kVtBool:
            return slot + ".boolVal";
        case kVtR8:
            return slot + ".dblVal";
        case kVtVariant:
            return slot;
        case kVtDispatch:
            return slot + ".pdispVal";
        case kVtUnknown:
            return slot + ".punkVal";
        default:
            break;
        }
    } else if (type.vt == kVtUserDefined && type.indirection == 1) {
        // Invoke queries the argument for the interface and leaves that pointer in punkVal.
        return "static_cast<" + library.types.at(size_t(type.userType)).name + "*>(static_cast<void*>(" +
               slot + ".punkVal))";
    }
    throw std::runtime_error("an argument type that automation cannot pass: " + cppType(library, type));
}

// Statements that move a [retval] value named `value` into the result variant.
std::string resultStatements(const LibraryDescription& library, const TypeRef& valueType) {
    if (valueType.indirection == 0) {
        switch (valueType.vt) {
        case kVtBstr:
            return "result->vt = VT_BSTR;\n        result->bstrVal = value;";
        case kVtI4:
            return "result->vt = VT_I4;\n        result->lVal = value;";
        case kVtBool:
            return "result->vt = VT_BOOL;\n        result->boolVal = value;";
        case kVtR8:
            return "result->vt = VT_R8;\n        result->dblVal = value;";
        case kVtVariant:
            return "*result = value;";
        case kVtDispatch:
            return "result->vt = VT_DISPATCH;\n        result->pdispVal = value;";
        case kVtUnknown:
            return "result->vt = VT_UNKNOWN;\n        result->punkVal = value;";
        default:
            break;
        }
    } else if (valueType.vt == kVtUserDefined && valueType.indirection == 1) {
        // Every interface of the library is a dispatch interface, so its pointer is an IDispatch one.
        return "result->vt = VT_DISPATCH;\n        result->pdispVal = value;";
    }
    throw std::runtime_error("a result type that automation cannot return: " + cppType(library, valueType));
}

std::string valueInitialiser(const TypeRef& valueType) {
    if (valueType.indirection == 0 && valueType.vt == kVtVariant) {
        return ";\n    VariantInit(&value)";
    }
    return " {}";
}

} // namespace

bool CppWriter::ownsDeclaration(const Type& type) const {
    return type.kind == Type::Interface && !type.external && !type.imported;
}

std::string CppWriter::methodName(const Function& function) const {
    switch (function.invokeKind) {
    case 2:
        return "get_" + function.name;
    case 4:
        return "put_" + function.name;
    default:
        return function.name;
    }
}

std::string CppWriter::stubName(const Type& type, const Function& function) const {
    return "invoke_" + type.name + "_" + methodName(function);
}

std::string CppWriter::header() const {
    std::ostringstream out;
    out << "// Generated from the " << m_library.name << " description in automation/; do not edit.\n"
        << "// The dual interfaces of the " << m_library.name << " type library, in vtable order.\n"
        << "#pragma once\n\n#include <dispex.h>\n#include <oleauto.h>\n#include <servprov.h>\n\n";
    out << "DEFINE_GUID(LIBID_" << m_library.name << ", " << guidInitialiser(m_library.guid) << ");\n\n";
    for (const auto& type : m_library.types) {
        if (ownsDeclaration(type)) {
            out << "DEFINE_GUID(IID_" << type.name << ", " << guidInitialiser(type.guid) << ");\n";
        }
    }
    out << "\n";
    for (const auto& type : m_library.types) {
        if (type.kind == Type::Coclass) {
            out << "DEFINE_GUID(CLSID_" << type.name << ", " << guidInitialiser(type.guid) << ");\n";
        }
    }
    out << "\n";
    for (const auto& type : m_library.types) {
        if (ownsDeclaration(type)) {
            out << "struct " << type.name << ";\n";
        }
    }
    for (const auto& type : m_library.types) {
        if (!ownsDeclaration(type)) {
            continue;
        }
        out << "\n// " << (type.doc.empty() ? type.name : type.doc) << "\n";
        out << "struct " << type.name << " : public " << m_library.types.at(size_t(type.base)).name << " {\n";
        for (const auto& function : type.functions) {
            out << "    virtual " << cppType(m_library, function.result) << " STDMETHODCALLTYPE "
                << methodName(function) << "(";
            for (size_t i = 0; i < function.params.size(); ++i) {
                out << (i ? ", " : "") << cppType(m_library, function.params[i].type) << " "
                    << function.params[i].name;
            }
            out << ") = 0;\n";
        }
        out << "};\nTV_DECLARE_IID(" << type.name << ", IID_" << type.name << ")\n";
    }
    return out.str();
}

std::string CppWriter::stubs(const std::string& headerName) const {
    std::ostringstream out;
    out << "// Generated from the " << m_library.name << " description in automation/; do not edit.\n"
        << "// Typed invoke stubs: ITypeInfo::Invoke converts the arguments to the declared types and calls\n"
        << "// the C++ method through these.\n"
        << "#include \"" << headerName << "\"\n\n#include <tvp/InvokeStubs.h>\n\nnamespace {\n";
    for (const auto& type : m_library.types) {
        if (!ownsDeclaration(type)) {
            continue;
        }
        for (const auto& function : type.functions) {
            out << "\nHRESULT " << stubName(type, function)
                << "(void* instance, VARIANT* args, VARIANT* result) {\n";
            const Param* retval = nullptr;
            std::string call = "static_cast<" + type.name + "*>(instance)->" + methodName(function) + "(";
            size_t position = 0;
            for (const auto& param : function.params) {
                if (param.flags & kParamRetval) {
                    retval = &param;
                    continue;
                }
                call += (position ? ", " : "") + argumentExpression(m_library, param.type, position);
                ++position;
            }
            if (position == 0) {
                out << "    (void)args;\n";
            }
            if (retval) {
                TypeRef valueType = retval->type;
                --valueType.indirection;
                out << "    " << cppType(m_library, valueType) << " value" << valueInitialiser(valueType)
                    << ";\n";
                call += std::string(position ? ", " : "") + "&value";
                out << "    HRESULT hr = " << call << ");\n";
                // On failure the method leaves its out-parameter empty, as COM requires, so nothing is freed.
                out << "    if (SUCCEEDED(hr)) {\n        " << resultStatements(m_library, valueType)
                    << "\n    }";
                out << "\n    return hr;\n}\n";
            } else {
                out << "    (void)result;\n    return " << call << ");\n}\n";
            }
        }
    }
    for (const auto& type : m_library.types) {
        if (!ownsDeclaration(type)) {
            continue;
        }
        out << "\nconst tvp::InvokeStub k" << type.name << "Stubs[] = {\n";
        for (const auto& function : type.functions) {
            out << "    {" << function.memberId << ", " << function.invokeKind << ", &"
                << stubName(type, function) << "},\n";
        }
        if (type.functions.empty()) {
            out << "    {0, 0, nullptr},\n";
        }
        out << "};\nconst tvp::InvokeStubRegistration k" << type.name << "Registration(IID_" << type.name
            << ", k" << type.name << "Stubs, " << type.functions.size() << ");\n";
    }
    out << "\n} // namespace\n";
    return out.str();
}

} // namespace typelibgen
