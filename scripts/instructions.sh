#!/usr/bin/env bash
# The benchmark figures from instruction counts (valgrind's callgrind), which
# repeat exactly from run to run where wall-clock times move with the load.
#   instructions.sh [BUILD_DIR]   (a build configured with -DTARV_BUILD_BENCH=ON)
set -euo pipefail
build=${1:-build/ci-native}
cmake --build "$build" --target tarv_output_instructions tarv_input_instructions >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

count() {  # PROGRAM FUNCTION -> instructions per round (10,000 rounds)
    valgrind --tool=callgrind --callgrind-out-file="$work/out" --toggle-collect="$2" "$1" >/dev/null 2>&1
    awk '/^(summary|totals):/ {print $2 / 10000; exit}' "$work/out"
}

report() {  # PROGRAM FIGURE-KIND CASES...
    local program=$1 kind=$2; shift 2
    printf '%-10s %9s %9s %9s %7s\n' case library glibc floor figure
    for name in "$@"; do
        local library glibc floor
        library=$(count "$program" "${name}_library")
        glibc=$(count "$program" "${name}_glibc")
        floor=$(count "$program" "${name}_floor")
        awk -v n="$name" -v l="$library" -v g="$glibc" -v f="$floor" -v k="$kind" 'BEGIN {
            figure = k == "output" ? (l - f) / (g - f) : (l - f) / g
            printf "%-10s %9.0f %9.0f %9.0f %7.2f\n", n, l, g, f, figure }'
    done
}

echo "output: instructions per call, figure = (library - floor) / (glibc - floor)"
report "$build/bench/tarv_output_instructions" output literal60 record decimal10 integers
echo
echo "input: instructions per call, figure = (library - floor) / glibc"
report "$build/bench/tarv_input_instructions" input mixed word62 scanset41 integer
