"""Turns the counting plugin's blocks into instructions per function of an ARM program.

    python3 functions.py PROGRAM COUNTS PER UNIT TOP [ON OFF]

COUNTS holds a first line "# windows N instructions M reopened R unopened U crossed C
orphaned T open O", then one line per block: "address instructions executions". ON and
OFF name the markers of a count by windows; without them the count is of the whole
run. Blocks are given to the function of PROGRAM whose code holds their address (its
symbols, from the armhf cross nm, demangled). Code outside the program is the shared
libraries' (libc, libm, libstdc++, libyuv, ...), listed as one line: the libraries are
mapped where the emulator chose, which the program's symbol table cannot tell.

No figures, exit status 1, and a line for each thing wrong, when the markers did not
pair into windows, when the windows are not PER, or when the blocks do not add up to
the header's total (a listing cut short).
"""
import bisect
import collections
import subprocess
import sys

SHARED = "[shared libraries: libc, libm, libstdc++, ...]"
PLT = "[calls into shared libraries: PLT stubs]"
NO_SYMBOL = "[program code without a symbol]"


def tool(name, *args):
    return subprocess.run(["arm-linux-gnueabihf-" + name, *args], capture_output=True, text=True,
                          check=True).stdout


def functions(program, code):
    """Sorted (start, end, name) of the program's functions; of aliases, the longest.
    A symbol without a size (the start-up code's) reaches to the next one, at most
    to the end of its section (of CODE)."""
    found = {}
    for line in tool("nm", "-C", "--defined-only", "--format=posix", program).splitlines():
        # "name type address size", the size empty where the symbol has none
        fields = line.rsplit(" ", 3)
        if len(fields) == 4 and fields[1] in ("t", "T", "w", "W"):
            start = int(fields[2], 16) & ~1  # the Thumb bit
            size = int(fields[3] or "0", 16)
            if start not in found or found[start][0] < size:
                found[start] = (size, fields[0])
    starts = sorted(found)
    out = []
    for k, start in enumerate(starts):
        size, name = found[start]
        if not size:
            end = next((e for b, e, _ in code if b <= start < e), start + 2)
            size = min(starts[k + 1] if k + 1 < len(starts) else end, end) - start
        end = start + size
        out.append((start, end, name))
    return out


def sections(program):
    """(start, end, name) of the program's sections that are loaded and executable."""
    out = []
    for line in tool("readelf", "-SW", program).splitlines():
        # [Nr] Name Type Addr Off Size ES Flg Lk Inf Al
        fields = line.replace("[ ", "[").split()
        if len(fields) >= 8 and fields[0].startswith("[") and fields[0] != "[Nr]" and "X" in fields[7]:
            start, size = int(fields[3], 16), int(fields[5], 16)
            if start:
                out.append((start, start + size, fields[1]))
    return out


def header(line):
    """The counts of the first line "# key value key value ...", by key."""
    fields = line.split()
    if len(fields) < 3 or fields[0] != "#" or len(fields) % 2 != 1:
        return None
    try:
        return {k: int(v) for k, v in zip(fields[1::2], fields[2::2])}
    except ValueError:
        return None


def times(n, what="time"):
    return f"{n} {what}" if n == 1 else f"{n} {what}s"


def faults(head, per, markers):
    """What makes the windows other than PER pairs of the markers, one text each."""
    out = []
    if markers is None:
        return out
    on, off = markers
    if head["reopened"]:
        out.append(f"{on} entered {times(head['reopened'])} inside an open window, before {off} closed it")
    if head["unopened"]:
        out.append(f"{off} entered {times(head['unopened'])} with no window open")
    if head["crossed"]:
        out.append(f"{off} entered {times(head['crossed'])} on another thread than the one whose {on} opened the window")
    if head["orphaned"]:
        out.append(f"{times(head['orphaned'], 'thread')} ended with a window of {on} open, which {off} did not close")
    if head["open"]:
        out.append(f"a window opened by {on} was still open when the program ended: {off} never closed it")
    if head["unopened"] and head["open"]:
        out.append(f"(are {on} and {off} the other way round?)")
    # Fewer windows (a marker not reached, threads whose windows overlapped) or
    # more (a marker entered elsewhere too) would divide by the wrong number.
    if head["windows"] != per:
        out.append(f"{head['windows']} counting windows from {on} to {off}, not --per {per}")
    return out


def main():
    program, counts, per, unit, top = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4], int(sys.argv[5])
    markers = (sys.argv[6], sys.argv[7]) if len(sys.argv) > 7 else None
    with open(counts) as f:
        rows = f.read().splitlines()
    keys = ("windows", "instructions", "reopened", "unopened", "crossed", "orphaned", "open")
    head = header(rows[0]) if rows else None
    if head is None or any(k not in head for k in keys):
        print(f"arm-count: {counts} does not begin with the counts' header", file=sys.stderr)
        return 1

    code = sections(program)
    funcs = functions(program, code)
    starts = [f[0] for f in funcs]
    by_name = collections.Counter()
    total = 0
    for number, line in enumerate(rows[1:], 2):
        fields = line.split()
        try:
            addr, insns, runs = int(fields[0], 16), int(fields[1]), int(fields[2])
        except (IndexError, ValueError):
            print(f"arm-count: line {number} of {counts} is no block: {line!r}", file=sys.stderr)
            return 1
        n = insns * runs
        total += n
        i = bisect.bisect_right(starts, addr) - 1
        if i >= 0 and addr < funcs[i][1]:
            by_name[funcs[i][2]] += n
            continue
        section = next((s[2] for s in code if s[0] <= addr < s[1]), None)
        by_name[SHARED if section is None else PLT if section.startswith(".plt") else NO_SYMBOL] += n

    wrong = faults(head, per, markers)
    if total != head["instructions"]:
        wrong.append(f"the blocks listed add up to {total} instructions, the header says {head['instructions']}"
                     " (the listing is cut short)")
    if wrong:
        for text in wrong:
            print(f"arm-count: {text}", file=sys.stderr)
        print(f"arm-count: no figures per {unit} ({head['instructions']} instructions in all)", file=sys.stderr)
        return 1
    print(f"total {total} = {total / per:.0f} per {unit} ({head['windows']} counting windows)")
    for name, n in by_name.most_common(top):
        print(f"{n / per:12.0f}  {100 * n / max(total, 1):5.1f}%  {name[:110]}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
