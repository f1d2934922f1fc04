#pragma once

namespace platform::windows {

// Starts Winsock once per process (WSAStartup 2.2); every function that makes
// a socket calls it first. Aborts when Winsock is unusable.
void ensure_winsock();

}  // namespace platform::windows
