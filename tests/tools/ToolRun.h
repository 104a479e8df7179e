// Runs the tavui program as a driver-UI author does and captures what it prints.
#pragma once

#include "harness/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <sys/wait.h>

namespace toolrun {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

inline std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::string quote(const std::string& arg) {
    std::string q = "'";
    for (char c : arg) {
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return q + "'";
}

// `tavui COMMAND ARGS...`, with standard output and error captured through files in dir.
inline Outcome tavui(const harness::TempDir& dir, const std::string& command, const std::vector<std::string>& args) {
    std::string line = quote(TAVUI_BINARY_DIR "/tools/tavui/tavui") + " " + command;
    for (const auto& a : args) {
        line += " " + quote(a);
    }
    line += " >" + quote(dir.file("out")) + " 2>" + quote(dir.file("err"));
    const int raw = std::system(line.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(dir.file("out")), slurp(dir.file("err"))};
}

} // namespace toolrun
