// tavui: runs, shows and checks a driver UI without Windows.
#include "tools/tavui/Command.h"

#include "tavui/host.h"
#include "view/TvXmlDocument.h"

#include <tvp/RegularFile.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <stdexcept>

namespace tavcli {

namespace {
// The list is a function-local static, so CommandRegistration objects built during static
// initialisation in other files always find it constructed; entries keep registration order.
std::vector<CommandInfo>& registry() {
    static std::vector<CommandInfo> list;
    return list;
}

int usage(FILE* out) {
    std::fprintf(out, "usage: tavui COMMAND [ARGS...]\n\ncommands:\n");
    for (const auto& c : registry()) {
        std::fprintf(out, "  %s\n", c.usage);
    }
    // Help asked for on stdout exits 0; printing to stderr marks misuse and exits 2.
    return out == stderr ? 2 : 0;
}
} // namespace

CommandRegistration::CommandRegistration(const CommandInfo& info) {
    // Duplicate names are not checked; main runs the first registered command whose name matches.
    registry().push_back(info);
}

const std::vector<CommandInfo>& commands() {
    return registry();
}

std::string readInputFile(const std::string& path, uint64_t maxBytes) {
    std::string bytes;
    std::string error;
    if (!tvp::readRegularFile(path, maxBytes, bytes, error)) {
        // The reader's error text becomes the exception message, which main prints after the
        // command name.
        throw std::runtime_error(error);
    }
    return bytes;
}

// Only TavTextException is turned into a false return; any other exception reaches main's handler.
bool loadUiDocument(tavui::TvXmlDocument& document, const std::string& path, std::string& message) {
    try {
        document.load(path.c_str());
        message.clear();
        return true;
    } catch (const TavTextException& e) {
        // The reader's reason names the file when the file itself is the fault, and only the place in
        // it otherwise ("line 3: ...", "refused: ..."); the message names the file either way.
        const std::string& reason = document.loadError();
        message = std::string(e.text()) + ": ";
        if (reason.empty()) {
            message += path;
        } else if (reason.starts_with(path + ": ")) {
            message += reason;
        } else {
            message += path + ": " + reason;
        }
        return false;
    }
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
    // Commands receive only the words after the command name.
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
    // An unknown command prints the list and exits 2.
    return usage(stderr);
}
