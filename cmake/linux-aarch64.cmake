# Cross-builds the programs for 64-bit ARM Linux (64-bit Raspberry Pi OS and
# other ARM64 systems) with Debian's g++-aarch64-linux-gnu:
#   cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/linux-aarch64.cmake
# The programs link statically. ctest runs the test programs under
# qemu-aarch64 (Debian's qemu-user); -L gives it the ARM C library, since the
# test programs are linked dynamically.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(ORVANTIK_CROSS_TRIPLE aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${ORVANTIK_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${ORVANTIK_CROSS_TRIPLE}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${ORVANTIK_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/${ORVANTIK_CROSS_TRIPLE} CACHE STRING
    "Runs the ARM test programs on this machine")
