#!/usr/bin/env bash
# The benchmark figures from instruction counts (valgrind's callgrind), which
# repeat exactly from run to run where wall-clock times move with the load.
#   instructions.sh [BUILD_DIR]   (a build configured with -DTARV_BUILD_BENCH=ON;
#                                  an -m32 build is counted the same way)
# One callgrind run per program; each case's library, glibc and floor
# functions are read from the inclusive costs, divided by the 10,000 rounds.
# The chars column is the characters the case hands over (output) or reads
# (input), and per char is the library's own work per character,
# (library - floor) / chars: it stays flat as the text grows.
set -euo pipefail
build=${1:-build/ci-native}
cmake --build "$build" --target tarv_output_instructions tarv_input_instructions >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

profile() {  # PROGRAM -> inclusive instructions per function in $work/costs
    valgrind --tool=callgrind --callgrind-out-file="$work/out" "$1" >"$work/chars" 2>/dev/null
    callgrind_annotate --inclusive=yes --threshold=100 "$work/out" 2>/dev/null |
        awk '{ gsub(",", "", $1); n = split($0, f, /[: ]+/); for (i = 1; i <= n; ++i)
               if (f[i] ~ /_(library|glibc|floor)$/) print f[i], $1 }' >"$work/costs"
}

report() {  # PROGRAM FIGURE-KIND CASES...
    local program=$1 kind=$2; shift 2
    profile "$program"
    printf '%-15s %9s %9s %9s %7s %6s %8s\n' case library glibc floor figure chars 'per char'
    for name in "$@"; do
        awk -v n="$name" -v k="$kind" '
            FILENAME ~ /costs$/ { cost[$1] = $2 / 10000; next }
            $1 == n { chars = $2 }
            END {
                l = cost[n "_library"]; g = cost[n "_glibc"]; f = cost[n "_floor"]
                if (l == "" || g == "" || f == "") { printf "%-15s missing from the profile\n", n; exit 1 }
                figure = k == "output" ? (l - f) / (g - f) : (l - f) / g
                printf "%-15s %9.0f %9.0f %9.0f %7.3f %6d %8.2f\n", n, l, g, f, figure, chars, (l - f) / chars
            }' "$work/costs" "$work/chars"
    done
}

echo "output: instructions per call, figure = (library - floor) / (glibc - floor)"
report "$build/bench/tarv_output_instructions" output \
    literal60 literal1k record decimal10 integers conversions100 logline
echo
echo "input: instructions per call, figure = (library - floor) / glibc"
report "$build/bench/tarv_input_instructions" input \
    mixed word62 word1000 scanset41 integer conversions100 csv
