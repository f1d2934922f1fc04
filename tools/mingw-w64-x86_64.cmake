# Cross-compiling the host for 64-bit Windows with Debian's mingw-w64 (posix threads):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=tools/mingw-w64-x86_64.cmake
# Libraries built for Windows are looked for under VORELA_WINDOWS_DEPS (see tools/release/windows.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VORELA_MINGW_TRIPLET x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${VORELA_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VORELA_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${VORELA_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VORELA_MINGW_TRIPLET} ${VORELA_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests built for Windows run through Wine (ctest, gtest discovery).
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
