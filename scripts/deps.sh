#!/usr/bin/env bash
# The one list of Debian packages the build, the tests and the simulator need.
# Sourced by the entry-point scripts; installs only what is missing and runs
# `apt-get update` only when something has to be installed.
DEPS_PACKAGES=(
  cmake ninja-build g++ clang libclang-rt-14-dev pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libfreetype-dev libjpeg62-turbo-dev libpng-dev libcjson-dev libyuv-dev libsimde-dev
  fonts-wqy-microhei fonts-dejavu-core
)

deps_install() {
  local missing=()
  local p
  for p in "${DEPS_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq && $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
