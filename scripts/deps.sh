#!/usr/bin/env bash
# The one list of Debian packages the build, the tests and the simulator need.
# Sourced by the entry-point scripts; installs only what is missing and runs
# `apt-get update` only when something has to be installed.
DEPS_PACKAGES=(
  cmake ninja-build g++ clang libclang-rt-14-dev pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libfreetype-dev libjpeg62-turbo-dev libpng-dev libcjson-dev libyuv-dev libsimde-dev
  fonts-wqy-microhei fonts-dejavu-core
  # the simulator's window, and the screenless X server its window test runs under
  libsdl2-dev xvfb xauth
)

# deps_install_packages PKG...: installs those of PKG that are missing, adding the
# armhf architecture to dpkg first when a missing one needs it.
deps_install_packages() {
  local missing=()
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  if printf '%s\n' "${missing[@]}" | grep -q ':armhf$' &&
     ! dpkg --print-foreign-architectures | grep -qx armhf; then
    $sudo dpkg --add-architecture armhf || return 1
  fi
  $sudo apt-get update -qq && $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

deps_install() { deps_install_packages "${DEPS_PACKAGES[@]}"; }

# Benchmarks only (scripts/bench, scripts/callgrind-frame): the instruction
# counter, and OpenCV's image-processing part, which the stage benchmarks run
# side by side with the library's own zoom. Nothing of the firmware links it,
# and ./scripts/test never installs it: the full libopencv-dev pulls some 200
# packages, this part about ten.
DEPS_BENCH_PACKAGES=(valgrind libopencv-imgproc-dev)

deps_install_bench() { deps_install_packages "${DEPS_BENCH_PACKAGES[@]}"; }

# The ARMv7 cross build (scripts/build-arm, scripts/arm-count-frame): Debian's cross
# compiler, the user-mode emulator and the armhf runtime it runs the test programs
# with, the armhf builds of the libraries the modules and the tests link, through
# multiarch, and python3, which lists the instruction counter's counts per function
# (tools/arm-count). The host entry points never install these.
DEPS_ARM_PACKAGES=(
  g++-arm-linux-gnueabihf qemu-user python3 libc6:armhf libstdc++6:armhf
  libgtest-dev:armhf libgmock-dev:armhf
  libfreetype-dev:armhf libjpeg62-turbo-dev:armhf libpng-dev:armhf libcjson-dev:armhf libyuv-dev:armhf
)

deps_install_arm() { deps_install_packages "${DEPS_ARM_PACKAGES[@]}"; }
