#!/bin/sh
# Runs the simulator program headless: a short run must print only JSON lines
# on standard output with the fields of the report, end with status 0, write
# the screenshots asked for, keep the SD card's pictures and count no more
# pictures shown than frames accepted; --help succeeds;
# a bad option, scene or key script fails with status 2 and one line on
# standard error.
# Usage: run_sim_cli.sh <sim_run binary> <scratch folder>
set -eu
tool=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
status=0

run_tool() {
    ${TOOL_RUNNER:-} "$tool" "$@"
}

fail() {
    echo "FAIL: $*"
    status=1
}

# A refused command line: status 2, nothing on standard output, one line on
# standard error that names the problem.
refused() {
    expect=$1
    shift
    code=0
    run_tool "$@" >"$work/out" 2>"$work/err" || code=$?
    [ "$code" = 2 ] || fail "$*: status $code, not 2"
    [ -s "$work/out" ] && fail "$*: wrote to standard output"
    [ "$(wc -l <"$work/err" | tr -d ' ')" = 1 ] || fail "$*: not one line: $(cat "$work/err")"
    grep -q -- "$expect" "$work/err" || fail "$*: error does not mention $expect: $(cat "$work/err")"
}

run_tool --help >"$work/help" || fail "--help failed"
for option in --window --headless --zoom --keys --screenshot-every --sdcard --no-sdcard; do
    grep -q -- "$option" "$work/help" || fail "--help does not list $option"
done

refused "unknown option" --bogus
refused "needs --out" --screenshot-every 2
refused "positive number" --seconds -1
refused "exclude each other" --window --headless
printf '{"background_c": 20, "objects": [{"shape": "star"}]}' >"$work/bad.json"
refused "objects\[0\]" --scene "$work/bad.json"
refused "cannot read" --scene "$work/missing.json"
printf '1 key capture\n2 key shutter\n' >"$work/bad-keys.txt"
refused "bad-keys.txt:2: unknown key \"shutter\"" --keys "$work/bad-keys.txt"
# Whole and on one line, whatever bytes the refused line holds.
printf '1 key pow\000er\n' >"$work/nul-keys.txt"
refused 'nul-keys.txt:1: a control character in "1 key pow\\x00er"' --keys "$work/nul-keys.txt"
printf '{"background_c": 20, "a\\nb": 1}' >"$work/break.json"
refused 'unknown key "a\\nb"' --scene "$work/break.json"

# The firmware boots (about 2 s of its main loop, which a loaded machine slows
# down), a capture once the thermal view shows, and a screenshot from the
# script and one at the end. A key during the boot screen and a step after the
# end are named on standard error. The key at 0 s is sent at the loop's first
# pass, and the script's later times count from there: the capture comes 6 s
# after the loop started, after the boot screen however late the loop starts
# (and after the first picture, about 3.5 s after it on a loaded machine). Every file name is relative, started from
# the scratch folder through scripts/run-sim: they are the caller's, not the
# checkout's.
# Under an emulator (the ARM build) everything takes several times as long.
slow=1
[ -n "${TOOL_RUNNER:-}" ] && slow=5
printf '{"background_c": 30}' >"$work/uniform.json"
printf '0 key settings\n%d key capture\n%d screenshot mid.png\n%d key gallery\n' \
    $((6 * slow)) $((7 * slow)) $((100 * slow)) >"$work/keys.txt"
run_sim() {
    if [ -n "${TOOL_RUNNER:-}" ]; then
        run_tool "$@"
    else
        SIM_RUN=$tool "$checkout/scripts/run-sim" "$@"
    fi
}
checkout=$(cd "$(dirname "$0")/../.." && pwd)
(cd "$work" && run_sim --headless --language en --scene uniform.json --seconds $((12 * slow)) --keys keys.txt \
    --screenshot end.png --screenshot-every 20 --out png --sdcard card) \
    >"$work/report" 2>"$work/progress" || fail "run failed: $(tail -5 "$work/progress")"
grep -q "keys.txt:1: the step at 0.00 s came during the boot screen" "$work/progress" ||
    fail "no warning for the key during the boot screen"
grep -q "keys.txt:4: the step at $((100 * slow)).00 s did not run: the run ended at" "$work/progress" ||
    fail "no warning for the step after the end"
[ "$(grep -c 'keys.txt:[23]:' "$work/progress")" = 0 ] || fail "a warning for a step that ran"
[ -s "$work/report" ] || fail "no report lines"
while IFS= read -r line; do
    case "$line" in
    '{"t_s":'*'"fps":'*'"centre_c":'*'"max_c":'*'"min_c":'*'"range":"'*'"shown_fps":'*'"loop_idle_pct":'*'"frame_us":{"isp":'*'"point":'*'"matrix":'*'"handover":'*'}}') ;;
    *) fail "not a report line: $line" ;;
    esac
done <"$work/report"
grep -q "frames accepted" "$work/progress" || fail "no summary on standard error"
grep -q '"shown_fps":[1-9]' "$work/report" || fail "no picture shown: $(cat "$work/report")"
# The pictures shown are the thermal view's, each counted after its frame:
# none in the seconds before the first frame was accepted (the boot screen
# redraws all the same), and never more in the summary than frames accepted.
accepted_yet=0
while IFS= read -r line; do
    fps=${line#*'"fps":'}
    shown=${line#*'"shown_fps":'}
    [ "${fps%%,*}" = 0.0 ] || accepted_yet=1
    [ $accepted_yet = 1 ] || [ "${shown%%,*}" = 0.0 ] || fail "a picture counted before the first frame: $line"
done <"$work/report"
summary=$(grep "frames accepted of" "$work/progress")
accepted=$(printf '%s\n' "$summary" | sed -n 's/^run-sim: \([0-9]*\) frames accepted of .*/\1/p')
shown=$(printf '%s\n' "$summary" | sed -n 's/.*), \([0-9]*\) pictures shown .*/\1/p')
[ -n "$accepted" ] && [ -n "$shown" ] && [ "$shown" -le "$accepted" ] ||
    fail "more pictures shown than frames accepted: $summary"
png_signature() { head -c 4 "$1" | od -A n -t x1 | tr -d ' '; }
for f in "$work/mid.png" "$work/end.png" "$(ls "$work/png"/frame_*.png 2>/dev/null | head -1)"; do
    [ -f "$f" ] && [ "$(png_signature "$f")" = 89504e47 ] || fail "no PNG file $f"
done
ls "$work/card"/*.jpg >/dev/null 2>&1 || fail "no picture on the SD card: $(ls -la "$work/card")"

exit $status
