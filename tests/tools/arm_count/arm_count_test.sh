#!/bin/sh
# The instruction counter of scripts/arm-count-frame (tools/arm-count) counts the
# probe program's passes to the instruction (see probe.c), in Thumb-2 and in ARM
# state and with the windows on threads, gives them to the right functions, and
# fails with a message and no figures when the windows it counted are not the
# passes it divides by (--per), and for a marker the program does not have.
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

# One case a line: what it shows | the probe's passes and state | the markers
# ("-": the whole run) | --per | the status | "only" where nothing else may be
# printed (no figures beside a failure, no code that ran outside the windows) |
# lines of the output (standard output and error), each whole, as extended
# regular expressions with ";" between.
# With threads, the main thread, on its way to wait for the pass's thread, may
# still run when the window opens (a busy machine leaves it behind more often):
# the total is the probe's or more, by up to a few hundred instructions, while
# the probe's own figure stays exact.
cases='
Thumb-2|3 thumb|count_on count_off|3|0|only|total 6009 = 2003 per pass \(3 counting windows\);  +2002 +100\.0%  probe;  +1 +0\.0%  count_on
ARM state|2 arm|arm_count_on arm_count_off|2|0|only|total 2006 = 1003 per pass \(2 counting windows\);  +1002 +99\.9%  probe_arm;  +1 +0\.1%  arm_count_on
windows on threads|4 threads|count_on count_off|4|0|-|total [0-9]+ = [0-9]+ per pass \(4 counting windows\);  +2002 +[0-9.]+%  probe;  +1 +[0-9.]+%  count_on
more windows than --per|3 thumb|count_on count_off|2|1|only|arm-count: 3 counting windows from count_on to count_off, not --per 2: no figures per pass \(6009 instructions in all\)
fewer windows than --per|3 thumb|count_on count_off|4|1|only|arm-count: 3 counting windows from count_on to count_off, not --per 4: no figures per pass \(6009 instructions in all\)
one window for --per 250|1 thumb|count_on count_off|250|1|only|arm-count: 1 counting windows from count_on to count_off, not --per 250: no figures per pass \(2003 instructions in all\)
no window: markers never entered|2 thumb|arm_count_on arm_count_off|2|1|only|arm-count: 0 counting windows from arm_count_on to arm_count_off, not --per 2: no figures per pass \(0 instructions in all\)
the whole run, not held to --per|1 thumb|-|5|0|-|total [0-9]+ = [0-9]+ per pass \(1 counting windows\)
a marker the program lacks|1 thumb|count_on no_such_marker|1|2|only|arm-count: no function count_on or no_such_marker in .*
'

set -f  # the fields hold regular expressions: no file names made of them
while IFS='|' read -r what args markers per want only lines; do
    [ -n "$what" ] || continue
    set -- --dir "$work" --per "$per" --unit pass --top 10
    [ "$markers" = - ] || set -- "$@" --on "${markers% *}" --off "${markers#* }"
    code=0
    # shellcheck disable=SC2086 # the probe's arguments, split on purpose
    "$counter" "$@" "$probe" $args >"$work/out" 2>&1 || code=$?
    before=$status
    status=0
    [ "$code" -eq "$want" ] || fail "$what: status $code, not $want"
    n=0
    IFS=';'
    for line in $lines; do
        n=$((n + 1))
        grep -Eqx -- "$line" "$work/out" || fail "$what: no line '$line'"
    done
    unset IFS
    [ "$only" != only ] || [ "$(wc -l <"$work/out")" -eq "$n" ] || fail "$what: more than the $n lines expected"
    [ "$status" -eq 0 ] || sed 's/^/    /' "$work/out"
    [ "$before" -eq 0 ] || status=1
done <<EOF
$cases
EOF

exit $status
