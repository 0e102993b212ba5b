#!/bin/sh
# The instruction counter of scripts/arm-count-frame (tools/arm-count) counts the
# probe program's passes to the instruction (see probe.c), in Thumb-2 and in ARM
# state and with the windows on threads, gives them to the right functions, and
# fails with a message and no figures when the windows it counted are not the
# passes it divides by (--per), when the markers do not pair into windows, when
# its counts could not be written whole or do not add up, and for a marker the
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

# check WHAT STATUS ONLY LINES COMMAND...: COMMAND exits with STATUS and prints
# (standard output and error) each of LINES whole, as extended regular
# expressions with ";" between, and, where ONLY is "only", nothing else.
check() {
    what=$1 want=$2 only=$3 lines=$4
    shift 4
    code=0
    "$@" >"$work/out" 2>&1 || code=$?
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
}

# One case a line: what it shows | the probe's passes and mode | the markers
# ("-": the whole run) | --per | the status | "only" where nothing else may be
# printed (no figures beside a failure, no code that ran outside the windows) |
# the lines of the output.
# With threads, the main thread, on its way to wait for the pass's thread, may
# still run when the window opens (a busy machine leaves it behind more often):
# the total is the probe's or more, by up to a few hundred instructions, while
# the probe's own figure stays exact.
nofigures='arm-count: no figures per pass \([0-9]+ instructions in all\)'
cases="
Thumb-2|3 thumb|count_on count_off|3|0|only|total 6009 = 2003 per pass \(3 counting windows\);  +2002 +100\.0%  probe;  +1 +0\.0%  count_on
twice the windows, the same figure|6 thumb|count_on count_off|6|0|only|total 12018 = 2003 per pass \(6 counting windows\);  +2002 +100\.0%  probe;  +1 +0\.0%  count_on
ARM state|2 arm|arm_count_on arm_count_off|2|0|only|total 2006 = 1003 per pass \(2 counting windows\);  +1002 +99\.9%  probe_arm;  +1 +0\.1%  arm_count_on
windows on threads|4 threads|count_on count_off|4|0|-|total [0-9]+ = [0-9]+ per pass \(4 counting windows\);  +2002 +[0-9.]+%  probe;  +1 +[0-9.]+%  count_on
more windows than --per|3 thumb|count_on count_off|2|1|only|arm-count: 3 counting windows from count_on to count_off, not --per 2;arm-count: no figures per pass \(6009 instructions in all\)
fewer windows than --per|3 thumb|count_on count_off|4|1|only|arm-count: 3 counting windows from count_on to count_off, not --per 4;arm-count: no figures per pass \(6009 instructions in all\)
one window for --per 250|1 thumb|count_on count_off|250|1|only|arm-count: 1 counting windows from count_on to count_off, not --per 250;arm-count: no figures per pass \(2003 instructions in all\)
no window: markers never entered|2 thumb|arm_count_on arm_count_off|2|1|only|arm-count: 0 counting windows from arm_count_on to arm_count_off, not --per 2;arm-count: no figures per pass \(0 instructions in all\)
a last window never closed|3 unclosed|count_on count_off|4|1|only|arm-count: a window opened by count_on was still open when the program ended: count_off never closed it;$nofigures
an opening entry inside an open window|3 early|count_on count_off|3|1|only|arm-count: count_on entered 1 time inside an open window, before count_off closed it;$nofigures
the markers the other way round|3 thumb|count_off count_on|3|1|only|arm-count: count_on entered 1 time with no window open;arm-count: a window opened by count_off was still open when the program ended: count_on never closed it;arm-count: \(are count_off and count_on the other way round\?\);$nofigures
a window closed on another thread|2 crossed|count_on count_off|3|1|only|arm-count: count_off entered 1 time on another thread than the one whose count_on opened the window;arm-count: 1 thread ended with a window of count_on open, which count_off did not close;$nofigures
a window closed on the next thread|2 relay|count_on count_off|3|1|only|arm-count: 1 thread ended with a window of count_on open, which count_off did not close;arm-count: count_off entered 1 time with no window open;$nofigures
the whole run, not held to --per|1 thumb|-|5|0|-|total [0-9]+ = [0-9]+ per pass \(1 counting windows\)
a marker the program lacks|1 thumb|count_on no_such_marker|1|2|only|arm-count: no function count_on or no_such_marker in .*
"

set -f  # the fields hold regular expressions: no file names made of them
while IFS='|' read -r what args markers per want only lines; do
    [ -n "$what" ] || continue
    set -- --dir "$work" --per "$per" --unit pass --top 10
    [ "$markers" = - ] || set -- "$@" --on "${markers% *}" --off "${markers#* }"
    # shellcheck disable=SC2086 # the probe's arguments, split on purpose
    check "$what" "$want" "$only" "$lines" "$counter" "$@" "$probe" $args
done <<EOF
$cases
EOF

# The counts file. A write that fails leaves no counts, and so no figures:
# on a full disk (the file being written is the full device: the write fails
# when the file is closed), and past a file size limit in the middle of the
# listing of a whole run (a file cut short there would be read as counts).
if [ -c /dev/full ]; then
    ln -s /dev/full "$work/counts.new"
    check "counts that cannot be written" 1 only \
        "arm-count: cannot write the counts to .*/counts\.new: No space left on device;arm-count: the plugin wrote no counts" \
        "$counter" --dir "$work" --per 3 --unit pass --on count_on --off count_off "$probe" 3
    rm -f "$work/counts.new"
else
    echo "no /dev/full: the write that fails at the close is not tried"
fi
# The plugin is built by now: the limit is on the counts alone.
check "counts cut short by a file size limit" 1 only \
    "arm-count: cannot write the counts to .*/counts\.new: File too large;arm-count: the plugin wrote no counts" \
    sh -c 'trap "" XFSZ; ulimit -f 1 && exec "$@"' sh "$counter" --dir "$work" --unit pass "$probe" 3
# A listing cut short (its last block lost) gives no figures either.
check "a whole listing" 0 - 'total 6009 = 2003 per pass \(3 counting windows\)' \
    "$counter" --dir "$work" --per 3 --unit pass --on count_on --off count_off "$probe" 3
sed '$d' "$work/counts" >"$work/cut"
check "a listing cut short" 1 only \
    "arm-count: the blocks listed add up to [0-9]+ instructions, the header says 6009 \(the listing is cut short\);$nofigures" \
    python3 "$(dirname "$counter")/functions.py" "$probe" "$work/cut" 3 pass 10 count_on count_off

exit $status
