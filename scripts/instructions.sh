#!/usr/bin/env bash
# The benchmark figures from instruction counts, which repeat exactly from run
# to run where wall-clock times move with the load, for x86-64 and i386 side
# by side.
#   instructions.sh [BUILD_DIR [I386_BUILD_DIR [WIN32_BUILD_DIR]]]
#     BUILD_DIR       an x86-64 build configured with -DTARV_BUILD_BENCH=ON
#                     (default build/ci-native), counted under valgrind's callgrind
#     I386_BUILD_DIR  an -m32 build with the benchmarks (default build/ci-i386-bench,
#                     configured here with cmake/toolchains/linux-i386.cmake when
#                     it does not exist), counted under qemu-i386 with the plugin
#                     bench/qemu_count_plugin.c, as valgrind cannot run 32-bit
#                     code on a kernel that hands it to qemu; "-" leaves it out
#     WIN32_BUILD_DIR an i686 Windows build with the benchmarks (configured here
#                     with cmake/toolchains/mingw-i686.cmake when it does not
#                     exist), whose programs call the DLL itself and run under
#                     32-bit wine with the same plugin; its "glibc" is the C
#                     run-time wine provides. Left out by default ("-"): making
#                     the wine prefix and running the programs under emulation
#                     takes some ten minutes.
# Each case's library, glibc and floor functions run 10,000 rounds; callgrind's
# inclusive cost of each function, and the plugin's count between the markers
# the program puts around each function, are divided by the rounds. The chars
# column is the characters the case hands over (output) or reads (input) on
# Linux; the library's own work per character, (library - floor) / chars,
# stays flat as the text grows.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/ci-native}
build32=${2:-build/ci-i386-bench}
build_win32=${3:--}
programs=(tarv_output_instructions tarv_input_instructions)
work=$(mktemp -d)
cleanup() {
    # The wine server of the Windows build's prefix, if one was started.
    if [[ $build_win32 != - && -d $build_win32/wineprefix ]]; then
        WINEPREFIX=$PWD/$build_win32/wineprefix timeout 60 /usr/lib/wine/wineserver -k 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

cmake --build "$build" --target "${programs[@]}" >/dev/null
if [[ $build32 != - ]]; then
    if [[ ! -f $build32/CMakeCache.txt ]]; then
        cmake -S . -B "$build32" -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/linux-i386.cmake \
            -DCMAKE_BUILD_TYPE=Release -DTARV_BUILD_BENCH=ON >/dev/null
    fi
    cmake --build "$build32" --target "${programs[@]}" >/dev/null
fi
if [[ $build32 != - || $build_win32 != - ]]; then
    gcc -O2 -shared -fPIC bench/qemu_count_plugin.c -o "$work/libtarv_count.so"
fi
if [[ $build_win32 != - ]]; then
    if [[ ! -f $build_win32/CMakeCache.txt ]]; then
        cmake -S . -B "$build_win32" -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-i686.cmake \
            -DCMAKE_BUILD_TYPE=Release -DTARV_BUILD_BENCH=ON -DTARV_BUILD_TESTS=OFF \
            -DTARV_BUILD_TOOLS=OFF -DTARV_BUILD_EXAMPLES=OFF >/dev/null
    fi
    cmake --build "$build_win32" --target "${programs[@]}" >/dev/null
    # A 64-bit prefix, as 64-bit Windows runs 32-bit programs: wine's own
    # processes run natively, and only the program is emulated.
    export WINEPREFIX=$PWD/$build_win32/wineprefix WINEARCH=win64 WINEDEBUG=-all DISPLAY=
    export WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe,iexplore.exe,wmplayer.exe=d'
    [[ -d $WINEPREFIX ]] || timeout 900 /usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1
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
    rm -f "$work/out"
    qemu-i386 -L / -plugin "$work/libtarv_count.so,out=$work/out" "$1" >"$work/chars"
    costs_from_markers
}

