#include "commands/command_table.hpp"

namespace commands {

CommandTable host_commands() {
    CommandTable table;
    return table;
}

}  // namespace commands
