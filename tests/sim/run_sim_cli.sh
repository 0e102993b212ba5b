#!/bin/sh
# Runs the simulator program: a short unthrottled run must print only JSON
# lines on standard output with the fields of the report and write the PNG
# files asked for; --help succeeds; a bad option or scene fails with status 2
# and one line on standard error.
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
grep -q -- "--png-every" "$work/help" || fail "--help does not list the options"

refused "unknown option" --bogus
refused "needs --out" --png-every 2
refused "positive number" --seconds -1
printf '{"background_c": 20, "objects": [{"shape": "star"}]}' >"$work/bad.json"
refused "objects\[0\]" --scene "$work/bad.json"
refused "cannot read" --scene "$work/missing.json"

printf '{"background_c": 30}' >"$work/uniform.json"
run_tool --scene "$work/uniform.json" --frames 20 --unthrottled --png-every 5 --out "$work/png" \
    >"$work/report" 2>"$work/progress" || fail "run failed: $(tail -3 "$work/progress")"
[ -s "$work/report" ] || fail "no report lines"
while IFS= read -r line; do
    case "$line" in
    '{"t_s":'*'"fps":'*'"centre_c":'*'"max_c":'*'"min_c":'*'"range":"'*'"frame_us":{"isp":'*'"point":'*'"matrix":'*'"handover":'*'}}') ;;
    *) fail "not a report line: $line" ;;
    esac
done <"$work/report"
grep -q "frames accepted" "$work/progress" || fail "no summary on standard error"
ls "$work/png"/frame_*.png >/dev/null 2>&1 || fail "no PNG written"
[ "$(head -c 4 "$(ls "$work/png"/frame_*.png | head -1)" | od -A n -t x1 | tr -d ' ')" = 89504e47 ] ||
    fail "PNG file does not start with the PNG signature"

exit $status
