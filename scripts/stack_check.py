#!/usr/bin/env python3
"""Bounds the stack of the library's three entry points.

Reads the call graphs with frame sizes that g++ writes with -fstack-usage and
-fcallgraph-info=su (one .ci file per translation unit of the library), and:
  - fails if any function's frame is dynamic or unbounded;
  - fails on recursion (a cycle among the library's own functions);
  - for each entry point, sums the frames along its deepest call chain and
    fails if that sum exceeds the limit.
Calls into the C run-time and through the host's callbacks are outside the
library and are not counted; they are listed so the figure is read rightly.

  stack_check.py BUILD_DIR [LIMIT_BYTES]
"""
import pathlib
import re
import sys

ENTRY_POINTS = ["tarv_ANSIfgets", "tarv_ANSIfprintf", "tarv_ANSIfscanf"]

node_re = re.compile(r'node: \{ title: "([^"]+)" label: "([^"]*)"')
edge_re = re.compile(r'edge: \{ sourcename: "([^"]+)" targetname: "([^"]+)"')
size_re = re.compile(r'\\n(\d+) bytes \(([^)]*)\)')


def main():
    build = pathlib.Path(sys.argv[1])
    limit = int(sys.argv[2]) if len(sys.argv) > 2 else 2048
    files = sorted(p for p in build.rglob("*.ci") if "tarv_objects.dir" in p.parts)
    if not files:
        print(f"stack: no call graph files under {build} (built without TARV_STACK_USAGE?)")
        return 1

    frames, names, kinds, calls = {}, {}, {}, {}
    for path in files:
        for line in path.read_text().splitlines():
            if m := node_re.search(line):
                title, label = m.groups()
                if s := size_re.search(label):
                    frames[title] = int(s.group(1))
                    kinds[title] = s.group(2)
                    names[title] = label.split("\\n")[0]
            elif m := edge_re.search(line):
                calls.setdefault(m.group(1), set()).add(m.group(2))

    failures = []
    for title, kind in sorted(kinds.items()):
        if kind != "static":
            failures.append(f"{names[title]}: frame is {kind}")

    external = set()
    deepest = {}

    def depth(title, path):
        if title not in frames:
            external.add(title)
            return 0, []
        if title in path:
            failures.append("recursion: " + " -> ".join(names[t] for t in path + [title]))
            return 0, []
        if title in deepest:
            return deepest[title]
        best, chain = 0, []
        for callee in sorted(calls.get(title, ())):
            d, c = depth(callee, path + [title])
            if d > best:
                best, chain = d, c
        deepest[title] = (frames[title] + best, [title] + chain)
        return deepest[title]

    print(f"stack: {len(frames)} library functions in {len(files)} translation units")
    for entry in ENTRY_POINTS:
        if entry not in frames:
            failures.append(f"{entry}: not found in the call graph")
            continue
        total, chain = depth(entry, [])
        steps = " -> ".join(f"{names[t].split('(')[0]} {frames[t]}" for t in chain)
        print(f"  {entry}: {total} bytes deepest chain: {steps}")
        if total > limit:
            failures.append(f"{entry}: deepest chain {total} bytes exceeds {limit}")
    outside = sorted(t for t in external if t != "__indirect_call")
    print("  not counted: host callbacks (indirect calls)" + (", " + ", ".join(outside) if outside else ""))
    for failure in failures:
        print("stack: FAILED " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
