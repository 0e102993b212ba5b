#!/bin/sh
# The instruction counter of scripts/arm-count-frame (tools/arm-count) counts the
# probe program's passes to the instruction (2003 a pass, see probe.c), gives
# them to the right functions, counts every window, and refuses a marker the
# program does not have.
# Usage: arm_count_test.sh <tools/arm-count/arm-count> <probe program> <scratch folder>
set -eu
counter=$1
probe=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
status=0
fail() {
    echo "FAIL: $*"
    status=1
}

"$counter" --dir "$work" --on count_on --off count_off --per 3 --unit pass --top 5 "$probe" 3 >"$work/out" ||
    fail "the counter ended with status $?"
cat "$work/out"
grep -qx 'total 6009 = 2003 per pass (3 counting windows)' "$work/out" || fail "not 2003 instructions a pass in 3 windows"
grep -Eqx ' +2002 +100\.0%  probe' "$work/out" || fail "probe's own 2002 instructions a pass are not listed"
grep -Eqx ' +1 +0\.0%  count_on' "$work/out" || fail "the opening marker's one instruction is not listed"
[ "$(wc -l <"$work/out")" -eq 3 ] || fail "functions listed that ran outside the windows"

code=0
"$counter" --dir "$work" --on count_on --off no_such_marker "$probe" 1 >/dev/null 2>"$work/err" || code=$?
[ "$code" -eq 2 ] && grep -q no_such_marker "$work/err" || fail "a missing marker gave status $code: $(cat "$work/err")"

exit $status
