// Writes the C++ side of a type library: the declarations of its dual interfaces (vtable order, as the
// library describes them) and the typed invoke stubs that ITypeInfo::Invoke calls.
#pragma once

#include "LibraryDescription.h"

#include <cstdint>
#include <string>
#include <vector>

namespace typelibgen {

class CppWriter {
public:
    explicit CppWriter(const LibraryDescription& library) : m_library(library) {}

    std::string header() const;
    std::string stubs(const std::string& headerName) const;

private:
    std::string methodName(const Function& function) const;
    std::string stubName(const Type& type, const Function& function) const;
    bool ownsDeclaration(const Type& type) const;

    const LibraryDescription& m_library;
};

} // namespace typelibgen
