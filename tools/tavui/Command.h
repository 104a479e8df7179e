// Subcommands of the tavui program. Each command's source file registers itself with a static
// CommandRegistration, so adding a command touches no other file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavui {
class TvXmlDocument;
}

namespace tavcli {

using CommandFunction = int (*)(const std::vector<std::string>& args);

struct CommandInfo {
    const char* name;
    const char* usage;   // one line, shown by "tavui help"
    CommandFunction run; // returns the process exit code
};

class CommandRegistration {
public:
    explicit CommandRegistration(const CommandInfo& info);
};

const std::vector<CommandInfo>& commands();

// Limits of the files the commands read themselves. A manifest or a settings text is small; a file that
// a manifest names goes into a repository whole, so it is held to the repository's own limit.
constexpr uint64_t kMaxTextFileBytes = uint64_t(16) << 20;

// The bytes of the regular file at path, at most maxBytes. Anything else (a missing file, a directory,
// a named pipe or a device, a larger file) throws std::runtime_error saying which file and why, at once:
// nothing is opened that could block.
std::string readInputFile(const std::string& path, uint64_t maxBytes);

// Loads the UI document at path. On failure gives false and the one message every command shows:
// "Unable to load XML document: PATH: REASON" (the engine's text, the file and the cause).
bool loadUiDocument(tavui::TvXmlDocument& document, const std::string& path, std::string& message);

} // namespace tavcli
