#!/bin/sh
# Checks the dynamic symbol table of libthermal.so: it must define every ITA_*
# function the interface header declares and every porting_* function, and
# nothing else apart from the linker's own section markers.
# Usage: check_exports.sh <libthermal.so> <ITADTD.h> <porting.h>
set -eu
lib=$1
header=$2
porting=$3

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

nm -D --defined-only "$lib" | awk '{print $NF}' | sed 's/@.*//' | sort -u >"$tmp/exported"
{
    grep -o 'ITA_API[^(]*(' "$header"
    grep -o 'PORTING_API[^(]*(' "$porting"
} | sed 's/($//; s/.*[ *]//' | grep -E '^(ITA_|porting_)' | sort -u >"$tmp/declared"

status=0
missing=$(comm -23 "$tmp/declared" "$tmp/exported")
if [ -n "$missing" ]; then
    echo "declared but not exported:"
    echo "$missing"
    status=1
fi
extra=$(comm -13 "$tmp/declared" "$tmp/exported" | grep -v -x -E '_init|_fini|_edata|_end|__bss_start|__end__' || true)
if [ -n "$extra" ]; then
    echo "exported but not part of the interface:"
    echo "$extra"
    status=1
fi
ita=$(grep -c '^ITA_' "$tmp/declared" || true)
echo "$(wc -l <"$tmp/exported") exported symbols, $ita ITA_* functions declared"
exit $status
