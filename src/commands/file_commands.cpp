#include "commands/command_table.hpp"

namespace commands {

void register_file_commands(CommandTable&) {}

}  // namespace commands
