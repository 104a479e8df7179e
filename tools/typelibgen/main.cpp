// typelibgen: turns a type-library description into the binary library, the C++ declarations of its
// interfaces and the typed invoke stubs. (The module resource generator, tools/modrsrc, embeds the
// library in the engine module.)
//
//   typelibgen <description.json> <output directory>
//
// writes <name>.tlb, <name>.h and <name>Stubs.cpp (name = the library's name);
// files whose content did not change are left alone so that dependants are not rebuilt.
#include "CppWriter.h"
#include "LibraryDescription.h"
#include "TypeLibraryWriter.h"
#include "tools/common/WriteIfChanged.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

using tools::writeIfChanged;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: typelibgen <description.json> <output directory>\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "typelibgen: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        typelibgen::LibraryDescription library = typelibgen::LibraryDescription::parse(json);
        std::vector<uint8_t> binary = typelibgen::TypeLibraryWriter(library).write();
        typelibgen::CppWriter cpp(library);
        std::string directory = std::string(argv[2]) + "/";
        std::string headerName = library.name + ".h";
        bool ok =
            writeIfChanged(directory + library.name + ".tlb", std::string(binary.begin(), binary.end())) &&
            writeIfChanged(directory + headerName, cpp.header()) &&
            writeIfChanged(directory + library.name + "Stubs.cpp", cpp.stubs(headerName));
        if (!ok) {
            std::cerr << "typelibgen: cannot write into " << argv[2] << "\n";
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << argv[1] << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