# Under wine: every i386 process that binfmt_misc hands to qemu-i386 takes
# the plugin from the environment; in a 64-bit prefix the program is the
# only one. So that this holds on a machine whose kernel runs i386 programs
# itself, and without touching the machine's own binfmt_misc, the program
# runs in a user namespace with a binfmt_misc of its own (kernels since 6.7)
# where qemu-i386 is registered for i386 programs. On older kernels the
# machine's binfmt_misc must hand them to qemu-i386 itself. Wine's loader may
# be killed as the program ends (it was here, every time, after the counts
# were written), so the run is bounded and judged by its counts.
with_qemu_binfmt() {  # COMMAND...
    if unshare --user --map-root-user --mount bash -c \
        'mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc' 2>/dev/null; then
        unshare --user --map-root-user --mount bash -c \
            'mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc &&
             bash scripts/i386_mode.sh --entry >/proc/sys/fs/binfmt_misc/register && exec "$@"' _ "$@"
    else
        "$@"
    fi
}
count_wine() {
    rm -f "$work/out"
    (QEMU_PLUGIN="$work/libtarv_count.so,out=$work/out" \
        with_qemu_binfmt timeout 1200 bash -c 'cd "$(dirname "$1")" && exec /usr/lib/wine/wine "$(basename "$1")"' \
        _ "$1" | tr -d '\r' >"$work/chars") 2>/dev/null || true
    costs_from_markers "wine's i386 programs must run under qemu-i386: a kernel since 6.7 gives" \
        "each user namespace a binfmt_misc of its own; an older one needs qemu-i386 registered in the machine's"
}

costs_from_markers() {
    local cases
    cases=$(wc -l <"$work/chars")
    if (($(grep -c '^[0-9]' "$work/out" 2>/dev/null || echo 0) != 3 * cases)); then
        echo "the counts under emulation are incomplete${1:+ ($*)}" >&2
        exit 1
    fi
    awk 'NR == FNR { name[NR] = $1; next }
         { c = name[int((FNR - 1) / 3) + 1]; kind = (FNR - 1) % 3
           print c "_" (kind == 0 ? "library" : kind == 1 ? "glibc" : "floor"), $1 / 10000 }' \
        "$work/chars" "$work/out" >"$work/costs"
}

# KIND -> "case library glibc floor figure chars" lines on stdout
figures() {
    awk -v k="$1" '
        FILENAME ~ /costs$/ { cost[$1] = $2; next }
        {
            n = $1; l = cost[n "_library"]; g = cost[n "_glibc"]; f = cost[n "_floor"]
            if (l == "" || g == "" || f == "") { print n " missing from the counts" > "/dev/stderr"; exit 1 }
            figure = k == "output" ? (l - f) / (g - f) : (l - f) / g
            printf "%s %.0f %.0f %.0f %.3f %d\n", n, l, g, f, figure, $2
        }' "$work/costs" "$work/chars"
}

# One table: the case and its characters (on Linux), then library, glibc,
# floor and figure for each architecture counted.
report() {  # KIND PROGRAM
    local kind=$1 program=$2 groups=() titles=()
    count_callgrind "$build/bench/$program"
    figures "$kind" >"$work/x86-64"
    groups+=("$work/x86-64") titles+=("x86-64 (callgrind)")
    if [[ $build32 != - ]]; then
        count_qemu "$build32/bench/$program"
        figures "$kind" >"$work/i386"
        groups+=("$work/i386") titles+=("i386 (qemu-i386)")
    fi
    if [[ $build_win32 != - ]]; then
        count_wine "$build_win32/bin/$program.exe"
        figures "$kind" >"$work/win32"
        groups+=("$work/win32") titles+=("i686 DLL (wine, qemu-i386)")
    fi
    printf '%-22s' ''
    printf ' | %-35s' "${titles[@]}"
    printf '\n%-15s %6s' case chars
    for _ in "${groups[@]}"; do printf ' | %8s %8s %8s %7s' library glibc floor figure; done
    printf '\n'
    paste -d ' ' "${groups[@]}" | awk '{
        printf "%-15s %6s", $1, $6
        for (i = 0; i * 6 < NF; ++i) printf " | %8s %8s %8s %7s", $(i*6+2), $(i*6+3), $(i*6+4), $(i*6+5)
        printf "\n" }'
}

echo "output: instructions per call, figure = (library - floor) / (glibc - floor)"
report output tarv_output_instructions
echo
echo "input: instructions per call, figure = (library - floor) / glibc"
report input tarv_input_instructions
