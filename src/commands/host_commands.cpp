/*
 * Gathers the file, Wi-Fi sharing and copy commands into one table for the shell.
 */
#include "commands/command_table.hpp"

namespace commands {

CommandTable host_commands() {
    CommandTable table;
    register_file_commands(table);
    register_wifi_commands(table);
    register_copy_commands(table);
    return table;
}

}  // namespace commands
