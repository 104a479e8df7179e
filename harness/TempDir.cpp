/*
 * Creates a uniquely named directory under $TMPDIR, or under /tmp when that is unset or empty, and
 * deletes it with everything in it on destruction; file and write only join names onto that path.
 */
#include "harness/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace harness {

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/tavui-XXXXXX";
    // mkdtemp overwrites the six X characters in place, so pattern then holds the name of the
    // directory it created.
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot create a temporary directory under " + pattern);
    }
    m_path = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string TempDir::file(const std::string& name) const {
    return m_path + "/" + name;
}

std::string TempDir::write(const std::string& name, const std::string& bytes) const {
    std::string full = file(name);
    std::filesystem::create_directories(std::filesystem::path(full).parent_path());
    std::ofstream out(full, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + full);
    }
    return full;
}

} // namespace harness
