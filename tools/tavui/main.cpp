// tavui: runs, shows and checks a driver UI without Windows.
#include "tools/tavui/Command.h"

#include <cstdio>
#include <cstring>
#include <exception>

namespace tavcli {

namespace {
std::vector<CommandInfo>& registry() {
    static std::vector<CommandInfo> list;
    return list;
}

int usage(FILE* out) {
    std::fprintf(out, "usage: tavui COMMAND [ARGS...]\n\ncommands:\n");
    for (const auto& c : registry()) {
        std::fprintf(out, "  %s\n", c.usage);
    }
    return out == stderr ? 2 : 0;
}
} // namespace

CommandRegistration::CommandRegistration(const CommandInfo& info) {
    registry().push_back(info);
}

const std::vector<CommandInfo>& commands() {
    return registry();
}

} // namespace tavcli

int main(int argc, char** argv) {
    using namespace tavcli;
    if (argc < 2) {
        return usage(stderr);
    }
    if (std::strcmp(argv[1], "help") == 0 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        return usage(stdout);
    }
    std::vector<std::string> args(argv + 2, argv + argc);
    for (const auto& c : commands()) {
        if (std::strcmp(c.name, argv[1]) == 0) {
            try {
                return c.run(args);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "tavui %s: %s\n", c.name, e.what());
                return 1;
            }
        }
    }
    std::fprintf(stderr, "tavui: unknown command '%s'\n", argv[1]);
    return usage(stderr);
}
