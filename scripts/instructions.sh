#!/usr/bin/env bash
# The benchmark figures from instruction counts, which repeat exactly from run
# to run where wall-clock times move with the load, for x86-64 and i386 side
# by side.
#   instructions.sh [BUILD_DIR [I386_BUILD_DIR]]
#     BUILD_DIR       an x86-64 build configured with -DTARV_BUILD_BENCH=ON
#                     (default build/ci-native), counted under valgrind's callgrind
#     I386_BUILD_DIR  an -m32 build with the benchmarks (default build/ci-i386-bench,
#                     configured here with cmake/toolchains/linux-i386.cmake when
#                     it does not exist), counted under qemu-i386 with the plugin
#                     bench/qemu_count_plugin.c, as valgrind cannot run 32-bit
#                     code on a kernel that hands it to qemu; "-" leaves it out
# Each case's library, glibc and floor functions run 10,000 rounds; callgrind's
# inclusive cost of each function, and the plugin's count between the markers
# the program puts around each function, are divided by the rounds. The chars
# column is the characters the case hands over (output) or reads (input), and
# per char is the library's own work per character, (library - floor) / chars:
# it stays flat as the text grows.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/ci-native}
build32=${2:-build/ci-i386-bench}
programs=(tarv_output_instructions tarv_input_instructions)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --build "$build" --target "${programs[@]}" >/dev/null
if [[ $build32 != - ]]; then
    if [[ ! -f $build32/CMakeCache.txt ]]; then
        cmake -S . -B "$build32" -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/linux-i386.cmake \
            -DCMAKE_BUILD_TYPE=Release -DTARV_BUILD_BENCH=ON >/dev/null
    fi
    cmake --build "$build32" --target "${programs[@]}" >/dev/null
    gcc -O2 -shared -fPIC bench/qemu_count_plugin.c -o "$work/libtarv_count.so"
fi

# PROGRAM -> "function instructions-per-call" lines in $work/costs, and the
# program's "case chars" lines in $work/chars.
count_callgrind() {
    valgrind --tool=callgrind --callgrind-out-file="$work/out" "$1" >"$work/chars" 2>/dev/null
    callgrind_annotate --inclusive=yes --threshold=100 "$work/out" 2>/dev/null |
        awk '{ gsub(",", "", $1); n = split($0, f, /[: ]+/); for (i = 1; i <= n; ++i)
               if (f[i] ~ /_(library|glibc|floor)$/) print f[i], $1 / 10000 }' >"$work/costs"
}

# The program runs each case's library, glibc and floor in that order, each
# between two markers, and prints the case's line after its three counts.
count_qemu() {
    qemu-i386 -L / -plugin "$work/libtarv_count.so,out=$work/out" "$1" >"$work/chars"
    awk 'NR == FNR { name[NR] = $1; next }
         { c = name[int((FNR - 1) / 3) + 1]; kind = (FNR - 1) % 3
           print c "_" (kind == 0 ? "library" : kind == 1 ? "glibc" : "floor"), $1 / 10000 }' \
        "$work/chars" "$work/out" >"$work/costs"
}

# KIND ARCH -> "case library glibc floor figure chars per-char" lines on stdout
figures() {
    awk -v k="$1" '
        FILENAME ~ /costs$/ { cost[$1] = $2; next }
        {
            n = $1; l = cost[n "_library"]; g = cost[n "_glibc"]; f = cost[n "_floor"]
            if (l == "" || g == "" || f == "") { print n " missing from the counts" > "/dev/stderr"; exit 1 }
            figure = k == "output" ? (l - f) / (g - f) : (l - f) / g
            printf "%s %.0f %.0f %.0f %.3f %d %.2f\n", n, l, g, f, figure, $2, (l - f) / $2
        }' "$work/costs" "$work/chars"
}

report() {  # KIND PROGRAM
    local kind=$1 program=$2
    count_callgrind "$build/bench/$program"
    figures "$kind" >"$work/x86-64"
    if [[ $build32 == - ]]; then
        printf '%-15s %8s %8s %8s %7s %6s %8s\n' case library glibc floor figure chars 'per char'
        awk '{ printf "%-15s %8s %8s %8s %7s %6s %8s\n", $1, $2, $3, $4, $5, $6, $7 }' "$work/x86-64"
        return
    fi
    count_qemu "$build32/bench/$program"
    figures "$kind" >"$work/i386"
    printf '%-15s %6s | %-35s | %-35s\n' '' '' '           x86-64 (callgrind)' '            i386 (qemu-i386)'
    printf '%-15s %6s | %8s %8s %8s %7s | %8s %8s %8s %7s\n' case chars \
        library glibc floor figure library glibc floor figure
    paste -d ' ' "$work/x86-64" "$work/i386" |
        awk '{ printf "%-15s %6s | %8s %8s %8s %7s | %8s %8s %8s %7s\n",
                      $1, $6, $2, $3, $4, $5, $9, $10, $11, $12 }'
}

echo "output: instructions per call, figure = (library - floor) / (glibc - floor)"
report output tarv_output_instructions
echo
echo "input: instructions per call, figure = (library - floor) / glibc"
report input tarv_input_instructions
