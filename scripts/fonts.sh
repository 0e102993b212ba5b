#!/usr/bin/env bash
# The outline files of the graphics library's built-in fonts, from the npm
# registry, installed into a cache outside the source tree and never committed:
# Montserrat Medium (SIL Open Font License 1.1, @fontsource/montserrat) for the
# text, and Font Awesome 5 Free Solid (SIL Open Font License 1.1,
# @fortawesome/fontawesome-free) for the symbols, whose advances are those of
# the device's built-in font data. Sourced by the entry-point scripts; a failed
# install only warns: the built-in fonts then fall back to DejaVu Sans and to
# the system's Font Awesome (and say so when they are first used).
FONTS_NPM_PACKAGE="@fontsource/montserrat@5.3.0"
FONTS_WOFF="files/montserrat-latin-500-normal.woff"
FONTS_SYMBOLS_NPM_PACKAGE="@fortawesome/fontawesome-free@5.15.4"
FONTS_SYMBOLS_WOFF="webfonts/fa-solid-900.woff"

# Where the build looks for the files (gui/CMakeLists.txt uses the same default).
fonts_dir() { echo "${XDG_CACHE_HOME:-$HOME/.cache}/thermal-multimeter/fonts"; }

# fonts_npm_file PACKAGE FILE LICENSE NAME LICENSE_NAME: FILE and LICENSE of
# the npm PACKAGE as NAME and LICENSE_NAME in the cache, unless NAME is there.
fonts_npm_file() {
  local package=$1 file=$2 license=$3 name=$4 license_name=$5 dir tmp
  dir=$(fonts_dir)
  [ -s "$dir/$name" ] && return 0
  if ! command -v npm >/dev/null 2>&1; then
    echo "warning: npm not found: $name is not installed, the built-in fonts fall back" >&2
    return 0
  fi
  tmp=$(mktemp -d)
  if (cd "$tmp" && npm pack --silent "$package" >/dev/null 2>&1) &&
     tar -xzf "$tmp"/*.tgz -C "$tmp" "package/$file" "package/$license" &&
     mkdir -p "$dir" &&
     cp "$tmp/package/$license" "$dir/$license_name" &&
     cp "$tmp/package/$file" "$dir/$name.part" &&
     mv "$dir/$name.part" "$dir/$name"; then
    echo "installed $name into $dir"
  else
    echo "warning: could not install $package: the built-in fonts fall back" >&2
  fi
  rm -rf "$tmp"
}

fonts_install() {
  fonts_npm_file "$FONTS_NPM_PACKAGE" "$FONTS_WOFF" LICENSE Montserrat-Medium.woff Montserrat-LICENSE
  fonts_npm_file "$FONTS_SYMBOLS_NPM_PACKAGE" "$FONTS_SYMBOLS_WOFF" LICENSE.txt FontAwesome5-Solid.woff \
    FontAwesome5-LICENSE
}
