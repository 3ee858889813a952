# Cross-builds the programs for 32-bit ARM Linux with Debian's
# g++-arm-linux-gnueabi: ARMv5TE code with software floating point, which
# every 32-bit Raspberry Pi runs, the ARMv6 Pi 1, Zero and Zero W included
# (Debian's armhf compilers make ARMv7 code, which those do not run):
#   cmake -S . -B build-arm -DCMAKE_TOOLCHAIN_FILE=cmake/linux-arm.cmake
# The programs link statically. ctest runs the test programs under qemu-arm
# as the ARMv6 of the Pi 1 and Zero (arm1176); -L gives it the ARM C library,
# since the test programs are linked dynamically.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

set(ORVANTIK_CROSS_TRIPLE arm-linux-gnueabi)
set(CMAKE_C_COMPILER ${ORVANTIK_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${ORVANTIK_CROSS_TRIPLE}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${ORVANTIK_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm -cpu arm1176 -L /usr/${ORVANTIK_CROSS_TRIPLE} CACHE STRING
    "Runs the ARM test programs on this machine")
