#!/usr/bin/env python3
"""Where a count under qemu goes: the block profile of qemu_count_plugin.c
(blocks=FILE) matched with a program's symbols.

    block_profile.py PROGRAM BLOCKS [ROUNDS] [BASE]

PROGRAM is the counted program (or the DLL whose code is asked about), BLOCKS
the plugin's profile, ROUNDS the rounds of the case (10,000) that each count
is divided by, BASE the address the code was loaded at (hexadecimal; found from
the profile when left out, by the page-aligned start that makes the most
counted blocks begin at a symbol). Prints the instructions per round of each
function, and those outside PROGRAM (the run-time, the emulator's loader) as
one line.
"""
import bisect
import collections
import subprocess
import sys


def symbols(program):
    out = subprocess.run(['nm', '-C', '-n', '--defined-only', program], capture_output=True, text=True,
                         check=True).stdout
    table = []
    for line in out.splitlines():
        parts = line.split(None, 2)
        if len(parts) == 3 and parts[1].lower() in 'tw':
            table.append((int(parts[0], 16), parts[2]))
    return table


def main():
    program, path = sys.argv[1], sys.argv[2]
    rounds = float(sys.argv[3]) if len(sys.argv) > 3 else 10000.0
    blocks = []
    with open(path) as f:
        for line in f:
            address, length, runs = line.split()
            blocks.append((int(address, 16), int(length), int(runs)))
    table = symbols(program)
    starts = [a for a, _ in table]
    lowest, highest = starts[0], starts[-1] + 0x10000
    if len(sys.argv) > 4:
        base = int(sys.argv[4], 16)
    else:
        # The base that puts most counted blocks at a symbol's first byte.
        starts_set = set(starts)
        votes = collections.Counter()
        for address, _, _ in blocks:
            for start in starts:
                if (address - start) % 0x1000 == 0:
                    votes[address - start] += 1
        base = votes.most_common(1)[0][0] if votes else 0
    costs = collections.Counter()
    for address, length, runs in blocks:
        offset = address - base
        if lowest <= offset < highest:
            i = bisect.bisect_right(starts, offset) - 1
            name = table[i][1] if i >= 0 else '?'
        else:
            name = '(outside the program: run-time, loader)'
        costs[name] += length * runs
    total = sum(costs.values())
    print(f'{total / rounds:10.1f}  total (base {base:#x})')
    for name, cost in costs.most_common():
        print(f'{cost / rounds:10.1f}  {name}')


main()
