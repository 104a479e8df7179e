// Shared by the build-time generators: an output is rewritten only when its content changes, so that an
// unchanged generation leaves the files' times alone and nothing that depends on them is rebuilt.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace tools {

inline bool writeIfChanged(const std::string& path, const std::string& content) {
    std::ifstream existing(path, std::ios::binary);
    if (existing) {
        std::string old((std::istreambuf_iterator<char>(existing)), std::istreambuf_iterator<char>());
        if (old == content) {
            return true;
        }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    return bool(out);
}

} // namespace tools
