#!/bin/sh
# Runs the mkpackage tool into a scratch folder: it must write NAME_Low.raw and
# NAME_High.raw of the size the package layout gives, with header section sizes
# that add up to that size, and refuse bad arguments without writing anything.
# Usage: mkpackage_cli.sh <mkpackage binary> <scratch folder>
set -eu
tool=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
status=0

# $TOOL_RUNNER: the emulator that runs the tool when it was built for another
# machine (empty on the host).
run_tool() {
    ${TOOL_RUNNER:-} "$tool" "$@"
}

fail() {
    echo "FAIL: $*"
    status=1
}

size_of() {
    if [ -f "$1" ]; then wc -c <"$1" | tr -d ' '; else echo missing; fi
}

# Little-endian integer of $3 bytes at offset $2 of file $1.
field() {
    od -A n -t "u$3" -j "$2" -N "$3" --endian=little "$1" | tr -d ' '
}

# A package of N gear points, 2 distances, L curve entries, 120x90 pixels:
# 512-byte header, 30-byte detector block, 2N FPA bytes, N*2*L*2 curve bytes,
# N*120*90*2 K bytes.
expect_package() {
    file=$1 n=$2 l=$3
    want=$((512 + 30 + 2 * n + n * 2 * l * 2 + n * 120 * 90 * 2))
    got=$(size_of "$file")
    [ "$got" = "$want" ] || { fail "$file is $got bytes, expected $want"; return; }
    sum=$(($(field "$file" 0 4) + 30 + $(field "$file" 82 2) + $(field "$file" 84 4) + $(field "$file" 88 4)))
    [ "$sum" = "$want" ] || fail "$file header sections add up to $sum, file is $want"
}

# Defaults: SIM120, 3 gear points.
run_tool -o "$work/a" 2>/dev/null && fail "writing into a missing folder succeeded"
mkdir "$work/a"
run_tool -o "$work/a" >/dev/null || fail "default run exited $?"
expect_package "$work/a/SIM120_Low.raw" 3 2300
expect_package "$work/a/SIM120_High.raw" 3 5300

mkdir "$work/b"
run_tool -o "$work/b" -n CAM -g 1 -b 5,6 >/dev/null || fail "-n CAM -g 1 exited $?"
expect_package "$work/b/CAM_Low.raw" 1 2300
expect_package "$work/b/CAM_High.raw" 1 5300

mkdir "$work/c"
run_tool -o "$work/c" -g 10 -c TruncatedHeader >/dev/null || fail "-c TruncatedHeader exited $?"
for f in SIM120_Low.raw SIM120_High.raw; do
    [ "$(size_of "$work/c/$f")" = 100 ] || fail "truncated $f is $(size_of "$work/c/$f") bytes"
done

list=$(run_tool -l) || fail "-l exited $?"
echo "$list" | grep -qx TruncatedHeader || fail "-l does not list TruncatedHeader"
echo "$list" | grep -qx FpaNotAscending || fail "-l does not list FpaNotAscending"

# Bad arguments: non-zero exit, nothing written.
mkdir "$work/bad"
for args in "-x" "-o" "-g 0" "-g 11" "-g many" "-b 120,0" "-b 0,90" "-b -1,3" "-b 7" "-c Nope" "extra"; do
    # shellcheck disable=SC2086
    if run_tool -o "$work/bad" $args >/dev/null 2>&1; then
        fail "mkpackage $args exited 0"
    fi
done
[ -z "$(ls "$work/bad")" ] || fail "bad arguments wrote $(ls "$work/bad")"

[ "$status" = 0 ] && rm -rf "$work"
exit "$status"
