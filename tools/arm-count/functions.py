"""Turns the counting plugin's blocks into instructions per function of an ARM program.

    python3 functions.py PROGRAM COUNTS PER UNIT TOP

COUNTS holds a first line "# windows N instructions M", then one line per block:
"address instructions executions". Blocks are given to the function of PROGRAM whose
code holds their address (its symbols, from the armhf cross nm, demangled). Code
outside the program is the shared libraries' (libc, libm, libstdc++, libyuv, ...),
listed as one line: the libraries are mapped where the emulator chose, which the
program's symbol table cannot tell.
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


def main():
    program, counts, per, unit, top = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4], int(sys.argv[5])
    code = sections(program)
    funcs = functions(program, code)
    starts = [f[0] for f in funcs]
    by_name = collections.Counter()
    total = 0
    windows = None
    with open(counts) as f:
        for line in f:
            fields = line.split()
            if fields[0] == "#":
                windows = int(fields[2])
                continue
            addr, insns, runs = int(fields[0], 16), int(fields[1]), int(fields[2])
            n = insns * runs
            total += n
            i = bisect.bisect_right(starts, addr) - 1
            if i >= 0 and addr < funcs[i][1]:
                by_name[funcs[i][2]] += n
                continue
            section = next((s[2] for s in code if s[0] <= addr < s[1]), None)
            by_name[SHARED if section is None else PLT if section.startswith(".plt") else NO_SYMBOL] += n
    print(f"total {total} = {total / per:.0f} per {unit} ({windows} counting windows)")
    for name, n in by_name.most_common(top):
        print(f"{n / per:12.0f}  {100 * n / max(total, 1):5.1f}%  {name[:110]}")


if __name__ == "__main__":
    main()
