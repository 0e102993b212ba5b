#!/usr/bin/env bash
# Sourced by the scripts that count instructions: a build of theirs is quiet
# unless it fails, and then its messages are shown (ninja's --quiet leaves out
# the progress lines) with a line naming what failed.

# quiet_build SCRIPT BUILD_DIR JOBS TARGET...: JOBS empty for the build's default.
quiet_build() {
  local script=$1 build=$2 jobs=$3 log
  shift 3
  log=$(cmake --build "$build" ${jobs:+-j "$jobs"} --target "$@" -- --quiet 2>&1) ||
    { printf '%s\n' "$log" >&2; echo "$script: the build of $* in $build failed" >&2; exit 1; }
}
