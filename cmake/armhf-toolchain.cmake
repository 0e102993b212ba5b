# Cross build for the device: 32-bit ARMv7-A with NEON, hard-float ABI, using
# Debian's cross compiler and the armhf libraries installed through multiarch
# (scripts/build-arm installs both). Programs built here run on this host under
# qemu-user, so CTest runs the test suites through the emulator.
#
#   cmake -S . -B build/armhf -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/armhf-toolchain.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7l)

set(_armhf_triplet arm-linux-gnueabihf)
set(CMAKE_C_COMPILER ${_armhf_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${_armhf_triplet}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${_armhf_triplet})

# The V853's Cortex-A7: ARMv7-A, NEON, hard float.
# -Wno-psabi silences one ABI note and nothing else (-Wpsabi only reports calling-
# convention changes between compiler versions). Here the note is "parameter
# passing for argument of type 'std::vector<T>::iterator' changed in GCC 7.1",
# printed where a vector of a struct with a 64-bit member (8-byte aligned, e.g.
# one holding a HANDLE_T) grows: GCC 7.1 corrected how the AAPCS aligns such an
# argument on the stack (GCC bug 77728). It concerns only calls between objects
# built by GCC 7.1 or later and objects built by an older GCC; the firmware, its
# tests and the armhf libstdc++ are all built by Debian's GCC 12, so no call
# crosses that line.
set(CMAKE_C_FLAGS_INIT "-march=armv7-a -mfpu=neon -mfloat-abi=hard")
set(CMAKE_CXX_FLAGS_INIT "-march=armv7-a -mfpu=neon -mfloat-abi=hard -Wno-psabi")

# Test programs (and gtest discovery) run under the user-mode emulator with the
# armhf multiarch runtime (/lib/ld-linux-armhf.so.3, /lib/arm-linux-gnueabihf),
# through qemu-arm-run so that death tests can re-execute themselves.
# No "-L /usr/arm-linux-gnueabihf": that prefix brings the cross root's dynamic
# loader, which then loads the multiarch libc of another build, and every
# program that starts a thread crashes.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/qemu-arm-run)

# Libraries, headers and CMake package files: the cross root first, then the armhf
# multiarch folders (lib/arm-linux-gnueabihf, from CMAKE_LIBRARY_ARCHITECTURE), which
# the host's x86-64 ones never shadow. Programs (pkg-config) are the host's.
set(CMAKE_FIND_ROOT_PATH /usr/${_armhf_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# The host's pkg-config reads only the armhf .pc files (and the architecture-free ones).
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/${_armhf_triplet}/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
