#!/usr/bin/env bash
# The outline file of the graphics library's built-in fonts: Montserrat Medium
# (SIL Open Font License 1.1) from the npm registry's @fontsource/montserrat,
# installed into a cache outside the source tree and never committed. Sourced by
# the entry-point scripts; a failed install only warns: the built-in fonts then
# fall back to DejaVu Sans (and say so when they are first used).
FONTS_NPM_PACKAGE="@fontsource/montserrat@5.3.0"
FONTS_WOFF="files/montserrat-latin-500-normal.woff"

# Where the build looks for the file (gui/CMakeLists.txt uses the same default).
fonts_dir() { echo "${XDG_CACHE_HOME:-$HOME/.cache}/thermal-multimeter/fonts"; }

fonts_install() {
  local dir
  dir=$(fonts_dir)
  [ -s "$dir/Montserrat-Medium.woff" ] && return 0
  if ! command -v npm >/dev/null 2>&1; then
    echo "warning: npm not found: the built-in fonts fall back to DejaVu Sans" >&2
    return 0
  fi
  local tmp
  tmp=$(mktemp -d)
  if (cd "$tmp" && npm pack --silent "$FONTS_NPM_PACKAGE" >/dev/null 2>&1) &&
     tar -xzf "$tmp"/fontsource-montserrat-*.tgz -C "$tmp" "package/$FONTS_WOFF" package/LICENSE &&
     mkdir -p "$dir" &&
     cp "$tmp/package/LICENSE" "$dir/Montserrat-LICENSE" &&
     cp "$tmp/package/$FONTS_WOFF" "$dir/Montserrat-Medium.woff.part" &&
     mv "$dir/Montserrat-Medium.woff.part" "$dir/Montserrat-Medium.woff"; then
    echo "installed Montserrat Medium into $dir"
  else
    echo "warning: could not install $FONTS_NPM_PACKAGE: the built-in fonts fall back to DejaVu Sans" >&2
  fi
  rm -rf "$tmp"
}
