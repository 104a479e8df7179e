// Subcommands of the tavui program. Each command's source file registers itself with a static
// CommandRegistration, so adding a command touches no other file.
#pragma once

#include <string>
#include <vector>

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

} // namespace tavcli
