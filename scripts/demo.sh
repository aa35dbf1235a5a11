#!/usr/bin/env bash
# Builds the library and the tarv tool, then shows the three functions at work.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh demo
cmake -S . -B build/demo -DCMAKE_BUILD_TYPE=Release -DTARV_BUILD_TESTS=OFF -DTARV_BUILD_EXAMPLES=OFF >/dev/null
cmake --build build/demo -j"$(nproc)" --target tarv >/dev/null
tarv=build/demo/tools/tarv

show() { printf '\n$ %s\n' "$*"; }
show "printf 'first line\\nsecond\\n' | tarv gets -n 8"
printf 'first line\nsecond\n' | "$tarv" gets -n 8
show "tarv printf 'x=%5d|%-4s|%#x\\n' 42 ab 255"
"$tarv" printf 'x=%5d|%-4s|%#x\n' 42 ab 255
show "tarv printf '[%+.3u] [%#o] [%q] [%p]\\n' 7 8 0x1234"
"$tarv" printf '[%+.3u] [%#o] [%q] [%p]\n' 7 8 0x1234
show "printf '  42,x' | tarv scanf '%d,%c'"
printf '  42,x' | "$tarv" scanf '%d,%c'
show "printf 'id=17 name=ada rest' | tarv scanf --rest 'id=%d name=%[a-z]'"
printf 'id=17 name=ada rest' | "$tarv" scanf --rest 'id=%d name=%[a-z]'
