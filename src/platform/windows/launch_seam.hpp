#pragma once

#include <cstdint>

namespace platform::windows {

// How open_with_default_program reaches the shell: a function given the
// target (UTF-16) that answers ShellExecuteW's value. Tests put a recorder in
// its place; the previous function is returned so that they can restore it
// (nullptr restores the shell's).
using ShellOpen = std::intptr_t (*)(const wchar_t* target);
ShellOpen replace_shell_open(ShellOpen open);

}  // namespace platform::windows
