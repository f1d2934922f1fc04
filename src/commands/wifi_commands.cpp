#include "commands/command_table.hpp"

namespace commands {

void register_wifi_commands(CommandTable&) {}

}  // namespace commands
