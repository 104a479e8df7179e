// A directory under $TMPDIR (else /tmp) that lives as long as the object: tests write their files here.
#pragma once

#include <string>

namespace harness {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    // path()/name
    std::string file(const std::string& name) const;
    // Writes bytes to path()/name and returns the full path.
    std::string write(const std::string& name, const std::string& bytes) const;

private:
    std::string m_path;
};

} // namespace harness
